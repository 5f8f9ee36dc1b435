/*
 * Checks how a buffer is classed as text or binary, how it is shown as hex rows, how text is cut
 * into lines for display, and how the head of a file is read. Tables fix the verdicts and the row
 * layout, including the edges of each rule. Random data is compared with the system tools hexdump
 * and fold, which act as independent references. TVtLineBuffer holds the cut lines together with a
 * cursor; its tests load text first and then read the lines or move the cursor. File tests work
 * inside a temporary test tree.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <random>

#include "vtlister.h"
#include "vttesttree.h"

namespace {
std::string Repeat(char c, size_t n) { return std::string(n, c); }

// SaveTo appends to the list it is given, so the fresh vector holds the lines of the buffer and
// nothing else.
std::vector<std::string> Lines(const TVtLineBuffer& b) {
  std::vector<std::string> v;
  b.SaveTo(&v);
  return v;
}

// 100 bytes of which `bad` are control characters (none zero).
std::string WithControls(int bad) { return Repeat('\x01', size_t(bad)) + Repeat('a', size_t(100 - bad)); }

// The letter e is written as \x65 because it is also a hex digit: directly after \xdf or \x9f it
// would be read as part of the escape.
const std::string kUmlautsLatin1 = "Gr\xf6\xdf\x65 und M\xe4use";
const std::string kUmlautsUtf8 = "Gr\xc3\xb6\xc3\x9f\x65 und M\xc3\xa4use";
}  // namespace

// Binary and Utf8 are separate verdicts. A buffer full of control characters can be valid UTF-8
// and still be named "Binaer", so the binary verdict wins when the name is chosen.
struct EncodingCase {
  const char* Name;
  std::string Buffer;
  bool Binary;
  bool Utf8;
  const char* Encoding;
};

class Encoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(Encoding, NamesTheBuffer) {
  const EncodingCase& c = GetParam();
  EXPECT_EQ(VtLooksBinary(c.Buffer), c.Binary);
  EXPECT_EQ(VtIsValidUtf8(c.Buffer), c.Utf8);
  EXPECT_EQ(VtEncodingName(c.Buffer), c.Encoding);
  EXPECT_EQ(VtPreviewKindOf(c.Buffer), c.Binary ? pkHex : pkText);
}

// The edge lies between 30 control characters in 100 bytes, still text, and 31, which is binary.
// Tabs and line ends do not count towards it, but a single zero byte is enough whatever its share.
// The UTF-8 check looks at lead bytes and the number of continuation bytes only, so overlong
// forms, surrogates and F5 pass while F8 fails.
INSTANTIATE_TEST_SUITE_P(
    Buffers, Encoding,
    ::testing::Values(EncodingCase{"Empty", "", false, true, "UTF-8"},
                      EncodingCase{"ThirtyPercentControls", WithControls(30), false, true, "UTF-8"},
                      EncodingCase{"ThirtyOnePercentControls", WithControls(31), true, true, "Binaer"},
                      EncodingCase{"TabsAndLineEndsAreText", Repeat('\t', 40) + Repeat('\r', 40) + "\n\n", false, true,
                                   "UTF-8"},
                      EncodingCase{"NulInAscii", std::string("plain ascii\0text", 16), true, true, "Binaer"},
                      EncodingCase{"Latin1Umlauts", kUmlautsLatin1, false, false, "Latin-1"},
                      EncodingCase{"Utf8Umlauts", kUmlautsUtf8, false, true, "UTF-8"},
                      EncodingCase{"Utf8CutInTwoByteChar", "M\xc3", false, false, "Latin-1"},
                      EncodingCase{"Utf8CutInFourByteChar", "ok \xf0\x9f\x98", false, false, "Latin-1"},
                      EncodingCase{"StrayContinuation", "a\x80z", false, false, "Latin-1"},
                      EncodingCase{"BadContinuation", "\xe2\x82z", false, false, "Latin-1"},
                      EncodingCase{"OverlongAndF5Pass", "\xc0\x80\xf5\x80\x80\x80\xed\xa0\x80", false, true, "UTF-8"},
                      EncodingCase{"LeadF8Fails", "\xf8\x80\x80\x80\x80", false, false, "Latin-1"},
                      EncodingCase{"HighBytesAreGood", Repeat('\xff', 50), false, false, "Latin-1"}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(Lister, BinaryVerdictHoldsAboveTwentyOneMebibytes) {
  // 25 % control bytes over 32 MiB: a 32-bit bad*100 wraps and gives nonsense.
  std::string big(32u << 20, 'a');
  // Every fourth byte makes 25 percent, below the limit. The second loop fills the neighbouring
  // bytes and raises the share to 50 percent.
  for (size_t i = 0; i < big.size(); i += 4) big[i] = '\x02';
  EXPECT_FALSE(VtLooksBinary(big));
  for (size_t i = 1; i < big.size(); i += 4) big[i] = '\x02';
  EXPECT_TRUE(VtLooksBinary(big));
}

TEST(Lister, Utf8VerdictHoldsAcrossLongBuffers) {
  // Long buffers are checked in blocks: characters straddling every block
  // boundary stay valid, and one broken byte anywhere is found.
  for (size_t shift = 0; shift < 4; ++shift) {
    // The prefix shifts a pattern of 10 bytes, so a fixed offset meets different parts of a
    // character. Offset 4096 is the second byte of the four-byte character at shift 0 and its lead
    // byte at shift 1.
    std::string text = Repeat('a', shift);
    while (text.size() < 3 * 4096 + 17) text += "\xe2\x82\xac\xc3\xbc\xf0\x9f\x98\x80z";
    EXPECT_TRUE(VtIsValidUtf8(text)) << shift;
    for (size_t at : {size_t(1), size_t(4095), size_t(4096), size_t(8190), text.size() - 2}) {
      std::string broken = text;
      // The x in front makes 0x80 a continuation byte without a lead. Without it, 0x80 could land
      // where a continuation byte belongs and the text would stay valid.
      broken[at] = '\x80';
      broken[at - 1] = 'x';
      EXPECT_FALSE(VtIsValidUtf8(broken)) << shift << " " << at;
    }
    // The appended character lacks its third byte, so the end of the buffer must be checked as
    // well.
    EXPECT_FALSE(VtIsValidUtf8(text + "\xe2\x82")) << shift;
  }
}

TEST(Lister, SampleCutInsideACharacterStaysUtf8) {
  const std::string text = Repeat('x', 10) + "\xe2\x82\xac";  // euro sign
  // Cuts at 11 and 12 leave one or two of the three bytes of the euro sign; 10 and 13 fall on
  // character edges.
  for (size_t cut = 10; cut <= text.size(); ++cut) {
    const std::string sample = text.substr(0, cut);
    EXPECT_EQ(VtSampleEncodingName(sample, true), "UTF-8") << cut;
  }
  // The same torn end counts as an error when the caller says that the sample is the whole
  // content.
  EXPECT_EQ(VtSampleEncodingName(text.substr(0, 12), false), "Latin-1");
  // A real Latin-1 byte at the end of a cut sample still counts.
  EXPECT_EQ(VtSampleEncodingName("abc\xe4z", true), "Latin-1");
  EXPECT_EQ(VtSampleEncodingName(std::string("a\0", 2), true), "Binaer");
}

struct HexCase {
  const char* Name;
  std::string Chunk;
  uint64_t Base;
  std::string Line;
};

class HexLine : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexLine, FormatsOneRow) {
  EXPECT_EQ(VtHexLine(GetParam().Chunk, GetParam().Base), GetParam().Line);
  // A row is the offset, two blanks, 48 columns of bytes, two blanks and 16 columns of characters,
  // 76 in all with eight offset digits. Searching for the first double blank keeps the check right
  // for a nine-digit offset.
  EXPECT_EQ(GetParam().Line.size(), GetParam().Line.find("  ") + 2 + 48 + 2 + 16);
}

// Short rows are padded to full width, so the character column does not move. The literal in
// FullRow is split after \xff because the letters that follow are hex digits and would join the
// escape.
INSTANTIATE_TEST_SUITE_P(
    Rows, HexLine,
    ::testing::Values(HexCase{"Empty", "", 0, "00000000" + std::string(2 + 48 + 2 + 16, ' ')},
                      HexCase{"ThreeBytesAt16", "AB\n", 16,
                              "00000010  41 42 0a " + std::string(39, ' ') + "  AB." + std::string(13, ' ')},
                      HexCase{"FullRow",
                              std::string("\0\x1f !~\x7f\x80\xff"
                                          "abcdefgh",
                                          16),
                              0xABCDEF0,
                              "0ABCDEF0  00 1f 20 21 7e 7f 80 ff 61 62 63 64 65 66 67 68   .. !~...abcdefgh"},
                      HexCase{"WideOffset", "z", 0x123456789ull,
                              "123456789  7a " + std::string(45, ' ') + "  z" + std::string(15, ' ')}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(Lister, HexDumpSlicesAndBases) {
  EXPECT_EQ(HexByte(0xAB), "ab");
  EXPECT_EQ(HexByte(7), "07");
  // Empty input still gives one row with the offset and no bytes, so the result is not an empty
  // list.
  EXPECT_EQ(VtHexDump("", 32), std::vector<std::string>{VtHexLine("", 32)});
  EXPECT_EQ(VtHexDump(Repeat('a', 16), 0).size(), 1u);
  const auto lines = VtHexDump(Repeat('a', 17), 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].substr(0, 10), "00000010  ");
  // Starts as the opposite of the expected kind, to show that VtPreviewText sets it. Text comes
  // back unchanged, with its CR LF kept.
  TVtPreviewKind kind = pkText;
  const std::string bin("\0\1\2", 3);
  EXPECT_EQ(VtPreviewText(bin, kind), VtHexLine(bin, 0) + "\n");
  EXPECT_EQ(kind, pkHex);
  EXPECT_EQ(VtPreviewText("a\r\nb", kind), "a\r\nb");
  EXPECT_EQ(kind, pkText);
}

TEST(Lister, HexDumpMatchesHexdump) {
  if (!VtTestHaveProgram("hexdump")) GTEST_SKIP() << "hexdump (bsdextrautils) missing";
  TVtTestTree t;
  std::mt19937 rng(7);
  // The 5 extra bytes leave a short last row, so padding is compared too.
  std::string data(100 * 1024 + 5, '\0');
  for (char& c : data) c = char(rng());
  VtTestWriteFile(t.Path("r.bin"), data);
  std::string expected;
  // In the C locale only ASCII counts as printable, and -v stops hexdump from folding repeated
  // rows into a star.
  ASSERT_EQ(VtTestShell("LC_ALL=C hexdump -v -e '\"%08_ax  \" 16/1 \"%02x \" \"   \"' -e '16/1 \"%_p\" \"\\n\"' " +
                            VtTestQuote(t.Path("r.bin")),
                        &expected),
            0);
  // hexdump writes lower-case offsets, drops the last blank of a repeated unit
  // (hence three after the bytes) and does not pad a short last row.
  std::string want;
  size_t pos = 0;
  while (pos < expected.size()) {
    size_t e = expected.find('\n', pos);
    std::string line = expected.substr(pos, e - pos);
    for (size_t i = 0; i < 8; ++i) line[i] = char(std::toupper(static_cast<unsigned char>(line[i])));
    line.resize(76, ' ');
    want += line + "\n";
    pos = e + 1;
  }
  std::string got;
  VtAppendHexDump(got, data, 0);
  EXPECT_EQ(got, want);
  // VtHexDump returns rows without line ends; with one added to each they must equal the text
  // built by VtAppendHexDump.
  std::string joined;
  for (const auto& l : VtHexDump(data, 0)) joined += l + "\n";
  EXPECT_EQ(joined, got);
}

TEST(Lister, LoadTextCutsAndSplits) {
  TVtLineBuffer b(200);
  // Loading an empty text gives one empty line, unlike a buffer that was never loaded, which has
  // none.
  b.LoadText("");
  EXPECT_EQ(Lines(b), std::vector<std::string>{""});
  b.LoadText(Repeat('x', 450));
  EXPECT_EQ(Lines(b), (std::vector<std::string>{Repeat('x', 200), Repeat('x', 200), Repeat('x', 50)}));
  b.LoadText("a\r\nb");
  EXPECT_EQ(Lines(b), (std::vector<std::string>{"a", "b"}));
  b.LoadText("a\rb\n\nc\n");
  EXPECT_EQ(Lines(b), (std::vector<std::string>{"a", "b", "", "c"}));
  b.LoadText("\n");
  EXPECT_EQ(Lines(b), std::vector<std::string>{""});
  b.LoadText(Repeat('y', 201));
  EXPECT_EQ(b.LineCount(), 2);
  // Widths below 20 are raised to 20.
  EXPECT_EQ(TVtLineBuffer(5).Width(), 20);
  // A new width applies to later loads only. Cut again at 20, the 201 characters would need 11
  // lines instead of 2.
  b.SetWidth(20);
  EXPECT_EQ(b.LineCount(), 2);  // not re-cut
}

TEST(Lister, KeepCharsNeverTearsAUtf8Character) {
  TVtLineBuffer b(20);
  // 19 ASCII bytes, then a 3-byte euro sign straddling the cut.
  const std::string text = Repeat('a', 19) + "\xe2\x82\xac" + "bc";
  b.LoadText(text);
  EXPECT_EQ(b.Line(0).size(), 20u);  // byte-exact by default
  b.LoadText(text, true);
  EXPECT_EQ(Lines(b), (std::vector<std::string>{Repeat('a', 19),
                                                "\xe2\x82\xac"
                                                "bc"}));
  EXPECT_TRUE(VtIsValidUtf8(b.Line(0)) && VtIsValidUtf8(b.Line(1)));
  // Continuation bytes without a lead are cut where they fall.
  b.LoadText(Repeat('\x80', 25), true);
  EXPECT_EQ(b.Line(0).size(), 20u);
}

TEST(Lister, WrapMatchesFold) {
  TVtTestTree t;
  std::mt19937 rng(3);
  std::string text;
  while (text.size() < 100 * 1024) {
    // Lengths from 0 to 699 give empty lines as well as lines cut up to three times. The order of
    // the two rng calls is left to the compiler, so the text may differ between builds, but fold
    // and the buffer read the same one.
    text += Repeat('a' + char(rng() % 26), rng() % 700);
    text += '\n';
  }
  VtTestWriteFile(t.Path("t.txt"), text);
  std::string folded;
  // fold counts bytes with -b, as LoadText does by default, and its width must equal that of the
  // buffer below.
  ASSERT_EQ(VtTestShell("fold -b -w200 " + VtTestQuote(t.Path("t.txt")), &folded), 0);
  TVtLineBuffer b(200);
  b.LoadText(text);
  std::string got;
  for (const auto& l : Lines(b)) got += l + "\n";
  EXPECT_EQ(got, folded);
}

TEST(Lister, CursorClampsAndPages) {
  TVtLineBuffer b(20);
  EXPECT_EQ(b.LineCount(), 0);
  b.GotoLine(5);
  EXPECT_EQ(b.Position(), 0);
  EXPECT_EQ(b.CurrentLine(), "");
  // Each line holds its own index, so the text under the cursor proves the position.
  b.LoadText("0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
  b.GotoLine(-5);
  EXPECT_EQ(b.Position(), 0);
  b.GotoLine(1000);
  EXPECT_EQ(b.Position(), 9);
  EXPECT_EQ(b.CurrentLine(), "9");
  b.GotoLine(0);
  // A page height of 0 still moves one line per page, so two pages lead from 0 to 2. With a height
  // of 3 the next page leads to 5.
  b.Page(2, 0);
  EXPECT_EQ(b.Position(), 2);
  b.Page(1, 3);
  EXPECT_EQ(b.Position(), 5);
  b.Move(-2);
  EXPECT_EQ(b.Line(b.Position()), "3");
  b.Page(INT64_MAX, INT64_MAX);  // no wrap into a negative position
  EXPECT_EQ(b.Position(), 9);
  b.Page(INT64_MIN, 7);
  EXPECT_EQ(b.Position(), 0);
  // Indexes outside the buffer give an empty line, so callers need no range check before reading.
  EXPECT_EQ(b.Line(-1), "");
  EXPECT_EQ(b.Line(10), "");
  std::vector<std::string> list{"keep"};
  b.SaveTo(&list);
  EXPECT_EQ(list.size(), 11u);
  EXPECT_EQ(list[0], "keep");
  // A null list must be accepted without a crash; there is no result to compare.
  b.SaveTo(nullptr);
}

TEST(Lister, ReadFileHeadRefusesNonFilesAndReadsToTheEnd) {
  TVtTestTree t({"a.txt=0123456789"});
  std::string data, err;
  bool cut = true;
  // The limit equals the file size, so nothing was left out and the flag, set to true before, must
  // turn false. With a limit of 9 one byte remains and the flag turns true.
  ASSERT_TRUE(VtReadFileHead(t.Path("a.txt"), 10, data, cut, err));
  EXPECT_EQ(data, "0123456789");
  EXPECT_FALSE(cut);
  ASSERT_TRUE(VtReadFileHead(t.Path("a.txt"), 9, data, cut, err));
  EXPECT_EQ(data, "012345678");
  EXPECT_TRUE(cut);
  EXPECT_FALSE(VtReadFileHead(t.Path("missing"), 9, data, cut, err));
  EXPECT_FALSE(VtReadFileHead(t.Root(), 9, data, cut, err));
  // A FIFO nobody writes to must not block; the alarm turns a hang into a failure.
  ASSERT_EQ(mkfifo(t.Path("fifo").c_str(), 0600), 0);
  // By default the alarm signal ends the whole test program after 10 seconds. It has to be
  // cancelled right after the call, or it would strike during a later test.
  alarm(10);
  EXPECT_FALSE(VtReadFileHead(t.Path("fifo"), 9, data, cut, err));
  alarm(0);
  // Size 0 in stat, content when read.
  ASSERT_TRUE(VtReadFileHead("/proc/self/status", 1 << 20, data, cut, err));
  EXPECT_NE(data.find("Name:"), std::string::npos);
}
