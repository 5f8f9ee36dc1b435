/*
 * Runs the subcommand named by the first argument, found in a table that static TVtBenchCommand
 * objects fill before main, and returns its result as the exit status.
 */
#include "vtbench.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace {
struct Entry {
  const char* Usage;
  TVtBenchMain Run;
};
// A function-local static is built on first use, so registration works whatever order the source
// files' static objects are constructed in.
std::map<std::string, Entry>& Commands() {
  static std::map<std::string, Entry> m;
  return m;
}
}  // namespace

TVtBenchCommand::TVtBenchCommand(const char* name, const char* usage, TVtBenchMain run) {
  Commands()[name] = {usage, run};
}

int main(int argc, char** argv) {
  if (argc >= 2) {
    auto it = Commands().find(argv[1]);
    if (it != Commands().end()) return it->second.Run(std::vector<std::string>(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "usage: vtbench COMMAND ARGS...\n");
  for (const auto& [name, e] : Commands()) std::fprintf(stderr, "  vtbench %s %s\n", name.c_str(), e.Usage);
  return 2;
}
