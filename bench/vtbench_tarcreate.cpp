// vtbench tar-create ARCHIVE BASEDIR ITEM...: packs items (relative to
// BASEDIR) into a TAR, compressed as the name asks (.tar.gz, .tar.xz, .tar.zst, ...).
#include <cstdio>

#include "vtarchive.h"
#include "vtarchivewrite.h"
#include "vtbench.h"

static int Run(const std::vector<std::string>& a) {
  if (a.size() < 3) return 2;
  std::vector<std::string> items;
  for (size_t i = 2; i < a.size(); ++i) items.push_back(a[1] + "/" + a[i]);
  std::string err;
  if (!VtCreateTar(a[0], items, a[1], VtCompressionOfName(a[0]), &err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  return 0;
}

static TVtBenchCommand reg("tar-create", "ARCHIVE BASEDIR ITEM...", Run);
