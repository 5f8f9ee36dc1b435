// vtbench complete DIR PREFIX: the command line's file-name completion.
#include <cstdio>

#include "vtbench.h"
#include "vtcmdline.h"

namespace {
int Run(const std::vector<std::string>& args) {
  if (args.size() != 2) return 2;
  std::printf("%s\n", VtCompleteFileName(args[0], args[1]).c_str());
  return 0;
}
const TVtBenchCommand kCommand("complete", "DIR PREFIX", Run);
}  // namespace
