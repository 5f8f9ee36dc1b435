// vtbench split FILE DESTDIR SIZE: SIZE as the split question takes it ("100M").
#include <cstdio>

#include "vtbench.h"
#include "vtsplit.h"

namespace {
int Run(const std::vector<std::string>& args) {
  int64_t size = 0;
  if (args.size() != 3 || !VtParseChunkSize(args[2], size)) return 2;
  std::vector<std::string> parts;
  std::string err;
  if (!VtSplitFile(args[0], args[1], size, &parts, err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  std::printf("%zu\n", parts.size());
  return 0;
}
const TVtBenchCommand kCommand("split", "FILE DESTDIR SIZE", Run);
}  // namespace
