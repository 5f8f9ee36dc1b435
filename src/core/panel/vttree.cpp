#include "vttree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "vtdirread.h"
#include "vthandles.h"
#include "vtpath.h"
#include "vtstrings.h"

namespace {

// A folder opened for listing; O_NOFOLLOW for the levels below a node, which
// were found as real folders and must not turn into links meanwhile.
TVtFd OpenDirAt(int ADirFd, const char* APath, bool ANoFollow) {
  return TVtFd(openat(ADirFd, APath, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | (ANoFollow ? O_NOFOLLOW : 0)));
}

// Calls AFound with every subfolder the tree shows until it returns false.
// A probe of a child costs open, one getdents read and close; a file system
// that does not report entry types (DT_UNKNOWN) costs one lstat per entry.
template <class F>
void ForEachSubdir(int ADirFd, bool AShowHidden, F&& AFound) {
  TVtDirReader dir(ADirFd);
  TVtDirEntry e;
  while (dir.Next(e)) {
    if (!AShowHidden && e.Name[0] == '.') continue;
    const unsigned char type = e.Type == DT_UNKNOWN ? TVtDirReader::ResolveType(ADirFd, e.Name) : e.Type;
    if (type == DT_DIR && !AFound(e.Name)) return;
  }
}

bool ProbeAt(int ADirFd, const char* APath, bool ANoFollow, bool AShowHidden) {
  const TVtFd d = OpenDirAt(ADirFd, APath, ANoFollow);
  if (!d) return false;
  bool found = false;
  ForEachSubdir(d.Get(), AShowHidden, [&](const char*) { return !(found = true); });
  return found;
}

TVtTreeNode* ChildNamed(const std::vector<std::unique_ptr<TVtTreeNode>>& AKids, std::string_view AName) {
  for (const auto& c : AKids)
    if (c->Name == AName) return c.get();
  for (const auto& c : AKids)
    if (VtSameText(c->Name, AName)) return c.get();
  return nullptr;
}

}  // namespace

