// vtbench apps MIME DIR...: the applications the open-with menu lists for the
// type, one "desktop id TAB name" line each, from the given folders.
#include <cstdio>

#include "vtbench.h"
#include "vtlaunch.h"

namespace {
int Run(const std::vector<std::string>& args) {
  if (args.size() < 2) return 2;
  std::vector<std::string> lines;
  VtListAppsForMime(args[0], &lines, std::vector<std::string>(args.begin() + 1, args.end()));
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return 0;
}
const TVtBenchCommand kCommand("apps", "MIME DIR...", Run);
}  // namespace
