/*
 * Runs the multi-rename from items and options to a plan, then to renamed files and back.
 * VtBuildMultiRenamePlanFromItems computes the names; VtApplyMultiRename does the renames and
 * records them in a second plan, which VtMultiRenameUndoPlan turns round. Several applies have to
 * be undone last one first.
 */
#include <gtest/gtest.h>

#include "vtmulrename.h"
#include "vttesttree.h"

namespace {

TEST(MultiRename, PlanUsesTemplateReplaceAndExpressionFields) {
  TVtMultiRenameItems items{{"IMG_1.JPG", "", 0}, {"img_2.jpg", "", 0}};
  TVtMultiRenameOptions o = VtDefaultMultiRenameOptions();
  o.Base.Pattern = "[N]_[C]";
  o.Base.CounterDigits = 2;
  TVtRenamePlan p = VtBuildMultiRenamePlanFromItems(items, o);
  ASSERT_EQ(p.Count(), 2);
  EXPECT_EQ(p.GetItem(0).NewName, "IMG_1_01.jpg");
  EXPECT_EQ(p.GetItem(1).NewName, "img_2_02.jpg");
  // The search ignores case, so "IMG_1" becomes "Bild 1", and the counter follows as "_01".
  o.Base.SearchText = "img_";
  o.Base.ReplaceText = "Bild ";
  EXPECT_EQ(VtBuildMultiRenamePlanFromItems(items, o).GetItem(0).NewName, "Bild 1_01.jpg");
  // With "RegEx" the same fields are an expression and its template.
  o.Regex = true;
  // The plain search text is still set, but the expression wins: img_2 gives "2-Bild" and the
  // second item gets "_02".
  o.RegexSearch = "img_(\\d)";
  o.RegexSubst = "$1-Bild";
  EXPECT_EQ(VtBuildMultiRenamePlanFromItems(items, o).GetItem(1).NewName, "2-Bild_02.jpg");
  EXPECT_EQ(VtBuildMultiRenamePlanFromItems({}, o).Count(), 0);
}

TEST(MultiRename, TwoAppliesUndoneInReverseOrder) {
  TVtTestTree t;
  for (const char* f : {"a.txt", "b.txt"}) VtTestWriteFile(t.Path(f), f);
  TVtMultiRenameItems items{{"a.txt", "", 0}, {"b.txt", "", 0}};
  TVtMultiRenameOptions o;
  o.Base.Pattern = "x[N]";
  TVtRenamePlan first, second;
  ASSERT_EQ(VtApplyMultiRename(t.Root(), VtBuildMultiRenamePlanFromItems(items, o), &first), 2);
  items = {{"xa.txt", "", 0}, {"xb.txt", "", 0}};
  o.Base.CaseMode = rcUpper;
  ASSERT_EQ(VtApplyMultiRename(t.Root(), VtBuildMultiRenamePlanFromItems(items, o), &second), 2);
  EXPECT_EQ(VtRenameExistingNames(t.Root()), (std::unordered_set<std::string>{"XXA.txt", "XXB.txt"}));
  // Undoing the first plan needs xa.txt and xb.txt as its sources, and they exist again only after
  // the second is undone.
  TVtRenamePlan undo = VtMultiRenameUndoPlan(second);
  ASSERT_EQ(undo.Count(), 2);
  EXPECT_EQ(undo.GetItem(0).OldName, "XXA.txt");
  EXPECT_EQ(undo.GetItem(0).NewName, "xa.txt");
  EXPECT_EQ(VtApplyMultiRename(t.Root(), undo), 2);
  EXPECT_EQ(VtApplyMultiRename(t.Root(), VtMultiRenameUndoPlan(first)), 2);
  EXPECT_EQ(VtTestReadFile(t.Path("a.txt")), "a.txt");
  EXPECT_EQ(VtTestReadFile(t.Path("b.txt")), "b.txt");
}

TEST(MultiRename, UndoNeverReplacesAFileCreatedSinceTheApply) {
  TVtTestTree t;
  VtTestWriteFile(t.Path("a"), "a");
  TVtRenamePlan p, done;
  p.Add("a", "b");
  ASSERT_EQ(VtApplyMultiRename(t.Root(), p, &done), 1);
  VtTestWriteFile(t.Path("a"), "new");
  // The old name is taken again, so nothing is renamed and both files keep their content.
  EXPECT_EQ(VtApplyMultiRename(t.Root(), VtMultiRenameUndoPlan(done)), 0);
  EXPECT_EQ(VtTestReadFile(t.Path("a")), "new");
  EXPECT_EQ(VtTestReadFile(t.Path("b")), "a");
}

}  // namespace
