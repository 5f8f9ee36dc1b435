#include "vtcomments.h"
#include "vtfsutil.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>

std::string VtGetFileComment(const std::string& APath) {
  if (APath.empty()) return "";
  // A first read into a page-sized buffer serves nearly every comment; a
  // longer one is read whole, so saving never replaces it with a cut copy.
  std::string buf(4096, '\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    ssize_t n = lgetxattr(APath.c_str(), VtCommentXattr, buf.data(), buf.size());
    if (n >= 0) {
      buf.resize(size_t(n));
      return buf;
    }
    if (errno != ERANGE) return "";
    ssize_t need = lgetxattr(APath.c_str(), VtCommentXattr, nullptr, 0);
    if (need <= 0) return "";
    buf.assign(size_t(need), '\0');
  }
  return "";
}

bool VtSetFileComment(const std::string& APath, const std::string& AText) {
  if (APath.empty()) return false;
  if (!AText.empty()) return lsetxattr(APath.c_str(), VtCommentXattr, AText.data(), AText.size(), 0) == 0;
  if (lremovexattr(APath.c_str(), VtCommentXattr) == 0) return true;
  return VtGetFileComment(APath).empty();
}

bool VtCommentsSupported(const std::string& ADir) {
  if (!VtIsDir(ADir)) return false;
  if (lsetxattr(ADir.c_str(), VtCommentProbeXattr, "1", 1, 0) != 0) return false;
  lremovexattr(ADir.c_str(), VtCommentProbeXattr);
  return true;
}
