/*
 * Picks a command's targets from the panel model; the result can be empty.
 */
#include "vtselection.h"

#include "vtfiles.h"

std::vector<TVtFileEntry*> VtActionEntries(const TVtFilePanelModel& APanel) {
  std::vector<TVtFileEntry*> sel;
  APanel.CollectSelected(sel);
  if (sel.empty())
    if (TVtFileEntry* e = APanel.CursorEntry(); e && !e->IsParent) sel.push_back(e);
  return sel;
}
