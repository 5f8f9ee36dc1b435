// vtbench checksum-verify CHECKSUMFILE: prints the report; exit 1 unless all match.
#include <cstdio>

#include "vtbench.h"
#include "vtdigest.h"

namespace {
int Run(const std::vector<std::string>& args) {
  if (args.size() != 1) return 2;
  std::vector<std::string> report;
  bool ok = false;
  std::string err;
  VtVerifyDigestFile(args[0], &report, ok, err);
  for (const auto& l : report) std::printf("%s\n", l.c_str());
  if (!err.empty()) std::fprintf(stderr, "%s\n", err.c_str());
  return ok ? 0 : 1;
}
const TVtBenchCommand kCommand("checksum-verify", "CHECKSUMFILE", Run);
}  // namespace
