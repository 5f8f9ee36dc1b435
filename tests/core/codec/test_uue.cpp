/*
 * Runs small files from a temporary tree through VtEncodeFile and VtDecodeFile and compares the
 * results with literal texts, with the original bytes, or with what uuencode, uudecode and
 * uudeview produce. The first tests cover the character maps, the line layout and round trips. The
 * later ones pin down how the decoder chooses its output path (begin line, source name or explicit
 * target) and when it refuses to write. The German error texts are compared literally, so
 * rewording one in the codec breaks a test here.
 */
#include <gtest/gtest.h>

#include "vttesttree.h"
#include "vtuue.h"

namespace {
// Text after the last newline is not returned: "a\nb" gives just {"a"}. The expected lists below
// therefore also prove that the encoder ends its "end" line with a newline, and a stray '\r' would
// show up as part of a line.
std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> r;
  size_t a = 0, b;
  while ((b = s.find('\n', a)) != std::string::npos) {
    r.push_back(s.substr(a, b - a));
    a = b + 1;
  }
  return r;
}
}  // namespace

TEST(Uue, CharacterMaps) {
  // Zero is written as a backquote, not as the blank that value + 32 would give. The other two
  // follow the sum: 1 + 32 is '!', 63 + 32 is '_'.
  EXPECT_EQ(UUEncodeChar(0), '`');
  EXPECT_EQ(UUEncodeChar(1), '!');
  EXPECT_EQ(UUEncodeChar(63), '_');
  EXPECT_EQ(UUDecodeChar('`'), 0);
  EXPECT_EQ(UUDecodeChar(' '), 0);
  EXPECT_EQ(UUDecodeChar('#'), 3);
  EXPECT_EQ(XXEncodeChar(0), '+');
  EXPECT_EQ(XXEncodeChar(63), 'z');
  EXPECT_EQ(XXDecodeChar('-'), 1);
  // '!' is not in the XX alphabet and yields 0, the same as '+', so a caller can't tell a bad
  // character from a zero by the result.
  EXPECT_EQ(XXDecodeChar('!'), 0);
}

TEST(Uue, WorkedExamplesAndLineLengths) {
  TVtTestTree t({"cat.txt=Cat", "n45#45", "n46#46", "empty="});
  std::string err;
  ASSERT_TRUE(VtEncodeFile(t.Path("cat.txt"), t.Path("cat.uue"), ekUUE, err));
  // "Cat" is 43 61 74 hex, which splits into the 6-bit values 16, 54, 5, 52. Plus 32 these are
  // "0V%T", and the leading '#' is the byte count 3. The XX alphabet turns the same five numbers
  // into "1Eq3o".
  EXPECT_EQ(Lines(VtTestReadFile(t.Path("cat.uue"))),
            (std::vector<std::string>{"begin 644 cat.txt", "#0V%T", "`", "end"}));
  ASSERT_TRUE(VtEncodeFile(t.Path("cat.txt"), t.Path("cat.xxe"), ekXXE, err));
  EXPECT_EQ(Lines(VtTestReadFile(t.Path("cat.xxe"))),
            (std::vector<std::string>{"begin 644 cat.txt", "1Eq3o", "+", "end"}));

  ASSERT_TRUE(VtEncodeFile(t.Path("n45"), t.Path("o"), ekUUE, err));
  auto l = Lines(VtTestReadFile(t.Path("o")));
  ASSERT_EQ(l.size(), 4u);
  // A full line carries 45 bytes: one count character plus 15 groups of four, 61 in all. The 46th
  // byte has to open a second data line with count 1, which is '!' in UU and '-' in XX.
  EXPECT_EQ(l[1].size(), 61u);
  ASSERT_TRUE(VtEncodeFile(t.Path("n46"), t.Path("o"), ekUUE, err));
  EXPECT_EQ(Lines(VtTestReadFile(t.Path("o")))[2][0], '!');
  ASSERT_TRUE(VtEncodeFile(t.Path("n46"), t.Path("o"), ekXXE, err));
  EXPECT_EQ(Lines(VtTestReadFile(t.Path("o")))[2][0], '-');
  ASSERT_TRUE(VtEncodeFile(t.Path("empty"), t.Path("o"), ekXXE, err));
  EXPECT_EQ(Lines(VtTestReadFile(t.Path("o"))), (std::vector<std::string>{"begin 644 empty", "+", "end"}));
}

TEST(Uue, EveryLengthRoundTripsInAllThreeForms) {
  TVtTestTree t({"out/"});
  std::string data, err;
  // At the top of the loop data holds exactly n bytes: 0, 7, 14 up to 196. As 7 leaves 1 when
  // divided by 3, the final group has 0, 1 or 2 bytes over in turn, and the longer inputs span
  // several lines.
  for (int n = 0; n < 200; n += 7) {
    VtTestWriteFile(t.Path("src.dat"), data);
    for (TVtEncodeKind k : {ekMIME, ekUUE, ekXXE}) {
      ASSERT_TRUE(VtEncodeFile(t.Path("src.dat"), t.Path("enc.txt"), k, err)) << err;
      // back.bin exists from the second decode on, so the callback has to agree to the overwrite;
      // without one the decoder refuses an existing target.
      ASSERT_TRUE(VtDecodeFile(t.Path("enc.txt"), t.Path("back.bin"), k, err, [](const std::string&) { return true; }))
          << err;
      ASSERT_EQ(VtTestReadFile(t.Path("back.bin")), data) << n << " kind " << k;
    }
    for (int i = 0; i < 7; ++i) data += char(n * 13 + i * 101);
  }
}

