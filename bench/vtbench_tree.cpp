// vtbench tree DIR: the children the folder tree shows for DIR after one
// expand, in tree order, "+ name" for one with subfolders, else "  name".
#include <cstdio>

#include "vtbench.h"
#include "vttree.h"

namespace {
int Run(const std::vector<std::string>& args) {
  if (args.size() != 1) return 2;
  TVtTreeModel model(args[0]);
  model.Expand(model.Root());
  for (const auto& c : model.Root()->Children) std::printf("%s%s\n", c->HasChildren ? "+ " : "  ", c->Name.c_str());
  return 0;
}
const TVtBenchCommand kCommand("tree", "DIR", Run);
}  // namespace
