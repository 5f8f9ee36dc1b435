// vtbench comment-get PATH
#include <cstdio>

#include "vtbench.h"
#include "vtcomments.h"

namespace {
// Writes the comment's bytes unchanged, with no newline added, so an empty comment prints nothing
// and still returns 0.
int Run(const std::vector<std::string>& args) {
  if (args.size() != 1) return 2;
  std::string c = VtGetFileComment(args[0]);
  std::fwrite(c.data(), 1, c.size(), stdout);
  return 0;
}
const TVtBenchCommand kCommand("comment-get", "PATH", Run);
}  // namespace
