// The small modal password window: a masked edit, OK and Abbrechen. Asked
// through the dialog interface (AskPassword), so tests answer it by script.
#pragma once
#include <QDialog>
#include <string>

class QLineEdit;

class TVtPasswordForm : public QDialog {
  Q_OBJECT
 public:
  TVtPasswordForm(QWidget* AOwner, const std::string& ACaption);
  // What was typed, as UTF-8 bytes (may be empty).
  std::string Password() const;

 private:
  QLineEdit* FEdit;
};
