/*
 * Splits files into numbered parts and joins them again, checking results byte for byte against
 * the source and against the shell tools cat, cmp and split. Each test builds its own directory
 * tree, so no test relies on files another one left. A split fills a list of part paths in order.
 * A join takes such a list, either straight from the split or collected again from the name of one
 * part. Failures come back as false plus a German message in err, and several tests also check
 * that no stray files remain.
 */
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <tuple>

#include "vtsplit.h"
#include "vttestmount.h"
#include "vttesttree.h"

// One input for the size parser. Bytes is the value the output must hold afterwards, also when Ok
// is false.
struct ChunkCase {
  const char* Text;
  bool Ok;
  int64_t Bytes;
};
// GoogleTest picks this up by overload when it prints a parameter. The quotes make blanks at the
// ends visible, as in " 4g ".
void PrintTo(const ChunkCase& c, std::ostream* os) { *os << '"' << c.Text << '"'; }
class ChunkSize : public testing::TestWithParam<ChunkCase> {};
TEST_P(ChunkSize, Parses) {
  // Starts at -1, a value no case expects, so the check on v proves that the parser also writes
  // its output on failure, namely 0.
  int64_t v = -1;
  EXPECT_EQ(VtParseChunkSize(GetParam().Text, v), GetParam().Ok) << GetParam().Text;
  EXPECT_EQ(v, GetParam().Bytes) << GetParam().Text;
}
// Units are powers of 1024 in either case, and blanks around the number are allowed: "700 K" is
// 700 * 1024 = 716800. Zero, signs, fractions and two-letter units are refused. "9999999999G"
// would be about 1.07e19, above the int64_t maximum of about 9.22e18, so it must fail rather than
// wrap.
INSTANTIATE_TEST_SUITE_P(Texts, ChunkSize,
                         testing::Values(ChunkCase{"10M", true, 10485760}, ChunkCase{" 4g ", true, 4294967296},
                                         ChunkCase{"512b", true, 512}, ChunkCase{"1048576", true, 1048576},
                                         ChunkCase{"700 K", true, 716800}, ChunkCase{"0", false, 0},
                                         ChunkCase{"-5", false, 0}, ChunkCase{"1.5M", false, 0},
                                         ChunkCase{"KB", false, 0}, ChunkCase{"100KB", false, 0},
                                         ChunkCase{"", false, 0}, ChunkCase{"9999999999G", false, 0}));

TEST(Split, PartNames) {
  // Numbers are padded to at least three digits, but not cut: part 1000 simply gets a fourth
  // digit.
  EXPECT_EQ(VtSplitPartName("/x/a.bin", 1), "/x/a.bin.001");
  EXPECT_EQ(VtSplitPartName("a", 999), "a.999");
  EXPECT_EQ(VtSplitPartName("a", 1000), "a.1000");
}

TEST(Split, PartSizesAndCatGivesTheOriginal) {
  TVtTestTree t({"data.bin#2500", "empty="});
  std::vector<std::string> parts;
  std::string err;
  ASSERT_TRUE(VtSplitFile(t.Path("data.bin"), t.Path("out/"), 1000, &parts, err)) << err;
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], t.Path("out/data.bin.001"));
  EXPECT_EQ(VtTestReadFile(parts[0]).size(), 1000u);
  EXPECT_EQ(VtTestReadFile(parts[1]).size(), 1000u);
  EXPECT_EQ(VtTestReadFile(parts[2]).size(), 500u);
  // The standard way of joining is the oracle.
  EXPECT_EQ(
      VtTestShell("cat " + VtTestQuote(t.Path("out")) + "/data.bin.0* | cmp - " + VtTestQuote(t.Path("data.bin"))), 0);

  // 2500 is exactly 2 * 1250, so no empty third part may follow. The list still held three paths
  // from the split before; a size of 2 shows that it is replaced, not appended to.
  ASSERT_TRUE(VtSplitFile(t.Path("data.bin"), t.Path("exact"), 1250, &parts, err));
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(VtTestReadFile(parts[1]).size(), 1250u);

  // An empty source still gives one empty part, so there is something to join back.
  ASSERT_TRUE(VtSplitFile(t.Path("empty"), t.Path("e"), 10, &parts, err));
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(VtTestReadFile(parts[0]), "");
}

TEST(Split, SplitMatchesSplitDashB) {
  TVtTestTree t({"big#3000000"});
  std::string err;
  // The part list is optional. 3000000 bytes make two full parts of 1048576 and a last one of
  // 902848.
  ASSERT_TRUE(VtSplitFile(t.Path("big"), t.Path("vt"), 1048576, nullptr, err));
  ASSERT_EQ(VtTestShell("mkdir " + VtTestQuote(t.Path("gnu")) + " && cd " + VtTestQuote(t.Path("gnu")) +
                        " && split -b 1048576 -a 3 -d --numeric-suffixes=1 ../big big."),
            0);
  for (const char* n : {"big.001", "big.002", "big.003"})
    EXPECT_EQ(VtTestReadFile(t.Path(std::string("vt/") + n)), VtTestReadFile(t.Path(std::string("gnu/") + n))) << n;
  EXPECT_FALSE(VtTestExists(t.Path("vt/big.004")));
}

