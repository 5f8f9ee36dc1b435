// The output window: a title and a ready-made text (command output, reports,
// history lists). It keeps no keys of its own, so Esc does not close it.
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

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;

 private:
  TVtLineView* FMemo;
};
