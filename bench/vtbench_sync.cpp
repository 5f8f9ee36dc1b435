// vtbench sync LEFT RIGHT [--direction right|left|both] [--content] [--subdirs]:
//   compares and synchronises like the synchronise window answered with Yes
//   (times count, newer wins; right: left to right, left: right to left),
//   prints "N kopiert, M fehlgeschlagen" (files left alone because they
//   changed since the comparison count as failed), and one line per file not
//   copied with its reason on stderr.
#include <cstdio>

#include "vtbench.h"
#include "vtcompare.h"
#include "vtfileops.h"
#include "vtsyncrun.h"

namespace {
int Sync(const std::vector<std::string>& args) {
  if (args.size() < 2) return 2;
  TVtSyncMode mode = syLeftToRight;
  bool content = false, subdirs = false;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--content") content = true;
    else if (args[i] == "--subdirs") subdirs = true;
    else if (args[i] == "--direction" && i + 1 < args.size()) {
      const std::string& d = args[++i];
      if (d == "right") mode = syLeftToRight;
      else if (d == "left") mode = syRightToLeft;
      else if (d == "both") mode = syBoth;
      else return 2;
    } else {
      return 2;
    }
  }
  std::string err;
  const TVtCompareList list = VtCompareDirs(args[0], args[1], VtSyncCompareOptions(subdirs, content), {}, {}, &err);
  if (!err.empty()) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  const TVtCompareList plan = VtBuildSyncActions(list, mode);
  int done = 0, failed = 0;
  for (TVtSyncAction dir : {saCopyLeftToRight, saCopyRightToLeft}) {
    TVtFileOps ops;
    const TVtSyncRunResult r = VtSyncCopyPlan(plan, dir, args[0], args[1], ops);
    done += r.Done;
    failed += r.Failed + r.Skipped;
    for (const std::string& p : r.Problems) std::fprintf(stderr, "%s\n", p.c_str());
  }
  std::printf("%d kopiert, %d fehlgeschlagen\n", done, failed);
  return failed == 0 ? 0 : 1;
}
const TVtBenchCommand kSync("sync", "LEFT RIGHT [--direction right|left|both] [--content] [--subdirs]", Sync);
}  // namespace
