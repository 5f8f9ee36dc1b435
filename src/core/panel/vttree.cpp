#include "vttree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "vthandles.h"
#include "vtpath.h"
#include "vtstrings.h"

namespace {

// A folder opened for listing; O_NOFOLLOW for the levels below a node, which
// were found as real folders and must not turn into links meanwhile.
TVtFd OpenDirAt(int ADirFd, const char* APath, bool ANoFollow) {
  return TVtFd(openat(ADirFd, APath, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | (ANoFollow ? O_NOFOLLOW : 0)));
}

// The entry type the directory reports; a file system that does not tell
// (DT_UNKNOWN) costs one lstat.
bool IsRealDirEntry(int ADirFd, const char* AName, unsigned char AType) {
  if (AType == DT_DIR) return true;
  if (AType != DT_UNKNOWN) return false;
  struct stat st;
  return fstatat(ADirFd, AName, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// Calls AFound with every subfolder the tree shows until it returns false.
// The folder is read with getdents64 straight into a buffer on the stack: a
// probe of a child then costs open, one read and close, without the stream
// set-up of fdopendir.
template <class F>
void ForEachSubdir(int ADirFd, bool AShowHidden, F&& AFound) {
  alignas(8) char buf[32768];
  for (;;) {
    const long got = syscall(SYS_getdents64, ADirFd, buf, sizeof buf);
    if (got <= 0) return;
    for (long at = 0; at < got;) {
      // struct linux_dirent64: ino (8), off (8), reclen (2), type (1), name.
      uint16_t reclen;
      std::memcpy(&reclen, buf + at + 16, sizeof reclen);
      const unsigned char type = static_cast<unsigned char>(buf[at + 18]);
      const char* n = buf + at + 19;
      at += reclen;
      if (n[0] == '.' && (!AShowHidden || n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
      if (IsRealDirEntry(ADirFd, n, type) && !AFound(n)) return;
    }
  }
}

bool ProbeAt(int ADirFd, const char* APath, bool ANoFollow, bool AShowHidden) {
  const TVtFd d = OpenDirAt(ADirFd, APath, ANoFollow);
  if (!d) return false;
  bool found = false;
  ForEachSubdir(d.Get(), AShowHidden, [&](const char*) { return !(found = true); });
  return found;
}

}  // namespace

bool VtIsRealDir(const std::string& APath) {
  struct stat st;
  return lstat(APath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TVtTreeNode::TVtTreeNode(std::string AName, std::string AFullPath, TVtTreeNode* AParent)
    : Name(std::move(AName)), FullPath(VtNormalizePath(AFullPath)), Parent(AParent) {}

TVtTreeNode* TVtTreeNode::ChildByName(std::string_view AName) const {
  for (const auto& c : Children)
    if (c->Name == AName) return c.get();
  for (const auto& c : Children)
    if (VtSameText(c->Name, AName)) return c.get();
  return nullptr;
}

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

TVtTreeNode* TVtTreeModel::NodeForPath(const std::string& APath) {
  const std::string p = VtNormalizePath(APath);
  const std::string& root = FRoot->FullPath;
  if (!VtIsSamePath(p, root) && !VtPathIsInside(root, p)) return nullptr;
  TVtTreeNode* node = FRoot.get();
  const size_t skip = VtNormalizeForCompare(root).size();
  for (const std::string& part : VtSplit(std::string_view(p).substr(std::min(skip, p.size())), '/')) {
    if (VtTrim(part).empty()) continue;
    Expand(node);
    node = node->ChildByName(part);
    if (!node) return nullptr;
  }
  return node;
}
