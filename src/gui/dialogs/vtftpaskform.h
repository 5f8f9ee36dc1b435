// The small question window of the FTP transfers: a message and up to three
// buttons with free captions. Used through VtQuestions().ChooseButton (see
// VtFtpAsk), so that tests answer it by script.
#pragma once
#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

class TVtFtpAskForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtFtpAskForm(QWidget* AOwner = nullptr);
  // Shows the first three captions and waits: the index of the pressed
  // button, -1 when the window was closed by its frame or Escape.
  int Run(const std::string& AText, const std::vector<std::string>& AButtons);

 private:
  QLabel* FMsg;
  QPushButton* FBtn[3];
  int FCount = 0;
};
