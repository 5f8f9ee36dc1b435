// Runs the program's long jobs (copy, move, delete, pack, hashes, space,
// compare, sync, ...) on worker threads, all the same way, while the window
// stays fully usable.
//
// The phases of a job:
//  1. Start takes the job. When another job of the same queue (copies and
//     moves: one queue per target device) runs or waits, it waits behind it;
//     otherwise, or once its turn comes, its body starts on a worker thread of
//     its own. Its progress window opens at once ("Wartet ..." while queued).
//  2. The body runs the engine unchanged. Progress reaches the window by
//     queued calls, at most about 30 a second. A question the body asks goes
//     through VtQuestions(), which hands it to the GUI thread and lets the
//     worker wait for the answer. Pause holds the worker at its next progress
//     report or cancel check; cancel is an atomic flag the engines poll.
//  3. "Hintergrund" closes the progress window; the job goes on and stays in
//     the job list, which also offers Abbrechen and Pause/Fortsetzen.
//  4. When the body returns, OnDone runs on the GUI thread (status text,
//     panel refresh, report) and its text becomes the job's result in the
//     list; then the next job of its queue starts and OnIdle runs.
//
// A cancelled job whose worker shows no sign of life within
// AbandonAfterMs (a read from a share that stopped answering) is abandoned:
// the user sees it ended ("Abgebrochen: ... antwortet nicht"), its queue
// moves on, and OnDone never runs. The worker keeps its own copy of all it
// uses; when the read finally returns it sees the cancel and the engine
// removes its partial output. Nothing ever waits for a worker on the GUI
// thread, so quitting is never held up by one.
#pragma once
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vtjob.h"

class QWidget;
class TVtProgressForm;
struct TVtJobState;
struct TVtJobLink;

enum TVtJobStatus { jsWaiting, jsRunning, jsPaused, jsDone, jsCancelled, jsAbandoned };

// The body runs on the worker: it may call the core engines and VtQuestions(),
// nothing else of the window, and keeps copies of what it uses.
using TVtJobBody = std::function<void(const TVtJobProgress& AProgress, const TVtJobCancel& ACancelled)>;

struct TVtJobOrder {
  std::string Title;  // "Kopieren"
  std::string What;   // one line for the job list: "3 Eintraege nach /daten"
  // Jobs of one queue run one after another in the order started; empty: at once.
  std::string Queue;
  // Paths the job writes or deletes; commands touching them are refused while it runs.
  std::vector<std::string> Writes;
  TVtJobBody Body;
  // GUI thread, once the body returned: shows the outcome and returns the
  // result line of the job list.
  std::function<std::string()> OnDone;
};

struct TVtJobInfo {
  int Id = 0;
  std::string Title, What;
  TVtJobStatus Status = jsWaiting;
  std::string Name;    // the item being worked on
  int Percent = -1;    // -1: unknown
  std::string Result;  // once ended
};

class TVtJobRunner : public QObject {
  Q_OBJECT
 public:
  // Progress windows are centred on AOwner.
  explicit TVtJobRunner(QWidget* AOwner);
  ~TVtJobRunner() override;
  TVtJobRunner(const TVtJobRunner&) = delete;
  TVtJobRunner& operator=(const TVtJobRunner&) = delete;

  // Takes a job (phase 1); its id.
  int Start(TVtJobOrder AOrder);
  void Cancel(int AId);
  void CancelAll();
  // Holds (true) or releases (false) a running job at its next step.
  void Pause(int AId, bool APause);
  // Closes the job's progress window; the job goes on.
  void Background(int AId);
  // Drops ended jobs from the list.
  void ClearEnded();

  // A job runs or waits.
  bool Busy() const;
  int RunningCount() const;
  int WaitingCount() const;
  std::vector<TVtJobInfo> Jobs() const;
  // The progress window of the newest job that has one; null when none.
  TVtProgressForm* Progress() const;
  // "Kopieren (3 Eintraege nach /daten)" of the first running or waiting job
  // that writes or deletes one of APaths, a folder above or below one; empty
  // when none does.
  std::string ConflictWith(const std::vector<std::string>& APaths) const;
  // The queue of jobs that write into ADir: one per device.
  static std::string QueueOf(const std::string& ADir);
  // Workers whose thread has not ended (abandoned ones included), program-wide.
  static int WorkersAlive();

  // Runs after every job that ended, once its OnDone has run.
  std::function<void()> OnIdle;
  // Tells the user that a job was abandoned; AText is its result.
  std::function<void(const std::string& AText)> OnAbandoned;

  // How long a cancelled job may stay silent before it is abandoned.
  static constexpr int AbandonAfterMs = 500;
  // Shortest time between two progress hand-overs of one job.
  static constexpr int64_t ProgressIntervalMs = 33;

 signals:
  // A job was added, changed state or progress, or ended.
  void JobsChanged();

 private:
  QPointer<QWidget> FOwner;
  std::unique_ptr<QObject> FAnchor;  // queued calls from the workers land here
  std::shared_ptr<TVtJobLink> FLink;
  std::vector<std::shared_ptr<TVtJobState>> FJobs;
  int FNextId = 1;

  TVtJobState* Find(int AId) const;
  void Launch(const std::shared_ptr<TVtJobState>& AJob);
  void StartWaiting();
  void ShowProgress(TVtJobState& AJob);
  void WorkerEnded(const std::shared_ptr<TVtJobState>& AJob);
  void Ended(TVtJobState& AJob, TVtJobStatus AStatus, const std::string& AResult);
  void CheckAbandon(int AId);
};

// A window's job: with a runner, AOrder runs as a job and AThen runs on the
// GUI thread once the body returned, provided AWindow still exists; its text
// is the job's result. Without a runner the body runs at once under the busy
// cursor and AThen right after it.
void VtRunWindowJob(TVtJobRunner* AJobs, QObject* AWindow, TVtJobOrder AOrder, std::function<std::string()> AThen);