// sharutils and uudeview are the oracles where the format is the common one.
TEST(Uue, AgreesWithUuencodeUudecodeAndUudeview) {
  // 100000 bytes make 2222 full lines of 45 and a last one of 10, so both full and short lines are
  // compared.
  TVtTestTree t({"data.bin#100000", "vt/", "gnu/", "xx/"});
  std::string err;
  ASSERT_TRUE(VtEncodeFile(t.Path("data.bin"), t.Path("data.uue"), ekUUE, err));
  // uudecode writes to the name in the begin line, relative to the current folder. Changing to
  // gnu/ keeps it from overwriting the source data.bin.
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Path("gnu")) + " && uudecode ../data.uue"), 0);
  EXPECT_EQ(VtTestReadFile(t.Path("gnu/data.bin")), VtTestReadFile(t.Path("data.bin")));
  std::string std;
  VtTestShell("cd " + VtTestQuote(t.Root()) + " && uuencode data.bin data.bin", &std);
  EXPECT_EQ(VtTestReadFile(t.Path("data.uue")), std);  // byte for byte the same text

  VtTestWriteFile(t.Path("std.uue"), std);
  ASSERT_TRUE(VtDecodeFile(t.Path("std.uue"), t.Path("vt"), ekUUE, err)) << err;
  EXPECT_EQ(VtTestReadFile(t.Path("vt/data.bin")), VtTestReadFile(t.Path("data.bin")));

  ASSERT_TRUE(VtEncodeFile(t.Path("data.bin"), t.Path("data.xxe"), ekXXE, err));
  ASSERT_EQ(VtTestShell("uudeview -i -q -p " + VtTestQuote(t.Path("xx")) + " " + VtTestQuote(t.Path("data.xxe")) +
                        " >/dev/null 2>&1"),
            0);
  EXPECT_EQ(VtTestReadFile(t.Path("xx/data.bin")), VtTestReadFile(t.Path("data.bin")));
}

// Mail or news headers before "begin" and a signature after "end" are not
// decoded (the seed that showed it, and the same post in XXE); the result is
// what uudecode makes of the same post.
TEST(Uue, OnlyTheLinesBetweenBeginAndEndAreData) {
  TVtTestTree t({"vt/", "gnu/", "xx/"});
  const std::string post = VtTestReadFile(std::string(VT_SOURCE_DIR) + "/tests/fuzz/seeds/uue/post.uue");
  // Read as data, the signature's leading '-' would be a count of 13 and add bytes to the result.
  VtTestWriteFile(t.Path("post.uue"), post + "-- \nsignature\n");
  std::string err;
  ASSERT_TRUE(VtDecodeFile(t.Path("post.uue"), t.Path("vt"), ekUUE, err)) << err;
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Path("gnu")) + " && uudecode ../post.uue"), 0);
  EXPECT_EQ(VtTestReadFile(t.Path("vt/t.txt")), VtTestReadFile(t.Path("gnu/t.txt")));
  EXPECT_EQ(VtTestReadFile(t.Path("vt/t.txt")), "Hello world\nline2\n");
  const std::string xxe = VtTestReadFile(std::string(VT_SOURCE_DIR) + "/tests/fuzz/seeds/uue/hallo.xxe");
  // 'P' and 'N' are valid XX counts (27 and 25), so these headers would decode to junk if the
  // search for "begin" were skipped.
  VtTestWriteFile(t.Path("post.xxe"), "Path: news!not-data\nNewsgroups: x\n\n" + xxe);
  ASSERT_TRUE(VtDecodeFile(t.Path("post.xxe"), t.Path("xx"), ekXXE, err)) << err;
  VtTestWriteFile(t.Path("plain.xxe"), xxe);
  // An explicit file name is needed here: with the folder as target, this decode would meet the
  // hallo.txt written just before and be refused.
  ASSERT_TRUE(VtDecodeFile(t.Path("plain.xxe"), t.Path("xx/plain.txt"), ekXXE, err)) << err;
  EXPECT_EQ(VtTestReadFile(t.Path("xx/hallo.txt")), VtTestReadFile(t.Path("xx/plain.txt")));
}

