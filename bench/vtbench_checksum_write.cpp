// vtbench checksum-write md5|sha1 BASEDIR FILE...: writes BASEDIR/checksums.md5 (or .sha1).
#include <cstdio>

#include "vtbench.h"
#include "vtdigest.h"

namespace {
// Picks the digest kind from the first argument and passes the file list to the digest writer; bad
// arguments return 2, a failed write 1.
int Run(const std::vector<std::string>& args) {
  if (args.size() < 3 || (args[0] != "md5" && args[0] != "sha1")) return 2;
  TVtDigestKind kind = args[0] == "sha1" ? dgSha1 : dgMd5;
  // Files start at the third argument, so the size check above guarantees at least one.
  std::vector<std::string> files(args.begin() + 2, args.end());
  std::string err, dest = args[1] + "/checksums" + VtDigestFileExt(kind);
  if (!VtWriteDigestFile(files, args[1], dest, kind, err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  return 0;
}
const TVtBenchCommand kCommand("checksum-write", "md5|sha1 BASEDIR FILE...", Run);
}  // namespace
