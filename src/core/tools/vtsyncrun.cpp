#include "vtsyncrun.h"

#include <sys/stat.h>

#include <cerrno>

#include "vtfileops.h"
#include "vtfilestream.h"
#include "vtfsutil.h"

namespace {
// Creates the folders of ARelDir below ARoot one by one; a part that exists
// must be a real folder, so a link on the target side never takes the copy
// elsewhere.
bool MakeFoldersBelow(const std::string& ARoot, const std::string& ARelDir) {
  std::string path = ARoot;
  while (!path.empty() && path.back() == '/') path.pop_back();
  size_t start = 0;
  while (start < ARelDir.size()) {
    size_t end = ARelDir.find('/', start);
    if (end == std::string::npos) end = ARelDir.size();
    path += "/" + ARelDir.substr(start, end - start);
    start = end + 1;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return false;
    } else if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
      return false;
    }
  }
  return true;
}
}  // namespace

std::string VtSyncPath(const std::string& ARoot, const std::string& ARelPath) {
  std::string r = ARoot;
  while (!r.empty() && r.back() == '/') r.pop_back();
  return r + "/" + ARelPath;
}

TVtSyncRunResult VtSyncCopyFiles(const std::vector<std::string>& ARelPaths, const std::string& AFromRoot,
                                 const std::string& AToRoot, TVtFileOps& AOps, const TVtJobCancel& ACancel) {
  TVtSyncRunResult res;
  for (const auto& rel : ARelPaths) {
    if (VtJobCancelled(ACancel) || AOps.Cancelled()) break;
    const std::string source = VtSyncPath(AFromRoot, rel), target = VtSyncPath(AToRoot, rel);
    struct stat ss, ts;
    if (lstat(source.c_str(), &ss) != 0) {
      ++res.Failed;
      continue;
    }
    if (lstat(target.c_str(), &ts) == 0 && ts.st_mtime > ss.st_mtime) {
      ++res.Failed;  // changed on the target side since the comparison
      continue;
    }
    const size_t slash = rel.rfind('/');
    const std::string dir = VtParentDir(target);
    if (slash != std::string::npos && !MakeFoldersBelow(AToRoot, rel.substr(0, slash))) {
      ++res.Failed;
      continue;
    }
    const TVtFileOpsResult r = AOps.CopyItems({source}, dir);
    res.Done += r.Copied;
    res.Failed += r.Failed;
  }
  return res;
}
