/*
 * Checks file digests, the property record of a path, the read-only switch and the folder
 * statistics on small temporary trees. Digests are compared with the coreutils programs and with
 * fixed values, the rest with sizes and modes the tree was built with. The hash and the statistics
 * take optional progress and cancel callbacks, and the tests fix what these see and what a
 * cancelled run returns.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "vtprops.h"
#include "vttesttree.h"

namespace {
// The tools print the digest, a blank and the file name, so the text before the first blank is the
// digest.
std::string ToolDigest(const std::string& tool, const std::string& path) {
  std::string out;
  VtTestShell(tool + " " + VtTestQuote(path), &out);
  return out.substr(0, out.find(' '));
}
// The mask drops the file type but keeps the set-id bits along with the permissions.
mode_t ModeOf(const std::string& p) {
  struct stat st;
  stat(p.c_str(), &st);
  return st.st_mode & 07777;
}
}  // namespace

// md5sum and sha1sum are the oracles; sizes straddle the read chunk.
TEST(Props, DigestsAgreeWithCoreutils) {
  TVtTestTree t;
  for (size_t n : {0, 1, 3, 65535, 65536, 65537, 262144, 1000003}) {
    std::string name = "f" + std::to_string(n);
    // The number after # is the file's size in bytes, so f65537#65537 gives 65537 bytes.
    t.Add(name + "#" + std::to_string(n));
    std::string p = t.Path(name);
    EXPECT_EQ(VtFileHash(p, dgMd5), ToolDigest("md5sum", p)) << n;
    EXPECT_EQ(VtFileHash(p, dgSha1), ToolDigest("sha1sum", p)) << n;
    EXPECT_EQ(VtFileHash(p, dgSha256), ToolDigest("sha256sum", p)) << n;
    EXPECT_EQ(VtFileHash(p, dgSha512), ToolDigest("sha512sum", p)) << n;
  }
  t.Add("abc=abc");
  // Fixed values hold even if the tools and the code under test should err in the same way.
  EXPECT_EQ(VtFileHash(t.Path("abc"), dgMd5), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(VtFileHash(t.Path("abc"), dgSha1), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(VtDigestName(dgMd5), "MD5");
  EXPECT_EQ(VtDigestName(dgSha1), "SHA1");
  EXPECT_EQ(VtDigestName(dgSha512), "SHA512");
  EXPECT_EQ(VtFileHash(t.Path("abc"), dgSha256), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Props, HashProgressCancelAndMissing) {
  TVtTestTree t({"empty=", "big#200000", "dir/"});
  int calls = 0;
  auto progress = [&](const std::string&, int64_t, int64_t) { ++calls; };
  EXPECT_EQ(VtFileHash(t.Path("empty"), dgMd5, progress), "d41d8cd98f00b204e9800998ecf8427e");
  // An empty file has no data to report, so a caller cannot count on even one progress call.
  EXPECT_EQ(calls, 0);
  int64_t lastDone = 0, lastTotal = 0;
  VtFileHash(t.Path("big"), dgSha1, [&](const std::string&, int64_t d, int64_t tot) {
    lastDone = d;
    lastTotal = tot;
  });
  // Only the last report is checked: it must have reached the full size.
  EXPECT_EQ(lastDone, 200000);
  EXPECT_EQ(lastTotal, 200000);
  // Cancelling gives the same empty digest as a missing file or a folder, so the result alone does
  // not tell the reason.
  EXPECT_EQ(VtFileHash(t.Path("big"), dgMd5, {}, [] { return true; }), "");
  EXPECT_EQ(VtFileHash(t.Path("missing"), dgMd5), "");
  EXPECT_EQ(VtFileHash(t.Path("dir"), dgMd5), "");
}

TEST(Props, ReadErrorGivesEmptyDigestAndMessage) {
  // Tests run as root, so permissions cannot make a file unreadable; reading
  // /proc/self/mem from offset 0 fails with EIO, a real read error.
  std::string err;
  EXPECT_EQ(VtFileHash("/proc/self/mem", dgMd5, {}, {}, &err), "");
  EXPECT_FALSE(err.empty());
}

TEST(Props, PropsOfFilesLinksAndRoot) {
  TVtTestTree t({"a.txt=hello", "sub/", "ln->a.txt", "dead->nowhere", ".hidden=x"});
  TVtPropsInfo f = VtPropsOf(t.Path("a.txt"));
  EXPECT_EQ(f.Name, "a.txt");
  EXPECT_EQ(f.Size, 5);
  EXPECT_FALSE(f.IsDir);
  EXPECT_NEAR(f.Modified, VtNow(), 1.0 / 24);
  EXPECT_GT(f.Changed, 0);

  TVtPropsInfo l = VtPropsOf(t.Path("ln"));
  // A working link is described by its target: 5 is the length of hello, and the link flag stays
  // off. Only the dangling link below is reported as a link.
  EXPECT_EQ(l.Size, 5);
  EXPECT_FALSE(l.IsSymlink);

  TVtPropsInfo d = VtPropsOf(t.Path("dead"));
  EXPECT_TRUE(d.IsSymlink);
  EXPECT_EQ(d.Size, 7);  // the link's own size: strlen("nowhere")

  // The trailing slash must not leave the name empty; the root, checked below, keeps its slash as
  // its name.
  TVtPropsInfo s = VtPropsOf(t.Path("sub/"));
  EXPECT_EQ(s.Name, "sub");
  EXPECT_TRUE(s.IsDir);
  EXPECT_EQ(s.Size, 0);
  EXPECT_TRUE(s.Attrs & VtAttrDirectory);

  EXPECT_EQ(VtPropsOf("/").Name, "/");
  EXPECT_TRUE(VtPropsOf(t.Path(".hidden")).Attrs & VtAttrHidden);

  // A missing path still gives its name, with size and time zero, so a size of 0 is no proof that
  // a file exists.
  TVtPropsInfo none = VtPropsOf(t.Path("missing"));
  EXPECT_EQ(none.Name, "missing");
  EXPECT_EQ(none.Size, 0);
  EXPECT_EQ(none.Modified, 0);
}

TEST(Props, ReadOnlyToggleTouchesOnlyWriteBits) {
  TVtTestTree t({"f=x@0664", "g=x@4775"});
  std::string f = t.Path("f");
  EXPECT_FALSE(VtIsReadOnly(f));
  ASSERT_TRUE(VtSetReadOnly(f, true));
  EXPECT_EQ(ModeOf(f), 0444u);
  EXPECT_TRUE(VtIsReadOnly(f));
  EXPECT_TRUE(VtPropsOf(f).Attrs & VtAttrReadOnly);
  ASSERT_TRUE(VtSetReadOnly(f, false));
  // Switching back restores the owner's write bit only: 0444 becomes 0644, not the 0664 the file
  // began with.
  EXPECT_EQ(ModeOf(f), 0644u);
  ASSERT_TRUE(VtSetReadOnly(t.Path("g"), true));
  EXPECT_EQ(ModeOf(t.Path("g")), 04555u);  // set-id bit kept
  EXPECT_FALSE(VtSetReadOnly(t.Path("missing"), true));
  EXPECT_FALSE(VtIsReadOnly(t.Path("missing")));
}

TEST(Props, DirStatsCountsAndRecursion) {
  TVtTestTree t({"d/a#10", "d/b#20", "d/empty/", "e/x#5", "e/sub/y#7", "e/sub/deep/z#1", "e/ln->x", "e/dead->nowhere"});
  int32_t files = -1, dirs = -1;
  // The sum is 10 + 20; the one folder is d/empty, as d itself is not counted.
  EXPECT_EQ(VtDirStats(t.Path("d"), true, files, dirs), 30);
  EXPECT_EQ(files, 2);
  EXPECT_EQ(dirs, 1);
  EXPECT_EQ(VtDirStats(t.Path("d"), false, files, dirs), 30);
  EXPECT_EQ(files, 2);
  EXPECT_EQ(dirs, 1);

  // Links count as files with the size seen through them; dangling ones add nothing.
  EXPECT_EQ(VtDirStats(t.Path("e"), true, files, dirs), 5 + 7 + 1 + 5);
  // The five are x, y, z, ln and dead; the dangling link raises the count though not the sum. The
  // folders are sub and deep.
  EXPECT_EQ(files, 5);
  EXPECT_EQ(dirs, 2);
  // Without recursion x and ln give 5 + 5; sub is counted but not entered.
  EXPECT_EQ(VtDirStats(t.Path("e"), false, files, dirs), 10);
  EXPECT_EQ(dirs, 1);

  EXPECT_EQ(VtDirStats(t.Path("e/x"), true, files, dirs), 5);
  EXPECT_EQ(files, 1);
  EXPECT_EQ(VtDirStats(t.Path("missing"), true, files, dirs), 0);
  EXPECT_EQ(files, 0);

  int asked = 0;
  // The first query answers false and the second true, so the run stops midway and must return 0,
  // not a partial sum.
  EXPECT_EQ(VtDirStats(t.Path("d"), true, files, dirs, {}, [&] { return ++asked > 1; }), 0);
  std::vector<std::string> seen;
  VtDirStats(t.Path("d"), true, files, dirs, [&](const std::string& n, int64_t, int64_t) { seen.push_back(n); });
  // One call for each of the two files; the empty folder causes none.
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].rfind(t.Path("d/"), 0), 0u);
}
