#include "vtoutputform.h"

#include <QVBoxLayout>

#include "vtlineview.h"

TVtTextOutputForm::TVtTextOutputForm(QWidget* AOwner) : QDialog(AOwner) {
  setObjectName(QStringLiteral("TextOutputForm"));
  setWindowTitle(QStringLiteral("Ausgabe"));
  resize(720, 460);
  FMemo = new TVtLineView(this);
  FMemo->setObjectName(QStringLiteral("memOutput"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FMemo);
  if (AOwner) move(AOwner->window()->geometry().center() - rect().center());
}

void TVtTextOutputForm::SetOutput(const std::string& ATitle, const std::string& AText) {
  setWindowTitle(QString::fromUtf8(ATitle.data(), qsizetype(ATitle.size())));
  FMemo->SetText(AText);
}

QString TVtTextOutputForm::Text() const { return FMemo->Text(); }
