/*
 * Runs copies, moves and deletes on real temporary folders and checks the result counts, the
 * questions asked and what is left on disk. A test builds a tree from short specs, usually wires a
 * recorder to the callbacks, queues the answers a user would give, starts the operation and then
 * reads the folders back. The recorder shows how often the operation asked, which the final files
 * alone cannot tell. Tests that need a full, read-only or second file system mount one and skip
 * themselves without root. The FileOps fixture fixes the process-wide umask before its tests,
 * because expected modes depend on it; the two parameterised suites do not set it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>

#include "vtfileops.h"
#include "vttestmount.h"
#include "vttesttree.h"

namespace {

// Records every callback and answers from queues (skip / overwrite when empty).
struct TRecorder {
  std::vector<std::string> Errors;      // "reason|path"
  std::vector<std::string> Overwrites;  // dest paths asked about
  // Queued answers are used up in the order of the questions, one per question, so a test can tell
  // apart the first and the later answers.
  std::deque<TVtErrorAnswer> ErrorAnswers;
  std::deque<TVtOverwriteAnswer> OverwriteAnswers;
  int Progress = 0;

  // The callbacks capture this, so the recorder must outlive the runs of ops and must not be
  // moved. Wiring another recorder to the same ops replaces all three callbacks, which gives the
  // next run empty lists and a fresh queue.
  void Wire(TVtFileOps& ops) {
    ops.OnError = [this](const std::string& n, const std::string& m) {
      Errors.push_back(m + "|" + n);
      // Skip is the fallback because it lets the run go on to its end; falling back to retry would
      // ask about the same entry again.
      if (ErrorAnswers.empty()) return eaSkip;
      TVtErrorAnswer a = ErrorAnswers.front();
      ErrorAnswers.pop_front();
      return a;
    };
    ops.OnOverwrite = [this](const std::string&, const std::string& d) {
      Overwrites.push_back(d);
      if (OverwriteAnswers.empty()) return oaOverwrite;
      TVtOverwriteAnswer a = OverwriteAnswers.front();
      OverwriteAnswers.pop_front();
      return a;
    };
    ops.OnProgress = [this](const std::string&, int64_t, int64_t) { ++Progress; };
  }
};

// Packs a result into "copied/skipped/failed", so one comparison covers three counters and the
// cancel flag. Deletes and moves count their finished entries in the first number too: "4/0/0" is
// also a delete of four entries.
std::string Counts(const TVtFileOpsResult& r) {
  return std::to_string(r.Copied) + "/" + std::to_string(r.Skipped) + "/" + std::to_string(r.Failed) +
         (r.Cancelled ? " cancelled" : "");
}

// Names in a folder that are not in `keep` (temporary files left behind).
std::vector<std::string> Leftovers(const std::string& dir, const std::vector<std::string>& keep) {
  // With an empty keep list this is the whole listing of the folder, hidden names included. The
  // order is whatever the directory yields, so sort it before comparing more than one name.
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string n = e.path().filename().string();
    if (std::find(keep.begin(), keep.end(), n) == keep.end()) out.push_back(n);
  }
  return out;
}

// Uses lstat, so a link reports its own mode and not that of its target. The mask drops the file
// type and keeps the permission, setuid, setgid and sticky bits. A missing path gives 0, since st
// starts zeroed.
mode_t ModeOf(const std::string& p) {
  struct stat st {};
  lstat(p.c_str(), &st);
  return st.st_mode & 07777;
}

class FileOps : public ::testing::Test {
 protected:
  // With 022 a new folder gets at most 0755 and a new file at most 0644, whatever umask the test
  // runner was started with.
  void SetUp() override { umask(022); }
};

}  // namespace

TEST_F(FileOps, CopiesTreesCountingEntriesKeepingLinksTimesAndPrivacy) {
  TVtTestTree t({"src/dir/a.txt=alpha@0644", "src/dir/key=secret@0600", "src/dir/run.sh=#!/bin/sh@0755",
                 "src/dir/sub/b.bin#200000", "src/dir/ln->a.txt", "src/dir/dangling->nowhere", "src/top.txt=top",
                 "dst/"});
  chmod(t.Path("src/dir/sub").c_str(), 0700);
  // Access time first, then modification time. The two values differ, so a copy that swapped them
  // would be noticed.
  struct timespec old[2] = {{1000000000, 0}, {1200000000, 123456789}};
  utimensat(AT_FDCWD, t.Path("src/dir/a.txt").c_str(), old, 0);
  // The folder's time is set after its content exists, because creating an entry in it would set
  // the modification time to now.
  utimensat(AT_FDCWD, t.Path("src/dir").c_str(), old, 0);

  TVtFileOps ops;
  TRecorder rec;
  rec.Wire(ops);
  TVtFileOpsResult r = ops.CopyItems({t.Path("src/dir"), t.Path("src/top.txt")}, t.Path("dst"));
  // Two top-level items plus the six non-directory entries inside the tree.
  EXPECT_EQ(Counts(r), "8/0/0");
  // The sum is b.bin, "alpha", "secret", "#!/bin/sh" and "top". The two links add nothing,
  // although they count as entries.
  EXPECT_EQ(r.Bytes, 200000 + 5 + 6 + 9 + 3);
  EXPECT_EQ(ops.TotalBytes(), r.Bytes);
  EXPECT_TRUE(rec.Errors.empty());
  EXPECT_TRUE(rec.Overwrites.empty());
  EXPECT_GT(rec.Progress, 0);

  EXPECT_EQ(VtTestReadFile(t.Path("dst/dir/sub/b.bin")), VtTestReadFile(t.Path("src/dir/sub/b.bin")));
  // Even the link whose target does not exist must arrive as a link with its text unchanged;
  // following it would fail, and following ln would make a second copy of a.txt.
  EXPECT_EQ(VtFsKindOf(t.Path("dst/dir/ln")), fkSymlink);
  EXPECT_EQ(std::filesystem::read_symlink(t.Path("dst/dir/ln")), "a.txt");
  EXPECT_EQ(std::filesystem::read_symlink(t.Path("dst/dir/dangling")), "nowhere");
  EXPECT_EQ(ModeOf(t.Path("dst/dir/a.txt")), 0644u);
  EXPECT_EQ(ModeOf(t.Path("dst/dir/key")), 0600u);     // never more open than the source
  EXPECT_EQ(ModeOf(t.Path("dst/dir/run.sh")), 0644u);  // no executable bit
  EXPECT_EQ(ModeOf(t.Path("dst/dir/sub")), 0700u);
  struct stat a {
  }, d{};
  stat(t.Path("dst/dir/a.txt").c_str(), &a);
  stat(t.Path("dst/dir").c_str(), &d);
  EXPECT_EQ(a.st_mtime, 1200000000);
  EXPECT_EQ(a.st_atime, 1000000000);
  EXPECT_EQ(d.st_mtime, 1200000000);  // set after the children were created
}

TEST_F(FileOps, MergesIntoExistingDirectoriesAndRemembersAllAnswers) {
  TVtTestTree t({"s1/d/x=new-x", "s1/d/y=new-y", "s1/d/n=new-n", "s2/z=new-z", "s3/w=new-w", "dst/d/x=old-x",
                 "dst/d/y=old-y", "dst/z=old-z", "dst/w=old-w"});
  TVtFileOps ops;
  TRecorder rec;
  rec.Wire(ops);
  // Accepting the existing "d" merges into it: the first existing file inside
  // is answered "skip all", which then covers the other one and z without asking.
  rec.OverwriteAnswers = {oaOverwrite, oaSkipAll};
  TVtFileOpsResult r = ops.CopyItems({t.Path("s1/d"), t.Path("s2/z")}, t.Path("dst"));
  // One question for d and one for whichever of x and y comes first; the directory order does not
  // matter, as both end up skipped.
  EXPECT_EQ(rec.Overwrites.size(), 2u);
  EXPECT_EQ(Counts(r), "2/3/0");  // d and n done; x, y and z skipped
  EXPECT_EQ(VtTestReadFile(t.Path("dst/d/x")), "old-x");
  EXPECT_EQ(VtTestReadFile(t.Path("dst/d/n")), "new-n");
  EXPECT_EQ(VtTestReadFile(t.Path("dst/z")), "old-z");

  TRecorder rec2;
  rec2.Wire(ops);
  rec2.OverwriteAnswers = {oaOverwriteAll};
  // n exists in the target by now, left there by the first run, so five existing targets are met
  // and one answer covers them.
  r = ops.CopyItems({t.Path("s1/d"), t.Path("s3/w")}, t.Path("dst"));  // d, x, y, n, w
  EXPECT_EQ(rec2.Overwrites.size(), 1u);
  EXPECT_EQ(Counts(r), "5/0/0");
  EXPECT_EQ(VtTestReadFile(t.Path("dst/d/y")), "new-y");
  EXPECT_EQ(VtTestReadFile(t.Path("dst/w")), "new-w");

  TRecorder rec3;
  rec3.Wire(ops);
  rec3.OverwriteAnswers = {oaCancel};
  r = ops.CopyItems({t.Path("s2/z"), t.Path("s3/w")}, t.Path("dst"));
  // The item whose question was cancelled counts as failed. w comes after it and appears in no
  // counter.
  EXPECT_EQ(Counts(r), "0/0/1 cancelled");
}

// "Older" replaces a target only when it was changed before its source;
// "all older" asks no more and applies that to every later file, also in
// later top-level items. A merged folder asks for what it holds.
TEST_F(FileOps, OlderAnswersReplaceOnlyOlderTargets) {
  TVtTestTree t({"s/d/old=new-1", "s/d/new=new-2", "s/d/fresh=new-3", "s/z=new-4", "dst/d/old=old-1",
                 "dst/d/new=keep-2", "dst/z=old-4"});
  // Sets both times of a path. The assertion returns from the lambda only, so a failure is
  // recorded but the test itself goes on.
  auto age = [&](const char* rel, time_t when) {
    struct timespec ts[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, t.Path(rel).c_str(), ts, AT_SYMLINK_NOFOLLOW), 0);
  };
  // The sources lie between the two target ages: old and z are older than their sources and may be
  // replaced, new is younger and must stay.
  for (const char* src : {"s/d/old", "s/d/new", "s/d/fresh", "s/z"}) age(src, 1500000000);
  age("dst/d/old", 1400000000);
  age("dst/d/new", 1600000000);
  age("dst/z", 1400000000);
  EXPECT_TRUE(VtTargetIsOlder(t.Path("s/d/old"), t.Path("dst/d/old")));
  EXPECT_FALSE(VtTargetIsOlder(t.Path("s/d/new"), t.Path("dst/d/new")));
  EXPECT_FALSE(VtTargetIsOlder(t.Path("s/d/fresh"), t.Path("dst/d/fresh")));  // no target

  // Both rows must end with the same files and counts; they differ only in how many questions it
  // takes to get there.
  struct Case {
    std::vector<TVtOverwriteAnswer> Answers;
    size_t Asked;
    const char* Counts;
  };
  for (const Case& c : {Case{{oaOverwriteOlder, oaOverwriteOlder, oaOverwriteOlder, oaOverwriteOlder}, 4, "4/1/0"},
                        Case{{oaOverwriteAllOlder}, 1, "4/1/0"}}) {
    TVtTestTree fresh;  // a new target tree for each row
    // The -a keeps the modification times. With plain cp the targets would be dated now, younger
    // than their sources, and nothing would count as older.
    ASSERT_EQ(VtTestShell("cp -a " + VtTestQuote(t.Path("dst")) + " " + VtTestQuote(fresh.Path("dst"))), 0);
    TVtFileOps ops;
    TRecorder rec;
    rec.Wire(ops);
    rec.OverwriteAnswers.assign(c.Answers.begin(), c.Answers.end());
    // d (merged), d/old, d/new and z exist; d/fresh does not.
    TVtFileOpsResult r = ops.CopyItems({t.Path("s/d"), t.Path("s/z")}, fresh.Path("dst"));
    // Asked one by one, the four questions are for d, d/old, d/new and z. With the "all older"
    // answer given at d, the other three are settled without asking.
    EXPECT_EQ(rec.Overwrites.size(), c.Asked);
    EXPECT_EQ(Counts(r), c.Counts);  // d, d/old, d/fresh and z done; d/new kept
    EXPECT_EQ(VtTestReadFile(fresh.Path("dst/d/old")), "new-1");
    EXPECT_EQ(VtTestReadFile(fresh.Path("dst/d/new")), "keep-2");
    EXPECT_EQ(VtTestReadFile(fresh.Path("dst/d/fresh")), "new-3");
    EXPECT_EQ(VtTestReadFile(fresh.Path("dst/z")), "new-4");
  }
}

struct BadTarget {
  const char* Name;
  const char* Source;   // relative to the tree, "/" for the root
  const char* DestDir;  // relative to the tree
  bool Move;
  const char* Reason;
};

// Takes one row per refused operation. Since it does not derive from FileOps, the umask set there
// does not apply, and no mode is checked here.
class FileOpsRefusals : public ::testing::TestWithParam<BadTarget> {};

// Every refusal fails the item with its reason and leaves all data as it was.
TEST_P(FileOpsRefusals, FailWithReasonAndTouchNothing) {
  const BadTarget& c = GetParam();
  TVtTestTree t({"d/f.txt=keep", "d/sub/g=keep-g", "d/sub/y/h=keep-h", "hard=keep-hard", "linkdir->d", "other/",
                 "x/x/h=keep-xh"});
  // other/hard and hard become two names of one file. Copying one onto the other would have the
  // same data as source and target, which comparing paths alone cannot detect.
  link(t.Path("hard").c_str(), t.Path("other/hard").c_str());
  TVtFileOps ops;
  TRecorder rec;
  rec.Wire(ops);
  // The root is passed as it is; t.Path would turn it into a path inside the test tree.
  std::string src = std::string(c.Source) == "/" ? "/" : t.Path(c.Source);
  TVtFileOpsResult r = c.Move ? ops.MoveItems({src}, t.Path(c.DestDir)) : ops.CopyItems({src}, t.Path(c.DestDir));
  EXPECT_EQ(Counts(r), "0/0/1");
  ASSERT_EQ(rec.Errors.size(), 1u);
  // The recorder stores "reason|path", so the text before the first bar is the reason alone. The
  // path differs from run to run.
  EXPECT_EQ(rec.Errors[0].substr(0, rec.Errors[0].find('|')), c.Reason);
  EXPECT_EQ(VtTestReadFile(t.Path("d/f.txt")), "keep");
  EXPECT_EQ(VtTestReadFile(t.Path("d/sub/y/h")), "keep-h");
  EXPECT_EQ(VtTestReadFile(t.Path("hard")), "keep-hard");
  EXPECT_EQ(VtTestReadFile(t.Path("x/x/h")), "keep-xh");
}

// DestDir is the folder to copy into, and the target is that folder plus the last name of the
// source. So "d" into "" aims at d itself, "d/f.txt" into linkdir reaches the same file through
// the link, and "x/x" into "" aims at x, the folder that holds the source: replacing it would
// destroy what is being moved. Sources ending in "." or ".." are refused because their last
// component is not a real name.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileOpsRefusals,
    ::testing::Values(
        BadTarget{"OntoItself", "d", "", false, "Ziel ist die Quelle"},
        BadTarget{"OntoItselfWithDot", "d/f.txt", "d/.", false, "Ziel ist die Quelle"},
        BadTarget{"ThroughDirLink", "d/f.txt", "linkdir", false, "Ziel ist die Quelle"},
        BadTarget{"HardLinkCopy", "other/hard", "", false, "Ziel ist die Quelle"},
        BadTarget{"HardLinkMove", "other/hard", "", true, "Ziel ist die Quelle"},
        BadTarget{"IntoOwnSubdir", "d", "d/sub", false, "Verzeichnis kann nicht in sich selbst kopiert werden"},
        BadTarget{"IntoSubdirViaLink", "d", "linkdir/sub", false,
                  "Verzeichnis kann nicht in sich selbst kopiert werden"},
        BadTarget{"MoveIntoOwnSubdir", "d", "d/sub", true, "Verzeichnis kann nicht in sich selbst verschoben werden"},
        BadTarget{"MoveOntoAncestor", "x/x", "", true, "Ziel enthaelt die Quelle"},
        BadTarget{"RootHasNoName", "/", "other", false, "Quelle ohne Namen"},
        BadTarget{"ParentOfSourceCopy", "d/sub/..", "other", false, "Ungueltige Quelle"},
        BadTarget{"ParentOfSourceMove", "d/sub/y/../", "other", true, "Ungueltige Quelle"},
        BadTarget{"DotSourceMove", "d/.", "other", true, "Ungueltige Quelle"},
        BadTarget{"MissingSource", "nothing-here", "other", false, "Quelle nicht gefunden"}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST_F(FileOps, TrailingSlashUsesTheLastRealComponent) {
  TVtTestTree t({"d/f=1", "dst/"});
  TVtFileOps ops;
  // The folder itself arrives as dst/d and counts together with f. Taking the empty text after the
  // last slash as the name would spill f straight into dst.
  EXPECT_EQ(Counts(ops.CopyItems({t.Path("d/")}, t.Path("dst/"))), "2/0/0");
  EXPECT_EQ(VtTestReadFile(t.Path("dst/d/f")), "1");
}

TEST_F(FileOps, ErrorLoopRetriesAndSpecialFilesNeverBlock) {
  TVtTestTree t({"src/a=1", "src/z=2", "dst/", "dst2/", "dst3/"});
  // Opening a FIFO for reading waits until a writer appears, so a copy that tried to read this one
  // would hang the test.
  ASSERT_EQ(mkfifo(t.Path("src/fifo").c_str(), 0644), 0);
  TVtFileOps ops;
  TRecorder rec;
  rec.Wire(ops);
  // Inside a tree every retry attempts the entry again; the skip that
  // follows the third retry goes on with the next entry.
  rec.ErrorAnswers = {eaRetry, eaRetry, eaRetry};
  TVtFileOpsResult r = ops.CopyItems({t.Path("src")}, t.Path("dst"));
  // Three queued retries bring up the question again three times; the fourth time the queue is
  // empty and the recorder answers skip.
  EXPECT_EQ(rec.Errors.size(), 4u);
  EXPECT_EQ(rec.Errors[0], "Geraete, FIFOs und Sockets werden nicht kopiert|" + t.Path("src/fifo"));
  EXPECT_EQ(Counts(r), "3/0/1");  // a, z, the directory; the FIFO failed
  EXPECT_FALSE(VtTestExists(t.Path("dst/src/fifo")));

  // A top-level FIFO: failure asked with the reason, retried at most three times.
  TRecorder rec2;
  rec2.Wire(ops);
  rec2.ErrorAnswers = {eaRetry, eaRetry, eaRetry, eaRetry};
  r = ops.CopyItems({t.Path("src/fifo")}, t.Path("dst2"));
  // Four retries are queued but three questions are asked: at the top level the run gives up by
  // itself, unlike inside a tree above.
  EXPECT_EQ(rec2.Errors.size(), 3u);
  EXPECT_EQ(Counts(r), "0/0/1");

  // Cancel in the error question ends the run.
  TRecorder rec3;
  rec3.Wire(ops);
  rec3.ErrorAnswers = {eaCancel};
  r = ops.CopyItems({t.Path("src/fifo"), t.Path("src/a")}, t.Path("dst3"));
  // The FIFO counts as failed and src/a is not attempted, so it shows up neither in the counts nor
  // in dst3.
  EXPECT_EQ(Counts(r), "0/0/1 cancelled");
  EXPECT_FALSE(VtTestExists(t.Path("dst3/a")));

  // An existing FIFO at the destination is replaced, not written into.
  ASSERT_EQ(mkfifo(t.Path("dst3/a").c_str(), 0644), 0);
  TVtFileOps plain;
  EXPECT_EQ(Counts(plain.CopyItems({t.Path("src/a")}, t.Path("dst3"))), "1/0/0");
  EXPECT_EQ(VtFsKindOf(t.Path("dst3/a")), fkFile);
  EXPECT_EQ(VtTestReadFile(t.Path("dst3/a")), "1");
}

TEST_F(FileOps, RetryInsideATreeRepeatsTheFailedStep) {
  if (getuid() != 0) GTEST_SKIP() << "a read-only bind mount needs root";
  TVtTestTree t({"src/a=1", "dst/src/", "dst/old/x=1", "dst/old/y=2"});
  // Root ignores permission bits, so a chmod would not make the writes fail; a read-only mount
  // does. It is declared after the tree and therefore destroyed before it.
  TVtTestBindMount ro(t.Path("dst"));
  ASSERT_TRUE(ro.Ok());
  ASSERT_TRUE(ro.SetReadOnly(true));
  // The first question finds the target read-only; the user makes it writable
  // again and answers Retry: the same entry is attempted once more.
  TVtFileOps ops;
  TRecorder rec;
  rec.Wire(ops);
  // Replaces only the error callback of the recorder; accepting the existing dst/src still goes
  // through it. If the mount cannot be made writable the answer is cancel, so the test cannot
  // loop.
  ops.OnError = [&](const std::string& n, const std::string& m) {
    rec.Errors.push_back(m + "|" + n);
    return ro.SetReadOnly(false) ? eaRetry : eaCancel;
  };
  TVtFileOpsResult r = ops.CopyItems({t.Path("src")}, t.Path("dst"));
  // Exactly one question, naming the entry inside the tree and not the top-level folder: the retry
  // repeated that entry alone.
  EXPECT_EQ(rec.Errors, std::vector<std::string>{"Kopieren fehlgeschlagen|" + t.Path("src/a")});
  EXPECT_EQ(Counts(r), "2/0/0");
  EXPECT_EQ(VtTestReadFile(t.Path("dst/src/a")), "1");

  // The same for a delete inside a tree.
  ASSERT_TRUE(ro.SetReadOnly(true));
  rec.Errors.clear();
  r = ops.DeleteItems({t.Path("dst/old")});
  ASSERT_EQ(rec.Errors.size(), 1u);
  // Either x or y may be tried first, depending on directory order, so only the beginning up to
  // "dst/old/" is compared.
  EXPECT_EQ(rec.Errors[0].rfind("Loeschen fehlgeschlagen|" + t.Path("dst/old/"), 0), 0u) << rec.Errors[0];
  // x, y and the folder old. The entry that failed first counts once, as done, and leaves no trace
  // in the failed number.
  EXPECT_EQ(Counts(r), "3/0/0");
  EXPECT_FALSE(VtTestExists(t.Path("dst/old")));

  // A retry after the run was cancelled is taken as a skip: nothing is
  // attempted again and the run ends.
  ASSERT_TRUE(ro.SetReadOnly(true));
  rec.Errors.clear();
  // Cancels and still answers retry. If the retry won, the mount would stay read-only and the
  // question would come back without end.
  ops.OnError = [&](const std::string& n, const std::string& m) {
    rec.Errors.push_back(m + "|" + n);
    ops.Cancel();
    return eaRetry;
  };
  r = ops.CopyItems({t.Path("src")}, t.Path("dst"));
  EXPECT_EQ(rec.Errors.size(), 1u);
  EXPECT_TRUE(r.Cancelled);
  ASSERT_TRUE(ro.SetReadOnly(false));
}

TEST_F(FileOps, CancelDuringContentCopyStopsAtOnce) {
  TVtTestTree t({"big.bin#3000000", "next=x", "dst/"});
  TVtFileOps ops;
  // A buffer far smaller than the 3000000 bytes puts the first progress call near the start of the
  // file, so the cancel hits a copy that is really half done.
  ops.SetBufferSize(4096);
  int calls = 0;
  ops.OnProgress = [&](const std::string&, int64_t done, int64_t total) {
    // The total is counted beside the copy: unknown (0) until it is through.
    EXPECT_TRUE(total == 0 || total == 3000001) << total;
    EXPECT_GT(done, 0);
    if (++calls == 1) ops.Cancel();
  };
  TVtFileOpsResult r = ops.CopyItems({t.Path("big.bin"), t.Path("next")}, t.Path("dst"));
  // A second call would mean that another piece was copied after the cancel.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(r.Cancelled);
  EXPECT_EQ(Counts(r), "0/0/1 cancelled");
  // A cut copy never appears under the real name, nor stays under another.
  EXPECT_EQ(Leftovers(t.Path("dst"), {}), std::vector<std::string>{});
  EXPECT_FALSE(VtTestExists(t.Path("dst/next")));
}

// What the target folder shows while the copy runs, seen from its progress:
// a new folder only under a hidden temporary name, a new file in an
// existing folder under no name at all; both take their names when complete.
// A cancel leaves the complete files under their names and nothing hidden;
// a folder name taken meanwhile by someone else is left to them.
TEST_F(FileOps, NewFoldersAndFilesAppearOnlyWhenComplete) {
  TVtTestTree t({"src/dir/a#200000", "src/dir/sub/b#200000", "src/top#200000", "dst/"});
  // Sorted, because the listing order is not defined and the results are compared as whole lists.
  auto names = [&] {
    std::vector<std::string> n = Leftovers(t.Path("dst"), {});
    std::sort(n.begin(), n.end());
    return n;
  };
  {
    TVtFileOps ops;
    ops.SetBufferSize(65536);
    std::vector<std::string> duringDir, duringTop;
    ops.OnProgress = [&](const std::string& n, int64_t, int64_t) {
      std::vector<std::string> now = names();
      // duringTop is overwritten by each call and ends with the last view before top was finished;
      // duringDir keeps the first view of the folder copy.
      if (n == t.Path("src/top")) duringTop = now;
      else if (duringDir.empty()) duringDir = now;
    };
    EXPECT_EQ(Counts(ops.CopyItems({t.Path("src/dir"), t.Path("src/top")}, t.Path("dst"))), "4/0/0");
    ASSERT_EQ(duringDir.size(), 1u);
    EXPECT_TRUE(VtIsTempName(duringDir[0])) << duringDir[0];
    // dir is complete and already has its real name, while top is still being written and shows no
    // name, not even a hidden one.
    EXPECT_EQ(duringTop, std::vector<std::string>{"dir"});
    EXPECT_EQ(names(), (std::vector<std::string>{"dir", "top"}));
    EXPECT_EQ(VtTestReadFile(t.Path("dst/dir/sub/b")), VtTestReadFile(t.Path("src/dir/sub/b")));
    // The copied mode is the source mode without the bits that the umask of 022 takes away.
    EXPECT_EQ(ModeOf(t.Path("dst/dir/sub")), ModeOf(t.Path("src/dir/sub")) & 0755);
  }
  // The star stands outside the quotes so that the shell expands it. It does not match names
  // starting with a dot, so a hidden leftover would survive into the next block.
  VtTestShell("rm -rf " + VtTestQuote(t.Path("dst")) + "/*");
  {
    TVtFileOps ops;
    ops.OnProgress = [&](const std::string& n, int64_t, int64_t) {
      if (n == t.Path("src/dir/sub/b")) ops.Cancel();
    };
    EXPECT_TRUE(ops.CopyItems({t.Path("src/dir")}, t.Path("dst")).Cancelled);
    std::string found;
    VtTestShell("cd " + VtTestQuote(t.Path("dst")) + " && find . | sort", &found);
    // Whether a was copied before sub/b depends on directory order, so both outcomes are allowed.
    // b was cut off and must be missing in either case, while the folder sub stays.
    const bool aFirst = VtTestExists(t.Path("dst/dir/a"));
    EXPECT_EQ(found, aFirst ? ".\n./dir\n./dir/a\n./dir/sub\n" : ".\n./dir\n./dir/sub\n");
  }
  VtTestShell("rm -rf " + VtTestQuote(t.Path("dst")) + "/*");
  {
    TVtFileOps ops;
    // Takes the final name while the copy still works under its temporary one. Later calls fail
    // because the folder exists, which does no harm here.
    ops.OnProgress = [&](const std::string&, int64_t, int64_t) { mkdir(t.Path("dst/dir").c_str(), 0700); };
    TVtFileOpsResult r = ops.CopyItems({t.Path("src/dir")}, t.Path("dst"));
    EXPECT_EQ(r.Failed, 1);
    EXPECT_EQ(names(), std::vector<std::string>{"dir"});
    // The other folder is neither filled nor replaced, and the listing above shows that the
    // temporary copy is gone as well.
    EXPECT_TRUE(VtDirIsEmpty(t.Path("dst/dir")));
  }
}

TEST_F(FileOps, DeleteCountsEveryEntryAndNeverFollowsLinks) {
  TVtTestTree t({"outside/x=precious", "empty/", "three/a", "three/b", "three/c", "tree/sub/f", "tree/out->../outside",
                 "tree/outx->../outside/x", "file"});
  TVtFileOps ops;
  TRecorder rec;
  rec.Wire(ops);
  EXPECT_EQ(Counts(ops.DeleteItems({t.Path("empty")})), "1/0/0");
  EXPECT_EQ(Counts(ops.DeleteItems({t.Path("three")})), "4/0/0");
  // tree, sub, f and the two links make five, file is the sixth. The missing "gone" counts as done
  // without a question, since the wanted state is already reached.
  EXPECT_EQ(Counts(ops.DeleteItems({t.Path("tree"), t.Path("file"), t.Path("gone")})), "7/0/0");
  EXPECT_EQ(VtTestReadFile(t.Path("outside/x")), "precious");
  EXPECT_FALSE(VtTestExists(t.Path("tree")));
  EXPECT_TRUE(rec.Errors.empty());
  EXPECT_EQ(Counts(ops.DeleteItems({})), "0/0/0");
  // Deleting does not report progress, not even for the trees above.
  EXPECT_EQ(rec.Progress, 0);
}

TEST_F(FileOps, MoveReplacesAnAcceptedTargetAndRenamesOnOneDisk) {
  TVtTestTree t({"a/d/new=1", "b/d/old=2", "b/d/deep/x=3", "a/f=4", "b/f=5"});
  struct stat before {};
  // Remembers the inode: a rename keeps it, while a copy followed by a delete would give the
  // folder a new one.
  lstat(t.Path("a/d").c_str(), &before);
  TVtFileOps ops;
  TRecorder rec;
  rec.Wire(ops);
  rec.OverwriteAnswers = {oaOverwrite, oaSkip};
  TVtFileOpsResult r = ops.MoveItems({t.Path("a/d"), t.Path("a/f")}, t.Path("b"));
  EXPECT_EQ(Counts(r), "1/1/0");
  // Unlike a copy, a move onto an accepted folder does not merge: the old content goes, nested
  // folders included.
  EXPECT_FALSE(VtTestExists(t.Path("b/d/old")));
  EXPECT_FALSE(VtTestExists(t.Path("b/d/deep")));
  EXPECT_EQ(VtTestReadFile(t.Path("b/d/new")), "1");
  struct stat after {};
  lstat(t.Path("b/d").c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);  // renamed, not copied
  EXPECT_EQ(VtTestReadFile(t.Path("a/f")), "4");
  EXPECT_EQ(VtTestReadFile(t.Path("b/f")), "5");
}

TEST_F(FileOps, CrossDeviceMoveDeletesTheSourceOnlyWhenAllArrived) {
  if (getuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  TVtTestTree t({"disk/tree/a=1", "disk/tree/sub/b#70000", "disk/tree/ln->a", "disk/bad/ok=1"});
  ASSERT_EQ(mkfifo(t.Path("disk/bad/fifo").c_str(), 0644), 0);
  TVtTestTmpfs mnt(t.Path("mnt"), "16m");
  ASSERT_TRUE(mnt.Ok());
  TVtFileOps ops;
  TRecorder rec;
  rec.Wire(ops);
  TVtFileOpsResult r = ops.MoveItems({t.Path("disk/tree"), t.Path("disk/bad")}, t.Path("mnt"));
  // tree: top + a, b, ln; bad: "ok" copied, the FIFO failed, so the item failed.
  EXPECT_EQ(Counts(r), "5/0/2");
  EXPECT_FALSE(VtTestExists(t.Path("disk/tree")));
  EXPECT_EQ(VtTestReadFile(t.Path("mnt/tree/sub/b")).size(), 70000u);
  EXPECT_EQ(VtFsKindOf(t.Path("mnt/tree/ln")), fkSymlink);
  EXPECT_EQ(VtFsKindOf(t.Path("disk/bad/fifo")), fkOther);  // source kept whole
  EXPECT_EQ(VtTestReadFile(t.Path("disk/bad/ok")), "1");
  // b, a and ok; the link and the FIFO hold no bytes to copy.
  EXPECT_EQ(ops.TotalBytes(), 70000 + 1 + 1);

  // And back again with the single-item form.
  TVtFileOps one;
  // MoveOne takes the full target path and not a folder to move into, so the tree can get a new
  // name on the way.
  EXPECT_TRUE(one.MoveOne(t.Path("mnt/tree"), t.Path("disk/tree2")));
  EXPECT_EQ(VtTestReadFile(t.Path("disk/tree2/a")), "1");
  EXPECT_FALSE(VtTestExists(t.Path("mnt/tree")));
}

TEST_F(FileOps, DiskFullFailsTheItemAndLeavesNoPartialFile) {
  if (getuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  // 2 MiB cannot fit on the 1 MiB mount, while the two bytes of small fit once the partial copy is
  // gone.
  TVtTestTree t({"big#2097152", "small=ok"});
  TVtTestTmpfs mnt(t.Path("mnt"), "1m");
  ASSERT_TRUE(mnt.Ok());
  TVtFileOps ops;
  TRecorder rec;
  rec.Wire(ops);
  TVtFileOpsResult r = ops.CopyItems({t.Path("big"), t.Path("small")}, t.Path("mnt"));
  EXPECT_EQ(Counts(r), "1/0/1");
  ASSERT_FALSE(rec.Errors.empty());
  EXPECT_EQ(rec.Errors[0], "Kopieren fehlgeschlagen|" + t.Path("big"));
  EXPECT_FALSE(VtTestExists(t.Path("mnt/big")));
  EXPECT_EQ(VtTestReadFile(t.Path("mnt/small")), "ok");
  // The text is still that of big although small was copied successfully afterwards. Only the
  // beginning is fixed, so more may follow it.
  EXPECT_EQ(ops.LastError().rfind("Kein Speicherplatz mehr", 0), 0u) << ops.LastError();
  // The bytes written for big before the disk was full are taken out of the sum again.
  EXPECT_EQ(r.Bytes, 2);  // only what arrived

  // A move that cannot copy keeps its source.
  TVtFileOps mv;
  EXPECT_FALSE(mv.MoveOne(t.Path("big"), t.Path("mnt/big")));
  EXPECT_EQ(VtTestReadFile(t.Path("big")).size(), 2097152u);
}

TEST_F(FileOps, NoReplaceRenameAndExclusiveCreate) {
  TVtTestTree t({"a=1", "b=2"});
  std::string err;
  EXPECT_FALSE(VtRenameNoReplace(t.Path("a"), t.Path("b"), err));
  EXPECT_EQ(err, "Existiert bereits: " + t.Path("b"));
  EXPECT_EQ(VtTestReadFile(t.Path("b")), "2");
  EXPECT_TRUE(VtRenameNoReplace(t.Path("a"), t.Path("c"), err));
  // err still held the message of the failed call above, so this shows that success clears it.
  EXPECT_TRUE(err.empty());
  EXPECT_FALSE(VtCreateFileExclusive(t.Path("c"), err));
  // Exclusive creation must not truncate an existing file: the content moved over from a is still
  // there.
  EXPECT_EQ(VtTestReadFile(t.Path("c")), "1");
  EXPECT_TRUE(VtCreateFileExclusive(t.Path("new"), err));
  EXPECT_EQ(VtFsKindOf(t.Path("new")), fkFile);
}

TEST_F(FileOps, KindsTotalsAndEmptiness) {
  TVtTestTree t({"d/a#100", "d/s/b#50", "d/ln->a", "e/", "f=x"});
  mkfifo(t.Path("p").c_str(), 0644);
  EXPECT_EQ(VtFsKindOf(t.Path("d")), fkDir);
  EXPECT_EQ(VtFsKindOf(t.Path("f")), fkFile);
  EXPECT_EQ(VtFsKindOf(t.Path("d/ln")), fkSymlink);
  EXPECT_EQ(VtFsKindOf(t.Path("p")), fkOther);
  EXPECT_EQ(VtFsKindOf(t.Path("none")), fkMissing);
  EXPECT_EQ(VtFsKindOf(""), fkMissing);
  // 100 for a plus 50 for b. The link inside adds nothing, and asked for directly it gives 0 and
  // not the size of a.
  EXPECT_EQ(VtBytesTotalOf(t.Path("d")), 150);
  EXPECT_EQ(VtBytesTotalOf(t.Path("d/ln")), 0);
  EXPECT_FALSE(VtDirIsEmpty(t.Path("d")));
  EXPECT_TRUE(VtDirIsEmpty(t.Path("e")));
  // A regular file counts as empty too, so a true result does not prove that the path is a folder.
  EXPECT_TRUE(VtDirIsEmpty(t.Path("f")));
  EXPECT_TRUE(VtDeleteTree(t.Path("d")));
  // Repeated on purpose: deleting what is already gone succeeds.
  EXPECT_TRUE(VtDeleteTree(t.Path("d")));
  EXPECT_FALSE(VtTestExists(t.Path("d")));
}

struct FailedOverwrite {
  const char* Name;
  bool Move;
  bool Cancel;  // cancel in the first progress call, else the disk runs full
};

class FileOpsFailedOverwrite : public ::testing::TestWithParam<FailedOverwrite> {};

// A copy or move onto an existing file that does not complete leaves the old
// file byte for byte and no temporary file beside it.
TEST_P(FileOpsFailedOverwrite, KeepsTheOldTarget) {
  if (getuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  const FailedOverwrite& c = GetParam();
  // For a full disk, 900000 new bytes meet 300000 old ones, together more than the 1048576 of the
  // mount, though either would fit alone. The copy thus fails because the old file is kept until
  // the new one is complete. For a cancel, 200000 and 300000 fit, so only the cancel can end it.
  TVtTestTree t({c.Cancel ? "src/f#200000" : "src/f#900000"});
  TVtTestTmpfs mnt(t.Path("mnt"), "1m");
  ASSERT_TRUE(mnt.Ok());
  std::string old(300000, 'o');
  VtTestWriteFile(t.Path("mnt/f"), old);
  TVtFileOps ops;
  TRecorder rec;
  rec.Wire(ops);
  // Set after Wire, so it replaces the recorder's progress callback and not the other way round.
  if (c.Cancel) ops.OnProgress = [&](const std::string&, int64_t, int64_t) { ops.Cancel(); };
  TVtFileOpsResult r =
      c.Move ? ops.MoveItems({t.Path("src/f")}, t.Path("mnt")) : ops.CopyItems({t.Path("src/f")}, t.Path("mnt"));
  EXPECT_EQ(Counts(r), c.Cancel ? "0/0/1 cancelled" : "0/0/1");
  EXPECT_EQ(r.Bytes, 0);
  // Compared inside EXPECT_TRUE so that a failure does not print 300000 characters.
  EXPECT_TRUE(VtTestReadFile(t.Path("mnt/f")) == old) << "old target changed";
  EXPECT_EQ(Leftovers(t.Path("mnt"), {"f"}), std::vector<std::string>{});
  EXPECT_EQ(VtTestReadFile(t.Path("src/f")).size(), c.Cancel ? 200000u : 900000u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileOpsFailedOverwrite,
                         ::testing::Values(FailedOverwrite{"CopyDiskFull", false, false},
                                           FailedOverwrite{"MoveDiskFull", true, false},
                                           FailedOverwrite{"CopyCancelled", false, true},
                                           FailedOverwrite{"MoveCancelled", true, true}),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(FileOps, OverwriteReplacesWholeAndMoveOntoADirectoryRestoresItOnFailure) {
  TVtTestTree t({"src/f=new", "dst/f=old-longer", "dst/other=x"});
  // A second name for the old file. Writing into dst/f in place would change the content seen here
  // as well; putting a new file under the name leaves it alone.
  link(t.Path("dst/f").c_str(), t.Path("dst/other-link").c_str());
  TVtFileOps ops;
  EXPECT_EQ(Counts(ops.CopyItems({t.Path("src/f")}, t.Path("dst"))), "1/0/0");
  EXPECT_EQ(VtTestReadFile(t.Path("dst/f")), "new");
  EXPECT_EQ(VtTestReadFile(t.Path("dst/other-link")), "old-longer");  // replaced, not written into
  EXPECT_EQ(Leftovers(t.Path("dst"), {"f", "other", "other-link"}), std::vector<std::string>{});

  // A move whose copy fails (a FIFO inside) gives the old target back whole.
  if (getuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  TVtTestTree u({"tree/a=1", "mnt/"});
  ASSERT_EQ(mkfifo(u.Path("tree/fifo").c_str(), 0644), 0);
  TVtTestTmpfs mnt(u.Path("mnt"), "1m");
  ASSERT_TRUE(mnt.Ok());
  VtTestWriteFile(u.Path("mnt/tree"), "old file in the way");
  TVtFileOps mv;
  // a was copied, then the FIFO and with it the whole item failed. No callbacks are set, so the
  // old file in the way is accepted without a question.
  EXPECT_EQ(Counts(mv.MoveItems({u.Path("tree")}, u.Path("mnt"))), "1/0/2");
  EXPECT_EQ(VtTestReadFile(u.Path("mnt/tree")), "old file in the way");
  EXPECT_EQ(Leftovers(u.Path("mnt"), {"tree"}), std::vector<std::string>{});
  EXPECT_EQ(VtTestReadFile(u.Path("tree/a")), "1");
}

TEST_F(FileOps, DeleteRefusesSourcesNamingTheirParent) {
  TVtTestTree t({"dd/victim/f=1", "dd/keep=2"});
  TVtFileOps ops;
  TRecorder rec;
  rec.Wire(ops);
  // The first and last sources would resolve to dd, the folder above the one named, and take keep
  // with them.
  TVtFileOpsResult r = ops.DeleteItems({t.Path("dd/victim/.."), t.Path("dd/."), t.Path("dd/victim/../")});
  EXPECT_EQ(Counts(r), "0/0/3");
  ASSERT_EQ(rec.Errors.size(), 3u);
  EXPECT_EQ(rec.Errors[0], "Ungueltige Quelle|" + t.Path("dd/victim/.."));
  EXPECT_FALSE(ops.DeleteOne(t.Path("dd/victim/..")));
  // The refusal also holds for the single-item call and the plain tree delete, which do not go
  // through DeleteItems here.
  EXPECT_FALSE(VtDeleteTree(t.Path("dd/victim/..")));
  EXPECT_EQ(VtTestReadFile(t.Path("dd/keep")), "2");
  EXPECT_EQ(VtTestReadFile(t.Path("dd/victim/f")), "1");
}

TEST_F(FileOps, SparseFilesKeepTheirHoles) {
  TVtTestTree t({"dst/"});
  std::string src = t.Path("sparse.img");
  int fd = open(src.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, "head", 4, 0), 4);
  // Leaves a hole of nearly 32 MiB between the two pieces of text; the ftruncate below adds
  // another one at the end, which a copy could lose if it only looked for data.
  ASSERT_EQ(pwrite(fd, "middle", 6, 32 << 20), 6);
  ASSERT_EQ(ftruncate(fd, 64 << 20), 0);  // ends in a hole
  close(fd);
  TVtFileOps ops;
  EXPECT_EQ(Counts(ops.CopyItems({src}, t.Path("dst"))), "1/0/0");
  struct stat a {
  }, b{};
  stat(src.c_str(), &a);
  stat(t.Path("dst/sparse.img").c_str(), &b);
  EXPECT_EQ(b.st_size, 64 << 20);
  // Compares with the source and not with a fixed number, since the block count depends on the
  // file system. Blocks are 512 bytes, so the slack is 32 KiB, while filled holes would take about
  // 131072 blocks.
  EXPECT_LE(b.st_blocks, a.st_blocks + 64) << "holes were filled";
  EXPECT_TRUE(VtTestReadFile(t.Path("dst/sparse.img")) == VtTestReadFile(src));
}

TEST_F(FileOps, CopiesUserAttributesAclsAndGrowingFilesToTheEnd) {
  TVtTestTree t({"d/f#100000", "dst/"});
  std::string f = t.Path("d/f");
  const std::string comment = "Rechnung 2024";
  // Not every file system accepts user attributes; without them there is nothing to compare.
  if (setxattr(f.c_str(), "user.veltrane.comment", comment.data(), comment.size(), 0) != 0)
    GTEST_SKIP() << "no user attributes on this file system";
  setxattr(t.Path("d").c_str(), "user.tag", "dir", 3, 0);
  // An access ACL granting user 4242 read: version 2, then (tag, perm, id) entries.
  auto entry = [](uint16_t tag, uint16_t perm, uint32_t id) {
    std::string e(8, '\0');
    memcpy(&e[0], &tag, 2);
    memcpy(&e[2], &perm, 2);
    memcpy(&e[4], &id, 4);
    return e;
  };
  const uint32_t none = 0xffffffffu;
  // The length is given because the header contains zero bytes, at which a plain literal would
  // stop. Four bytes plus five entries of eight make 44, well within the buffer used for reading
  // back.
  std::string acl = std::string("\x02\0\0\0", 4) + entry(0x01, 6, none) + entry(0x02, 4, 4242) + entry(0x04, 4, none) +
                    entry(0x10, 4, none) + entry(0x20, 0, none);
  // The file system may refuse ACLs; then only that check at the end is dropped and the rest still
  // runs.
  bool haveAcl = setxattr(f.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  // The source grows while it is copied: the copy reads on to its end.
  TVtFileOps ops;
  bool grown = false;
  ops.OnProgress = [&](const std::string&, int64_t, int64_t) {
    // Appends once only. Growing the file on each progress call could keep the copy running
    // without end.
    if (grown) return;
    grown = true;
    std::ofstream(f, std::ios::app | std::ios::binary) << std::string(50000, 'g');
  };
  EXPECT_EQ(Counts(ops.CopyItems({t.Path("d")}, t.Path("dst"))), "2/0/0");
  // 100000 bytes from the start plus the 50000 appended; a copy that trusted the size read at the
  // beginning would stop at 100000.
  EXPECT_EQ(VtTestReadFile(t.Path("dst/d/f")).size(), 150000u);
  char buf[256];
  ssize_t n = getxattr(t.Path("dst/d/f").c_str(), "user.veltrane.comment", buf, sizeof buf);
  // getxattr returns -1 for a missing attribute. Raising that to 0 gives an empty string and a
  // plain mismatch, where a cast of -1 would be a huge length.
  EXPECT_EQ(std::string(buf, size_t(std::max<ssize_t>(n, 0))), comment);
  n = getxattr(t.Path("dst/d").c_str(), "user.tag", buf, sizeof buf);
  EXPECT_EQ(std::string(buf, size_t(std::max<ssize_t>(n, 0))), "dir");
  if (haveAcl) {
    n = getxattr(t.Path("dst/d/f").c_str(), "system.posix_acl_access", buf, sizeof buf);
    EXPECT_EQ(std::string(buf, size_t(std::max<ssize_t>(n, 0))), acl);
  }
}

TEST_F(FileOps, DeletesTreesDeeperThanTheDescriptorLimit) {
  TVtTestTree t({"deep/"});
  int fd = open(t.Path("deep").c_str(), O_RDONLY | O_DIRECTORY);
  // Goes down relative to the open folder and closes the parent at once, so at most two
  // descriptors of the chain are open. Full paths would grow by two characters per level, towards
  // the path length limit.
  for (int i = 0; i < 2000 && fd >= 0; ++i) {
    ASSERT_EQ(mkdirat(fd, "d", 0755), 0);
    int sub = openat(fd, "d", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = sub;
  }
  ASSERT_GE(fd, 0);
  close(openat(fd, "bottom", O_WRONLY | O_CREAT, 0644));
  close(fd);
  struct rlimit old {};
  getrlimit(RLIMIT_NOFILE, &old);
  struct rlimit low = old;
  // Lower than the 2000 levels: a delete that kept one descriptor open per level would run out.
  // Only the soft limit changes, so it can be raised again.
  low.rlim_cur = 256;
  setrlimit(RLIMIT_NOFILE, &low);
  TVtFileOps ops;
  TRecorder rec;
  rec.Wire(ops);
  TVtFileOpsResult r = ops.DeleteItems({t.Path("deep")});
  // Restored before the checks, because the limit holds for the whole process and the later code
  // needs descriptors too.
  setrlimit(RLIMIT_NOFILE, &old);
  // 2000 nested folders, the file bottom and deep itself.
  EXPECT_EQ(Counts(r), "2002/0/0");
  EXPECT_TRUE(rec.Errors.empty()) << rec.Errors.size() << " questions, first: " << rec.Errors[0];
  EXPECT_FALSE(VtTestExists(t.Path("deep")));
}
