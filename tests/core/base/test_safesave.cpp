#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "vtsafesave.h"
#include "vttesttree.h"

namespace {

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

}  // namespace

TEST(SafeSave, UniqueTemporaryNameLeavesNeighboursAlone) {
  TVtTestTree tree({"real/notes.txt=old@0751", "notes.txt->real/notes.txt", "real/notes.txt.tmp=someone's file"});
  TVtSafeSaveError err;
  ASSERT_TRUE(VtSaveFileSafely(tree.Path("notes.txt"), std::string("new\0x", 5), {}, err)) << err.Errno;
  EXPECT_EQ(VtTestReadFile(tree.Path("real/notes.txt")), std::string("new\0x", 5));
  EXPECT_EQ(ModeOf(tree.Path("real/notes.txt")), 0751u);
  struct stat st {};
  ASSERT_EQ(lstat(tree.Path("notes.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Names(tree.Path("real")), (std::vector<std::string>{"notes.txt", "notes.txt.tmp"}));
  EXPECT_EQ(VtTestReadFile(tree.Path("real/notes.txt.tmp")), "someone's file");

  TVtSafeSaveOptions fresh;
  fresh.NewMode = 0644;
  ASSERT_TRUE(VtSaveFileSafely(tree.Path("real/fresh"), "x", fresh, err));
  EXPECT_EQ(ModeOf(tree.Path("real/fresh")), 0644u);
}

TEST(SafeSave, FailuresNameTheirKind) {
  TVtTestTree tree({"file=data", "dir/"});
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
  TVtSafeSaveError notRegular{sfNotRegular, 0, "x"};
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
  ASSERT_EQ(chmod(tree.Root().c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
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
