// Runs the program's long jobs (copy, move, delete, pack, unpack, hashes,
// space, compare, sync, search) one at a time on the GUI thread, all the same way.
//
// The phases of a job:
//  1. Run refuses at once (returns false, nothing shown) while another job runs;
//     the caller leaves VtJobBusyText in the status line.
//  2. The progress window opens with the job's title and Busy() turns true.
//  3. The job's body runs. It reports through the progress callback, which
//     repaints the window and lets pending events through (at most about 30
//     times a second); this is where the cancel button, the window's other
//     commands and timers get their turn. The body polls the cancel check
//     between steps and stops early once it answers true.
//  4. The window closes and Busy() turns false, also when the body throws;
//     then OnIdle runs (a close that waited for the job, say).
//
// Commands that arrive in step 3 pass the main window's busy guard, which
// lets only the few that cannot disturb the job through.
#pragma once
#include <QPointer>
#include <functional>
#include <string>

#include "vtjob.h"

class QWidget;
class TVtProgressForm;

// The status text of a command refused while a job runs.
extern const char* const VtJobBusyText;

class TVtJobRunner {
 public:
  // The body's callbacks have the shared job types: progress (name, done,
  // total) and the cancel check.
  using TVtJobBody = std::function<void(const TVtJobProgress& AProgress, const TVtJobCancel& ACancelled)>;

  // The progress window is centred on AOwner.
  explicit TVtJobRunner(QWidget* AOwner);
  TVtJobRunner(const TVtJobRunner&) = delete;
  TVtJobRunner& operator=(const TVtJobRunner&) = delete;

  // False when refused because a job runs already; else true once ABody returned.
  bool Run(const std::string& ATitle, const TVtJobBody& ABody);
  bool Busy() const { return FBusy; }
  // The open progress window; null between jobs.
  TVtProgressForm* Progress() const { return FProg; }

  // Runs after every job, once Busy() is false again.
  std::function<void()> OnIdle;

 private:
  QPointer<QWidget> FOwner;
  TVtProgressForm* FProg = nullptr;
  bool FBusy = false;
};
