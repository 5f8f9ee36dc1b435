// vtbench comment-set PATH TEXT (an empty TEXT removes the comment)
#include <cstdio>

#include "vtbench.h"
#include "vtcomments.h"

namespace {
int Run(const std::vector<std::string>& args) {
  if (args.size() != 2) return 2;
  if (VtSetFileComment(args[0], args[1])) return 0;
  std::fprintf(stderr, "Kommentar konnte nicht gespeichert werden.\n");
  return 1;
}
const TVtBenchCommand kCommand("comment-set", "PATH TEXT", Run);
}  // namespace
