// The comment window: shows and edits the comment kept in a file's
// extended attribute.
#pragma once
#include <QDialog>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TVtCommentForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtCommentForm(QWidget* AOwner = nullptr);
  // Shows the comment of APath modally; true when closed by saving or clearing.
  bool Run(const std::string& APath);
  // Fills the window without showing it (Run's first half).
  void LoadPath(const std::string& APath);

 private:
  std::string FPath;
  QLabel* FHeading;
  QPlainTextEdit* FMemo;
  QPushButton* FSave;
  QPushButton* FClear;
  QPushButton* FCancel;
  std::string FLoaded;  // the comment's bytes as read

  void Save();
  void Clear();
};
