/*
 * Shows a message with one to three buttons and turns the dialog's result code into a button
 * index. The constructor builds all three buttons hidden; Run captions and shows those needed,
 * then blocks in exec().
 */
#include "vtftpaskform.h"

#include <QLabel>
#include <QPushButton>

#include "vtdialogparts.h"
#include "vtqtstrings.h"

TVtFtpAskForm::TVtFtpAskForm(QWidget* AOwner) : QDialog(AOwner) {
  setObjectName(QStringLiteral("FtpAskForm"));
  setWindowTitle(QStringLiteral("Veltrane"));
  setFixedSize(520, 220);
  FMsg = new QLabel(this);
  FMsg->setObjectName(QStringLiteral("FtpAskText"));
  FMsg->setTextFormat(Qt::PlainText);
  FMsg->setWordWrap(true);
  FMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FMsg->setGeometry(14, 14, 480, 100);
  for (int i = 0; i < 3; ++i) {
    FBtn[i] = new QPushButton(this);
    FBtn[i]->setObjectName(QStringLiteral("FtpAskButton%1").arg(i + 1));
    FBtn[i]->setGeometry(14 + 160 * i, 140, 150, 28);
    FBtn[i]->hide();
    // Codes start at 1, since 0 is what a rejected dialog returns.
    connect(FBtn[i], &QPushButton::clicked, this, [this, i] { done(i + 1); });
  }
}

int TVtFtpAskForm::Run(const std::string& AText, const std::vector<std::string>& AButtons) {
  FMsg->setText(VtQ(AText));
  FCount = int(std::min<size_t>(AButtons.size(), 3));
  for (int i = 0; i < 3; ++i) {
    FBtn[i]->setVisible(i < FCount);
    if (i < FCount) FBtn[i]->setText(VtQ(AButtons[size_t(i)]));
  }
  if (FCount > 0) FBtn[0]->setDefault(true);
  VtCenterOnOwner(this, parentWidget());
  // A frame close or Escape rejects with 0: no button, no answer.
  const int r = exec();
  // With two captions the second button ends exec() with 2 and gives 1; an empty caption list can
  // only give -1.
  return r >= 1 && r <= FCount ? r - 1 : -1;
}
