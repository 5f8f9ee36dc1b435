/*
 * Scopes raise and lower one depth count; a request made while it is above zero sets a flag, which
 * the last scope to close turns into one redraw.
 */
#include "vtcommandgate.h"

#include <utility>

TVtCommandGate::TVtCommandGate(std::function<void()> ARefresh) : FRefresh(std::move(ARefresh)) {}

void TVtCommandGate::RequestRefresh() {
  if (FDepth > 0) FDirty = true;
  else if (FRefresh) FRefresh();
}

TVtCommandGate::TScope::TScope(TVtCommandGate& AGate) : FGate(AGate) { ++FGate.FDepth; }

TVtCommandGate::TScope::~TScope() {
  if (--FGate.FDepth == 0 && FGate.FDirty) {
    FGate.FDirty = false;
    if (FGate.FRefresh) FGate.FRefresh();
  }
}
