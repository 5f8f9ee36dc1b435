// vtbench archive-extract ARCHIVE DESTDIR [MEMBER...]: unpacks everything, or
// the named members and folders, below DESTDIR.
#include <cstdio>

#include "vtarchive.h"
#include "vtbench.h"

static int Run(const std::vector<std::string>& a) {
  if (a.size() < 2) return 2;
  TVtArchive arc;
  if (!arc.Open(a[0])) {
    std::fprintf(stderr, "%s\n", arc.LastError().c_str());
    return 1;
  }
  int n = 0;
  if (a.size() == 2) n = arc.ExtractAll(a[1]);
  for (size_t i = 2; i < a.size(); ++i) n += arc.ExtractInner(a[i], a[1]);
  if (!arc.LastError().empty()) std::fprintf(stderr, "%s\n", arc.LastError().c_str());
  std::printf("%d\n", n);
  return n > 0 || arc.Count() == 0 ? 0 : 1;
}

static TVtBenchCommand reg("archive-extract", "ARCHIVE DESTDIR [MEMBER...]", Run);