TEST(Split, Errors) {
  TVtTestTree t({"a=abc", "blocker=x"});
  std::string err;
  EXPECT_FALSE(VtSplitFile(t.Path("nope"), t.Path("o"), 10, nullptr, err));
  EXPECT_EQ(err, "Quelle nicht gefunden: " + t.Path("nope"));
  EXPECT_FALSE(VtSplitFile(t.Path("a"), t.Path("o"), 0, nullptr, err));
  EXPECT_EQ(err, "Teilgroesse muss > 0 sein.");
  // "blocker" is a regular file, so no folder can be made below it. The message names the folder
  // without its trailing slash.
  EXPECT_FALSE(VtSplitFile(t.Path("a"), t.Path("blocker/sub/"), 10, nullptr, err));
  EXPECT_EQ(err, "Zielverzeichnis nicht anlegbar: " + t.Path("blocker/sub"));
  std::vector<std::string> parts;
  EXPECT_FALSE(VtSplitFile(t.Path("a"), t.Path("c"), 1, &parts, err, {}, [] { return true; }));
  EXPECT_EQ(err, "Abgebrochen.");
}

TEST(Split, PartsReplaceLinksAtTheirNamesInsteadOfWritingThroughThem) {
  // The names of parts 1 and 2 are already taken, by an old file and by a link leading out of the
  // folder. 250 bytes at 100 each give parts of 100, 100 and 50.
  TVtTestTree t({"precious=keep me", "d/data.bin#250", "d/data.bin.002->../precious", "d/data.bin.001=stale"});
  std::vector<std::string> parts;
  std::string err;
  ASSERT_TRUE(VtSplitFile(t.Path("d/data.bin"), t.Path("d"), 100, &parts, err)) << err;
  EXPECT_EQ(parts.size(), 3u);
  EXPECT_EQ(VtTestReadFile(t.Path("precious")), "keep me");
  struct stat st {};
  // lstat looks at the entry itself; stat would follow a link and report a regular file even if
  // the link were still there.
  ASSERT_EQ(lstat(t.Path("d/data.bin.002").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 100);
  EXPECT_EQ(VtTestReadFile(t.Path("d/data.bin.001")).size(), 100u);
  // Nothing but the data and its parts is left in the folder.
  std::string out;
  // The -A option lists dot files too, so a hidden temporary file left behind would show up here.
  VtTestShell("ls -A " + VtTestQuote(t.Path("d")), &out);
  EXPECT_EQ(out, "data.bin\ndata.bin.001\ndata.bin.002\ndata.bin.003\n");
}

TEST(Split, ProgressReportsPartAndRunningTotal) {
  TVtTestTree t({"f#300"});
  std::vector<std::tuple<std::string, int64_t, int64_t>> seen;
  std::string err;
  ASSERT_TRUE(VtSplitFile(t.Path("f"), t.Path("o"), 100, nullptr, err,
                          [&](const std::string& n, int64_t d, int64_t tot) { seen.emplace_back(n, d, tot); }));
  ASSERT_EQ(seen.size(), 3u);
  // The second value counts across the whole split: after the third part it is 300, not that
  // part's own 100.
  EXPECT_EQ(seen[2], std::make_tuple(t.Path("o/f.003"), int64_t(300), int64_t(300)));
}

TEST(Join, CollectAndJoinReproduceTheOriginal) {
  TVtTestTree t({"src#250000"});
  std::vector<std::string> parts, found;
  std::string err;
  ASSERT_TRUE(VtSplitFile(t.Path("src"), t.Path("p"), 100000, &parts, err));
  ASSERT_TRUE(VtCollectSplitParts(t.Path("p/src.001"), found, &err)) << err;
  EXPECT_EQ(found, parts);
  ASSERT_TRUE(VtJoinFiles(found, t.Path("joined"), err)) << err;
  EXPECT_EQ(VtTestReadFile(t.Path("joined")), VtTestReadFile(t.Path("src")));

  // Joining onto the first part itself must not eat the data it reads.
  ASSERT_TRUE(VtJoinFiles(found, found[0], err)) << err;
  // The target was the first of three inputs. Had it been emptied before reading, its 100000 bytes
  // would be missing from the 250000.
  EXPECT_EQ(VtTestReadFile(found[0]), VtTestReadFile(t.Path("src")));

  EXPECT_FALSE(VtJoinFiles({}, t.Path("x"), err));
  EXPECT_EQ(err, "Keine Teildateien angegeben.");
  EXPECT_FALSE(VtJoinFiles({t.Path("p/missing.001")}, t.Path("y"), err));
  EXPECT_FALSE(err.empty());
  // A part that cannot be read must not leave an empty or half-written target.
  EXPECT_FALSE(VtTestExists(t.Path("y")));
}

TEST(Join, HoleInTheNumberingIsReported) {
  TVtTestTree t({"a.001=1", "a.003=3", "b.001=1", "b.002=2"});
  std::vector<std::string> found;
  std::string err;
  EXPECT_FALSE(VtCollectSplitParts(t.Path("a.001"), found, &err));
  EXPECT_EQ(found.size(), 1u);  // the collection itself stops at the hole
  EXPECT_EQ(err, "Teildatei fehlt: " + t.Path("a.002") + " (vorhanden ist noch " + t.Path("a.003") + ")");
  // Starting from part 2, the collection still goes back to part 1, which is why two parts are
  // found.
  EXPECT_TRUE(VtCollectSplitParts(t.Path("b.002"), found, &err));  // any part finds the set
  EXPECT_EQ(found.size(), 2u);
}

TEST(Join, CollectionStopsAt999AndSaysSo) {
  TVtTestTree t;
  std::string err;
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Root()) + " && for i in $(seq -w 1 999) 1000; do : > p.$i; done"), 0);
  std::vector<std::string> found;
  // All 999 parts are collected, yet the result is false because p.1000 exists: joining only these
  // would silently give a shortened file.
  EXPECT_FALSE(VtCollectSplitParts(t.Path("p.001"), found, &err));
  EXPECT_EQ(found.size(), 999u);
  EXPECT_EQ(found.back(), t.Path("p.999"));
  EXPECT_NE(err.find(t.Path("p.1000")), std::string::npos);
}

