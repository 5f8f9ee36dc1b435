/*
 * Makes symbolic and hard links and works out relative link texts. Neither maker looks for an
 * existing name first: symlink and linkat refuse one themselves, which leaves no gap between check
 * and creation. VtMakeSymLink takes its text from VtRelativePath when a relative link is wanted.
 */
#include "vtlinks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "vtfsutil.h"
#include "vtpath.h"
#include "vtstrings.h"

namespace {

// Empty parts and "." are dropped, so "/a//b/" and "/a/b" both give a, b.
std::vector<std::string> Parts(const std::string& path) {
  std::vector<std::string> out;
  for (const std::string& p : VtSplit(VtNormalizePath(path), '/'))
    if (!p.empty() && p != ".") out.push_back(p);
  return out;
}

bool Fail(std::string& err, const std::string& what, const std::string& path, int e) {
  err = VtIoErrorText(what, path, e);
  return false;
}

}  // namespace

// Skips the common leading parts, then writes one ".." for each part left in AFromDir and appends
// the rest of ATo: "/x/y/z" to "/x/q" shares x and gives "../../q".
std::string VtRelativePath(const std::string& AFromDir, const std::string& ATo) {
  const std::vector<std::string> from = Parts(AFromDir), to = Parts(ATo);
  size_t same = 0;
  while (same < from.size() && same < to.size() && from[same] == to[same]) ++same;
  std::string out;
  for (size_t i = same; i < from.size(); ++i) out += out.empty() ? ".." : "/..";
  for (size_t i = same; i < to.size(); ++i) out += (out.empty() ? "" : "/") + to[i];
  return out.empty() ? "." : out;
}

bool VtMakeSymLink(const std::string& ATarget, const std::string& ALink, bool ARelative, std::string& AErr) {
  AErr.clear();
  // The system reads a relative link text from the folder holding the link, so that folder is the
  // starting point. The target need not exist.
  const std::string text = ARelative ? VtRelativePath(VtParentDir(ALink), ATarget) : ATarget;
  if (symlink(text.c_str(), ALink.c_str()) != 0) return Fail(AErr, "Verknuepfung nicht angelegt", ALink, errno);
  return true;
}

bool VtMakeHardLink(const std::string& ATarget, const std::string& ALink, std::string& AErr) {
  AErr.clear();
  struct stat st;
  // lstat, so that a link, even a dangling one, is judged as itself.
  if (lstat(ATarget.c_str(), &st) != 0) return Fail(AErr, "Nicht gefunden", ATarget, errno);
  if (S_ISDIR(st.st_mode)) {
    AErr = "Harte Links auf Verzeichnisse sind nicht moeglich: " + ATarget;
    return false;
  }
  // The link names the entry itself: a symbolic link gets a second name, not its target.
  if (linkat(AT_FDCWD, ATarget.c_str(), AT_FDCWD, ALink.c_str(), 0) != 0) {
    if (errno == EXDEV) {
      AErr = "Harte Links gehen nur innerhalb eines Dateisystems: " + ALink;
      return false;
    }
    return Fail(AErr, "Harter Link nicht angelegt", ALink, errno);
  }
  return true;
}
