// vtbench archive-list ARCHIVE [INNER...]: one member per line (kind, size,
// name); with INNER, the sorted listing of each folder as a panel shows it,
// every folder through a new archive object as a panel refresh does.
#include <cstdio>

#include "vtarchive.h"
#include "vtbench.h"

static int Run(const std::vector<std::string>& a) {
  if (a.empty()) return 2;
  TVtArchive arc;
  if (!arc.Open(a[0])) {
    std::fprintf(stderr, "%s\n", arc.LastError().c_str());
    return 1;
  }
  auto print = [](const TVtArchiveEntry& e) {
    std::printf("%c %lld %s\n", e.IsDir ? 'd' : 'f', static_cast<long long>(e.Size), e.Name.c_str());
  };
  if (a.size() > 1) {
    for (size_t i = 1; i < a.size(); ++i) {
      TVtArchive folder;
      if (!folder.Open(a[0])) return 1;
      TVtArchiveEntryList rows;
      folder.ListDir(a[i], &rows);
      for (const auto& r : rows) print(r);
    }
  } else {
    for (int i = 0; i < arc.Count(); ++i) print(*arc.Entry(i));
  }
  return 0;
}

static TVtBenchCommand reg("archive-list", "ARCHIVE [INNER...]", Run);