// Between different file systems the kernel copy is refused and the copy
// goes through the buffer instead; tmpfs is the second file system here.
TEST(Split, AcrossFileSystems) {
  TVtTestTree t({"src#5000000", "mnt/"});
  // Mounting needs rights that not every test environment grants, so the test is skipped there
  // instead of failing.
  if (!VtTestMountPrivate("tmpfs", t.Path("mnt"))) GTEST_SKIP() << "cannot mount tmpfs here";
  std::vector<std::string> parts, found;
  std::string err;
  ASSERT_TRUE(VtSplitFile(t.Path("src"), t.Path("mnt/p"), 2000000, &parts, err)) << err;
  EXPECT_EQ(parts.size(), 3u);
  ASSERT_TRUE(VtCollectSplitParts(parts[0], found, &err)) << err;
  // Joins from tmpfs back to the first file system, so the crossing is tested in both directions.
  ASSERT_TRUE(VtJoinFiles(found, t.Path("joined"), err)) << err;
  EXPECT_EQ(VtTestReadFile(t.Path("joined")), VtTestReadFile(t.Path("src")));
  // Unmounted while t is still alive, so that mnt is an ordinary folder again when the fixture
  // removes the tree.
  umount(t.Path("mnt").c_str());
}

// A cancel check that says "stop" from its (AAfter+1)-th call on.
TVtSplitCancel CancelAfter(int AAfter) {
  // The counter lives inside the closure, hence mutable, and starts at 0 for each CancelAfter
  // call. With AAfter = 2 the calls see 0, 1 and 2 and answer no, no, yes.
  return [calls = 0, AAfter]() mutable { return calls++ >= AAfter; };
}

// A split cancelled after two of three parts takes them back; a join
// cancelled inside its one large part leaves neither the target nor a
// temporary file.
TEST(Split, CancelLeavesNoPartialOutput) {
  TVtTestTree t({"data.bin#2500", "big#3000000"});
  std::vector<std::string> parts;
  std::string err;
  EXPECT_FALSE(VtSplitFile(t.Path("data.bin"), t.Path("o"), 1000, &parts, err, {}, CancelAfter(2)));
  EXPECT_EQ(err, "Abgebrochen.");
  // The list is emptied as well, so a caller is not handed paths of parts that were removed.
  EXPECT_TRUE(parts.empty());
  std::string out;
  VtTestShell("ls -A " + VtTestQuote(t.Path("o")), &out);
  EXPECT_EQ(out, "");

  // The part size equals the file size, so the join below has a single input and its second cancel
  // check can only come after work on that part has begun.
  ASSERT_TRUE(VtSplitFile(t.Path("big"), t.Path("p"), 3000000, &parts, err)) << err;
  ASSERT_EQ(parts.size(), 1u);
  // The target lies in the same folder as the part, so one listing shows both a leftover target
  // and a temporary file beside it.
  EXPECT_FALSE(VtJoinFiles(parts, t.Path("p/joined"), err, {}, CancelAfter(1)));
  EXPECT_EQ(err, "Abgebrochen.");
  VtTestShell("ls -A " + VtTestQuote(t.Path("p")), &out);
  EXPECT_EQ(out, "big.001\n");
}
