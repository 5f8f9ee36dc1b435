/*
 * Collects source, target and direction of one FTP transfer. Run resets the fields and waits; each
 * edit by the user lets GuessDirection set the direction anew, and DoOk closes the window only
 * when VtFtpCheckEntry agrees. The direction lives in the combo box alone, whose item index
 * doubles as the enum value, so the order of the items must match TVtFtpDirection.
 */
#include "vtftpaddform.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "vtdialogparts.h"
#include "vtqtstrings.h"
#include "vtquestions.h"
#include "vtstrings.h"

TVtFtpAddForm::TVtFtpAddForm(QWidget* AOwner) : QDialog(AOwner) {
  setObjectName(QStringLiteral("FtpAddForm"));
  setWindowTitle(QStringLiteral("FTP-Transfer: Eintrag hinzufuegen"));
  setFixedSize(640, 270);
  VtAddLabel(this, 12, 16, 100, QStringLiteral("Quelle:"));
  VtAddLabel(this, 12, 50, 100, QStringLiteral("Ziel:"));
  VtAddLabel(this, 12, 84, 100, QStringLiteral("Richtung:"));
  FSource = new QLineEdit(this);
  FSource->setObjectName(QStringLiteral("FtpAddSource"));
  FSource->setGeometry(120, 14, 500, 24);
  FTarget = new QLineEdit(this);
  FTarget->setObjectName(QStringLiteral("FtpAddTarget"));
  FTarget->setGeometry(120, 48, 500, 24);
  FDirection = new QComboBox(this);
  FDirection->setObjectName(QStringLiteral("FtpAddDirection"));
  FDirection->setGeometry(120, 82, 280, 24);
  // Item index = TVtFtpDirection.
  FDirection->addItem(VtQ(VtFtpDirectionText(fdDownload) + " (FTP -> Datei)"));
  FDirection->addItem(VtQ(VtFtpDirectionText(fdUpload) + " (Datei -> FTP)"));
  FHint = new QLabel(
      QStringLiteral("Die FTP-Adresse beginnt mit ftp:// oder sftp://. Ein Benutzername darf in der Adresse stehen "
                     "(ftp://user@host/datei); er wird nirgends angezeigt. Kleine Dateien: im Panel markieren und "
                     "F5/F6 (Netzlaufwerk verbinden) \u2014 dieser Dialog ist fuer grosse Dateien mit Fortsetzen."),
      this);
  FHint->setObjectName(QStringLiteral("VtFtpAddHint"));
  FHint->setTextFormat(Qt::PlainText);
  FHint->setWordWrap(true);
  FHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FHint->setGeometry(12, 116, 600, 60);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("FtpAddOk"));
  ok->setGeometry(420, 224, 100, 28);
  // As the default button, OK is also pressed by Enter in either text field.
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancel->setObjectName(QStringLiteral("FtpAddCancel"));
  cancel->setGeometry(528, 224, 100, 28);
  // textEdited reports only typing, not setText or clear, so Run can empty the fields without
  // starting a guess.
  connect(FSource, &QLineEdit::textEdited, this, &TVtFtpAddForm::GuessDirection);
  connect(FTarget, &QLineEdit::textEdited, this, &TVtFtpAddForm::GuessDirection);
  connect(ok, &QPushButton::clicked, this, &TVtFtpAddForm::DoOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// An index other than fdUpload, even -1 for no item, counts as a download.
TVtFtpDirection TVtFtpAddForm::Direction() const {
  return FDirection->currentIndex() == int(fdUpload) ? fdUpload : fdDownload;
}

// The direction now shown goes into the guess as well. One picked by hand may be replaced at the
// next edit of either field.
void TVtFtpAddForm::GuessDirection() {
  FDirection->setCurrentIndex(int(VtFtpGuessDirection(VtStd(FSource->text()), VtStd(FTarget->text()), Direction())));
}

// On a refused entry the window stays open with its texts, and the focus goes to the field that
// VtFtpCheckEntry names through focusTarget.
void TVtFtpAddForm::DoOk() {
  std::string error;
  bool focusTarget = false;
  if (VtFtpCheckEntry(VtStd(FSource->text()), VtStd(FTarget->text()), Direction(), error, focusTarget)) {
    accept();
    return;
  }
  VtQuestions().ShowMessage(error);
  (focusTarget ? FTarget : FSource)->setFocus();
}

bool TVtFtpAddForm::Run(std::string& ASource, std::string& ATarget, TVtFtpDirection& ADirection) {
  FSource->clear();
  FTarget->clear();
  FDirection->setCurrentIndex(int(fdDownload));
  FSource->setFocus();
  VtCenterOnOwner(this, parentWidget());
  // After a cancel the three arguments keep the values the caller gave them.
  if (exec() != QDialog::Accepted) return false;
  ASource = VtTrim(VtStd(FSource->text()));
  ATarget = VtTrim(VtStd(FTarget->text()));
  ADirection = Direction();
  return true;
}
