#include "vtselection.h"

#include "vtfiles.h"

std::vector<TVtFileEntry*> VtActionEntries(const TVtFilePanelModel& APanel) {
  std::vector<TVtFileEntry*> sel;
  APanel.CollectSelected(sel);
  if (sel.empty())
    if (TVtFileEntry* e = APanel.CursorEntry(); e && !e->IsParent) sel.push_back(e);
  return sel;
}

std::string VtPanelWorkDir(const std::string& APanelPath) {
  const size_t sep = APanelPath.find("::");
  if (sep == std::string::npos) return APanelPath;
  const std::string archive = APanelPath.substr(0, sep);
  const size_t slash = archive.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : archive.substr(0, slash);
}

std::string VtInnerPathOf(const std::string& APanelPath, const std::string& AName) {
  if (APanelPath.size() >= 2 && APanelPath.compare(APanelPath.size() - 2, 2, "::") == 0) return APanelPath + AName;
  return APanelPath + "/" + AName;
}
