/*
 * Wraps a line view in a dialog whose title and text are set together. SetAction can add a row of
 * two buttons below the view; they end the dialog as accepted or rejected, which is how the caller
 * learns whether to take the offered step.
 */
#include "vtoutputform.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "vtlineview.h"

TVtTextOutputForm::TVtTextOutputForm(QWidget* AOwner) : QDialog(AOwner) {
  setObjectName(QStringLiteral("TextOutputForm"));
  setWindowTitle(QStringLiteral("Ausgabe"));
  resize(720, 460);
  FMemo = new TVtLineView(this);
  FMemo->setObjectName(QStringLiteral("memOutput"));
  FLayout = new QVBoxLayout(this);
  FLayout->setContentsMargins(0, 0, 0, 0);
  FLayout->addWidget(FMemo);
  // Needs the size set above: an owner centred at 800,500 puts this 720 by 460 window at 441,271.
  if (AOwner) move(AOwner->window()->geometry().center() - rect().center());
}

void TVtTextOutputForm::SetOutput(const std::string& ATitle, const std::string& AText) {
  setWindowTitle(QString::fromUtf8(ATitle.data(), qsizetype(ATitle.size())));
  FMemo->SetText(AText);
}

void TVtTextOutputForm::SetAction(const std::string& ACaption) {
  if (ACaption.empty()) return;
  auto* buttons = new QDialogButtonBox(this);
  auto* run =
      buttons->addButton(QString::fromUtf8(ACaption.data(), qsizetype(ACaption.size())), QDialogButtonBox::AcceptRole);
  run->setObjectName(QStringLiteral("btnReportAction"));
  auto* close = buttons->addButton(QStringLiteral("Schliessen"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("btnReportClose"));
  // The roles alone do not close the window; these connections turn a click into the dialog's
  // result.
  connect(run, &QPushButton::clicked, this, &QDialog::accept);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  buttons->setContentsMargins(6, 0, 6, 6);
  FLayout->addWidget(buttons);
}

QString TVtTextOutputForm::Text() const { return FMemo->Text(); }
