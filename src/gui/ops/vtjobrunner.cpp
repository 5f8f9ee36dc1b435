/*
 * Runs each job's body on a detached thread while the job list, states and windows stay with the
 * GUI thread. Start appends a job and StartWaiting launches those with no live job of the same
 * queue ahead of them. Workers write progress into the shared TVtJobState under its mutex and
 * reach the runner through TVtJobLink, which queues calls to the anchor object. Normal end, cancel
 * of a waiting job and abandonment meet in Ended, which closes the window and lets the queue move
 * on.
 */
#include "vtjobrunner.h"

#include <sys/stat.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "vtbusycursor.h"
#include "vtclock.h"
#include "vtpath.h"
#include "vtprogress.h"
#include "vtqtstrings.h"
#include "vtquestions.h"

namespace {
// Raised before a thread is created and lowered as its last step, so a worker just being started
// is already counted.
std::atomic<int> gWorkersAlive{0};
}  // namespace

// How workers reach the runner: queued calls to its anchor object, as long as
// the runner lives.
struct TVtJobLink {
  std::mutex M;
  QObject* Anchor = nullptr;

  void Post(std::function<void()> ACall) {
    // A worker may hold its job's M while it takes this lock, so code holding this one must not
    // ask for a job's M.
    std::lock_guard<std::mutex> lock(M);
    // Qt drops queued calls whose receiver is destroyed, so a call that captured the runner does
    // not run after the anchor is gone.
    if (Anchor) QMetaObject::invokeMethod(Anchor, std::move(ACall), Qt::QueuedConnection);
  }
};

// One job, shared by the runner (GUI thread) and its worker. The worker
// touches only the fields marked as shared.
struct TVtJobState {
  // Set before the worker starts, read-only afterwards.
  int Id = 0;
  TVtJobOrder Order;

  // Shared with the worker.
  std::atomic<bool> Cancelled{false};
  std::mutex M;
  std::condition_variable Wake;
  bool Paused = false;               // under M
  std::string Name;                  // under M
  int64_t Done = 0, Total = 0;       // under M
  int64_t LastSign = 0;              // under M: last progress report or cancel check
  // Far enough in the past that the first report is handed over at once; INT64_MIN itself would
  // overflow in now - LastPost.
  int64_t LastPost = INT64_MIN / 2;  // under M
  bool Posted = false;               // under M: a progress hand-over is on its way

  // GUI thread only.
  TVtJobStatus Status = jsWaiting;
  std::string Result;
  QPointer<TVtProgressForm> Window;

  // Worker: holds while paused, unless cancelled.
  void HoldWhilePaused(std::unique_lock<std::mutex>& lock) {
    // The wait releases M while it sleeps, so the GUI thread can still read progress, resume or
    // cancel.
    Wake.wait(lock, [this] { return !Paused || Cancelled.load(); });
  }
};

TVtJobRunner::TVtJobRunner(QWidget* AOwner)
    : FOwner(AOwner), FAnchor(std::make_unique<QObject>()), FLink(std::make_shared<TVtJobLink>()) {
  FLink->Anchor = FAnchor.get();
}

TVtJobRunner::~TVtJobRunner() {
  // Workers still running see the cancel and end on their own; nobody hears of it.
  for (auto& j : FJobs) {
    {
      std::lock_guard<std::mutex> lock(j->M);
      j->Cancelled = true;
      j->Paused = false;
    }
    j->Wake.notify_all();
  }
  {
    // Waits for a Post in progress to finish; later ones find no anchor and do nothing.
    std::lock_guard<std::mutex> lock(FLink->M);
    FLink->Anchor = nullptr;
  }
  for (auto& j : FJobs)
    if (j->Window) delete j->Window.data();
}

TVtJobState* TVtJobRunner::Find(int AId) const {
  for (const auto& j : FJobs)
    if (j->Id == AId) return j.get();
  return nullptr;
}

int TVtJobRunner::Start(TVtJobOrder AOrder) {
  auto job = std::make_shared<TVtJobState>();
  job->Id = FNextId++;
  job->Order = std::move(AOrder);
  FJobs.push_back(job);
  // The window must exist before StartWaiting, which writes either the waiting text or the first
  // status into it.
  ShowProgress(*job);
  StartWaiting();
  emit JobsChanged();
  return job->Id;
}

