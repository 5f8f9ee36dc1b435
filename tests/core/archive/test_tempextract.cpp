// Copies of archive members: each has an owner that removes it, the private
// folder goes with its last user and with the process, and folders of runs
// that ended without cleaning up are swept at start-up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "vtfsutil.h"
#include "vtpath.h"
#include "vtstrings.h"
#include "vttempextract.h"
#include "vttesttree.h"

namespace {

using V = std::vector<std::string>;

// The private folders in `dir` of the process `pid`.
V PrivateFoldersOf(const std::string& dir, int pid) {
  std::string out;
  VtTestShell("ls -A " + VtTestQuote(dir), &out);
  V found;
  const std::string prefix = VtFormat("veltrane-open-%u-%d-", unsigned(getuid()), pid);
  for (const std::string& n : VtSplit(out, '\n'))
    if (n.rfind(prefix, 0) == 0) found.push_back(n);
  return found;
}

std::string SystemTemp() {
  const char* t = getenv("TMPDIR");
  return t && *t ? t : "/tmp";
}

class TempExtract : public ::testing::Test {
 protected:
  TVtTestTree T{{"src/docs/a.txt=A", "src/docs/sub/b.txt=B", "x/a::b/"}};
  void SetUp() override {
    ASSERT_EQ(VtTestShell("cd " + VtTestQuote(T.Path("src")) + " && zip -qr ../t.zip docs && cp ../t.zip ../x/a::b/"),
              0);
  }
};

}  // namespace

TEST_F(TempExtract, CopiesLiveInAFolderOfTheirOwnAsLongAsTheirOwner) {
  const std::string folder = VtArchiveTempFolder();
  EXPECT_EQ(VtLastPathPart(folder).rfind(VtFormat("veltrane-open-%u-%d-", unsigned(getuid()), int(getpid())), 0), 0u)
      << folder;
  struct stat st;
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  std::string kept;
  {
    TVtTempExtract file, dir, inFolder;
    ASSERT_TRUE(VtExtractInnerToTemp(T.Path("t.zip") + "::docs/a.txt", file));
    EXPECT_EQ(VtTestReadFile(file.Path()), "A");
    EXPECT_EQ(file.Path().compare(0, folder.size() + 3, folder + "/x-"), 0) << file.Path();
    EXPECT_EQ(file.Path().substr(file.Path().size() - 11), "/docs/a.txt");
    ASSERT_TRUE(VtExtractInnerToTemp(T.Path("t.zip") + "::docs/", dir));
    EXPECT_EQ(VtTestReadFile(dir.Path() + "/sub/b.txt"), "B");
    // An archive inside a real folder whose name holds "::".
    ASSERT_TRUE(VtExtractInnerToTemp(T.Path("x/a::b/t.zip") + "::docs/a.txt", inFolder));
    EXPECT_EQ(VtTestReadFile(inFolder.Path()), "A");

    // A new extract replaces (and removes) what the owner held; a moved owner
    // takes its copy along.
    const std::string first = file.Path();
    ASSERT_TRUE(VtExtractInnerToTemp(T.Path("t.zip") + "::docs/sub/b.txt", file));
    EXPECT_FALSE(VtTestExists(first));
    TVtTempExtract moved = std::move(file);
    EXPECT_TRUE(file.Path().empty());
    EXPECT_EQ(VtTestReadFile(moved.Path()), "B");
    kept = dir.Release();
    EXPECT_TRUE(dir.Path().empty());
  }
  std::string left;
  VtTestShell("ls -A " + VtTestQuote(folder), &left);
  EXPECT_EQ(left, VtLastPathPart(VtParentDir(kept)) + "\n");  // only the released one
  EXPECT_EQ(VtTestReadFile(kept + "/sub/b.txt"), "B");

  TVtTempExtract none;
  for (const std::string& bad : {T.Path("t.zip"), T.Path("t.zip") + "::", T.Path("no.zip") + "::docs/a.txt",
                                 T.Path("x/a::b"), T.Path("t.zip") + "::missing"})
    EXPECT_FALSE(VtExtractInnerToTemp(bad, none)) << bad;
  EXPECT_FALSE(none);
  std::string after;
  VtTestShell("ls -A " + VtTestQuote(folder), &after);
  EXPECT_EQ(after, left);  // failures leave nothing
}

TEST_F(TempExtract, PrivateFolderGoesWithItsLastUserAndWithTheProcess) {
  std::string folder;
  {
    TVtTempFolderUse window;
    {
      TVtTempFolderUse other;
      TVtTempExtract copy;
      ASSERT_TRUE(VtExtractInnerToTemp(T.Path("t.zip") + "::docs", copy));
      copy.Release();  // left to the end of the program
      folder = VtArchiveTempFolder();
    }
    EXPECT_TRUE(VtTestExists(folder));
  }
  EXPECT_FALSE(VtTestExists(folder));
  EXPECT_EQ(PrivateFoldersOf(SystemTemp(), getpid()), V{});

  // A process that ends normally takes its folder along, released copies and all.
  fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    TVtTempExtract copy;
    const bool ok = VtExtractInnerToTemp(T.Path("t.zip") + "::docs/a.txt", copy) && VtTestExists(copy.Path());
    copy.Release();
    std::exit(ok ? 0 : 3);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(PrivateFoldersOf(SystemTemp(), child), V{});
}

TEST(TempFolderSweep, RemovesOnlyFoldersOfThisUsersEndedRuns) {
  TVtTestTree t({"elsewhere/keep.txt=k"});
  const unsigned me = getuid();
  const int ended = VtTestEndedPid();
  auto name = [&](unsigned uid, int pid, const char* rest) {
    return VtFormat("veltrane-open-%u-%d-%s", uid, pid, rest);
  };
  const std::string stale = name(me, ended, "aaaaaa");
  const V kept = {
      name(me, int(getppid()), "bbbbbb"),  // a run that goes on
      name(me, int(getpid()), "cccccc"),   // this very process
      name(me + 1, ended, "dddddd"),       // named for another user
      name(me, ended, "link"),             // not a folder, never followed
      name(me, ended, "file"),
      "veltrane-open-Xy12Zq",                         // no owner or pid in the name
      VtFormat("veltrane-open-%u--%d-x", me, ended),  // not the pattern
      VtFormat("veltrane-open-%u-%dz-x", me, ended),
  };
  t.Add(stale + "/x-1/docs/a.txt=A");
  t.Add(kept[0] + "/");
  t.Add(kept[1] + "/");
  t.Add(kept[2] + "/");
  t.Add(kept[3] + "->elsewhere");
  t.Add(kept[4] + "=f");
  t.Add(kept[5] + "/");
  t.Add(kept[6] + "/");
  t.Add(kept[7] + "/");
  V all = kept;
  if (me == 0) {
    // Named for this user but owned by another: not ours to touch.
    const std::string foreign = name(me, ended, "eeeeee");
    t.Add(foreign + "/");
    ASSERT_EQ(chown(t.Path(foreign).c_str(), 1, 1), 0);
    ASSERT_EQ(chown(t.Path(kept[2]).c_str(), 1, 1), 0);
    all.push_back(foreign);
  }
  EXPECT_EQ(VtSweepStaleTempFolders(t.Root()), 1);
  EXPECT_FALSE(VtTestExists(t.Path(stale)));
  for (const std::string& n : all) EXPECT_TRUE(VtTestExists(t.Path(n))) << n;
  EXPECT_EQ(VtTestReadFile(t.Path("elsewhere/keep.txt")), "k");
  EXPECT_EQ(VtSweepStaleTempFolders(t.Path("missing")), 0);
}
