#include <gtest/gtest.h>
#include <sys/mount.h>

#include "vtcomments.h"
#include "vttestmount.h"
#include "vttesttree.h"

// The temporary folder's file system must keep user attributes (tmpfs
// before Linux 6.6 does not); elsewhere these tests are skipped.
#define VT_NEED_USER_XATTRS(dir) \
  if (!VtCommentsSupported(dir)) GTEST_SKIP() << "no user extended attributes on " << (dir)

TEST(Comments, RoundTripAndStandardTools) {
  TVtTestTree t({"f=x", "d/"});
  VT_NEED_USER_XATTRS(t.Root());
  std::string f = t.Path("f");
  EXPECT_EQ(VtGetFileComment(f), "");
  ASSERT_TRUE(VtSetFileComment(f, "Zeile eins\nZeile zwei – ü"));
  EXPECT_EQ(VtGetFileComment(f), "Zeile eins\nZeile zwei – ü");
  // getfattr shows what Veltrane stored; Veltrane shows what setfattr stored.
  std::string out;
  VtTestShell("getfattr --only-values -n user.veltrane.comment " + VtTestQuote(f), &out);
  EXPECT_EQ(out, "Zeile eins\nZeile zwei – ü");
  ASSERT_EQ(VtTestShell("setfattr -n user.veltrane.comment -v 'von setfattr' " + VtTestQuote(t.Path("d"))), 0);
  EXPECT_EQ(VtGetFileComment(t.Path("d")), "von setfattr");

  ASSERT_TRUE(VtSetFileComment(f, ""));
  EXPECT_EQ(VtGetFileComment(f), "");
  EXPECT_TRUE(VtSetFileComment(f, ""));  // clearing twice succeeds
  EXPECT_FALSE(VtSetFileComment("", "x"));
  EXPECT_EQ(VtGetFileComment(""), "");
}

// ext4 caps one attribute value near the block size, so the long cases run on tmpfs.
TEST(Comments, LongCommentsReadBackWhole) {
  TVtTestTree t({"mnt/"});
  if (!VtTestMountPrivate("tmpfs", t.Path("mnt"))) GTEST_SKIP() << "cannot mount tmpfs here";
  VT_NEED_USER_XATTRS(t.Path("mnt"));
  VtTestWriteFile(t.Path("mnt/f"), "x");
  for (size_t n : {4095, 4096, 20000}) {
    std::string text(n, 'k');
    text[n - 1] = 'z';
    ASSERT_TRUE(VtSetFileComment(t.Path("mnt/f"), text)) << n;
    EXPECT_EQ(VtGetFileComment(t.Path("mnt/f")), text) << n;
  }
  umount(t.Path("mnt").c_str());
}

TEST(Comments, ProbeLeavesNothingBehind) {
  TVtTestTree t({"d/", "f=x"});
  VT_NEED_USER_XATTRS(t.Root());
  EXPECT_TRUE(VtCommentsSupported(t.Path("d")));
  std::string out;
  VtTestShell("getfattr -d -m - " + VtTestQuote(t.Path("d")) + " 2>&1", &out);
  EXPECT_EQ(out.find("probe"), std::string::npos) << out;
  EXPECT_FALSE(VtCommentsSupported(t.Path("f")));
  EXPECT_FALSE(VtCommentsSupported(""));
}

// ramfs refuses user extended attributes.
TEST(Comments, FileSystemWithoutUserAttributes) {
  TVtTestTree t({"mnt/"});
  if (!VtTestMountPrivate("ramfs", t.Path("mnt"))) GTEST_SKIP() << "cannot mount ramfs here";
  VtTestWriteFile(t.Path("mnt/f"), "x");
  EXPECT_FALSE(VtCommentsSupported(t.Path("mnt")));
  EXPECT_FALSE(VtSetFileComment(t.Path("mnt/f"), "text"));
  EXPECT_EQ(VtGetFileComment(t.Path("mnt/f")), "");
  EXPECT_TRUE(VtSetFileComment(t.Path("mnt/f"), ""));  // nothing there, so clearing "succeeds"
  umount(t.Path("mnt").c_str());
}
