/*
 * Checks the comparison of two files, two paths and two directory trees, and what is built on it.
 * VtCompareDirs yields a list of entries; VtBuildSyncActions turns that list into a copy plan for
 * one mode, VtSyncReport into text lines, and VtDiffMarkNames into the names to mark on each side.
 * File and tree comparisons by content are held against cmp and diff -rq run on the same test
 * tree; the other expectations are written out by hand.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "vtcompare.h"
#include "vtstrings.h"
#include "vttesttree.h"

using namespace vtcmp;

namespace {

// Sets the time of a link itself, not of its target. The ASSERT leaves only this helper, so the
// calling test runs on after a failure.
void SetTime(const std::string& path, time_t t) {
  struct timespec ts[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// "kind<TAB>path[/]" per entry that is not equal, in the engine's order.
std::vector<std::string> Diffs(const TVtCompareList& list) {
  std::vector<std::string> out;
  // Equal entries are skipped, so an empty result means "no differences", not an empty list.
  for (const auto& e : list.Items())
    if (e.Kind != dkEqual) out.push_back(std::string(VtDiffKindName(e.Kind)) + "\t" + e.RelPath + (e.IsDir ? "/" : ""));
  return out;
}
using V = std::vector<std::string>;

// cmp is the oracle: "differ: byte X" means the first difference at X - 1.
struct ByteCase {
  const char* Name;
  std::string Left, Right;
};
class FilesByteEqual : public testing::TestWithParam<ByteCase> {};
TEST_P(FilesByteEqual, AgreesWithCmp) {
  TVtTestTree t;
  VtTestWriteFile(t.Path("l"), GetParam().Left);
  VtTestWriteFile(t.Path("r"), GetParam().Right);
  // Starts at a value no case expects, so the function has to set it on each outcome.
  int64_t first = 99;
  const bool eq = VtFilesByteEqual(t.Path("l"), t.Path("r"), first);
  std::string out;
  // cmp reports an early end of file on stderr, hence the 2>&1 to have it in the failure text.
  const int rc = VtTestShell("cmp " + VtTestQuote(t.Path("l")) + " " + VtTestQuote(t.Path("r")) + " 2>&1", &out);
  EXPECT_EQ(eq, rc == 0) << out;
  if (GetParam().Left.size() != GetParam().Right.size()) {
    EXPECT_EQ(first, 0);  // sizes decide before any byte is read
  } else if (rc == 0) {
    EXPECT_EQ(first, -1);
  } else {
    const size_t at = out.find("byte ");
    ASSERT_NE(at, std::string::npos) << out;
    // cmp counts from 1 and the engine from 0: for inSecondBlock cmp says byte 70001, and the
    // first difference is at 70000.
    EXPECT_EQ(first, std::stoll(out.substr(at + 5)) - 1) << out;
  }
}
// Long enough for three full blocks of 65536 bytes and a rest of 3392, so differences can lie in
// the first, a middle and the last block.
const std::string kBig(200000, 'x');
INSTANTIATE_TEST_SUITE_P(
    Cases, FilesByteEqual,
    testing::Values(ByteCase{"equal", kBig, kBig}, ByteCase{"lastByte", kBig, kBig.substr(0, 199999) + "y"},
                    ByteCase{"firstByte", kBig, "y" + kBig.substr(1)},
                    ByteCase{"inSecondBlock", kBig, kBig.substr(0, 70000) + "y" + kBig.substr(70001)},
                    ByteCase{"sizes", "abc", "abcd"}, ByteCase{"empty", "", ""}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(FilesByteEqual, ProgressPerBlockAndCancel) {
  TVtTestTree t;
  VtTestWriteFile(t.Path("l"), kBig);
  VtTestWriteFile(t.Path("r"), kBig);
  std::vector<int64_t> done;
  int64_t first = 0;
  EXPECT_TRUE(VtFilesByteEqual(t.Path("l"), t.Path("r"), first, [&](const std::string& n, int64_t d, int64_t total) {
    EXPECT_EQ(n, t.Path("l"));
    EXPECT_EQ(total, 200000);
    done.push_back(d);
  }));
  // Progress gives the bytes done so far, not the size of the block: 3 * 65536 = 196608, then the
  // total.
  EXPECT_EQ(done, (std::vector<int64_t>{65536, 131072, 196608, 200000}));
  int asked = 0;
  // The second question is answered with true and no third may follow. A cancelled run returns
  // false with -1, so false alone does not mean that a difference was found.
  EXPECT_FALSE(VtFilesByteEqual(t.Path("l"), t.Path("r"), first, {}, [&] { return ++asked == 2; }));
  EXPECT_EQ(first, -1);
  EXPECT_EQ(asked, 2);
  // Missing sides are never equal.
  EXPECT_FALSE(VtFilesByteEqual(t.Path("l"), t.Path("gone"), first));
  EXPECT_EQ(first, -1);
}

TEST(ComparePair, RulesInOrder) {
  TVtTestTree t({"a=same", "b=same", "c=sama", "d=longer!", "la->x", "lb->x", "lc->y"});
  SetTime(t.Path("a"), 1000000);
  SetTime(t.Path("b"), 1000001);
  SetTime(t.Path("c"), 1000000);
  // The default looks at kind and size only; the other two sets each add one check, the time or
  // the bytes.
  TVtCompareOptions def, time, content;
  time.UseTime = true;
  content.ByContent = true;
  struct Row {
    const char* L;
    const char* R;
    TVtDiffKind Def, Time, Content;
  };
  const Row rows[] = {
      {"a", "b", dkEqual, dkDifferent, dkEqual},  // same bytes, one second apart: no tolerance
      {"a", "c", dkEqual, dkEqual, dkDifferent},  // same size and time, other bytes
      {"a", "d", dkDifferent, dkDifferent, dkDifferent},
      {"a", "none", dkOnlyLeft, dkOnlyLeft, dkOnlyLeft},
      {"none", "a", dkOnlyRight, dkOnlyRight, dkOnlyRight},
      {"none", "gone", dkEqual, dkEqual, dkEqual},
      {"la", "lb", dkEqual, dkEqual, dkEqual},  // links compare by their target text
      {"la", "lc", dkEqual, dkEqual, dkDifferent},
      {"la", "a", dkDifferent, dkDifferent, dkDifferent},  // a link is not the file it names
  };
  for (const auto& r : rows) {
    const std::string l = t.Path(r.L), rp = t.Path(r.R);
    EXPECT_EQ(VtComparePair(l, rp, def), r.Def) << r.L << " " << r.R;
    EXPECT_EQ(VtComparePair(l, rp, time), r.Time) << r.L << " " << r.R;
    EXPECT_EQ(VtComparePair(l, rp, content), r.Content) << r.L << " " << r.R;
  }
}

// diff -rq is the oracle for a content comparison of plain trees: it names
// each differing file and the top of every one-sided subtree.
TEST(CompareDirs, ByContentAgreesWithDiffRq) {
  TVtTestTree t({"L/same.txt=abc", "R/same.txt=abc", "L/flip.txt=abcd", "R/flip.txt=abXd", "L/len.txt=abc",
                 "R/len.txt=abcdef", "L/sub/deep/x=1", "R/sub/deep/x=2", "L/sub/deep/y=1", "R/sub/deep/y=1",
                 "L/onlyl/a/b=1", "L/onlyl/c=2", "R/onlyr.txt=r", "L/dirfile/in=1", "R/dirfile=file", "R/onlyrdir/k=1",
                 "L/empty/", "R/empty/"});
  TVtCompareOptions o;
  o.ByContent = true;
  std::string err;
  const TVtCompareList list = VtCompareDirs(t.Path("L"), t.Path("R"), o, {}, {}, &err);
  ASSERT_EQ(err, "");
  std::set<std::string> ours;
  std::set<std::string> oneSidedDirs;
  // The walk lists a directory before its contents, so a one-sided parent is already known when
  // its children come. They are skipped, and their directories are noted too so that deeper levels
  // are skipped as well: onlyl, onlyl/a, onlyl/a/b and onlyl/c give the single line "Only in L:
  // onlyl".
  for (const auto& e : list.Items()) {
    if (e.Kind == dkDifferent) ours.insert("Files L/" + e.RelPath + " and R/" + e.RelPath + " differ");
    if (e.Kind != dkOnlyLeft && e.Kind != dkOnlyRight) continue;
    const size_t slash = e.RelPath.rfind('/');
    const std::string parent = slash == std::string::npos ? "" : e.RelPath.substr(0, slash);
    if (oneSidedDirs.count(parent)) {
      if (e.IsDir) oneSidedDirs.insert(e.RelPath);
      continue;
    }
    if (e.IsDir) oneSidedDirs.insert(e.RelPath);
    const std::string side = e.Kind == dkOnlyLeft ? "L" : "R";
    ours.insert("Only in " + side + (parent.empty() ? "" : "/" + parent) + ": " +
                e.RelPath.substr(slash == std::string::npos ? 0 : slash + 1));
  }
  std::string out;
  // Run from inside the tree so that diff prints L/... and R/... without the temporary folder, as
  // the lines above are built.
  VtTestShell("cd " + VtTestQuote(t.Root()) + " && diff -rq L R", &out);
  std::set<std::string> theirs;
  for (const auto& line : VtSplit(out, '\n'))
    if (!line.empty() && line.find("is a directory while") == std::string::npos) theirs.insert(line);
  // diff -rq says "File L/dirfile is a directory while file R/dirfile is a
  // regular file"; here the left directory counts as one-sided.
  theirs.insert("Only in L: dirfile");
  EXPECT_EQ(ours, theirs) << out;
}

TEST(CompareDirs, WalkShape) {
  TVtTestTree t({"L/a=1", "R/a=1", "L/d/x=1", "R/d/x=22", "L/solo/in/deep=1", "R/f=1", "L/f/", "R/g/"});
  SetTime(t.Path("L/a"), 5000);
  SetTime(t.Path("R/a"), 6000);
  TVtCompareOptions o;
  o.UseTime = true;
  TVtCompareList list = VtCompareDirs(t.Path("L"), t.Path("R"), o);
  // Left names first (sorted), then the right-only ones; the right file f hides
  // behind the left directory f.
  EXPECT_EQ(Diffs(list), (V{"verschieden\ta", "verschieden\td/x", "nur links\tf/", "nur links\tsolo/",
                            "nur links\tsolo/in/", "nur links\tsolo/in/deep", "nur rechts\tg/"}));
  const TVtCompareEntry& a = list.GetItem(0);
  EXPECT_EQ(a.Newer, nsRight);
  EXPECT_EQ(a.LeftTime, 5000);
  EXPECT_EQ(a.RightTime, 6000);
  // The directories f, solo and solo/in count as well as the file solo/in/deep.
  EXPECT_EQ(list.CountOf(dkOnlyLeft), 4);
  // Without recursion d stays in the list but is not entered, so the different d/x no longer
  // appears and d counts as equal.
  o.Recurse = false;
  list = VtCompareDirs(t.Path("L"), t.Path("R"), o);
  EXPECT_EQ(Diffs(list), (V{"verschieden\ta", "nur links\tf/", "nur links\tsolo/", "nur rechts\tg/"}));
  EXPECT_EQ(list.GetItem(1).RelPath, "d");
  EXPECT_TRUE(list.GetItem(1).IsDir);
}

TEST(CompareDirs, LinksAndSpecialFilesAreNeitherFollowedNorOpened) {
  // Each pair would hang or run away if it were followed or opened: loop leads back to the parent,
  // /dev/zero has no end, and opening a fifo for reading waits for a writer.
  TVtTestTree t({"L/loop->..", "R/loop->..", "L/zero->/dev/zero", "R/zero->/dev/zero", "L/out->/etc", "R/out/"});
  ASSERT_EQ(mkfifo(t.Path("L/fifo").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(t.Path("R/fifo").c_str(), 0644), 0);
  TVtCompareOptions o;
  o.ByContent = true;
  std::string err;
  const TVtCompareList list = VtCompareDirs(t.Path("L"), t.Path("R"), o, {}, {}, &err);
  EXPECT_EQ(err, "");
  // The link "out" against a directory: the right directory is one-sided.
  EXPECT_EQ(Diffs(list), (V{"nur rechts\tout/"}));
  // These are loop, zero, fifo and the right directory out; the left link out gets no entry of its
  // own.
  EXPECT_EQ(list.Count(), 4);
}

// Two spellings that differ in case are two names on a case-sensitive file system.
TEST(CompareDirs, CaseSensitiveNamesStayApart) {
  TVtTestTree t({"L/a=1", "L/A=2", "R/a=1", "L/Readme=x", "R/README=x"});
  // Capitals sort before small letters, so A and Readme come first; the file a is equal on both
  // sides and is not shown.
  const TVtCompareList list = VtCompareDirs(t.Path("L"), t.Path("R"), {});
  EXPECT_EQ(Diffs(list), (V{"nur links\tA", "nur links\tReadme", "nur rechts\tREADME"}));
}

TEST(CompareDirs, RootsThatCannotBeComparedAreErrors) {
  TVtTestTree t({"L/a=1", "L/in/x=1", "f=1"});
  struct Row {
    std::string L, R, Err;
  };
  // Nested roots are refused in both directions, and trailing or doubled slashes must not hide
  // that one root lies in the other or is the same folder.
  const Row rows[] = {
      {t.Path("L"), t.Path("gone"), "Verzeichnis nicht lesbar: " + t.Path("gone")},
      {t.Path("f"), t.Path("L"), "Verzeichnis nicht lesbar: " + t.Path("f")},
      {t.Path("L.zip::/x"), t.Path("L"), "Verzeichnis nicht lesbar: " + t.Path("L.zip::/x")},
      {t.Path("L"), t.Path("L/in"), "Ein Verzeichnis liegt im anderen."},
      {t.Path("L/in/"), t.Path("L/"), "Ein Verzeichnis liegt im anderen."},
      {t.Path("L"), t.Path("L//"), ""},  // the same folder simply compares equal
  };
  for (const auto& r : rows) {
    std::string err;
    const TVtCompareList list = VtCompareDirs(r.L, r.R, {}, {}, {}, &err);
    EXPECT_EQ(err, r.Err) << r.L << " " << r.R;
    EXPECT_EQ(Diffs(list), V{}) << r.L;
  }
}

TEST(CompareDirs, CancelKeepsThePartialList) {
  TVtTestTree t({"L/a=1", "L/b=1", "L/c=1", "R/"});
  int asked = 0;
  // The first two questions let a and b into the list, and the third stops the walk before c.
  const TVtCompareList list = VtCompareDirs(t.Path("L"), t.Path("R"), {}, {}, [&] { return ++asked > 2; });
  EXPECT_EQ(Diffs(list), (V{"nur links\ta", "nur links\tb"}));
}

// As root, mode 000 does not stop reading: the walk runs in a child that has
// dropped to nobody.
TEST(CompareDirs, UnreadableSubDirectoryIsReportedAndLeftOut) {
  TVtTestTree t({"L/a/x=1", "R/a/x=1", "R/a/y=1", "L/b/z=1", "R/b/z=1"});
  // The other user has to pass through the root of the tree, so it is opened; only L/a is closed
  // to it.
  ASSERT_EQ(chmod(t.Root().c_str(), 0755), 0);
  ASSERT_EQ(chmod(t.Path("L/a").c_str(), 0), 0);
  if (geteuid() != 0) GTEST_SKIP() << "needs root to drop to another user";
  // The walk runs in another process, so its result comes back as text and is checked here.
  const std::optional<std::string> out = VtTestAsNobody([&] {
    const TVtCompareList list = VtCompareDirs(t.Path("L"), t.Path("R"), {});
    std::vector<std::string> planLines, lines;
    VtSyncReport(VtBuildSyncActions(list, syBoth), planLines);
    VtSyncReport(list, lines);
    std::string r = std::to_string(planLines.size()) + "\n";
    for (const auto& l : lines) r += l + "\n";
    return r;
  });
  ASSERT_TRUE(out);
  // The first line is the number of plan lines. It must be 0: x and y below R/a must not look
  // one-sided just because L/a could not be read, or they would be copied.
  EXPECT_EQ(*out, VtFormat("0\n%-44s nicht lesbar\n", "a"));
}

// One kind of difference and the action expected for it in each of the three modes.
struct PlanRow {
  TVtDiffKind Kind;
  TVtNewerSide Newer;
  TVtSyncAction L2R, R2L, Both;
};
TEST(SyncActions, Table) {
  // A one-way mode never copies against its direction, not even when the other side is newer. If
  // neither side is newer, a difference gets no action in any mode.
  const PlanRow rows[] = {
      {dkOnlyLeft, nsNone, saCopyLeftToRight, saNone, saCopyLeftToRight},
      {dkOnlyRight, nsNone, saNone, saCopyRightToLeft, saCopyRightToLeft},
      {dkDifferent, nsLeft, saCopyLeftToRight, saNone, saCopyLeftToRight},
      {dkDifferent, nsRight, saNone, saCopyRightToLeft, saCopyRightToLeft},
      {dkDifferent, nsNone, saNone, saNone, saNone},
      {dkEqual, nsNone, saNone, saNone, saNone},
  };
  TVtCompareList list;
  TVtCompareEntry dir;
  dir.RelPath = "d";
  dir.IsDir = true;
  dir.Kind = dkOnlyLeft;
  list.Add(dir);
  for (const auto& r : rows) {
    TVtCompareEntry e;
    // Kind and side together give each row its own path.
    e.RelPath = "d/" + std::to_string(int(r.Kind)) + std::to_string(int(r.Newer));
    e.Kind = r.Kind;
    e.Newer = r.Newer;
    list.Add(e);
  }
  for (TVtSyncMode mode : {syLeftToRight, syRightToLeft, syBoth}) {
    const TVtCompareList plan = VtBuildSyncActions(list, mode);
    ASSERT_EQ(plan.Count(), 6);  // the directory entry is left out
    for (int i = 0; i < 6; ++i) {
      // The plan keeps the order of the list, so entry i belongs to row i once the directory is
      // gone.
      const PlanRow& r = rows[i];
      EXPECT_EQ(plan.GetItem(i).Action, mode == syLeftToRight   ? r.L2R
                                        : mode == syRightToLeft ? r.R2L
                                                                : r.Both)
          << "mode " << mode << " row " << i;
    }
  }
}

TEST(SyncReport, LinesAndPadding) {
  TVtCompareList list;
  auto add = [&](const std::string& rel, TVtDiffKind k, TVtSyncAction a, bool dir = false) {
    TVtCompareEntry e;
    e.RelPath = rel;
    e.Kind = k;
    e.Action = a;
    e.IsDir = dir;
    list.Add(e);
  };
  // Starts filled to prove that the report replaces old lines instead of adding to them.
  std::vector<std::string> lines{"stale"};
  VtSyncReport(list, lines);
  EXPECT_EQ(lines, V{});
  const std::string longPath(50, 'p');
  add("d", dkOnlyLeft, saNone, true);
  add("d/x", dkOnlyLeft, saCopyLeftToRight);
  add("y", dkDifferent, saCopyRightToLeft);
  add("same", dkEqual, saNone);
  add("z", dkDifferent, saNone);
  add(longPath, dkOnlyRight, saNone);
  VtSyncReport(list, lines);
  // Paths are padded to 44 columns (3 + 41 for "d/x"), while a longer one is kept whole and
  // followed by one blank. The directory and the equal entry give no line; a difference without an
  // action is named by its kind.
  EXPECT_EQ(lines,
            (V{"d/x" + std::string(41, ' ') + " -> rechts kopieren", "y" + std::string(43, ' ') + " <- links kopieren",
               "z" + std::string(43, ' ') + " verschieden", longPath + " nur rechts"}));
}

// The names the panels mark: the top entry holding a difference on each side
// that has it, and a deeper file's relative path for the branch view.
TEST(DiffMarkNames, TopEntriesAndBranchPathsPerSide) {
  TVtTestTree t({"L/a=1", "R/a=22", "L/same=1", "R/same=1", "L/d/x=1", "R/d/x=22", "R/d/only=1", "L/d/eq=1", "R/d/eq=1",
                 "L/solo/in/deep=1", "R/f=1", "L/f/", "R/g/", "L/eq/e=1", "R/eq/e=1"});
  const TVtCompareList list = VtCompareDirs(t.Path("L"), t.Path("R"), {});
  std::vector<std::string> left{"stale"}, right;
  VtDiffMarkNames(list, left, right);
  // The top folder and the file itself are marked, but not a folder in between such as solo/in.
  // d/only is missing here because only the right side has it.
  EXPECT_EQ(left, (V{"a", "d", "d/x", "f", "solo", "solo/in/deep"}));
  EXPECT_EQ(right, (V{"a", "d", "d/x", "d/only", "g"}));
  // Both vectors still hold the names from above, so the empty results show that they are cleared.
  VtDiffMarkNames(VtCompareDirs(t.Path("L/eq"), t.Path("R/eq"), {}), left, right);
  EXPECT_EQ(left, V{});
  EXPECT_EQ(right, V{});
}

}  // namespace
