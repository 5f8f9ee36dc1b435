/*
 * Builds an ordered list of candidate folders from the program's location and returns the first
 * manual found.
 */
#include "vtmanual.h"

#include <unistd.h>

#include <vector>

#include "vtfilestream.h"
#include "vtpath.h"

std::string VtProgramDir() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  // readlink writes no terminating zero, so n sets the length.
  return VtParentDir(std::string(buf, size_t(n)));
}

std::string VtFindManual(const std::string& AProgramDir) {
  std::vector<std::string> dirs;
  if (!AProgramDir.empty()) {
    const std::string up = VtParentDir(AProgramDir);
    // Outermost first: /a/b/c tries /a/data, /a, /a/b/data, /a/b, /a/b/c/data, then /a/b/c.
    for (const std::string& dir : {VtParentDir(up), up, AProgramDir}) {
      dirs.push_back(VtJoinPath(dir, "data"));
      dirs.push_back(dir);
    }
  }
  dirs.push_back("/usr/share/doc/veltrane");
  for (const std::string& dir : dirs) {
    const std::string path = VtJoinPath(dir.empty() ? "/" : dir, "HANDBUCH.md");
    if (VtIsFile(path)) return path;
  }
  return "";
}
