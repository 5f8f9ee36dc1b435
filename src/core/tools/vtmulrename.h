// The multi-rename window's side of renaming: its items (old name, new name,
// modification time), its options, the plan built from them, and undo plans.
// The window's search, replace and expression fields take effect: a field
// that is shown but silently ignored would be a trap.
#pragma once
#include <string>
#include <vector>

#include "vtrename.h"

struct TVtMultiRenameItem {
  std::string OldName;
  std::string NewName;
  TVtDateTime Time = 0;
};
using TVtMultiRenameItems = std::vector<TVtMultiRenameItem>;

struct TVtMultiRenameOptions {
  TVtRenameOptions Base;
  bool Regex = false;
  std::string RegexSearch;
  std::string RegexSubst;
};

TVtMultiRenameOptions VtDefaultMultiRenameOptions();
// The plan for the items: Base with the expression fields of AOpts.
TVtRenamePlan VtBuildMultiRenamePlanFromItems(const TVtMultiRenameItems& AItems, const TVtMultiRenameOptions& AOpts);
// Every item reversed, in the same order.
TVtRenamePlan VtMultiRenameUndoPlan(const TVtRenamePlan& APlan);
// Applies the plan as VtApplyRenamePlan does, cancel and progress included.
int32_t VtApplyMultiRename(const std::string& ADir, const TVtRenamePlan& APlan, TVtRenamePlan* ADone = nullptr,
                           std::vector<std::string>* AErrors = nullptr, const TVtJobProgress& AProgress = {},
                           const TVtJobCancel& ACancel = {});
