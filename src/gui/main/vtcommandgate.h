// What every command of the main window passes on its way in, whether it comes
// from a key, the menu, a button, the mouse or a timer: one refresh. Hooks and
// helpers only ask for a refresh (RequestRefresh), and the outermost scope
// redraws the window once when it closes. Outside any scope a request redraws
// at once (a job that ended, a timer).
//
// Jobs run on workers, so no command ever runs nested inside one: while jobs
// run, every command is taken, and those that would touch files a job writes
// refuse on their own (TVtFormOps::Refused).
#pragma once
#include <functional>

class TVtCommandGate {
 public:
  // ARefresh redraws the window.
  explicit TVtCommandGate(std::function<void()> ARefresh);

  void RequestRefresh();

  // Opened at an entry point.
  class TScope {
   public:
    explicit TScope(TVtCommandGate& AGate);
    ~TScope();
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;

   private:
    TVtCommandGate& FGate;
  };

 private:
  std::function<void()> FRefresh;
  int FDepth = 0;
  bool FDirty = false;
};
