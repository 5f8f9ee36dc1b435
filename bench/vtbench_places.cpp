// vtbench places [N]: saves and loads a hotlist of N entries plus the two
// directory histories with N items each (1,000 unless given) through the INI
// store, as the window does at close and start, and a damaged tab, history
// and hotlist section claiming count=2000000000. Prints the best times of a
// few runs; there is no standard tool doing the same work.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "vtbench.h"
#include "vtdirhistory.h"
#include "vthotlist.h"
#include "vtinifile.h"
#include "vttabs.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

long MaxRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

int Run(const std::vector<std::string>& args) {
  int n = 1000;
  if (args.size() == 1) n = std::stoi(args[0]);
  else if (!args.empty()) return 2;

  // Histories load exactly as stored, so a long stored list is what a
  // hand-made file can hold.
  std::string hist = "count=" + std::to_string(n) + "\n";
  for (int i = 0; i < n; ++i)
    hist += std::to_string(i) + "=/home/user/projects/folder number " + std::to_string(i) + "\n";
  TVtIniFile seed;
  seed.LoadFromString("[LeftHistory]\n" + hist + "pos=3\n[RightHistory]\n" + hist + "pos=-1\n");
  TVtDirHistory left, right;
  left.LoadFromIni(&seed, "LeftHistory");
  right.LoadFromIni(&seed, "RightHistory");
  TVtHotlist hot;
  for (int i = 0; i < n; ++i) hot.Add("Favourite " + std::to_string(i), "/srv/data/favourite/" + std::to_string(i));

  double saveBest = 1e9, loadBest = 1e9;
  int loaded = 0;
  for (int run = 0; run < 15; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    TVtIniFile out;
    out.LoadFromString("[Layout]\nDirectoryTabs=1\n");
    hot.SaveToIni(&out, "DirMenu");
    left.SaveToIni(&out, "LeftHistory");
    right.SaveToIni(&out, "RightHistory");
    const std::string text = out.AsString();
    saveBest = std::min(saveBest, Seconds(t0));

    t0 = std::chrono::steady_clock::now();
    TVtIniFile in;
    in.LoadFromString(text);
    TVtHotlist h;
    TVtDirHistory l, r;
    h.LoadFromIni(&in, "DirMenu");
    l.LoadFromIni(&in, "LeftHistory");
    r.LoadFromIni(&in, "RightHistory");
    loadBest = std::min(loadBest, Seconds(t0));
    loaded = h.GetCount() + l.Count() + r.Count();
  }
  std::printf("%-44s %d+%d+%d  save %8.4fs  load %8.4fs  together %8.4fs\n", "Hotlist and two histories via INI", n, n,
              n, saveBest, loadBest, saveBest + loadBest);

  const long rssBefore = MaxRssKb();
  auto t0 = std::chrono::steady_clock::now();
  TVtIniFile bad;
  bad.LoadFromString(
      "[LeftTabs]\ncount=2000000000\n0=/a\nactive=0\n[LeftHistory]\ncount=2000000000\n0=/a\npos=0\n"
      "[DirMenu]\ncount=2000000000\n0=t|/a\n");
  TVtTabList tabs;
  TVtDirHistory badHist;
  TVtHotlist badHot;
  tabs.LoadFromIni(&bad, "LeftTabs");
  badHist.LoadFromIni(&bad, "LeftHistory");
  badHot.LoadFromIni(&bad, "DirMenu");
  const double damaged = Seconds(t0);
  std::printf("%-44s %8.4fs  items %d  peak memory grew %ld KiB\n", "Damaged count=2000000000 (3 sections)", damaged,
              tabs.Count() + badHist.Count() + badHot.GetCount(), MaxRssKb() - rssBefore);
  return loaded == 3 * n ? 0 : 1;
}

const TVtBenchCommand kCommand("places", "[N]", Run);

}  // namespace
