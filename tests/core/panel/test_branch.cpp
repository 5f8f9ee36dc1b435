// The branch view: every file below the panel's folder in one list, names
// relative to it; on disk and inside archives.
#include <gtest/gtest.h>

#include <algorithm>

#include "vtarchive.h"
#include "vtarchivewrite.h"
#include "vtbranch.h"
#include "vtfiles.h"
#include "vttestmodel.h"
#include "vttesttree.h"

namespace {

const std::vector<std::string> kTree{
    "top.txt=1", "B.dat=22", "a/x.txt=333", "a/deep/er/y.txt=4",     "a/deep/z.md", "c/.hidden/h.txt=5", "c/.dot=6",
    "c/w.TXT=7", "empty/",   "ln->a",       "c/link.txt->../top.txt"};

TEST(Branch, ListsEveryFileWithItsRelativeFolder) {
  TVtTestTree tree(kTree);
  TVtFilePanelModel m;
  m.SetPath(tree.Root());
  m.SetBranchView(true);
  EXPECT_EQ(VtTestCheckModel(m), "");
  // Folders are not rows of their own; links are files and are not followed;
  // hidden folders and files stay out.
  EXPECT_EQ(VtTestNames(m), (std::vector<std::string>{"..", "a/deep/er/y.txt", "a/deep/z.md", "a/x.txt", "B.dat",
                                                      "c/link.txt", "c/w.TXT", "ln", "top.txt"}));
  const TVtFileEntry* y = m.Entry(m.IndexOfName("a/deep/er/y.txt"));
  ASSERT_NE(y, nullptr);
  EXPECT_FALSE(y->IsDir);
  EXPECT_EQ(y->Size, 1);
  EXPECT_EQ(y->Ext(), "txt");
  EXPECT_EQ(y->LeafName(), "y.txt");
  EXPECT_TRUE(m.Entry(m.IndexOfName("ln"))->IsSymLink());

  m.SetShowHidden(true);
  EXPECT_GE(m.IndexOfName("c/.hidden/h.txt"), 0);
  EXPECT_GE(m.IndexOfName("c/.dot"), 0);
  EXPECT_TRUE(m.Entry(m.IndexOfName("c/.dot"))->IsHidden());
}

TEST(Branch, SortFilterMarkAndSearchWorkOnTheLeafNames) {
  TVtTestTree tree(kTree);
  TVtFilePanelModel m;
  m.SetPath(tree.Root());
  m.SetBranchView(true);
  m.SetSort(smSize, true);
  EXPECT_EQ(m.Entry(1)->Name, "c/link.txt");  // the link's own size: "../top.txt"
  // The mask looks at the file's own name, not at its folders.
  m.SetMask("*.txt");
  EXPECT_EQ(VtTestNames(m),
            (std::vector<std::string>{"..", "c/link.txt", "a/x.txt", "top.txt", "c/w.TXT", "a/deep/er/y.txt"}));
  EXPECT_TRUE(m.BranchView());
  m.SetSort(smName, false);
  m.SetCursor(0);
  EXPECT_TRUE(m.QuickSearch("w"));
  EXPECT_EQ(m.CursorEntry()->Name, "c/w.TXT");
  m.MarkAll();
  EXPECT_EQ(m.SelectedCount(), 5);
  EXPECT_EQ(m.TotalSize(true), 10 + 3 + 1 + 1 + 1);
  m.SetPath(tree.Path("a"));  // another folder ends the branch view
  EXPECT_FALSE(m.BranchView());
  EXPECT_EQ(VtTestNames(m), (std::vector<std::string>{"..", "deep", "x.txt"}));
}

// Whatever thread reads which folder, the list comes out the same: each
// folder's files together, before those of its subfolders.
TEST(Branch, TheOrderDoesNotDependOnTheThreads) {
  TVtTestTree tree;
  for (int d = 0; d < 40; ++d)
    for (int f = 0; f < 5; ++f) tree.Add("d" + std::to_string(d) + "/s/f" + std::to_string(f) + "=x");
  auto names = [&](int threads) {
    TVtBranchOptions o;
    o.Threads = threads;
    TVtEntryList out;
    std::string err;
    EXPECT_TRUE(VtListBranch(tree.Root(), o, out, err));
    EXPECT_EQ(err, "");
    std::vector<std::string> n;
    for (const auto& e : out) n.push_back(e->Name);
    return n;
  };
  const std::vector<std::string> one = names(1);
  ASSERT_EQ(one.size(), 200u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(names(8), one);
  // The unsorted panel keeps exactly this order.
  TVtFilePanelModel m;
  m.SetPath(tree.Root());
  m.SetBranchView(true);
  m.SetSort(smUnsorted, false);
  std::vector<std::string> shown = VtTestNames(m);
  shown.erase(shown.begin());
  EXPECT_EQ(shown, one);
}

TEST(Branch, AFolderThatCannotBeReadSaysWhy) {
  TVtBranchOptions o;
  TVtEntryList out;
  std::string err;
  EXPECT_FALSE(VtListBranch("/nonexistent-veltrane-folder", o, out, err));
  EXPECT_EQ(err, "Nicht gefunden");
  EXPECT_TRUE(out.empty());
}

TEST(Branch, InsideAnArchive) {
  TVtTestTree tree({"src/r.txt=1", "src/in/s.txt=22", "src/in/more/t.log=333"});
  const std::string zip = tree.Path("a.zip");
  std::string err;
  ASSERT_TRUE(VtCreateZip(zip, {tree.Path("src/r.txt"), tree.Path("src/in")}, tree.Path("src"), &err)) << err;
  TVtFilePanelModel m;
  m.SetPath((TVtArchiveLocation{zip, ""}.Format()));
  m.SetBranchView(true);
  EXPECT_EQ(VtTestNames(m), (std::vector<std::string>{"..", "in/more/t.log", "in/s.txt", "r.txt"}));
  m.SetPath((TVtArchiveLocation{zip, "in"}.Format()));
  m.SetBranchView(true);
  m.SetMask("*.log");
  EXPECT_EQ(VtTestNames(m), (std::vector<std::string>{"..", "more/t.log"}));
  EXPECT_EQ(m.Entry(1)->Size, 3);
}

}  // namespace
