// vtbench search ROOT MASK [--content TEXT] [--case] [--regex] [--no-subdirs] [--workers N]
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "vtbench.h"
#include "vtsearch.h"

namespace {

// Lets the arguments override the default search options, then collects all hits before printing
// them one per line. Finding nothing still exits with 0.
int Run(const std::vector<std::string>& args) {
  if (args.size() < 2) return 2;
  TVtSearchOptions o = VtDefaultSearchOptions();
  o.Mask = args[1];
  for (size_t i = 2; i < args.size(); ++i) {
    // ++i consumes the value, so a text such as "--case" can be searched for; without a value the
    // option ends in return 2.
    if (args[i] == "--content" && i + 1 < args.size()) o.Content = args[++i];
    else if (args[i] == "--case") o.CaseSensitive = true;
    else if (args[i] == "--regex") o.Regex = true;
    else if (args[i] == "--workers" && i + 1 < args.size()) o.Workers = std::atoi(args[++i].c_str());
    else if (args[i] == "--no-subdirs") o.Recurse = false;
    else return 2;
  }
  std::vector<std::string> hits;
  VtSearchFiles(args[0], o, &hits, INT32_MAX);
  std::string out;
  for (const auto& h : hits) {
    out += h;
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

TVtBenchCommand reg("search", "ROOT MASK [--content TEXT] [--case] [--regex] [--no-subdirs] [--workers N]", Run);

}  // namespace
