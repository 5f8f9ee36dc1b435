/*
 * Collects the data for a network drive in a window of fixed positions and hands it back as a
 * request. The protocol chosen decides the labels, the enabled fields and the hint text, all set
 * in DoProtocolChange. Run refills the lists, shows the window modally and reads the controls
 * through Request; DoOK reads them the same way to check them before it lets the window close. The
 * hint label doubles as the place for error messages. Protocols are known by their position in the
 * combo box, so the order of VtNetProtocolList must match VtNetProtocolAtIndex.
 */
#include "vtnetdriveform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "vtdialogparts.h"
#include "vtdrives.h"
#include "vtqtstrings.h"
#include "vtstrings.h"

namespace {

QLineEdit* AddEdit(QWidget* AParent, const char* AName, int AX, int AY, int AWidth) {
  auto* e = new QLineEdit(AParent);
  e->setObjectName(VtQ(AName));
  e->setGeometry(AX, AY, AWidth, 24);
  return e;
}

QLabel* AddNamedLabel(QWidget* AParent, const char* AName, int AX, int AY, int AWidth, const char* ACaption) {
  QLabel* l = VtAddLabel(AParent, AX, AY, AWidth, VtQ(ACaption));
  l->setObjectName(VtQ(AName));
  return l;
}

// The mounted share and FTP have texts of their own and are tested first; the remaining protocols
// differ only in whether a port may be given.
const char* HintFor(TVtNetProtocol p) {
  if (p == npLocal)
    return "Bordmittel: das Share ist bereits gemountet (z. B. fstab mit mount -t cifs oder ueber den Dateimanager "
           "unter /media/...). Hier tragen Sie nur den Mountpfad ein, z. B. /mnt/nas \u2014 ohne gio, ohne "
           "Nachinstallation. Der Ordner muss existieren.";
  if (p == npFtp)
    return "FTP laeuft ueber GVFS (gio mount) \u2014 der Inhalt steht danach wie bei einem Netzlaufwerk im Panel: "
           "markieren und F5/F6. Port: leer lassen heisst Standard (21). Noetig dafuer: gvfs-backends "
           "(FTP-Baustein) und gvfs-fuse (Einbinder) \u2014 auf Debian/Mint: sudo apt install gvfs-backends "
           "gvfs-fuse. Das Passwort wird nur fuer diesen Versuch benutzt und NIE gespeichert.";
  if (VtNetPortAllowed(p))
    return "Verbunden wird ueber GVFS (gio mount), ohne Administratorrechte. Port: leer lassen heisst Standard. Das "
           "Passwort wird nur fuer diesen einen Verbindungsversuch benutzt und NIE in der Datei gespeichert.";
  return "Verbunden wird ueber GVFS (gio mount), ohne Administratorrechte. Bei diesem Protokoll gibt es keinen Port "
         "\u2014 das Port-Feld bleibt frei. Das Passwort wird nur fuer diesen einen Verbindungsversuch benutzt und "
         "NIE in der Datei gespeichert. C: ist das Systemlaufwerk und steht nicht zur Wahl.";
}

}  // namespace

TVtNetDriveForm::TVtNetDriveForm(QWidget* AOwner) : QDialog(AOwner) {
  setObjectName(QStringLiteral("NetDriveForm"));
  setWindowTitle(QStringLiteral("Netzlaufwerk verbinden"));
  setWindowFlag(Qt::Tool);
  resize(640, 440);
  VtAddLabel(this, 12, 16, 190, QStringLiteral("Protokoll:"));
  FProtocol = new QComboBox(this);
  FProtocol->setObjectName(QStringLiteral("VtProtocolCombo"));
  FProtocol->setGeometry(220, 14, 400, 24);
  FServerLbl = AddNamedLabel(this, "VtServerLabel", 12, 50, 190, "Server:");
  FServer = AddEdit(this, "VtServerEdit", 220, 48, 240);
  FPortLbl = AddNamedLabel(this, "VtPortLabel", 468, 52, 45, "Port:");
  FPort = AddEdit(this, "VtPortEdit", 515, 48, 105);
  FShareLbl = AddNamedLabel(this, "VtShareLabel", 12, 84, 190, "Freigabe/Pfad:");
  FShare = AddEdit(this, "VtShareEdit", 220, 82, 400);
  VtAddLabel(this, 12, 118, 190, QStringLiteral("Benutzer:"));
  FUser = AddEdit(this, "VtUserEdit", 220, 116, 400);
  VtAddLabel(this, 12, 152, 190, QStringLiteral("Passwort:"));
  FPassword = AddEdit(this, "VtPasswordEdit", 220, 150, 400);
  FPassword->setEchoMode(QLineEdit::Password);
  // 42 is the character code of "*", shown for each typed character in place of the style's own
  // mask sign.
  FPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
  VtAddLabel(this, 12, 186, 190, QStringLiteral("Laufwerk:"));
  FLetter = new QComboBox(this);
  FLetter->setObjectName(QStringLiteral("VtLetterCombo"));
  FLetter->setGeometry(220, 184, 80, 24);
  FPersist = new QCheckBox(QStringLiteral("Bei jedem Start verbinden (merken)"), this);
  FPersist->setObjectName(QStringLiteral("VtPersistBox"));
  FPersist->setGeometry(220, 218, 300, 22);
  FHint = AddNamedLabel(this, "VtHintLabel", 12, 248, 610, "");
  FHint->setFixedHeight(70);
  FHint->setWordWrap(true);
  FHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* ok = new QPushButton(QStringLiteral("Verbinden"), this);
  ok->setObjectName(QStringLiteral("VtConnectButton"));
  ok->setGeometry(430, 340, 95, 28);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancel->setObjectName(QStringLiteral("VtCancelButton"));
  cancel->setGeometry(530, 340, 90, 28);
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &TVtNetDriveForm::DoOK);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FProtocol, &QComboBox::currentIndexChanged, this, &TVtNetDriveForm::DoProtocolChange);
  // No drive table is known yet, so every letter but C is offered until Run fills the list again.
  FillLetters();
  DoProtocolChange();
}