bool VtIsRealDir(const std::string& APath) {
  struct stat st;
  return lstat(APath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TVtTreeNode::TVtTreeNode(std::string AName, std::string AFullPath, TVtTreeNode* AParent)
    : Name(std::move(AName)), FullPath(VtNormalizePath(AFullPath)), Parent(AParent) {}

TVtTreeNode* TVtTreeNode::ChildByName(std::string_view AName) const { return ChildNamed(Children, AName); }

TVtTreeModel::TVtTreeModel(const std::string& ARootPath) { SetRoot(ARootPath); }

void TVtTreeModel::SetRoot(const std::string& ARootPath) {
  const std::string path = VtNormalizePath(ARootPath);
  FRoot = std::make_unique<TVtTreeNode>(VtLastPathPart(path), path, nullptr);
  FRoot->HasChildren = ProbeHasChildren(path);
}

bool TVtTreeModel::ProbeHasChildren(const std::string& APath) const {
  return ProbeAt(AT_FDCWD, (APath.empty() || APath.back() == '/' ? APath : APath + "/").c_str(), false, FShowHidden);
}

void TVtTreeModel::LoadChildren(TVtTreeNode* ANode) {
  if (!ANode) return;
  AdoptChildren(ANode, VtReadTreeLevel(ANode->FullPath, ANode, FShowHidden));
}

void TVtTreeModel::AdoptChildren(TVtTreeNode* ANode, std::vector<std::unique_ptr<TVtTreeNode>> AChildren) {
  if (!ANode) return;
  ANode->Children = std::move(AChildren);
  ANode->Loaded = true;
}

std::vector<std::unique_ptr<TVtTreeNode>> VtReadTreeLevel(const std::string& APath, TVtTreeNode* AParent,
                                                          bool AShowHidden) {
  std::vector<std::unique_ptr<TVtTreeNode>> children;
  const std::string& path = APath;
  const TVtFd d = OpenDirAt(AT_FDCWD, (path.back() == '/' ? path : path + "/").c_str(), false);
  if (!d) return children;
  std::vector<std::string> names;
  ForEachSubdir(d.Get(), AShowHidden, [&](const char* n) {
    names.emplace_back(n);
    return true;
  });
  // Case-insensitive order; names equal but for case keep a fixed order.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int c = VtCompareText(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  // Probing relative to the open folder spares resolving the whole path per child.
  const int fd = d.Get();
  children.reserve(names.size());
  for (std::string& n : names) {
    auto child = std::make_unique<TVtTreeNode>(n, VtJoinPath(path, n), AParent);
    child->HasChildren = ProbeAt(fd, n.c_str(), true, AShowHidden);
    children.push_back(std::move(child));
  }
  return children;
}

int32_t TVtTreeModel::Expand(TVtTreeNode* ANode) {
  if (!ANode) return 0;
  if (!ANode->Loaded) LoadChildren(ANode);
  return int32_t(ANode->Children.size());
}

void TVtTreeModel::Collapse(TVtTreeNode* ANode) {
  if (!ANode) return;
  ANode->Children.clear();
  ANode->Loaded = false;
}

bool TVtTreeModel::PartsBelowRoot(const std::string& APath, std::vector<std::string>& AParts) const {
  const std::string p = VtNormalizePath(APath);
  const std::string& root = FRoot->FullPath;
  if (!VtIsSamePath(p, root) && !VtPathIsInside(root, p)) return false;
  const size_t skip = VtNormalizeForCompare(root).size();
  for (std::string& part : VtSplit(std::string_view(p).substr(std::min(skip, p.size())), '/'))
    if (!VtTrim(part).empty()) AParts.push_back(std::move(part));
  return true;
}

TVtTreeNode* TVtTreeModel::NodeForPath(const std::string& APath) {
  std::vector<std::string> parts;
  if (!PartsBelowRoot(APath, parts)) return nullptr;
  TVtTreeNode* node = FRoot.get();
  for (const std::string& part : parts) {
    Expand(node);
    node = node->ChildByName(part);
    if (!node) return nullptr;
  }
  return node;
}

TVtTreeWay TVtTreeModel::WayTo(const std::string& APath) const {
  std::vector<std::string> parts;
  PartsBelowRoot(APath, parts);  // outside the root: nothing but the root itself
  TVtTreeNode* node = FRoot.get();
  size_t depth = 0;
  while (node->Loaded && depth < parts.size()) {
    node = node->ChildByName(parts[depth++]);
    if (!node) return {};  // not there: nothing to read
  }
  // NodeForPath reads the levels above the goal, not the goal's own.
  if (node->Loaded || (depth == parts.size() && node != FRoot.get())) return {};
  TVtTreeWay way;
  way.From = node;
  way.FromPath = node->FullPath;
  if (depth < parts.size()) way.Names.assign(parts.begin() + std::ptrdiff_t(depth), parts.end() - 1);
  return way;
}

void VtReadTreeWay(const TVtTreeWay& AWay, bool AShowHidden, const std::function<bool()>& ACancelled,
                   const TVtTreeLevelRead& ALevel) {
  TVtTreeNode* parent = AWay.From;
  std::string path = AWay.FromPath;
  for (size_t k = 0;; ++k) {
    std::vector<std::unique_ptr<TVtTreeNode>> kids = VtReadTreeLevel(path, parent, AShowHidden);
    TVtTreeNode* next = k < AWay.Names.size() ? ChildNamed(kids, AWay.Names[k]) : nullptr;
    // Taken before the level is handed over: from then on its nodes belong to the receiver.
    if (next) path = next->FullPath;
    if (ACancelled && ACancelled()) next = nullptr;
    ALevel(parent, std::move(kids), next);
    if (!next) return;
    parent = next;
  }
}
