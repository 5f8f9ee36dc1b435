// What every command of the main window passes on its way in, whether it comes
// from a key, the menu, a button, the mouse or a timer:
//  - the busy guard: while a long job pumps events, only the commands of the
//    map in vtcommandgate.cpp may run; any other is refused with a status text;
//  - one refresh: hooks and helpers only ask for a refresh (RequestRefresh),
//    and the outermost scope redraws the window once when it closes. Outside
//    any scope a request redraws at once.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// True for the commands that may run while a job runs.
bool VtCommandRunsDuringJob(int32_t AId);

class TVtCommandGate {
 public:
  // ARefresh redraws the window, ABusy tells whether a job runs, ARefused
  // shows the refusal text.
  TVtCommandGate(std::function<void()> ARefresh, std::function<bool()> ABusy,
                 std::function<void(const std::string&)> ARefused);

  bool Busy() const { return FBusy && FBusy(); }
  // False (and the refusal shown, with a refresh) when a job runs and AId may
  // not run now. AId < 0: an entry that is no catalogue command and changes
  // files or panels (drive buttons, tool menu items, the command line).
  bool Admit(int32_t AId);
  void RequestRefresh();

  // Opened at an entry point. A scope opened while a job runs stands on its
  // own: that command redraws when it ends, not when the job's command does.
  class TScope {
   public:
    explicit TScope(TVtCommandGate& AGate);
    ~TScope();
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;

   private:
    TVtCommandGate& FGate;
    int FSavedDepth;
    bool FSavedDirty;
  };

 private:
  std::function<void()> FRefresh;
  std::function<bool()> FBusy;
  std::function<void(const std::string&)> FRefused;
  int FDepth = 0;
  bool FDirty = false;
};
