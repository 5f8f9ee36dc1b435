// vtbench dirsum DIR: the quick-view summary of a folder (no deadline).
// vtbench preview FILE: the quick-view text of the file's first 64 KiB.
#include <cstdio>

#include "vtbench.h"
#include "vtquickview.h"

namespace {
int DirSum(const std::vector<std::string>& args) {
  if (args.size() != 1) return 2;
  std::printf("%s\n", VtQuickViewDirHeader(args[0]).c_str());
  return 0;
}

int Preview(const std::vector<std::string>& args) {
  if (args.size() != 1) return 2;
  TVtPreviewKind kind;
  const std::string text = VtQuickViewPreview(args[0], VtQuickViewBytes, kind);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

const TVtBenchCommand kDirSum("dirsum", "DIR", DirSum);
const TVtBenchCommand kPreview("preview", "FILE", Preview);
}  // namespace
