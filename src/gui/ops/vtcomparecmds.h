// The compare and synchronise commands of the main window: directories by
// size and time, files by content (the compare window for a single pair),
// files by modification time, and the synchronise window. Each ends with
// its status text through AShowStatus (a walk that runs as a job: when the
// job ends); reports go to the front end's report window, questions through
// the dialog interface, long walks through the job runner. The report of a
// directory compare offers to mark the differing entries in both panels.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "vtoutputform.h"

class QWidget;
class TVtJobRunner;

class TVtCompareCmds {
 public:
  using TVtShowReport =
      std::function<void(const std::string& ATitle, const std::string& AText, const TVtReportAction& AAction)>;
  using TVtShowStatus = std::function<void(const std::string& AText)>;
  // Marks, in the panel that shows each root, the names VtDiffMarkNames gives;
  // answers the status text that tells what was marked.
  using TVtMarkDiffs =
      std::function<std::string(const std::string& ALeftRoot, const std::vector<std::string>& ALeftNames,
                                const std::string& ARightRoot, const std::vector<std::string>& ARightNames)>;
  TVtCompareCmds(QWidget* AOwner, TVtJobRunner& AJobs, TVtShowReport AShowReport, TVtShowStatus AShowStatus,
                 TVtMarkDiffs AMarkDiffs = {});

  void CompareDirs(const std::string& AActive, const std::string& ATarget);
  // ANames: the active panel's selection, looked up under the same name in the target.
  void CompareFiles(const std::string& AActive, const std::string& ATarget, const std::vector<std::string>& ANames);
  void CompareTimes(const std::string& AActive, const std::string& ATarget, const std::vector<std::string>& ANames);
  void SyncDirs(const std::string& AActive, const std::string& ATarget);

 private:
  QWidget* FOwner;
  TVtJobRunner& FJobs;
  TVtShowReport FShowReport;
  TVtShowStatus FShowStatus;
  TVtMarkDiffs FMarkDiffs;
};
