/*
 * Drives VtSaveFileSafely against real files, links, a FIFO, a closed folder and a full disk. By
 * default the new content goes to a temporary file that then takes the place of the old one;
 * options allow rewriting in place when that is impossible or would separate hard links. The tests
 * look at the content, mode and links afterwards, and list the folders to prove that no temporary
 * file stays behind. Two of them need root and are skipped otherwise.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "vtsafesave.h"
#include "vttestenv.h"
#include "vttestmount.h"
#include "vttesttree.h"

namespace {

// Sorted, because a directory is listed in no fixed order and the callers compare whole lists.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Follows links. The zeroed struct makes a failed stat come out as mode 0, which no caller
// expects.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

}  // namespace

TEST(SafeSave, UniqueTemporaryNameLeavesNeighboursAlone) {
  TVtTestTree tree({"real/notes.txt=old@0751", "notes.txt->real/notes.txt", "real/notes.txt.tmp=someone's file"});
  TVtSafeSaveError err;
  // The explicit length of 5 carries the NUL and the "x" behind it; built from the bare literal
  // the string would end after "new".
  ASSERT_TRUE(VtSaveFileSafely(tree.Path("notes.txt"), std::string("new\0x", 5), {}, err)) << err.Errno;
  EXPECT_EQ(VtTestReadFile(tree.Path("real/notes.txt")), std::string("new\0x", 5));
  EXPECT_EQ(ModeOf(tree.Path("real/notes.txt")), 0751u);
  struct stat st {};
  ASSERT_EQ(lstat(tree.Path("notes.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Names(tree.Path("real")), (std::vector<std::string>{"notes.txt", "notes.txt.tmp"}));
  EXPECT_EQ(VtTestReadFile(tree.Path("real/notes.txt.tmp")), "someone's file");

  // An existing file keeps its own mode, as 0751 above; NewMode is for a file that the save
  // creates.
  TVtSafeSaveOptions fresh;
  fresh.NewMode = 0644;
  ASSERT_TRUE(VtSaveFileSafely(tree.Path("real/fresh"), "x", fresh, err));
  EXPECT_EQ(ModeOf(tree.Path("real/fresh")), 0644u);
}

TEST(SafeSave, FailuresNameTheirKind) {
  TVtTestTree tree({"file=data", "dir/"});
  // Opening a FIFO for writing can block until a reader comes, so it has to be refused by its
  // kind. That refusal is no system error, hence Errno 0 in its row.
  ASSERT_EQ(mkfifo(tree.Path("fifo").c_str(), 0600), 0);
  struct Row {
    const char* rel;
    TVtSafeSaveFailure kind;
    int err;
  };
  for (const Row& r : {Row{"fifo", sfNotRegular, 0}, Row{"dir", sfNotRegular, 0}, Row{"file/below", sfCreate, ENOTDIR},
                       Row{"missing/x", sfCreate, ENOENT}}) {
    TVtSafeSaveError err;
    EXPECT_FALSE(VtSaveFileSafely(tree.Path(r.rel), "x", {}, err)) << r.rel;
    EXPECT_EQ(err.Kind, r.kind) << r.rel;
    EXPECT_EQ(err.Errno, r.err) << r.rel;
  }
  EXPECT_EQ(VtTestReadFile(tree.Path("file")), "data");
  TVtSafeSaveError notRegular{sfNotRegular, 0, "x", ""};
  EXPECT_EQ(VtSafeSaveReason(notRegular), "keine normale Datei");
}

// A user who may write a file but not its folder: the temporary file cannot be
// made, so the file is rewritten in place when the caller allows it. Runs in a
// child that drops root, since root may write every folder.
TEST(SafeSave, InPlaceRewriteWhenTheFolderIsClosed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to an unprivileged user";
  TVtTestTree tree({"closed/"});
  const std::string dir = tree.Path("closed"), file = dir + "/shared.txt";
  VtTestWriteFile(file, "a longer old content");
  // The child must still get through both folders after giving up root. 0755 lets it enter them
  // but not create a file there, while the chown makes the file itself writable for it.
  ASSERT_EQ(chmod(tree.Root().c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The child reports through its exit code, because its test failures would not reach the parent:
  // 10 means root was not dropped, 11 that the plain save did not fail with EACCES, 12 that the
  // fallback failed. _exit keeps it from running on into the parent's cleanup and the remaining
  // tests.
  if (pid == 0) {
    // The group goes first, since after setuid the process may no longer change it.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
    TVtSafeSaveError err;
    if (VtSaveFileSafely(file, "short", {}, err) || err.Kind != sfCreate || err.Errno != EACCES) _exit(11);
    TVtSafeSaveOptions inPlace;
    inPlace.InPlaceFallback = true;
    _exit(VtSaveFileSafely(file, "short", inPlace, err) ? 0 : 12);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(VtTestReadFile(file), "short");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"shared.txt"});
}

namespace {
// Hard links keep seeing the file: with KeepHardLinks a linked file is
// rewritten in place. A rewrite that does not fit the disk leaves the old
// content whole (the room is reserved before the first byte changes), and the
// temporary copies in the temporary folder are gone afterwards.
TEST(SafeSave, InPlaceRewriteKeepsHardLinksAndSurvivesAFullDisk) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  TVtTestTree tree({"tmp/"});
  TVtTestTmpfs mnt(tree.Path("mnt"), "1m");
  ASSERT_TRUE(mnt.Ok());
  const std::string file = tree.Path("mnt/f"), other = tree.Path("mnt/g");
  const std::string old(300000, 'o');
  VtTestWriteFile(file, old);
  ASSERT_EQ(link(file.c_str(), other.c_str()), 0);
  // Temporary copies go to a folder outside the small mount, where they take none of its room and
  // can be looked for afterwards.
  TVtTestEnv env("TMPDIR", tree.Path("tmp"));
  TVtSafeSaveOptions keep;
  keep.KeepHardLinks = true;
  TVtSafeSaveError err;
  ASSERT_TRUE(VtSaveFileSafely(file, "new", keep, err)) << err.Errno;
  EXPECT_EQ(VtTestReadFile(other), "new");
  VtTestWriteFile(file, old);
  // 1500000 bytes exceed the whole 1 MB mount (1048576), so the save cannot fit even if it reuses
  // the 300000 bytes of the old content.
  EXPECT_FALSE(VtSaveFileSafely(file, std::string(1500000, 'n'), keep, err));
  EXPECT_EQ(err.Errno, ENOSPC);
  // Compared inside EXPECT_TRUE so that a failure does not print 300000 characters.
  EXPECT_TRUE(VtTestReadFile(other) == old) << "the old content was cut";
  EXPECT_EQ(Names(tree.Path("tmp")), std::vector<std::string>{});
  EXPECT_EQ(Names(tree.Path("mnt")), (std::vector<std::string>{"f", "g"}));
}

// A dangling link stays a link: the file it names is created.
TEST(SafeSave, ADanglingLinkGetsItsTargetCreated) {
  // "chain" leads through a second link, so the save has to follow both before it creates the
  // file, and neither link may be replaced.
  TVtTestTree tree({"dir/", "notes->dir/later.txt", "chain->notes"});
  TVtSafeSaveError err;
  ASSERT_TRUE(VtSaveFileSafely(tree.Path("chain"), "text", {}, err)) << err.Errno;
  EXPECT_EQ(VtTestReadFile(tree.Path("dir/later.txt")), "text");
  struct stat st {};
  ASSERT_EQ(lstat(tree.Path("chain").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(lstat(tree.Path("notes").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(SafeSave, StampsTellVersionsApart) {
  TVtTestTree tree({"f=abc"});
  const TVtFileStamp a = VtFileStampOf(tree.Path("f"));
  EXPECT_EQ(a, VtFileStampOf(tree.Path("f")));
  VtTestWriteFile(tree.Path("f"), "abd");
  // Sets the modification time back to that of the first stamp, split into seconds and
  // nanoseconds, and leaves the access time alone. With equal size and inode, the stamp then has
  // nothing left to tell the two contents apart.
  struct timespec ts[2] = {{0, UTIME_OMIT}, {a.MtimeNs / 1000000000, long(a.MtimeNs % 1000000000)}};
  ASSERT_EQ(utimensat(AT_FDCWD, tree.Path("f").c_str(), ts, 0), 0);
  EXPECT_EQ(VtFileStampOf(tree.Path("f")), a) << "same size, inode and time: the same to the stamp";
  TVtSafeSaveError err;
  ASSERT_TRUE(VtSaveFileSafely(tree.Path("f"), "abc", {}, err));
  EXPECT_NE(VtFileStampOf(tree.Path("f")), a) << "a new inode";
  // A size of -1 marks a file that is not there, which no real file can have.
  EXPECT_EQ(VtFileStampOf(tree.Path("gone")).Size, -1);
}
}  // namespace
