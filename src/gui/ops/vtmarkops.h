// Marking and filtering commands of the front end: mark or unmark a group by
// mask (Num+ / Num-), mark by size, the quick filter (Ctrl+F, Ctrl+S) and the
// user filter (Ctrl+F12). Each asks through the dialog interface, changes the
// active panel's model and leaves a status text. Also marks the differences a
// directory compare found.
#pragma once
#include <string>
#include <vector>

class TVtOpsHost;

class TVtMarkOps {
 public:
  explicit TVtMarkOps(TVtOpsHost& AOps) : FOps(AOps) {}

  void SelectGroup(bool ASelect);
  void HookMarkBySize();
  void HookQuickFilter();
  void HookUserFilter();
  // In each panel that still shows one of the compared roots, exactly the
  // entries of that root's names are marked afterwards. Answers the status
  // text.
  std::string MarkDifferences(const std::string& ARootA, const std::vector<std::string>& ANamesA,
                              const std::string& ARootB, const std::vector<std::string>& ANamesB);

 private:
  TVtOpsHost& FOps;
};
