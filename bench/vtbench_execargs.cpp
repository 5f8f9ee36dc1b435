// vtbench exec-args DESKTOPFILE FILE: the argument vector "Oeffnen mit" would
//   start for FILE with that desktop entry, each argument followed by a NUL.
#include <cstdio>

#include "vtbench.h"
#include "vtlaunch.h"

namespace {
int Run(const std::vector<std::string>& args) {
  if (args.size() != 2) return 2;
  TVtAppInfo info;
  if (!VtParseDesktopFile(args[0], info)) {
    std::fprintf(stderr, "Kein Exec-Feld in %s\n", args[0].c_str());
    return 1;
  }
  const std::vector<std::string> argv = VtBuildExecArgs(info.Exec, args[1]);
  if (argv.empty()) {
    std::fprintf(stderr, "Datei nicht sicher uebergebbar: %s\n", args[1].c_str());
    return 1;
  }
  for (const std::string& a : argv) std::fwrite(a.c_str(), 1, a.size() + 1, stdout);
  return 0;
}
const TVtBenchCommand kExecArgs("exec-args", "DESKTOPFILE FILE", Run);
}  // namespace
