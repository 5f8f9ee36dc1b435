#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vtstrings.h"
#include "vttesttree.h"
#include "vttree.h"

namespace {

std::vector<std::string> Names(const TVtTreeNode* n) {
  std::vector<std::string> r;
  for (const auto& c : n->Children) r.push_back((c->HasChildren ? "+" : "") + c->Name);
  return r;
}

}  // namespace

TEST(Tree, ChildrenAreRealFoldersSortedWithoutCase) {
  TVtTestTree t({"C/x/", "b/", "A/", ".hid/", "file.txt=x", "ln->A", "ln2->file.txt", "d/sub/", "dangling->nowhere"});
  TVtTreeModel m(t.Root());
  EXPECT_EQ(m.Expand(m.Root()), 4);
  EXPECT_EQ(Names(m.Root()), (std::vector<std::string>{"A", "b", "+C", "+d"}));
  EXPECT_EQ(m.Root()->Children[1]->FullPath, t.Path("b"));
  EXPECT_EQ(m.Root()->Children[1]->Parent, m.Root());

  // The same list as find without following links, hidden names aside.
  std::string out;
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Root()) +
                            " && find . -mindepth 1 -maxdepth 1 -type d ! -name '.*' -printf '%f\\n' | sort -f",
                        &out),
            0);
  std::vector<std::string> plain;
  for (const auto& c : m.Root()->Children) plain.push_back(c->Name);
  EXPECT_EQ(VtJoin(plain, "\n") + "\n", out);
}

TEST(Tree, HiddenFoldersCountOnlyWhenShown) {
  TVtTestTree t({"only/.git/", "both/.h/", "both/v/"});
  TVtTreeModel m(t.Root());
  m.Expand(m.Root());
  EXPECT_EQ(Names(m.Root()), (std::vector<std::string>{"+both", "only"}));
  EXPECT_FALSE(m.ProbeHasChildren(t.Path("only")));
  m.SetShowHidden(true);
  m.Refresh();
  m.Expand(m.Root());
  EXPECT_EQ(Names(m.Root()), (std::vector<std::string>{"+both", "+only"}));
  EXPECT_EQ(m.Expand(m.NodeForPath(t.Path("both"))), 2);
}

TEST(Tree, ExpandReadsTheDiskOnceUntilCollapsed) {
  TVtTestTree t({"a/", "b/"});
  TVtTreeModel m(t.Root());
  EXPECT_EQ(m.Expand(m.Root()), 2);
  t.Add("c/");
  EXPECT_EQ(m.Expand(m.Root()), 2);  // not read again
  m.Collapse(m.Root());
  EXPECT_FALSE(m.Root()->Loaded);
  EXPECT_TRUE(m.Root()->Children.empty());
  EXPECT_EQ(m.Expand(m.Root()), 3);
  EXPECT_EQ(m.Expand(nullptr), 0);
}

TEST(Tree, NodeForPath) {
  TVtTestTree t({"A/b/C/", "x/"});
  TVtTreeModel m(t.Root());
  TVtTreeNode* c = m.NodeForPath(t.Path("A/b/C"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->FullPath, t.Path("A/b/C"));
  EXPECT_EQ(m.NodeForPath(t.Path("A/b/C/")), c);
  EXPECT_EQ(m.NodeForPath(t.Path("A//b/C")), c);
  EXPECT_EQ(m.NodeForPath(t.Path("a/B/c")), c);  // no exact match: case is ignored
  EXPECT_EQ(m.NodeForPath(t.Root()), m.Root());
  EXPECT_EQ(m.NodeForPath(t.Root() + "/"), m.Root());
  EXPECT_EQ(m.NodeForPath(t.Path("A/missing")), nullptr);
  EXPECT_EQ(m.NodeForPath(t.Root() + "x"), nullptr);  // beside the root, not inside
  EXPECT_EQ(m.NodeForPath("/"), nullptr);
  // Levels on the way were loaded, the others not.
  EXPECT_TRUE(m.Root()->Loaded);
  EXPECT_FALSE(m.NodeForPath(t.Path("x"))->Loaded);
}

TEST(Tree, CaseVariantSiblingsKeepTheirOwnNode) {
  TVtTestTree t({"Foo/upper/", "foo/lower/"});
  TVtTreeModel m(t.Root());
  ASSERT_NE(m.NodeForPath(t.Path("foo")), nullptr);
  EXPECT_EQ(m.NodeForPath(t.Path("foo"))->FullPath, t.Path("foo"));
  EXPECT_EQ(m.NodeForPath(t.Path("Foo"))->FullPath, t.Path("Foo"));
  EXPECT_NE(m.NodeForPath(t.Path("foo/lower")), nullptr);
  EXPECT_EQ(m.NodeForPath(t.Path("foo/upper")), nullptr);
}

TEST(Tree, ChildrenOfTheRootFolderHaveSingleSlashPaths) {
  TVtTreeModel m("/");
  EXPECT_EQ(m.Root()->Name, "/");
  EXPECT_EQ(m.Root()->FullPath, "/");
  EXPECT_TRUE(m.Root()->HasChildren);
  TVtTreeNode* tmp = m.NodeForPath("/tmp");
  ASSERT_NE(tmp, nullptr);
  EXPECT_EQ(tmp->FullPath, "/tmp");
  for (const auto& c : m.Root()->Children) EXPECT_EQ(c->FullPath, "/" + c->Name);
}

TEST(Tree, FoldersThatCannotBeReadHaveNoChildren) {
  TVtTestTree t({"gone/sub/", "keep/"});
  TVtTreeModel m(t.Root());
  m.Expand(m.Root());
  TVtTreeNode* gone = m.Root()->ChildByName("gone");
  ASSERT_NE(gone, nullptr);
  EXPECT_TRUE(gone->HasChildren);
  ASSERT_EQ(VtTestShell("rm -r " + VtTestQuote(t.Path("gone"))), 0);
  EXPECT_EQ(m.Expand(gone), 0);
  EXPECT_TRUE(gone->Loaded);
  EXPECT_FALSE(m.ProbeHasChildren(t.Path("gone")));
  TVtTreeModel vanished(t.Path("gone"));
  EXPECT_EQ(vanished.Root()->Name, "gone");
  EXPECT_FALSE(vanished.Root()->HasChildren);
}

TEST(Tree, RealDirIgnoresLinks) {
  TVtTestTree t({"d/", "f=x", "ld->d"});
  EXPECT_TRUE(VtIsRealDir(t.Path("d")));
  EXPECT_FALSE(VtIsRealDir(t.Path("f")));
  EXPECT_FALSE(VtIsRealDir(t.Path("ld")));
  EXPECT_FALSE(VtIsRealDir(t.Path("missing")));
}
