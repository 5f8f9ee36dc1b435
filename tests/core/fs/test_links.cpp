/*
 * Checks the computing of relative paths and the making of symbolic and hard links in a temporary
 * tree. The link tests judge a new link by what the file system reports: its stored text, its
 * inode, or the content read through it. Refused calls must return false and leave a file already
 * at the target name as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vtlinks.h"
#include "vttestmount.h"
#include "vttesttree.h"

namespace {

// readlink writes no terminating zero, so the string is built from the returned length. A failed
// call, for instance on a path that is no link, gives an empty string.
std::string ReadLink(const std::string& path) {
  char buf[4096];
  const ssize_t n = readlink(path.c_str(), buf, sizeof buf);
  return n < 0 ? std::string() : std::string(buf, size_t(n));
}

// stat follows symbolic links, so equal numbers prove a hard link only for names that are not
// symbolic links themselves.
ino_t Inode(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_ino;
}

TEST(Links, RelativePath) {
  // In the first row /a is shared: one step up leaves b, then c/d leads down, giving ../c/d.
  // Trailing slashes, doubled slashes and "." parts must not count as steps.
  const struct {
    const char *From, *To, *Want;
  } rows[] = {
      {"/a/b", "/a/c/d", "../c/d"},       {"/a/b", "/a/b/x", "x"},        {"/a/b/", "/a/b", "."},
      {"/", "/etc/passwd", "etc/passwd"}, {"/x/y/z", "/q", "../../../q"}, {"/a//b/./c", "/a/b/d", "../d"},
  };
  for (const auto& r : rows) EXPECT_EQ(VtRelativePath(r.From, r.To), r.Want) << r.From << " -> " << r.To;
}

// Both forms lead to the target; the link's text is the one asked for; an
// existing name stays as it was.
TEST(Links, SymbolicLinksAbsoluteAndRelative) {
  TVtTestTree t({"src/data.txt=inhalt", "dst/deep/", "dst/taken=alt"});
  std::string err;
  ASSERT_TRUE(VtMakeSymLink(t.Path("src/data.txt"), t.Path("dst/deep/abs"), false, err)) << err;
  EXPECT_EQ(ReadLink(t.Path("dst/deep/abs")), t.Path("src/data.txt"));
  ASSERT_TRUE(VtMakeSymLink(t.Path("src/data.txt"), t.Path("dst/deep/rel"), true, err)) << err;
  // The text is relative to the folder holding the link: from dst/deep two steps up reach the root
  // of the tree.
  EXPECT_EQ(ReadLink(t.Path("dst/deep/rel")), "../../src/data.txt");
  EXPECT_EQ(VtTestReadFile(t.Path("dst/deep/rel")), "inhalt");
  // A folder as target works as well.
  ASSERT_TRUE(VtMakeSymLink(t.Path("src"), t.Path("dst/srcdir"), true, err)) << err;
  EXPECT_EQ(VtTestReadFile(t.Path("dst/srcdir/data.txt")), "inhalt");

  EXPECT_FALSE(VtMakeSymLink(t.Path("src/data.txt"), t.Path("dst/taken"), false, err));
  EXPECT_EQ(err, "Verknuepfung nicht angelegt: " + t.Path("dst/taken") + " (Existiert bereits)");
  EXPECT_EQ(VtTestReadFile(t.Path("dst/taken")), "alt");
}

TEST(Links, HardLinks) {
  TVtTestTree t({"src/data.txt=inhalt", "src/dir/", "dst/taken=alt"});
  std::string err;
  ASSERT_TRUE(VtMakeHardLink(t.Path("src/data.txt"), t.Path("dst/second"), err)) << err;
  EXPECT_EQ(Inode(t.Path("dst/second")), Inode(t.Path("src/data.txt")));
  EXPECT_FALSE(VtMakeHardLink(t.Path("src/dir"), t.Path("dst/dir"), err));
  EXPECT_EQ(err, "Harte Links auf Verzeichnisse sind nicht moeglich: " + t.Path("src/dir"));
  EXPECT_FALSE(VtMakeHardLink(t.Path("src/data.txt"), t.Path("dst/taken"), err));
  EXPECT_EQ(VtTestReadFile(t.Path("dst/taken")), "alt");
  EXPECT_FALSE(VtMakeHardLink(t.Path("src/missing"), t.Path("dst/x"), err));

  TVtTestTmpfs other(t.Path("dst/mnt"), "1m");
  // The skip comes after the checks that need no mount, so these have run even without root.
  if (!other.Ok()) GTEST_SKIP() << "tmpfs cannot be mounted here (needs root)";
  EXPECT_FALSE(VtMakeHardLink(t.Path("src/data.txt"), t.Path("dst/mnt/x"), err));
  EXPECT_EQ(err, "Harte Links gehen nur innerhalb eines Dateisystems: " + t.Path("dst/mnt/x"));
}

}  // namespace
