// The small modal password window: a masked edit, OK and Abbrechen. Asked
// through the dialog interface (AskPassword), so tests answer it by script.
#pragma once
#include <QDialog>
#include <functional>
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

// Runs a step on an archive that may be encrypted. Unencrypted, the step runs
// once without a password. Encrypted, the password is asked (through the
// dialog interface) and the step run with it; a step that reports a wrong
// password (its result true) is tried again with a new one, up to three
// times ("Passwort falsch" each time, AGiveUpText at the end). False when the
// user cancelled or gave up, true once the step has its final result. Meant
// for a job's worker: the questions go to the GUI thread.
bool VtRunWithArchivePassword(bool AEncrypted, const std::function<bool(const std::string& APassword)>& AStepWasWrong,
                              const std::string& AGiveUpText);
