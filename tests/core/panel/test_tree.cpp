/*
 * Builds small folder trees on disk and checks that the lazily read tree model shows them
 * correctly. Expand reads one level and keeps it until Collapse, while NodeForPath reads the
 * levels it needs on the way to a path. The same reading can be split: WayTo names what is still
 * unread, VtReadTreeWay reads it apart from the model, and AdoptChildren hangs the result in.
 * Several tests change the disk between two calls, so the order of these calls decides what the
 * model may know.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vtstrings.h"
#include "vttesttree.h"
#include "vttree.h"

namespace {

// A "+" in front marks a node with HasChildren, so one comparison checks names, order and that
// flag together.
std::vector<std::string> Names(const TVtTreeNode* n) {
  std::vector<std::string> r;
  for (const auto& c : n->Children) r.push_back((c->HasChildren ? "+" : "") + c->Name);
  return r;
}

}  // namespace

TEST(Tree, ChildrenAreRealFoldersSortedWithoutCase) {
  TVtTestTree t({"C/x/", "b/", "A/", ".hid/", "file.txt=x", "ln->A", "ln2->file.txt", "d/sub/", "dangling->nowhere"});
  TVtTreeModel m(t.Root());
  // Only A, b, C and d count: the hidden folder, the file and the three links are left out, even
  // ln, which leads to a folder.
  EXPECT_EQ(m.Expand(m.Root()), 4);
  EXPECT_EQ(Names(m.Root()), (std::vector<std::string>{"A", "b", "+C", "+d"}));
  EXPECT_EQ(m.Root()->Children[1]->FullPath, t.Path("b"));
  EXPECT_EQ(m.Root()->Children[1]->Parent, m.Root());

  // The same list as find without following links, hidden names aside.
  std::string out;
  // find -type d does not follow links either, and sort -f ignores case like the model.
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Root()) +
                            " && find . -mindepth 1 -maxdepth 1 -type d ! -name '.*' -printf '%f\\n' | sort -f",
                        &out),
            0);
  std::vector<std::string> plain;
  for (const auto& c : m.Root()->Children) plain.push_back(c->Name);
  // The join puts newlines only between names, so the last one is added to match the output of
  // sort.
  EXPECT_EQ(VtJoin(plain, "\n") + "\n", out);
}

TEST(Tree, HiddenFoldersCountOnlyWhenShown) {
  TVtTestTree t({"only/.git/", "both/.h/", "both/v/"});
  TVtTreeModel m(t.Root());
  m.Expand(m.Root());
  EXPECT_EQ(Names(m.Root()), (std::vector<std::string>{"+both", "only"}));
  // "only" holds nothing but .git, so while hidden folders are off it must not be offered as
  // expandable.
  EXPECT_FALSE(m.ProbeHasChildren(t.Path("only")));
  // The switch is set first, then the tree is refreshed and the root expanded again; the new "+"
  // on "only" is looked for after all three steps.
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
  // The folder is made behind the model's back, which shows whether the next Expand looks at the
  // disk.
  t.Add("c/");
  EXPECT_EQ(m.Expand(m.Root()), 2);  // not read again
  m.Collapse(m.Root());
  EXPECT_FALSE(m.Root()->Loaded);
  EXPECT_TRUE(m.Root()->Children.empty());
  EXPECT_EQ(m.Expand(m.Root()), 3);
  // A null node is accepted and has no children.
  EXPECT_EQ(m.Expand(nullptr), 0);
}

TEST(Tree, NodeForPath) {
  TVtTestTree t({"A/b/C/", "x/"});
  TVtTreeModel m(t.Root());
  // Nothing was expanded before; the lookup itself reads the root, A and A/b.
  TVtTreeNode* c = m.NodeForPath(t.Path("A/b/C"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->FullPath, t.Path("A/b/C"));
  // Other spellings of the path must give the same node, not a second one for the same folder.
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
  // Finding x needs only the root's level, so x itself stays unread.
  EXPECT_FALSE(m.NodeForPath(t.Path("x"))->Loaded);
}

TEST(Tree, CaseVariantSiblingsKeepTheirOwnNode) {
  // With both spellings on disk an exact match comes before one that ignores case.
  TVtTestTree t({"Foo/upper/", "foo/lower/"});
  TVtTreeModel m(t.Root());
  ASSERT_NE(m.NodeForPath(t.Path("foo")), nullptr);
  EXPECT_EQ(m.NodeForPath(t.Path("foo"))->FullPath, t.Path("foo"));
  EXPECT_EQ(m.NodeForPath(t.Path("Foo"))->FullPath, t.Path("Foo"));
  EXPECT_NE(m.NodeForPath(t.Path("foo/lower")), nullptr);
  // Once foo has matched exactly the search stays inside it and does not fall back to Foo, which
  // does have "upper".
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
  // Plainly joining the root "/" and a name with a slash would give "//tmp" here.
  for (const auto& c : m.Root()->Children) EXPECT_EQ(c->FullPath, "/" + c->Name);
}

TEST(Tree, FoldersThatCannotBeReadHaveNoChildren) {
  TVtTestTree t({"gone/sub/", "keep/"});
  TVtTreeModel m(t.Root());
  m.Expand(m.Root());
  TVtTreeNode* gone = m.Root()->ChildByName("gone");
  ASSERT_NE(gone, nullptr);
  EXPECT_TRUE(gone->HasChildren);
  // The node still says it has children, since it was filled before the folder went away.
  ASSERT_EQ(VtTestShell("rm -r " + VtTestQuote(t.Path("gone"))), 0);
  EXPECT_EQ(m.Expand(gone), 0);
  // A failed read also counts as loaded, with no children.
  EXPECT_TRUE(gone->Loaded);
  EXPECT_FALSE(m.ProbeHasChildren(t.Path("gone")));
  TVtTreeModel vanished(t.Path("gone"));
  // The name comes from the path, so even a root missing on disk has one.
  EXPECT_EQ(vanished.Root()->Name, "gone");
  EXPECT_FALSE(vanished.Root()->HasChildren);
}

TEST(Tree, RealDirIgnoresLinks) {
  // ld leads to a real folder and must still be refused, so the link itself is tested and not its
  // target.
  TVtTestTree t({"d/", "f=x", "ld->d"});
  EXPECT_TRUE(VtIsRealDir(t.Path("d")));
  EXPECT_FALSE(VtIsRealDir(t.Path("f")));
  EXPECT_FALSE(VtIsRealDir(t.Path("ld")));
  EXPECT_FALSE(VtIsRealDir(t.Path("missing")));
}

// A way read elsewhere and adopted leaves NodeForPath nothing to read: a
// folder made on disk afterwards stays unseen on the levels above the goal,
// and the goal's own level is still unread.
TEST(Tree, WayReadElsewhereIsWhatNodeForPathWouldRead) {
  TVtTestTree t({"a/b/c/d/", "a/x/", "other/"});
  TVtTreeModel m(t.Root());
  const TVtTreeWay way = m.WayTo(t.Path("a/b/c"));
  ASSERT_EQ(way.From, m.Root());
  // The two names stand for three reads: the root where the way starts, then a, then a/b. The goal
  // c is not among them because its own level is not needed to find it.
  EXPECT_EQ(way.Names, (std::vector<std::string>{"a", "b"}));
  std::vector<std::string> read;
  VtReadTreeWay(way, false, {},
                [&](TVtTreeNode* AParent, std::vector<std::unique_ptr<TVtTreeNode>> AKids, TVtTreeNode*) {
                  read.push_back(AParent->FullPath);
                  // The model takes over the children by move, one level at a time from the top
                  // down.
                  m.AdoptChildren(AParent, std::move(AKids));
                });
  EXPECT_EQ(read, (std::vector<std::string>{t.Root(), t.Path("a"), t.Path("a/b")}));
  t.Add("a/late/");
  EXPECT_EQ(m.WayTo(t.Path("a/b/c")).From, nullptr);
  TVtTreeNode* c = m.NodeForPath(t.Path("a/b/c"));
  ASSERT_TRUE(c);
  // Three steps up from c reach the model's own root, so the adopted levels are linked to each
  // other.
  EXPECT_EQ(c->Parent->Parent->Parent, m.Root());
  EXPECT_EQ(Names(m.NodeForPath(t.Path("a"))), (std::vector<std::string>{"+b", "x"}));
  EXPECT_FALSE(c->Loaded);
  EXPECT_TRUE(c->HasChildren);

  // Further down, the way starts at the first unread node.
  const TVtTreeWay deeper = m.WayTo(t.Path("a/b/c/d"));
  // c is known but unread. Its level alone must be read to find d, so the way starts there and has
  // no names.
  EXPECT_EQ(deeper.From, c);
  EXPECT_TRUE(deeper.Names.empty());
  // A missing folder on a read level, and a path outside the root, need nothing.
  EXPECT_EQ(m.WayTo(t.Path("a/none/deep")).From, nullptr);
  EXPECT_EQ(m.WayTo("/elsewhere").From, nullptr);
  // An unread root is read for any goal; a name missing on the way ends the read.
  TVtTreeModel fresh(t.Root());
  EXPECT_EQ(fresh.WayTo("/elsewhere").From, fresh.Root());
  // The root and a are read, then "gone" is not among a's children and the reading stops; a is
  // left loaded.
  const TVtTreeWay broken = fresh.WayTo(t.Path("a/gone/deep/er"));
  VtReadTreeWay(broken, false, {},
                [&](TVtTreeNode* AParent, std::vector<std::unique_ptr<TVtTreeNode>> AKids, TVtTreeNode*) {
                  fresh.AdoptChildren(AParent, std::move(AKids));
                });
  EXPECT_TRUE(fresh.NodeForPath(t.Path("a"))->Loaded);
  EXPECT_EQ(fresh.NodeForPath(t.Path("a/gone/deep")), nullptr);
}
