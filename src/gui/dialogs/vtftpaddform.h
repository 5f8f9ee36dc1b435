// The entry window of the FTP transfers: a source, a target and the
// direction, which follows the fields as they are typed (a remote source
// downloads, a remote target uploads). OK checks the entry and names what
// is missing; nothing is added here, the caller takes what Run returns.
#pragma once
#include <QDialog>
#include <string>

#include "vtftpqueue.h"

class QComboBox;
class QLabel;
class QLineEdit;

class TVtFtpAddForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtFtpAddForm(QWidget* AOwner = nullptr);
  // Starts with empty fields; true when closed with OK, with the trimmed
  // texts (UTF-8 as typed) and the chosen direction.
  bool Run(std::string& ASource, std::string& ATarget, TVtFtpDirection& ADirection);

 private:
  QLineEdit* FSource;
  QLineEdit* FTarget;
  QComboBox* FDirection;
  QLabel* FHint;

  TVtFtpDirection Direction() const;
  void GuessDirection();
  void DoOk();
};
