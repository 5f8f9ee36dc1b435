#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "vtcompare.h"
#include "vtfileops.h"
#include "vtsyncrun.h"
#include "vttesttree.h"

namespace {

void SetTime(const std::string& path, time_t t) {
  struct timespec ts[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A whole left-to-right run: a one-sided subtree lands below the right root
// with its folders, overwrites keep the source's time, so a second compare
// finds nothing left to do.
TEST(SyncRun, CopiesThePlanAndCreatesFolders) {
  TVtTestTree t({"L/new/deep/x=1", "L/top=left", "R/top=old", "R/keep=r"});
  SetTime(t.Path("L/top"), 2000000);
  SetTime(t.Path("R/top"), 1000000);
  TVtCompareOptions o;
  o.UseTime = true;
  const TVtCompareList plan = VtBuildSyncActions(VtCompareDirs(t.Path("L"), t.Path("R/"), o), syLeftToRight);
  std::vector<std::string> rels;
  for (const auto& e : plan.Items())
    if (e.Action == saCopyLeftToRight) rels.push_back(e.RelPath);
  EXPECT_EQ(rels, (std::vector<std::string>{"new/deep/x", "top"}));
  TVtFileOps ops;
  const TVtSyncRunResult r = VtSyncCopyFiles(rels, t.Path("L") + "/", t.Path("R"), ops);
  EXPECT_EQ(r.Done, 2);
  EXPECT_EQ(r.Failed, 0);
  EXPECT_EQ(VtTestReadFile(t.Path("R/new/deep/x")), "1");
  EXPECT_EQ(VtTestReadFile(t.Path("R/top")), "left");
  const TVtCompareList again = VtBuildSyncActions(VtCompareDirs(t.Path("L"), t.Path("R"), o), syLeftToRight);
  for (const auto& e : again.Items()) EXPECT_EQ(e.Action, saNone) << e.RelPath;
}

// A target that changed after the comparison, or a link on the target side
// where a folder is needed, stops that file only.
TEST(SyncRun, StaleTargetsAndLinkedFoldersAreFailures) {
  TVtTestTree t({"L/a=new", "L/b=new", "L/sub/c=1", "R/a=old", "R/b=old", "elsewhere/", "R/sub->../elsewhere"});
  SetTime(t.Path("L/a"), 2000000);
  SetTime(t.Path("R/a"), 3000000);  // newer than its source by now
  SetTime(t.Path("L/b"), 2000000);
  SetTime(t.Path("R/b"), 2000000);  // same time: still copied
  TVtFileOps ops;
  const TVtSyncRunResult r = VtSyncCopyFiles({"a", "b", "sub/c", "gone"}, t.Path("L"), t.Path("R"), ops);
  EXPECT_EQ(r.Done, 1);
  EXPECT_EQ(r.Failed, 3);
  EXPECT_EQ(VtTestReadFile(t.Path("R/a")), "old");
  EXPECT_EQ(VtTestReadFile(t.Path("R/b")), "new");
  EXPECT_FALSE(VtTestExists(t.Path("elsewhere/c")));
  EXPECT_EQ(VtSyncPath("/x//", "a/b"), "/x/a/b");
}

}  // namespace
