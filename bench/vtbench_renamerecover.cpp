// vtbench rename-recover DIR: finishes the multi-renames that were killed
//   half-way in DIR, prints "N umbenannt, M zurueckbenannt, K fehlgeschlagen"
//   and a line per file that could not be placed on stderr; exit 1 then.
#include <cstdio>

#include "vtbench.h"
#include "vtrenamejournal.h"

namespace {
int Run(const std::vector<std::string>& args) {
  if (args.size() != 1) return 2;
  const TVtRenameRecovery r = VtRecoverRenames(args[0]);
  std::printf("%s\n", VtRenameRecoveryText(r).c_str());
  for (const std::string& e : r.Errors) std::fprintf(stderr, "%s\n", e.c_str());
  return r.Failed == 0 ? 0 : 1;
}
const TVtBenchCommand kRenameRecover("rename-recover", "DIR", Run);
}  // namespace
