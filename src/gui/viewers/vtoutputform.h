// The output window: a title and a ready-made text (command output, reports,
// the key list). Esc closes it, as it closes every dialog. A report can offer
// one step that follows from it: a button beside "Schliessen" that closes the
// window as accepted, and the caller takes the step.
#pragma once
#include <QDialog>
#include <functional>
#include <string>

// The step a report offers; no caption: none. Run after the window closed.
struct TVtReportAction {
  std::string Caption;
  std::function<void()> Run;
};

class QVBoxLayout;
class TVtLineView;

class TVtTextOutputForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtTextOutputForm(QWidget* AOwner = nullptr);
  void SetOutput(const std::string& ATitle, const std::string& AText);
  // Adds the buttons "btnReportAction" (the step, ACaption) and
  // "btnReportClose"; nothing for an empty caption.
  void SetAction(const std::string& ACaption);
  QString Text() const;
  TVtLineView* View() const { return FMemo; }

 private:
  TVtLineView* FMemo;
  QVBoxLayout* FLayout;
};
