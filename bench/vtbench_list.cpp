// vtbench list DIR [--sort name|ext|size|date|unsorted] [--desc] [--hidden] [--branch]
#include <charconv>
#include <cstdio>

#include "vtbench.h"
#include "vtfiles.h"

namespace {

// Turns the options into a sort mode and three flags, sets up a panel model with them and prints a
// type letter, size and name per entry. A bad option ends with 2 before the model exists, a model
// error with 1 and no listing.
int Run(const std::vector<std::string>& args) {
  if (args.empty()) return 2;
  TVtSortMode mode = smName;
  bool desc = false, hidden = false, branch = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--desc") desc = true;
    else if (args[i] == "--hidden") hidden = true;
    else if (args[i] == "--branch") branch = true;
    else if (args[i] == "--sort" && i + 1 < args.size()) {
      const std::string& s = args[++i];
      // An unknown sort name falls back to smName, whereas an unknown option is refused.
      mode = s == "ext" ? smExt : s == "size" ? smSize : s == "date" ? smDate : s == "unsorted" ? smUnsorted : smName;
    } else {
      return 2;
    }
  }
  TVtFilePanelModel m;
  m.SetShowHidden(hidden);
  m.SetSort(mode, desc);
  m.SetPath(args[0]);
  if (branch) m.SetBranchView(true);
  if (!m.LastError().empty()) {
    std::fprintf(stderr, "%s\n", m.LastError().c_str());
    return 1;
  }
  std::string out;
  out.reserve(size_t(m.Count()) * 32);
  char num[32];
  for (const auto& e : m.Entries()) {
    // IsParent is tested first, so a parent entry shows as p even if IsDir is set.
    out += e->IsParent ? 'p' : e->IsDir ? 'd' : 'f';
    out += ' ';
    // to_chars writes no terminating NUL, so its end pointer marks where the digits stop.
    out.append(num, std::to_chars(num, num + sizeof num, e->Size).ptr);
    out += ' ';
    out += e->Name;
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

TVtBenchCommand reg("list", "DIR [--sort name|ext|size|date|unsorted] [--desc] [--hidden] [--branch]", Run);

}  // namespace