void TVtNetDriveForm::FillProtocols() {
  // Clearing and refilling move the current index, which would run DoProtocolChange in the middle,
  // at first with index -1. As the signal is held back, whoever calls FillLetters must call
  // DoProtocolChange afterwards to bring labels and hint in line.
  const QSignalBlocker block(FProtocol);
  FProtocol->clear();
  for (const std::string& name : VtSplit(VtNetProtocolList(), '|')) FProtocol->addItem(VtQ(name));
  FProtocol->setCurrentIndex(0);
  UpdatePortState(VtNetProtocolAtIndex(0));
}

void TVtNetDriveForm::FillLetters() {
  FillProtocols();
  const QSignalBlocker block(FLetter);
  FLetter->clear();
  // With D and E in use the list reads A, B, F to Z, and A is preselected. When no letter is free
  // the box stays empty, which Request reports as '\0'.
  for (char c = 'A'; c <= 'Z'; ++c)
    if (c != 'C' && !(FDrives && FDrives->IsLetterUsed(c))) FLetter->addItem(QString(QChar(c)));
  if (FLetter->count() > 0) FLetter->setCurrentIndex(0);
}

void TVtNetDriveForm::UpdatePortState(TVtNetProtocol AProtocol) {
  const bool on = VtNetPortAllowed(AProtocol);
  FPort->setEnabled(on);
  FPortLbl->setEnabled(on);
}

// For a share that is already mounted the server field takes the mount folder, so Request delivers
// that folder in Server; user and password have no use then and are disabled.
void TVtNetDriveForm::DoProtocolChange() {
  const TVtNetProtocol p = VtNetProtocolAtIndex(FProtocol->currentIndex());
  const bool local = p == npLocal;
  FServerLbl->setText(local ? QStringLiteral("Mountpfad:") : QStringLiteral("Server:"));
  FShareLbl->setText(VtQ(VtNetShareLabel(p)));
  FUser->setEnabled(!local);
  FPassword->setEnabled(!local);
  UpdatePortState(p);
  FHint->setText(VtQ(HintFor(p)));
}

TVtNetConnectRequest TVtNetDriveForm::Request() const {
  TVtNetConnectRequest r;
  r.Protocol = VtNetProtocolAtIndex(FProtocol->currentIndex());
  r.Server = VtTrim(VtStd(FServer->text()));
  r.Path = VtTrim(VtStd(FShare->text()));
  r.User = VtTrim(VtStd(FUser->text()));
  r.Port = VtTrim(VtStd(FPort->text()));
  // The password is the one text not trimmed, since blanks at its ends may belong to it.
  r.Password = VtStd(FPassword->text());
  const QString letter = FLetter->currentText();
  // '\0' marks a missing letter; DoOK and Run both test for it.
  r.Letter = letter.isEmpty() ? '\0' : char(letter.at(0).toLatin1());
  r.Persist = FPersist->isChecked();
  return r;
}

// The two addresses are built only to see whether the request is valid and are then dropped. On an
// error the window stays open with the reason in place of the hint, until the next protocol change
// writes the hint again.
void TVtNetDriveForm::DoOK() {
  const TVtNetConnectRequest r = Request();
  std::string uri, mountUri, error;
  if (!VtNetConnectUris(r, uri, mountUri, error)) FHint->setText(VtQ(error));
  else if (!r.Letter) FHint->setText(QStringLiteral("Kein freier Laufwerksbuchstabe mehr verfuegbar."));
  else accept();
}

bool TVtNetDriveForm::Run(const TVtDriveTable* ADrives, TVtNetConnectRequest& ARequest) {
  // Emptied first, so that after a cancel the caller holds a blank request and not an earlier one.
  ARequest = TVtNetConnectRequest();
  FDrives = ADrives;
  // The set of used letters may differ from the last time, so it is read again on each run. The
  // fill also puts the protocol back to the first one, and the call after it adjusts the fields.
  FillLetters();
  DoProtocolChange();
  VtCenterOnOwner(this, parentWidget());
  if (exec() != QDialog::Accepted) return false;
  ARequest = Request();
  return ARequest.Letter != '\0' && !VtTrim(ARequest.Server).empty();
}
