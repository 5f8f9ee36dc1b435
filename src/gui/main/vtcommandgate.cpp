#include "vtcommandgate.h"

#include <utility>

#include "vtcommands.h"
#include "vtjobrunner.h"

// Which commands may run while a job (copy, pack, hash, ...) pumps events.
// The job holds paths, an engine and the progress window; anything that
// changes files, opens a window or a question, or moves a panel to another
// folder would run nested inside the job and stall or disturb it. So only
// these pass:
//  - moving the cursor and the focus (keys, quick search in the panel);
//  - Escape (closes a quick search; the job's own cancel is its window's button);
//  - minimise, and quit: the window then closes once the job has ended.
// Everything else, including properties (Alt+Enter), another copy (F5), the
// drive buttons and combos, the command line and the tool menu items, is
// refused with VtJobBusyText. The two-second drive watcher waits as well.
bool VtCommandRunsDuringJob(int32_t AId) {
  switch (AId) {
    case cmdCursorUp:
    case cmdCursorDown:
    case cmdPageUp:
    case cmdPageDown:
    case cmdCursorHome:
    case cmdCursorEnd:
    case cmdQuickSearch:
    case cmdQuickSearchNext:
    case cmdSwitchPanel:
    case cmdFocusLeft:
    case cmdFocusRight:
    case cmdFocusTargetPanel:
    case cmdEscape:
    case cmdMinimize:
    case cmdQuit: return true;
    default: return false;
  }
}

TVtCommandGate::TVtCommandGate(std::function<void()> ARefresh, std::function<bool()> ABusy,
                               std::function<void(const std::string&)> ARefused)
    : FRefresh(std::move(ARefresh)), FBusy(std::move(ABusy)), FRefused(std::move(ARefused)) {}

bool TVtCommandGate::Admit(int32_t AId) {
  if (!Busy() || VtCommandRunsDuringJob(AId)) return true;
  if (FRefused) FRefused(VtJobBusyText);
  RequestRefresh();
  return false;
}

void TVtCommandGate::RequestRefresh() {
  if (FDepth > 0) FDirty = true;
  else if (FRefresh) FRefresh();
}

TVtCommandGate::TScope::TScope(TVtCommandGate& AGate)
    : FGate(AGate), FSavedDepth(AGate.FDepth), FSavedDirty(AGate.FDirty) {
  if (FGate.Busy()) {
    FGate.FDepth = 0;
    FGate.FDirty = false;
  }
  ++FGate.FDepth;
}

TVtCommandGate::TScope::~TScope() {
  const bool outermost = --FGate.FDepth == 0;
  if (outermost && FGate.FDirty) {
    FGate.FDirty = false;
    if (FGate.FRefresh) FGate.FRefresh();
  }
  if (FGate.FDepth == 0 && FSavedDepth > 0) {  // a scope that stood on its own during a job
    FGate.FDepth = FSavedDepth;
    FGate.FDirty = FSavedDirty;
  }
}
