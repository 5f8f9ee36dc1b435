// vtbench userlists BARFILE CMDFILE: loads a button bar file and a user
// command file as the main window does at start-up, and looks up a hot key no
// command has (the whole list is searched, as for every key press that is
// not a user hot key). Prints the best of five loads and the time per lookup.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "vtbench.h"
#include "vtbuttonbar.h"
#include "vtusercmd.h"

namespace {
double BestMs(int runs, const std::function<void()>& work) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() != 2) return 2;
  TVtButtonBarFile bar;
  TVtUserCommandFile cmds;
  bool ok = true;
  const double barMs = BestMs(5, [&] { ok = bar.LoadFromFile(args[0]) && ok; });
  const double cmdMs = BestMs(5, [&] { ok = cmds.LoadFromFile(args[1]) && ok; });
  if (!ok) return 1;
  constexpr int kLookups = 100000;
  int32_t found = 0;
  const double lookMs = BestMs(3, [&] {
    found = 0;
    for (int i = 0; i < kLookups; ++i) found += cmds.IndexOfHotkey(uint16_t(112 + i % 12), hmsAlt);
  });
  std::printf("bar file: %d buttons, load %.2f ms (figure: at most 20 ms for 10,000 lines)\n", bar.Count(), barMs);
  std::printf("user commands: %d, load %.2f ms; hot-key lookup %.5f ms per key (figure: at most 0.1 ms)%s\n",
              cmds.Count(), cmdMs, lookMs / kLookups, found == -kLookups ? "" : " (unexpected match)");
  return 0;
}
const TVtBenchCommand kCommand("userlists", "BARFILE CMDFILE", Run);
}  // namespace
