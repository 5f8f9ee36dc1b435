/*
 * Adapts an item list to the rename engine: names and times go in as parallel arrays, and the
 * resulting plan can be applied or reversed.
 */
#include "vtmulrename.h"

TVtMultiRenameOptions VtDefaultMultiRenameOptions() { return {}; }

TVtRenamePlan VtBuildMultiRenamePlanFromItems(const TVtMultiRenameItems& AItems, const TVtMultiRenameOptions& AOpts) {
  std::vector<std::string> names;
  TDateTimeArray times;
  names.reserve(AItems.size());
  times.reserve(AItems.size());
  // Order matters: the index feeds the [C] counter, so by default the third item gets 2 x 1 + 1,
  // "003".
  for (const auto& it : AItems) {
    names.push_back(it.OldName);
    times.push_back(it.Time);
  }
  // These replace Base's own expression fields, even when false or empty.
  TVtRenameOptions o = AOpts.Base;
  o.Regex = AOpts.Regex;
  o.RegexSearch = AOpts.RegexSearch;
  o.RegexSubst = AOpts.RegexSubst;
  return VtBuildRenamePlan(names, times, o);
}

// To undo an apply, pass its ADone: that holds only items really renamed.
TVtRenamePlan VtMultiRenameUndoPlan(const TVtRenamePlan& APlan) {
  TVtRenamePlan undo;
  for (const auto& it : APlan.Items()) undo.Add(it.NewName, it.OldName);
  return undo;
}

int32_t VtApplyMultiRename(const std::string& ADir, const TVtRenamePlan& APlan, TVtRenamePlan* ADone,
                           std::vector<std::string>* AErrors, const TVtJobProgress& AProgress,
                           const TVtJobCancel& ACancel) {
  return VtApplyRenamePlan(ADir, APlan, ADone, AErrors, AProgress, ACancel);
}
