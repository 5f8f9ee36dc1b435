// The output window: a title and a ready-made text (command output, reports,
// the key list). Esc closes it, as it closes every dialog.
#pragma once
#include <QDialog>
#include <string>

class TVtLineView;

class TVtTextOutputForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtTextOutputForm(QWidget* AOwner = nullptr);
  void SetOutput(const std::string& ATitle, const std::string& AText);
  QString Text() const;
  TVtLineView* View() const { return FMemo; }

 private:
  TVtLineView* FMemo;
};
