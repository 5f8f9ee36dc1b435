#include "vtpasswordform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "vtqtstrings.h"
#include "vtquestions.h"
#include "vttitlefit.h"

TVtPasswordForm::TVtPasswordForm(QWidget* AOwner, const std::string& ACaption) : QDialog(AOwner) {
  setWindowTitle(VtQ(ACaption));
  // Wide enough for the caption in the title bar, up to most of a screen.
  const int w = std::min(std::max(360, VtTitleBarWidth(this)), 900);
  setFixedSize(w, 150);
  auto* label = new QLabel(QStringLiteral("Passwort:"), this);
  label->setGeometry(12, 16, w - 30, 20);
  FEdit = new QLineEdit(this);
  FEdit->setObjectName("edtPassword");
  FEdit->setGeometry(12, 40, w - 30, 24);
  FEdit->setEchoMode(QLineEdit::Password);
  label->setBuddy(FEdit);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName("btnOK");
  ok->setGeometry(w - 200, 76, 90, 26);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancel->setObjectName("btnCancel");
  cancel->setGeometry(w - 104, 76, 90, 26);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  FEdit->setFocus();
}

std::string TVtPasswordForm::Password() const { return VtStd(FEdit->text()); }

bool VtRunWithArchivePassword(bool AEncrypted, const std::function<bool(const std::string& APassword)>& AStepWasWrong,
                              const std::string& AGiveUpText) {
  if (!AEncrypted) {
    AStepWasWrong("");
    return true;
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string password;
    if (!AskPassword("Passwort fuer verschluesseltes Archiv", password)) return false;
    const bool wrong = AStepWasWrong(password);
    // Only a wrong password is worth another attempt; a full disk or an
    // unwritable target fails the same way with any password.
    if (!wrong) return true;
    VtQuestions().ShowMessage("Passwort falsch");
  }
  VtQuestions().ShowMessage(AGiveUpText);
  return false;
}
