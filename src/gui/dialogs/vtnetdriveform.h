// The network-drive window: protocol, server (or the mount folder of a share
// the system has mounted already), share, port, user, password, a free drive
// letter and whether to reconnect at every start. It checks the request with
// the engine's own rules before it closes and connects nothing itself; the
// password leaves it only inside the returned request.
#pragma once
#include <QDialog>

#include "vtneturl.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TVtDriveTable;

class TVtNetDriveForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtNetDriveForm(QWidget* AOwner = nullptr);
  // Starts at the first protocol with only free letters (never "C"); true
  // when closed with "Verbinden" with a letter and a server.
  bool Run(const TVtDriveTable* ADrives, TVtNetConnectRequest& ARequest);
  // The request as the controls stand.
  TVtNetConnectRequest Request() const;

 private:
  const TVtDriveTable* FDrives = nullptr;
  QComboBox* FProtocol;
  QLabel* FServerLbl;
  QLabel* FShareLbl;
  QLabel* FPortLbl;
  QLineEdit* FServer;
  QLineEdit* FShare;
  QLineEdit* FPort;
  QLineEdit* FUser;
  QLineEdit* FPassword;
  QComboBox* FLetter;
  QCheckBox* FPersist;
  QLabel* FHint;

  void FillProtocols();
  void FillLetters();
  void UpdatePortState(TVtNetProtocol AProtocol);
  void DoProtocolChange();
  void DoOK();
};
