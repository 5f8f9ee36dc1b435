// The job list "Auftraege": every job of the runner (running, paused,
// waiting, ended) with its state, progress and result, and the buttons
// Abbrechen, Pause/Fortsetzen (for the selected job) and "Erledigte
// entfernen". Non-modal; it follows the runner as jobs change and keeps the
// selected job selected. Named rows: objectName "FList", buttons "btnCancel",
// "btnPause", "btnClear", "btnClose".
#pragma once
#include <QDialog>

#include "vtjobrunner.h"

class QPushButton;
class QTreeWidget;

class TVtJobListForm : public QDialog {
  Q_OBJECT
 public:
  TVtJobListForm(QWidget* AOwner, TVtJobRunner& AJobs);

  // The text of a state in the list.
  static QString StatusText(TVtJobStatus AStatus);
  // Re-reads the runner's jobs.
  void Fill();
  // The id of the selected job; 0 when none.
  int SelectedId() const;
  void SelectId(int AId);

 private:
  TVtJobRunner& FJobs;
  QTreeWidget* FList;
  QPushButton* FCancel;
  QPushButton* FPause;
  QPushButton* FClear;

  void UpdateButtons();
  void TogglePause();
};
