// What a command acts on.
#include <gtest/gtest.h>

#include "vtfiles.h"
#include "vtselection.h"
#include "vttesttree.h"

namespace {

std::vector<std::string> Names(const std::vector<TVtFileEntry*>& entries) {
  std::vector<std::string> out;
  for (const TVtFileEntry* e : entries) out.push_back(e->Name);
  return out;
}

TEST(ActionEntries, MarkedElseCursorNeverTheParent) {
  TVtTestTree tree({"a=1", "b=2", "c/"});
  TVtFilePanelModel m;
  m.SetPath(tree.Root());
  m.SetCursor(0);  // ".."
  EXPECT_EQ(Names(VtActionEntries(m)), std::vector<std::string>{});
  m.SetCursor(m.IndexOfName("b"));
  EXPECT_EQ(Names(VtActionEntries(m)), std::vector<std::string>{"b"});
  // The cursor is still on "b", so its absence below shows that marks replace the cursor entry.
  // "a" is marked first, yet the folder "c" leads: the result follows the panel's order, not the
  // order of marking.
  m.SetMark(m.IndexOfName("a"), true);
  m.SetMark(m.IndexOfName("c"), true);
  EXPECT_EQ(Names(VtActionEntries(m)), (std::vector<std::string>{"c", "a"}));
}

}  // namespace
