// vtbench space PATH...: the space count of the given paths, printed as
// "FILES DIRS BYTES" (a folder counts itself and its subfolders).
#include <cinttypes>
#include <cstdio>

#include "vtbench.h"
#include "vtspace.h"

namespace {
int Run(const std::vector<std::string>& args) {
  if (args.empty()) return 2;
  const TVtSpaceResult r = VtCalcSpace(args);
  std::printf("%d %d %" PRId64 "\n", int(r.Files), int(r.Dirs), r.Bytes);
  return 0;
}
const TVtBenchCommand kCommand("space", "PATH...", Run);
}  // namespace
