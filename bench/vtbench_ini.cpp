// vtbench ini-scaling [SMALL LARGE]: loads INI texts of SMALL and LARGE keys
// (1,000 and 20,000 unless given) in one section, reads every key back and
// prints the time of each and the ratio of the two costs; linear growth gives
// a ratio near LARGE/SMALL. Also loads an FTP queue section of LARGE items.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "vtbench.h"
#include "vtftpqueue.h"
#include "vtinifile.h"

namespace {

std::string Text(int keys) {
  std::string t = "[Big]\n";
  for (int i = 0; i < keys; ++i) t += "Key" + std::to_string(i) + "=value number " + std::to_string(i) + "\n";
  return t;
}

// Seconds for one load of `text` plus one read of every key, best of a few runs.
double Cost(const std::string& text, int keys) {
  double best = 1e9;
  for (int run = 0; run < 15; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    TVtIniFile ini;
    ini.LoadFromString(text);
    size_t sum = 0;
    for (int i = 0; i < keys; ++i) sum += ini.GetString("big", "key" + std::to_string(i)).size();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (sum == 0) return -1;
    best = std::min(best, s);
  }
  return best;
}

int Run(const std::vector<std::string>& args) {
  int small = 1000, large = 20000;
  if (args.size() == 2) {
    small = std::stoi(args[0]);
    large = std::stoi(args[1]);
  } else if (!args.empty()) {
    return 2;
  }
  // Freed memory stays with the process between runs: in a virtual machine a
  // page fault costs microseconds, and giving the large run's memory back
  // each time would time the machine's page faults, not the store.
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_MMAP_THRESHOLD, 512 << 20);
  double a = Cost(Text(small), small), b = Cost(Text(large), large);
  if (a <= 0 || b <= 0) return 1;
  std::printf("%-44s %d keys %8.4fs  %d keys %8.4fs  ratio %6.2f (linear: %d)\n", "INI load and read", small, a, large,
              b, b / a, large / small);

  std::string queue = "[FtpQueue]\n";
  for (int i = 0; i < large; ++i) {
    std::string n = std::to_string(i);
    queue += n + ".src=/data/file" + n + "\n" + n + ".dst=ftp://host/up/file" + n + "\n" + n + ".dir=up\n";
  }
  auto t0 = std::chrono::steady_clock::now();
  TVtIniFile ini;
  ini.LoadFromString(queue);
  TVtFtpQueue q;
  VtFtpQueueLoadFromIni(q, ini);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%-44s %d items %8.4fs\n", "FTP queue from INI", q.Count(), s);
  return q.Count() == large ? 0 : 1;
}

const TVtBenchCommand kCommand("ini-scaling", "[SMALL LARGE]", Run);

}  // namespace
