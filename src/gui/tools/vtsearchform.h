// The search window: name mask, content text (or a regular expression) and
// start path; the walk runs on the search's pool of threads while the window
// stays responsive, and the hits join the list, sorted by path, as they come.
// Choosing a hit opens its directory in the target panel with the cursor on
// the file.
//
// The phases of one search:
//   1. Start (button, or Enter in an edit): the list is cleared, the options
//      are read from the fields (an expression that does not compile is
//      reported and nothing starts), the controls lock, and a new worker
//      walks from the start path (at most 20000 hits).
//   2. The worker runs VtSearchFilesInBatches on its own copies and touches
//      no window. Each batch of hits gets its sizes and times on the worker
//      and is posted to the window, which adds the rows a few times a second.
//      The walk polls its cancel flag once per directory entry.
//   3. When the walk ends, the worker posts its end; the window shows the
//      last rows and "Fertig. N Treffer.".
//   4. Abbrechen gives the worker up and unlocks the window at once
//      ("Abbruch..."); the worker ends soon after and delivers nothing more
//      ("Abgebrochen."). A new search may start meanwhile. Closing the window
//      never waits: a worker still running (say, stuck on a hung share) is
//      left behind and its end goes unheard.
#pragma once
#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vtbackground.h"
#include "vtdatetime.h"
#include "vtsearch.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TVtActionContext;

struct TVtSearchHit {
  std::string Path;
  std::string Name;
  int64_t Size = 0;          // 0 for directories
  TVtDateTime Modified = 0;  // local time, 0 = unknown
  bool IsDir = false;
};

// The hit paths with a record per path.
class TVtSearchHitList {
 public:
  void Add(const TVtSearchHit& AHit);
  // A zeroed record for an index out of range.
  TVtSearchHit GetHit(int32_t i) const;
  int32_t Count() const { return int32_t(FHits.size()); }
  const std::vector<std::string>& Paths() const { return FPaths; }
  void Clear();

 private:
  std::vector<std::string> FPaths;
  std::vector<TVtSearchHit> FHits;
};

class TVtSearchForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int32_t kMaxResults = 20000;

  TVtSearchForm(QWidget* AOwner, TVtActionContext& ACtx);
  ~TVtSearchForm() override;
  // Shows the window modally, the focus in the content field or the mask
  // field; true when it was closed by choosing a hit.
  bool Run(bool AWithContent);

  void DoStart();
  void DoCancel();
  // Chooses the hit of the list's current row.
  void ChooseSelected();
  // Shows the file of the list's current row in the viewer (F3).
  void ViewSelected();
  bool Running() const { return FRunning; }
  const TVtSearchHitList& Hits() const { return *FHitList; }

 private:
  TVtActionContext& FCtx;
  QLineEdit* FMaskEdit;
  QLineEdit* FContentEdit;
  QLineEdit* FRootEdit;
  QPushButton* FRootBtn;
  QCheckBox* FRegexChk;
  QCheckBox* FRecurseChk;
  QCheckBox* FSkipHiddenChk;
  QCheckBox* FShowHeaderChk;
  QPushButton* FBtnStart;
  QPushButton* FBtnCancel;
  QPushButton* FBtnClose;
  QProgressBar* FProgress;
  QLabel* FStatus;
  QTreeWidget* FList;
  std::unique_ptr<TVtSearchHitList> FHitList;
  std::vector<TVtSearchHit> FPending;  // arrived, not yet in the list
  QTimer* FShowTimer;
  TVtBackground FWork;
  bool FRunning = false;
  bool FCancelled = false;
  bool FHitChosen = false;

  void SetRunning(bool ARunning);
  void HitsArrived(std::vector<TVtSearchHit>&& AHits);
  void SearchDone();
  // Moves the hits that arrived into the hit list and the list view.
  void ShowPending();
  void BrowseRoot();
  void ShowHeaderClicked();
  bool eventFilter(QObject* AObj, QEvent* AEvent) override;
  // Closing ends a running search first.
  void done(int AResult) override;
};