TEST(Uue, OutputNamesAreConfinedToTheTargetFolder) {
  TVtTestTree t({"dest/", "r.uue=begin 644 report.pdf\n#0V%T\n`\nend\n", "evil.uue=begin 644 ../x\n#0V%T\n`\nend\n",
                 "dots.uue=begin 644 ..\n#0V%T\n`\nend\n", "a.txt.UUE=#0V%T\n`\nend\n",
                 "sp.uue=begin 644 my file.txt\n #0V%T\n#0V%T\nend\n#0V%T\n",
                 "before.uue=#0V%T\nbegin 644 b.txt\n#0V%T\n`\nend\n", "noname.XXE=+\nend\n"});
  std::string err;
  ASSERT_TRUE(VtDecodeFile(t.Path("r.uue"), t.Path("dest"), ekUUE, err));
  EXPECT_EQ(VtTestReadFile(t.Path("dest/report.pdf")), "Cat");
  // Of "../x" just the last component is used, so the file lands inside dest.
  ASSERT_TRUE(VtDecodeFile(t.Path("evil.uue"), t.Path("dest"), ekUUE, err));
  EXPECT_EQ(VtTestReadFile(t.Path("dest/x")), "Cat");
  EXPECT_FALSE(VtTestExists(t.Path("x")));
  ASSERT_TRUE(VtDecodeFile(t.Path("dots.uue"), t.Path("dest"), ekUUE, err));
  EXPECT_EQ(VtTestReadFile(t.Path("dest/dots")), "Cat");  // falls back to the source's name
  // Without a begin line the lines count as data from the start, and the name is the source's
  // without its extension, whose upper case doesn't matter.
  ASSERT_TRUE(VtDecodeFile(t.Path("a.txt.UUE"), t.Path("dest"), ekUUE, err));
  EXPECT_EQ(VtTestReadFile(t.Path("dest/a.txt")), "Cat");
  // A line starting with a blank (count 0) adds nothing; nothing after "end" counts.
  ASSERT_TRUE(VtDecodeFile(t.Path("sp.uue"), t.Path("newdir"), ekUUE, err));
  // newdir did not exist; the decoder creates it and uses it as a folder. Counting the line after
  // "end" would give "CatCat".
  EXPECT_EQ(VtTestReadFile(t.Path("newdir/my file.txt")), "Cat");
  // Text in front of the begin line is no data, even when it looks like it.
  ASSERT_TRUE(VtDecodeFile(t.Path("before.uue"), t.Path("dest"), ekUUE, err));
  EXPECT_EQ(VtTestReadFile(t.Path("dest/b.txt")), "Cat");
  ASSERT_TRUE(VtDecodeFile(t.Path("noname.XXE"), t.Path("dest/sub/out.bin"), ekXXE, err));
  EXPECT_EQ(VtTestReadFile(t.Path("dest/sub/out.bin")), "");

  EXPECT_FALSE(VtDecodeFile(t.Path("missing"), t.Path("dest"), ekUUE, err));
  EXPECT_EQ(err, "Quelle nicht gefunden");
  VtTestWriteFile(t.Path("bad.b64"), "@@@");
  EXPECT_FALSE(VtDecodeFile(t.Path("bad.b64"), t.Path("dest"), ekMIME, err));
  EXPECT_EQ(err, "Base64-Fehler");
}

TEST(Uue, NeverWritesThroughALinkOrOntoTheSource) {
  TVtTestTree t(
      {"victim=keep", "dest/", "dest/report.pdf->../victim", "self.uue=begin 644 x\n#0V%T\n`\nend\n", "hard/"});
  std::string err;
  VtTestWriteFile(t.Path("r.uue"), "begin 644 report.pdf\n#0V%T\n`\nend\n");
  EXPECT_FALSE(VtDecodeFile(t.Path("r.uue"), t.Path("dest"), ekUUE, err));  // a link is an existing entry too
  EXPECT_EQ(err, "Ziel existiert bereits: " + t.Path("dest/report.pdf"));
  ASSERT_TRUE(VtDecodeFile(t.Path("r.uue"), t.Path("dest"), ekUUE, err, [](const std::string&) { return true; }))
      << err;
  // Both reads are needed: "keep" shows that nothing was written through the link, "Cat" that the
  // link itself was replaced by a regular result.
  EXPECT_EQ(VtTestReadFile(t.Path("victim")), "keep");
  EXPECT_EQ(VtTestReadFile(t.Path("dest/report.pdf")), "Cat");

  // The content is kept for comparison because a refusal that came after the file had been
  // truncated would still return false.
  std::string before = VtTestReadFile(t.Path("self.uue"));
  EXPECT_FALSE(VtDecodeFile(t.Path("self.uue"), t.Path("self.uue"), ekUUE, err));
  EXPECT_EQ(VtTestReadFile(t.Path("self.uue")), before);
  EXPECT_FALSE(err.empty());
  // A hard link is the same file under another name.
  ASSERT_EQ(VtTestShell("ln " + VtTestQuote(t.Path("self.uue")) + " " + VtTestQuote(t.Path("hard/x.bin"))), 0);
  EXPECT_FALSE(VtDecodeFile(t.Path("self.uue"), t.Path("hard/x.bin"), ekUUE, err));
  EXPECT_EQ(VtTestReadFile(t.Path("self.uue")), before);
}
