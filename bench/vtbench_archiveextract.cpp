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
  // Any member that fails makes the run fail, after the others were written.
  int n = 0;
  bool failed = false;
  auto add = [&](int got) {
    if (got < 0) {
      failed = true;
      std::fprintf(stderr, "%s\n", arc.LastError().c_str());
    } else {
      n += got;
    }
  };
  if (a.size() == 2) add(arc.ExtractAll(a[1]));
  for (size_t i = 2; i < a.size(); ++i) add(arc.ExtractInner(a[i], a[1]));
  std::printf("%d\n", n);
  return failed ? 1 : 0;
}

static TVtBenchCommand reg("archive-extract", "ARCHIVE DESTDIR [MEMBER...]", Run);