void TVtJobRunner::ShowProgress(TVtJobState& AJob) {
  // A job started from a modal window belongs to it: a progress window of
  // the main window would not take clicks then.
  QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : FOwner.data();
  auto* w = new TVtProgressForm(owner);
  // Closing leaves the object alive; Ended, Background or the destructor gets rid of it.
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->setWindowTitle(VtQ(AJob.Order.Title));
  // The handlers keep the id and not a reference, so a late request for a job already cleared
  // finds nothing.
  const int id = AJob.Id;
  connect(w, &TVtProgressForm::CancelRequested, this, [this, id] { Cancel(id); });
  connect(w, &TVtProgressForm::BackgroundRequested, this, [this, id] { Background(id); });
  AJob.Window = w;
  w->show();
  // Escape and Alt+H act on it at once. A window manager takes the request
  // only once the window is on the screen, so it is asked again then.
  w->activateWindow();
  QTimer::singleShot(0, w, [w] {
    w->raise();
    w->activateWindow();
  });
}

// Launches each waiting job that has no live job of its queue before it in the list. With A
// running and B and C waiting in one queue, both name A as the one ahead; once A has ended, B
// launches and, already marked running, becomes the one C waits for.
void TVtJobRunner::StartWaiting() {
  for (auto& j : FJobs) {
    if (j->Status != jsWaiting) continue;
    const TVtJobState* ahead = nullptr;
    if (!j->Order.Queue.empty())
      for (auto& other : FJobs) {
        // Looking no further than the job itself keeps the queue in start order and stops a job
        // from waiting for itself.
        if (other == j) break;
        if (other->Order.Queue == j->Order.Queue &&
            (other->Status == jsWaiting || other->Status == jsRunning || other->Status == jsPaused)) {
          ahead = other.get();
          break;
        }
      }
    if (ahead) {
      if (j->Window) j->Window->SetWaiting("Wartet auf: " + ahead->Order.Title + " (" + ahead->Order.What + ")");
      continue;
    }
    Launch(j);
  }
}

void TVtJobRunner::Launch(const std::shared_ptr<TVtJobState>& AJob) {
  AJob->Status = jsRunning;
  {
    std::lock_guard<std::mutex> lock(AJob->M);
    // The silence measured by CheckAbandon counts from here until the body gives its first sign.
    AJob->LastSign = VtTickMs();
  }
  if (AJob->Window) AJob->Window->SetStatus("", 0, 0);
  std::shared_ptr<TVtJobLink> link = FLink;
  ++gWorkersAlive;
  // The thread owns its copies of AJob and link, so the state outlives ClearEnded and the runner
  // itself. The runner pointer is just passed on into queued calls and not used on the worker.
  std::thread([this, AJob, link] {
    TVtJobState& s = *AJob;
    VtSetWorkerCancel([&s] { return s.Cancelled.load(); });
    const TVtJobProgress progress = [this, &s, &AJob, &link](const std::string& AName, int64_t ADone, int64_t ATotal) {
      std::unique_lock<std::mutex> lock(s.M);
      const int64_t now = VtTickMs();
      s.Name = AName.empty() ? s.Name : AName;
      s.Done = ADone;
      s.Total = ATotal;
      s.LastSign = now;
      // Posted allows one hand-over in flight, so a slow GUI thread does not collect a backlog.
      // After one at 1000 ms, reports at 1010 and 1032 just update the fields; one at 1033 posts
      // again if the earlier call has run by then.
      if (!s.Posted && now - s.LastPost >= ProgressIntervalMs) {
        s.Posted = true;
        s.LastPost = now;
        std::shared_ptr<TVtJobState> job = AJob;
        link->Post([this, job] {
          std::string name;
          int64_t done, total;
          {
            // Values are read when the call runs, so it shows the latest report. The lock has to
            // be gone before JobsChanged, because listeners call Jobs(), which takes the same
            // non-recursive mutex.
            std::lock_guard<std::mutex> l(job->M);
            job->Posted = false;
            name = job->Name;
            done = job->Done;
            total = job->Total;
          }
          if (job->Window) job->Window->SetStatus(name, done, total);
          emit JobsChanged();
        });
      }
      // Holding comes after the hand-over, so the window still receives the report on which the
      // worker stops.
      s.HoldWhilePaused(lock);
    };
    const TVtJobCancel cancelled = [&s] {
      std::unique_lock<std::mutex> lock(s.M);
      // A cancel check counts as a sign of life too, so a body that polls without reporting
      // progress is not taken for a silent one.
      s.LastSign = VtTickMs();
      s.HoldWhilePaused(lock);
      return s.Cancelled.load();
    };
    // An exception leaving the thread function would terminate the whole program.
    try {
      s.Order.Body(progress, cancelled);
    } catch (...) {
      // Engines raise nothing; whatever escapes ends the job as cancelled.
      s.Cancelled = true;
    }
    VtSetWorkerCancel({});
    link->Post([this, AJob] { WorkerEnded(AJob); });
    --gWorkersAlive;
  }).detach();
}

