#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstdio>
#include <memory>

#include "vtdirwatch.h"
#include "vttestmount.h"
#include "vttesttree.h"

namespace {

class DirWatch : public testing::Test {
 protected:
  TVtTestTree T{{"dir/", "dir/a=1", "arc/", "arc/x.tar=old", "arc/other=1"}};
  TVtDirWatch W;
};

// Each change made through a real system call is queued by the kernel before
// the call returns, so Drain sees it without waiting.
TEST_F(DirWatch, EveryKindOfChangeInTheFolderMakesOneRereadDue) {
  ASSERT_TRUE(W.Watch(T.Path("dir")));
  EXPECT_FALSE(W.Drain(1000));  // quiet: nothing pending
  EXPECT_EQ(W.DueInMs(1000), -1);
  const struct {
    const char* What;
    const char* Cmd;
  } kChanges[] = {
      {"create", "touch b"}, {"write", "echo more >> a"}, {"rename", "mv b c"},
      {"remove", "rm c"},    {"chmod", "chmod 600 a"},    {"mkdir", "mkdir sub"},
  };
  for (const auto& c : kChanges) {
    ASSERT_EQ(VtTestShell("cd " + VtTestQuote(T.Path("dir")) + " && " + c.Cmd), 0) << c.What;
    EXPECT_TRUE(W.Drain(1000)) << c.What;
    EXPECT_EQ(W.DueInMs(1000), VtDirWatchDelayMs) << c.What;
    W.Reread(1000, 1001);
    EXPECT_EQ(W.DueInMs(1000), -1) << c.What;
  }
}

TEST_F(DirWatch, ABurstIsCoalescedAndSlowRereadsSpaceOutTheNext) {
  ASSERT_TRUE(W.Watch(T.Path("dir")));
  VtTestShell("cd " + VtTestQuote(T.Path("dir")) + " && touch f1 f2 f3");
  EXPECT_TRUE(W.Drain(1000));
  VtTestShell("cd " + VtTestQuote(T.Path("dir")) + " && touch f4");
  EXPECT_TRUE(W.Drain(1150));  // joins the pending re-read, which stays due at 1200
  EXPECT_EQ(W.DueInMs(1150), 50);
  EXPECT_EQ(W.DueInMs(1300), 0);
  W.Reread(1300, 1400);  // a re-read of 100 ms: the next waits 300 ms
  VtTestShell("cd " + VtTestQuote(T.Path("dir")) + " && touch f5");
  EXPECT_TRUE(W.Drain(1500));
  EXPECT_EQ(W.DueInMs(1500), 300);
}

TEST_F(DirWatch, AnArchiveIsWatchedAsItsFileIncludingARewriteUnderAnotherName) {
  ASSERT_TRUE(W.Watch(T.Path("arc/x.tar")));
  VtTestShell("cd " + VtTestQuote(T.Path("arc")) + " && echo 2 > other && touch new");
  EXPECT_FALSE(W.Drain(1000)) << "changes beside the archive do not count";
  VtTestShell("cd " + VtTestQuote(T.Path("arc")) + " && echo new > x.tar.vtnew && mv x.tar.vtnew x.tar");
  EXPECT_TRUE(W.Drain(1000));
  W.Reread(1000, 1000);
  VtTestShell("cd " + VtTestQuote(T.Path("arc")) + " && echo more >> x.tar");
  EXPECT_TRUE(W.Drain(1000));
}

TEST_F(DirWatch, RemovingTheFolderOrSwitchingPathsEndsTheOldWatch) {
  ASSERT_TRUE(W.Watch(T.Path("dir")));
  ASSERT_TRUE(W.Watch(T.Path("arc")));
  VtTestShell("touch " + VtTestQuote(T.Path("dir/late")));
  EXPECT_FALSE(W.Drain(1000)) << "the folder shown before is no longer watched";
  VtTestShell("rm -r " + VtTestQuote(T.Path("arc")));
  EXPECT_TRUE(W.Drain(1000));
  W.Reread(1000, 1000);  // the folder is gone: nothing to watch, no error
  EXPECT_FALSE(W.Drain(2000));
  EXPECT_FALSE(W.Watch(T.Path("missing")));
  EXPECT_FALSE(W.Watch(""));
}

// A stick unmounted under a panel: the watch ends with the unmount, counts as a
// change, and the re-read watches the folder that is visible there now.
TEST_F(DirWatch, AnUnmountIsAChangeAndTheMountPointIsWatchedAgain) {
  const std::string mnt = T.Path("dir/stick");
  auto fs = std::make_unique<TVtTestTmpfs>(mnt, "1m");
  if (!fs->Ok()) GTEST_SKIP() << "needs root for a tmpfs mount";
  VtTestShell("mkdir " + VtTestQuote(mnt + "/lost+found"));
  ASSERT_TRUE(W.Watch(mnt));
  fs.reset();
  EXPECT_TRUE(W.Drain(1000));
  W.Reread(1000, 1000);
  VtTestShell("touch " + VtTestQuote(mnt + "/after"));
  EXPECT_TRUE(W.Drain(2000));
}

}  // namespace
