// vtbench rename-apply DIR PLANFILE (lines OLDNAME<TAB>NEWNAME)
#include <cstdio>
#include <fstream>

#include "vtbench.h"
#include "vtrename.h"
#include "vtstrings.h"

namespace {

// Reads the whole plan, checks it, and only then applies it, so a line without a tab, an invalid
// target name or a collision returns 1 before anything is renamed.
int Run(const std::vector<std::string>& args) {
  if (args.size() != 2) return 2;
  std::ifstream in(args[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "Plandatei nicht lesbar: %s\n", args[1].c_str());
    return 1;
  }
  TVtRenamePlan plan;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      std::printf("Zeile ohne Tabulator: %s\n", line.c_str());
      return 1;
    }
    // The line is cut at its first tab, so further tabs stay in the new name, where the target
    // check below sees them.
    plan.Add(line.substr(0, tab), line.substr(tab + 1));
  }
  std::vector<std::string> bad;
  if (VtRenamePlanInvalidTargets(plan, &bad)) {
    std::printf("Ungueltiger Zielname: %s\n", VtJoin(bad, ", ").c_str());
    return 1;
  }
  const auto existing = VtRenameExistingNames(args[0]);
  // The folder's present names go in as well, so the check can take files outside the plan into
  // account.
  if (VtRenamePlanCollisions(plan, &existing, &bad)) {
    std::printf("KOLLISION: %s\n", VtJoin(bad, ", ").c_str());
    return 1;
  }
  std::vector<std::string> errors;
  int32_t n = VtApplyRenamePlan(args[0], plan, nullptr, &errors);
  if (!errors.empty()) {
    for (const auto& e : errors) std::printf("%s\n", e.c_str());
    return 1;
  }
  std::printf("umbenannt %d\n", n);
  return 0;
}

TVtBenchCommand reg("rename-apply", "DIR PLANFILE", Run);

}  // namespace
