// Marking and filtering commands of the front end: mark or unmark a group by
// mask (Num+ / Num-), mark by size, the quick filter (Ctrl+F, Ctrl+S) and the
// user filter (Ctrl+F12). Each asks through the dialog interface, changes the
// active panel's model and leaves a status text.
#pragma once

class TVtOpsHost;

class TVtMarkOps {
 public:
  explicit TVtMarkOps(TVtOpsHost& AOps) : FOps(AOps) {}

  void SelectGroup(bool ASelect);
  void HookMarkBySize();
  void HookQuickFilter();
  void HookUserFilter();

 private:
  TVtOpsHost& FOps;
};
