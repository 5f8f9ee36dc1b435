#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "vtcompare.h"
#include "vtfileops.h"
#include "vtfilestream.h"
#include "vtsyncrun.h"
#include "vttesttree.h"

namespace {

void SetTime(const std::string& path, time_t t) {
  struct timespec ts[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TVtCompareList Plan(const std::string& ALeft, const std::string& ARight, TVtSyncMode AMode) {
  return VtBuildSyncActions(VtCompareDirs(ALeft, ARight, VtSyncCompareOptions(true, false)), AMode);
}

std::vector<std::string> Planned(const TVtCompareList& APlan) {
  std::vector<std::string> out;
  for (const auto& e : APlan.Items())
    if (e.Action != saNone) out.push_back(e.RelPath + (e.Action == saCopyLeftToRight ? " ->" : " <-"));
  return out;
}

// A whole left-to-right run: a one-sided subtree lands below the right root
// with its folders, overwrites keep the source's time, so a second compare
// finds nothing left to do.
TEST(SyncRun, CopiesThePlanAndCreatesFolders) {
  TVtTestTree t({"L/new/deep/x=1", "L/top=left", "R/top=old", "R/keep=r"});
  SetTime(t.Path("L/top"), 2000000);
  SetTime(t.Path("R/top"), 1000000);
  const TVtCompareList plan = Plan(t.Path("L"), t.Path("R/"), syLeftToRight);
  EXPECT_EQ(Planned(plan), (std::vector<std::string>{"new/deep/x ->", "top ->"}));
  TVtFileOps ops;
  const TVtSyncRunResult r = VtSyncCopyPlan(plan, saCopyLeftToRight, t.Path("L") + "/", t.Path("R"), ops);
  EXPECT_EQ(r.Done, 2);
  EXPECT_EQ(r.Failed, 0);
  EXPECT_EQ(VtTestReadFile(t.Path("R/new/deep/x")), "1");
  EXPECT_EQ(VtTestReadFile(t.Path("R/top")), "left");
  EXPECT_EQ(Planned(Plan(t.Path("L"), t.Path("R"), syLeftToRight)), std::vector<std::string>{});
  EXPECT_EQ(VtSyncPath("/x//", "a/b"), "/x/a/b");
}

// A target created or changed after the comparison is left alone with its
// reason, also when the change kept the size and put back an older time;
// a link on the target side where a folder is needed stops that file only.
TEST(SyncRun, TargetsChangedSinceTheComparisonAreSkipped) {
  TVtTestTree t({"L/newer=new", "L/older=new", "L/appeared=mine", "L/ok=new", "L/sub/c=1", "R/newer=old", "R/older=old",
                 "R/ok=old", "elsewhere/", "R/sub->../elsewhere"});
  for (const char* n : {"L/newer", "L/older", "L/ok", "L/appeared"}) SetTime(t.Path(n), 2000000);
  for (const char* n : {"R/newer", "R/older", "R/ok"}) SetTime(t.Path(n), 1000000);
  const TVtCompareList plan = Plan(t.Path("L"), t.Path("R"), syLeftToRight);
  EXPECT_EQ(Planned(plan).size(), 5u);
  VtTestWriteFile(t.Path("R/newer"), "changed");
  VtTestWriteFile(t.Path("R/older"), "OLD");  // same size, and the old time put back
  SetTime(t.Path("R/older"), 900000);
  VtTestWriteFile(t.Path("R/appeared"), "theirs");
  TVtFileOps ops;
  const TVtSyncRunResult r = VtSyncCopyPlan(plan, saCopyLeftToRight, t.Path("L"), t.Path("R"), ops);
  EXPECT_EQ(r.Done, 1);
  EXPECT_EQ(r.Skipped, 3);
  EXPECT_EQ(r.Failed, 1);
  EXPECT_EQ(r.Problems,
            (std::vector<std::string>{"appeared: seit dem Vergleich geaendert", "newer: seit dem Vergleich geaendert",
                                      "older: seit dem Vergleich geaendert", "sub/c: Zielordner nicht anlegbar"}));
  EXPECT_EQ(VtTestReadFile(t.Path("R/newer")), "changed");
  EXPECT_EQ(VtTestReadFile(t.Path("R/older")), "OLD");
  EXPECT_EQ(VtTestReadFile(t.Path("R/appeared")), "theirs");
  EXPECT_EQ(VtTestReadFile(t.Path("R/ok")), "new");
  EXPECT_FALSE(VtTestExists(t.Path("elsewhere/c")));
}

// A copy killed half-way leaves its data nowhere (a nameless file) or only
// under a temporary name; the next two-way sync neither lists it nor copies
// it back over the original.
TEST(SyncRun, AKilledCopyNeverComesBackAsANewerFile) {
  TVtTestTree t({"L/big#3000000", "R/"});
  SetTime(t.Path("L/big"), 1000000);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TVtFileOps ops;
    ops.SetBufferSize(4096);
    int64_t seen = 0;
    ops.OnProgress = [&](const std::string&, int64_t done, int64_t) {
      if ((seen = done) > 0) raise(SIGKILL);
    };
    ops.CopyItems({t.Path("L/big")}, t.Path("R"));
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_FALSE(VtTestExists(t.Path("R/big")));
  std::string left;
  VtTestShell("ls -A " + VtTestQuote(t.Path("R")), &left);
  if (!left.empty()) {
    left.pop_back();
    EXPECT_TRUE(VtIsTempName(left)) << left;
  }
  // Two-way: only the original is planned, once, towards the right.
  const TVtCompareList plan = Plan(t.Path("L"), t.Path("R"), syBoth);
  EXPECT_EQ(Planned(plan), std::vector<std::string>{"big ->"});
  TVtFileOps ops;
  EXPECT_EQ(VtSyncCopyPlan(plan, saCopyRightToLeft, t.Path("L"), t.Path("R"), ops).Done, 0);
  EXPECT_EQ(VtSyncCopyPlan(plan, saCopyLeftToRight, t.Path("L"), t.Path("R"), ops).Done, 1);
  EXPECT_EQ(VtTestReadFile(t.Path("L/big")).size(), 3000000u);
  EXPECT_EQ(VtTestReadFile(t.Path("R/big")), VtTestReadFile(t.Path("L/big")));
}

TEST(SyncRun, TemporaryNamesOfTheProgram) {
  for (const char* n : {".vt-123-4-0badf00d.vtnew", ".vt-save-1234abcd.vtnew", ".vt-ren-77-3.tmp", ".vtpart-x.bin.1-2",
                        ".vt7z-work-ab", "a.zip.vtnew", ".vt-1-2-3.vtold"})
    EXPECT_TRUE(VtIsTempName(n)) << n;
  for (const char* n : {".vtrc", "vt-notes", "x.vtnew.txt", ".vtnew", "report.vt"}) EXPECT_FALSE(VtIsTempName(n)) << n;
}

}  // namespace
