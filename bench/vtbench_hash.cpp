// vtbench hash md5|sha1 FILE: prints the digest like md5sum/sha1sum.
#include <cstdio>

#include "vtbench.h"
#include "vtprops.h"

namespace {
// Hashes one file with the chosen digest and prints the result followed by the path as given.
int Run(const std::vector<std::string>& args) {
  if (args.size() != 2 || (args[0] != "md5" && args[0] != "sha1")) return 2;
  std::string err;
  std::string d = VtFileHash(args[1], args[0] == "sha1" ? dgSha1 : dgMd5, {}, {}, &err);
  // An empty digest is the failure signal; err may be empty too, so a fallback text is needed.
  if (d.empty()) {
    std::fprintf(stderr, "%s\n", err.empty() ? "Datei nicht gefunden" : err.c_str());
    return 1;
  }
  std::printf("%s  %s\n", d.c_str(), args[1].c_str());
  return 0;
}
const TVtBenchCommand kCommand("hash", "md5|sha1 FILE", Run);
}  // namespace
