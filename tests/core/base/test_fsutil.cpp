/*
 * Exercises the path, file-kind and error-text helpers. The purely textual rules run on literal
 * strings, while the other tests build a small real tree from short specs and compare the answers
 * with it. In these specs a trailing slash makes a folder, = gives a file its content and -> makes
 * a link.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "vtfsutil.h"
#include "vttesttree.h"

struct ParentCase {
  const char* Path;
  const char* Parent;
};
void PrintTo(const ParentCase& c, std::ostream* os) { *os << '"' << c.Path << '"'; }
class ParentDir : public testing::TestWithParam<ParentCase> {};
TEST_P(ParentDir, FollowsTheDirnameRule) { EXPECT_EQ(VtParentDir(GetParam().Path), GetParam().Parent); }
// Trailing slashes go before the last part is cut, so "a/b/" gives "a" and not "a/b". A ".." is an
// ordinary last part: "/x/.." gives "/x" and is not resolved.
INSTANTIATE_TEST_SUITE_P(Paths, ParentDir,
                         testing::Values(ParentCase{"a", "."}, ParentCase{"", "."}, ParentCase{"a/b", "a"},
                                         ParentCase{"a/b/", "a"}, ParentCase{"a//b", "a"}, ParentCase{"/a", "/"},
                                         ParentCase{"/", "/"}, ParentCase{"//", "/"}, ParentCase{"/x/y/z", "/x/y"},
                                         ParentCase{"./a", "."}, ParentCase{"/x/..", "/x"}));

TEST(FsUtil, KindsFollowLinksExceptExists) {
  TVtTestTree t({"d/", "f=x", "tod->d", "tof->f", "dangling->nowhere"});
  EXPECT_TRUE(VtIsDir(t.Path("d")));
  EXPECT_TRUE(VtIsDir(t.Path("tod")));
  EXPECT_FALSE(VtIsDir(t.Path("f")));
  EXPECT_TRUE(VtIsFile(t.Path("tof")));
  EXPECT_FALSE(VtIsFile(t.Path("d")));
  EXPECT_FALSE(VtIsFile("/dev/null"));
  // The target is missing, so existence has to be judged on the link itself, as lstat does, while
  // the kind tests look through it.
  EXPECT_TRUE(VtExists(t.Path("dangling")));
  EXPECT_FALSE(VtIsFile(t.Path("dangling")));
  EXPECT_FALSE(VtExists(t.Path("missing")));
  EXPECT_FALSE(VtIsDir(""));
  EXPECT_FALSE(VtExists(""));
}

TEST(FsUtil, MakeDirsCreatesParentsAndReportsWhy) {
  TVtTestTree t({"file=x", "old/"});
  EXPECT_TRUE(VtMakeDirs(t.Path("a/b/c/")));
  EXPECT_TRUE(VtIsDir(t.Path("a/b/c")));
  EXPECT_TRUE(VtMakeDirs(t.Path("old")));
  // Callers learn the reason from errno, so a refusal must leave it set: ENOTDIR both for a path
  // that is a file and for one that leads through a file.
  errno = 0;
  EXPECT_FALSE(VtMakeDirs(t.Path("file")));
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_FALSE(VtMakeDirs(t.Path("file/sub")));
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_FALSE(VtMakeDirs(""));
}

TEST(FsUtil, NearestExistingDirClimbsToAFolder) {
  TVtTestTree t({"d/sub/", "f=x"});
  EXPECT_EQ(VtNearestExistingDir(t.Path("d/sub")), t.Path("d/sub"));
  // Both "gone" and "deeper" are missing, so the climb goes up twice and ends without a trailing
  // slash.
  EXPECT_EQ(VtNearestExistingDir(t.Path("d/gone/deeper/")), t.Path("d"));
  EXPECT_EQ(VtNearestExistingDir(t.Path("f/below")), t.Root());  // a file is no folder
  EXPECT_EQ(VtNearestExistingDir("/no-such-top-folder/x"), "/");
  EXPECT_EQ(VtNearestExistingDir(""), ".");
}

TEST(FsUtil, ErrorTexts) {
  EXPECT_EQ(VtErrnoText(EACCES), "Keine Berechtigung");
  EXPECT_EQ(VtIoErrorText("Schreibfehler", "/x/y", ENOSPC), "Schreibfehler: /x/y (Kein Speicherplatz mehr)");
  EXPECT_FALSE(VtErrnoText(EPIPE).empty());
}
