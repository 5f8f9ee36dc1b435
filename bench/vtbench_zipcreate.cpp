// vtbench zip-create ARCHIVE BASEDIR ITEM...: packs items (relative to
// BASEDIR) into a ZIP archive.
#include <cstdio>

#include "vtarchivewrite.h"
#include "vtbench.h"

static int Run(const std::vector<std::string>& a) {
  if (a.size() < 3) return 2;
  std::vector<std::string> items;
  for (size_t i = 2; i < a.size(); ++i) items.push_back(a[1] + "/" + a[i]);
  std::string err;
  if (!VtCreateZip(a[0], items, a[1], &err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  return 0;
}

static TVtBenchCommand reg("zip-create", "ARCHIVE BASEDIR ITEM...", Run);
