// The synchronise window: compares two directory trees (left is the first
// directory given, the active panel's), shows the differences as a report and
// on request copies what the chosen direction calls for.
//
// The phases of a synchronisation:
//  1. "Vergleichen" walks both trees (as a job when a runner is given, so
//     the window stays usable, shows progress and can cancel) and keeps the
//     list; an error or a cancel leaves no list behind. While a job of the
//     window runs, its two buttons are off.
//  2. "Synchronisieren!" builds the plan from that list with the direction as
//     it stands now, asks once, then copies left to right and right to left,
//     each as a job of its own followed by its count message. Every copy first
//     checks that its target is still as the comparison saw it; one that
//     changed is skipped and named with its reason.
//  3. The list stays: a second "Synchronisieren!" works from the same
//     comparison, and the report is not refreshed.
#pragma once
#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "vtcompare.h"
#include "vtjobrunner.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TVtSyncForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtSyncForm(QWidget* AOwner = nullptr, TVtJobRunner* AJobs = nullptr);

  void SetDirs(const std::string& ALeft, const std::string& ARight);
  void DoCompare();
  void DoSync();
  // The direction list as a mode: 1 right to left, 2 both ways, else left to right.
  TVtSyncMode Mode() const;

 private:
  std::string FLeft;
  std::string FRight;
  QComboBox* FDir;
  QCheckBox* FRecurse;
  QCheckBox* FByContent;
  QPlainTextEdit* FMemo;
  QLabel* FStatus;
  std::optional<TVtCompareList> FList;  // none until a comparison succeeded
  QPushButton* FBtnCompare;
  QPushButton* FBtnSync;
  QPushButton* FBtnClose;
  TVtJobRunner* FJobs;

  // Runs a body as a job (or at once under the busy cursor without a
  // runner), then AThen on the GUI thread while the window still exists.
  // The body keeps copies of what it uses.
  void RunJob(const char* ATitle, TVtJobBody ABody, std::function<void()> AThen);
  void SetRunning(bool ARunning);
  // One direction of the plan, then its message, then AThen unless cancelled.
  void CopyDirection(const TVtCompareList& APlan, TVtSyncAction ADirection, const char* AMessage,
                     std::function<void()> AThen);
};
