// Reads that may never return (a hung network share, a FIFO behind a
// symlink) run here, each on a thread of its own that nobody ever joins: the
// GUI thread hands the work over and goes on. What the work wants to show
// travels back as small functions that run on the GUI thread, in order; once
// the owner abandons a read (Cancel, a newer Start, or its own end), nothing
// of that read runs any more, and a read still stuck in the kernel simply
// stays behind until it returns or the program ends. A worker never touches a
// widget; everything it hands back is a value captured by those functions.
#pragma once
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

// How long a window waits for a read that usually takes no time before it
// shows its waiting state instead (see TVtBackground::Settle).
constexpr int VtSettleMs = 25;
// What a window shows while a read is under way.
inline constexpr const char* VtReadingNote = "Wird gelesen...";

// The worker's side of one read.
class TVtBackgroundTask {
 public:
  virtual ~TVtBackgroundTask() = default;
  // True once the owner gave the read up; the work should end at its next step.
  virtual bool Cancelled() const = 0;
  // Runs `show` on the GUI thread soon, unless the read has been given up by then.
  virtual void Post(std::function<void()> show) = 0;
};

class TVtBackground : public QObject {
  Q_OBJECT
 public:
  explicit TVtBackground(QObject* parent = nullptr);
  ~TVtBackground() override;

  // Gives up the running read, if any, and starts `work` on a new thread.
  void Start(std::function<void(TVtBackgroundTask&)> work);
  // Gives up the running read: nothing it posts runs any more.
  void Cancel();
  // True from Start until the work has returned and what it posted has run
  // (or until it has been given up).
  bool Running() const;
  // Waits at most `ms` for the work to return, then runs what it posted so
  // far. For reads that usually take no time: a quick one shows its result in
  // the same step instead of after a flash of the waiting state. True when
  // the work has returned.
  bool Settle(int ms);
  // How many threads started here have not returned from their work yet.
  static int Unfinished();
  // Runs on the GUI thread whenever a thread started here returns, given up
  // or not, while this object lives; ALatest says it was the last one started.
  std::function<void(bool ALatest)> OnEnded;

 private:
  struct TState;
  struct THost;
  std::shared_ptr<TState> FState;
  std::shared_ptr<THost> FHost;
  uint64_t FSerial = 0;
  void RunPosted(const std::shared_ptr<TState>& state);
};
