// vtbench join FIRSTPART DESTFILE
#include <cstdio>

#include "vtbench.h"
#include "vtsplit.h"

namespace {
// Collects the parts belonging to the first one, then joins them; if collecting fails, the join is
// never called and DESTFILE is not passed on.
int Run(const std::vector<std::string>& args) {
  if (args.size() != 2) return 2;
  std::vector<std::string> parts;
  std::string err;
  if (!VtCollectSplitParts(args[0], parts, &err) || !VtJoinFiles(parts, args[1], err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  return 0;
}
const TVtBenchCommand kCommand("join", "FIRSTPART DESTFILE", Run);
}  // namespace
