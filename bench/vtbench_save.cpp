// vtbench save SOURCE TARGET: reads SOURCE and replaces TARGET with its bytes
// the way the internal editor saves (beside the target, synced, renamed).
#include <cstdio>

#include "vtbench.h"
#include "vtfilestream.h"
#include "vtsafesave.h"

namespace {
int Run(const std::vector<std::string>& args) {
  if (args.size() != 2) return 2;
  TVtFileReader in;
  std::string err, data;
  if (!in.Open(args[0], err) || !in.ReadAll(data)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  TVtSafeSaveError error;
  if (!VtSaveFileSafely(args[1], data, {}, error)) {
    std::fprintf(stderr, "%s: %s\n", error.Path.c_str(), VtSafeSaveReason(error).c_str());
    return 1;
  }
  return 0;
}
const TVtBenchCommand kCommand("save", "SOURCE TARGET", Run);
}  // namespace