void TVtJobRunner::WorkerEnded(const std::shared_ptr<TVtJobState>& AJob) {
  if (AJob->Status == jsAbandoned) return;  // the user saw it end long ago
  std::string result;
  // The job still has its live status here, so Busy() and ConflictWith() include it while OnDone
  // runs. OnDone is called for cancelled jobs as well, and a text it returns takes precedence over
  // the default.
  if (AJob->Order.OnDone) result = AJob->Order.OnDone();
  if (result.empty()) result = AJob->Cancelled ? "Abgebrochen" : "Fertig";
  Ended(*AJob, AJob->Cancelled ? jsCancelled : jsDone, result);
}

void TVtJobRunner::Ended(TVtJobState& AJob, TVtJobStatus AStatus, const std::string& AResult) {
  // Set before StartWaiting, which would otherwise still see this job as the one ahead.
  AJob.Status = AStatus;
  AJob.Result = AResult;
  if (AJob.Window) {
    AJob.Window->hide();
    // Deletion is deferred because the call can come from the window's own CancelRequested signal,
    // when a waiting job is cancelled.
    AJob.Window->deleteLater();
    AJob.Window = nullptr;
  }
  StartWaiting();
  emit JobsChanged();
  if (OnIdle) OnIdle();
}

// A waiting job has no worker and ends right here. A running or paused one is only asked to stop:
// it keeps its status until WorkerEnded arrives or CheckAbandon gives up on it.
void TVtJobRunner::Cancel(int AId) {
  TVtJobState* j = Find(AId);
  if (!j) return;
  if (j->Status == jsWaiting) {
    j->Cancelled = true;
    Ended(*j, jsCancelled, "Abgebrochen, bevor er begann");
    return;
  }
  if (j->Status != jsRunning && j->Status != jsPaused) return;
  {
    std::lock_guard<std::mutex> lock(j->M);
    j->Cancelled = true;
    j->Paused = false;
    // Restarts the silence clock: a worker paused for ten minutes has an equally old last sign and
    // would otherwise look dead at the first check.
    j->LastSign = VtTickMs();
  }
  j->Wake.notify_all();
  if (j->Window) j->Window->MarkCancelled();
  QTimer::singleShot(AbandonAfterMs, this, [this, AId] { CheckAbandon(AId); });
}

// Repeats until the worker ends or has been silent for AbandonAfterMs. Cancelled at 0 ms with a
// last check at 300, the job is 200 ms silent at 500 and gets another round; at 1000 it is 700 ms
// silent and is abandoned.
void TVtJobRunner::CheckAbandon(int AId) {
  TVtJobState* j = Find(AId);
  if (!j || (j->Status != jsRunning && j->Status != jsPaused)) return;
  int64_t silent;
  {
    std::lock_guard<std::mutex> lock(j->M);
    silent = VtTickMs() - j->LastSign;
  }
  if (silent < AbandonAfterMs) {  // still working towards its next cancel check
    QTimer::singleShot(AbandonAfterMs, this, [this, AId] { CheckAbandon(AId); });
    return;
  }
  const std::string text = "Abgebrochen: " + j->Order.Title + " antwortet nicht";
  if (OnAbandoned) OnAbandoned(text);
  Ended(*j, jsAbandoned, text);
}

void TVtJobRunner::CancelAll() {
  std::vector<int> ids;
  for (const auto& j : FJobs) ids.push_back(j->Id);
  // Waiting ones first, so none starts when a running one ends.
  for (const auto& j : FJobs)
    if (j->Status == jsWaiting) Cancel(j->Id);
  for (int id : ids) Cancel(id);
}

