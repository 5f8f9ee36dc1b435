// The search window: name mask, content text and start path; the walk runs in
// a worker thread while the window stays responsive, and the hits fill a list
// when it ends. Choosing a hit opens its directory in the target panel with
// the cursor on the file.
//
// The phases of one search:
//   1. Start (button, or Enter in an edit): the list is cleared, the options
//      are read from the fields, the controls lock, and a new worker with the
//      next search id walks from the start path (at most 20000 hits).
//   2. The worker runs VtSearchFiles on its own copies and touches no window.
//      It polls its cancel flag once per directory entry.
//   3. When the walk ends, the worker posts its hit list with its search id
//      (a queued signal; it never waits for the window). The window takes it
//      only when the id is still the running search, reads each hit's size
//      and time, fills the list and shows "Fertig. N Treffer.".
//   4. Abbrechen sets the worker's flag and unlocks the window at once
//      ("Abbruch..."); the worker ends soon after and delivers nothing
//      ("Abgebrochen."). A new search may start meanwhile: every worker lives
//      on until it has finished, and closing the window waits for the ones
//      still running, which return promptly because the walk polls its flag.
#pragma once
#include <QDialog>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vtdatetime.h"
#include "vtsearch.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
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

class TVtSearchThread : public QThread {
  Q_OBJECT
 public:
  TVtSearchThread(uint64_t AId, std::string ARoot, const TVtSearchOptions& AOptions, int32_t AMaxResults,
                  QObject* AParent);
  bool Cancelled() const { return FCancelled.load(); }
  void Cancel() { FCancelled.store(true); }
  uint64_t Id() const { return FId; }

 signals:
  // Emitted from the worker once the walk ended, unless it was cancelled.
  void SearchFinished(quint64 AId, std::vector<std::string> AResults);

 protected:
  void run() override;

 private:
  const uint64_t FId;
  const std::string FRoot;
  const TVtSearchOptions FOptions;
  const int32_t FMaxResults;
  std::vector<std::string> FResults;
  std::atomic<bool> FCancelled{false};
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
  TVtSearchThread* FThread = nullptr;  // the running search's worker; owned as a child
  bool FRunning = false;
  bool FCancelled = false;
  bool FHitChosen = false;
  uint64_t FSearchId = 0;

  void SetRunning(bool ARunning);
  void SearchDone(quint64 AId, const std::vector<std::string>& AResults);
  void WorkerEnded(TVtSearchThread* AThread);
  void PopulateList();
  void BrowseRoot();
  void ShowHeaderClicked();
  bool eventFilter(QObject* AObj, QEvent* AEvent) override;
  // Closing ends a running search first.
  void done(int AResult) override;
};