void TVtJobRunner::Pause(int AId, bool APause) {
  TVtJobState* j = Find(AId);
  if (!j || (j->Status != jsRunning && j->Status != jsPaused)) return;
  {
    std::lock_guard<std::mutex> lock(j->M);
    // Has no hold on a cancelled worker, because the wait also ends on Cancelled.
    j->Paused = APause;
  }
  j->Wake.notify_all();
  // Changes at once, although the worker goes on until its next report or cancel check.
  j->Status = APause ? jsPaused : jsRunning;
  if (j->Window) j->Window->SetPaused(APause);
  emit JobsChanged();
}

void TVtJobRunner::Background(int AId) {
  TVtJobState* j = Find(AId);
  if (!j || !j->Window) return;
  j->Window->hide();
  j->Window->deleteLater();
  // The other methods test Window before using it, so the job runs on without one.
  j->Window = nullptr;
  emit JobsChanged();
}

void TVtJobRunner::ClearEnded() {
  // An abandoned job may still have a running worker; that thread's own shared pointer keeps the
  // state alive after the erase.
  std::erase_if(FJobs, [](const std::shared_ptr<TVtJobState>& j) {
    return j->Status == jsDone || j->Status == jsCancelled || j->Status == jsAbandoned;
  });
  emit JobsChanged();
}

bool TVtJobRunner::Busy() const { return RunningCount() + WaitingCount() > 0; }

int TVtJobRunner::RunningCount() const {
  int n = 0;
  // A paused job counts as running, since it still has its worker and its place in the queue.
  for (const auto& j : FJobs) n += j->Status == jsRunning || j->Status == jsPaused;
  return n;
}

int TVtJobRunner::WaitingCount() const {
  int n = 0;
  for (const auto& j : FJobs) n += j->Status == jsWaiting;
  return n;
}

std::vector<TVtJobInfo> TVtJobRunner::Jobs() const {
  std::vector<TVtJobInfo> out;
  for (const auto& j : FJobs) {
    TVtJobInfo i;
    i.Id = j->Id;
    i.Title = j->Order.Title;
    i.What = j->Order.What;
    i.Status = j->Status;
    i.Result = j->Result;
    {
      std::lock_guard<std::mutex> lock(j->M);
      i.Name = j->Name;
      // 50 of 200 gives 25; with no total known, Percent keeps its -1 and the division by zero is
      // avoided.
      if (j->Total > 0) i.Percent = int(j->Done * 100 / j->Total);
    }
    out.push_back(std::move(i));
  }
  return out;
}

TVtProgressForm* TVtJobRunner::Progress() const {
  for (auto it = FJobs.rbegin(); it != FJobs.rend(); ++it)
    if ((*it)->Window) return (*it)->Window;
  return nullptr;
}

std::string TVtJobRunner::ConflictWith(const std::vector<std::string>& APaths) const {
  for (const auto& j : FJobs) {
    // Waiting jobs count as well, because they will write once their turn comes.
    if (j->Status != jsWaiting && j->Status != jsRunning && j->Status != jsPaused) continue;
    for (const std::string& w : j->Order.Writes)
      for (const std::string& p : APaths)
        if (VtIsSamePath(w, p) || VtPathIsInside(w, p) || VtPathIsInside(p, w))
          return j->Order.What.empty() ? j->Order.Title : j->Order.Title + " (" + j->Order.What + ")";
  }
  return "";
}

std::string TVtJobRunner::QueueOf(const std::string& ADir) {
  struct stat st;
  // Without a device number the path text is the key, so such jobs share a queue only if their
  // paths are spelled alike. Otherwise folders on one device meet in one queue, such as
  // "dev:2049".
  if (stat(ADir.c_str(), &st) != 0) return "dir:" + ADir;
  return "dev:" + std::to_string(static_cast<unsigned long long>(st.st_dev));
}

int TVtJobRunner::WorkersAlive() { return gWorkersAlive.load(); }

void VtRunWindowJob(TVtJobRunner* AJobs, QObject* AWindow, TVtJobOrder AOrder, std::function<std::string()> AThen) {
  if (!AJobs) {
    {
      TVtBusyCursor busy;
      // Both callbacks are empty here, so a body has to test them before calling: an empty
      // std::function throws.
      AOrder.Body({}, {});
    }
    AThen();
    return;
  }
  // Replaces an OnDone already set in AOrder. If the window is gone the text is empty, and
  // WorkerEnded falls back to "Fertig" or "Abgebrochen".
  AOrder.OnDone = [window = QPointer<QObject>(AWindow), then = std::move(AThen)] {
    return window ? then() : std::string();
  };
  AJobs->Start(std::move(AOrder));
}
