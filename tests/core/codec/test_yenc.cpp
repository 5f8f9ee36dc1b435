// The yEnc variant writes data bytes unchanged (no offset of 42), so standard
// yEnc decoders do not agree with it; these tests use round trips and the
// format's own worked examples instead.
#include <gtest/gtest.h>

#include "vttesttree.h"
#include "vtyenc.h"

namespace {
// Gives the first line without its CRLF, so that the searches for header fields can't match data
// bytes. With no CRLF, find returns npos and the whole content comes back.
std::string Header(const std::string& file) {
  std::string s = VtTestReadFile(file);
  return s.substr(0, s.find("\r\n"));
}
}  // namespace

TEST(YEnc, Checksums) {
  // This variant starts from 0 and does not invert the result, whereas the standard CRC-32 starts
  // from all ones and inverts at the end. That is why "abc" has two different sums and why the sum
  // of the empty string is 0.
  EXPECT_EQ(VtYEncCrc32("abc"), 0xCA6598D0u);
  EXPECT_EQ(VtYEncCrc32Standard("abc"), 0x352441C2u);
  EXPECT_EQ(VtYEncCrc32(""), 0u);
  uint32_t c = 0;
  // Feeding the bytes one by one from 0 reaches the same sum, so a running value can be passed on
  // without a finishing step.
  for (char ch : std::string("abc")) c = VtYEncCrc32Byte(c, uint8_t(ch));
  EXPECT_EQ(c, 0xCA6598D0u);
  // The last two arguments are offset and count: 'a' at offset 1, then "bc" at offset 2, leaving
  // out both 'x'. Chained this way, the pieces equal one pass over "abc".
  EXPECT_EQ(VtYEncCrc32Update(VtYEncCrc32Update(0, "xabcx", 1, 1), "xabcx", 2, 2), 0xCA6598D0u);
  // A range that leaves the buffer is skipped whole, not clipped: offset 1 plus 5 bytes exceeds
  // the 3 available, so the incoming 7 is returned unchanged. A negative offset is treated
  // likewise.
  EXPECT_EQ(VtYEncCrc32Update(7, "abc", 1, 5), 7u);
  EXPECT_EQ(VtYEncCrc32Update(7, "abc", -1, 1), 7u);
}

TEST(YEnc, EmptySourceAndEscapes) {
  TVtTestTree t({"empty.txt=", "out/"});
  // The explicit length 3 is needed because the NUL in the middle would otherwise end the string
  // after '='.
  VtTestWriteFile(t.Path("esc.bin"), std::string("=\0A", 3));
  std::string err;
  std::vector<std::string> parts;
  // Part size 0 means a single file, named after the source with .yenc in place of its extension.
  ASSERT_TRUE(VtYEncEncode(t.Path("empty.txt"), t.Path("out"), 0, err, parts)) << err;
  ASSERT_EQ(parts, std::vector<std::string>{t.Path("out/empty.yenc")});
  EXPECT_EQ(VtTestReadFile(parts[0]), "=yEnc: empty.txt lines=0 bytes=0 size=0 pcz=1/1\r\n=end00000000\r\n");
  ASSERT_TRUE(VtYEncDecode(parts[0], t.Path("dec"), err)) << err;
  EXPECT_EQ(VtTestReadFile(t.Path("dec/empty.txt")), "");

  ASSERT_TRUE(VtYEncEncode(t.Path("esc.bin"), t.Path("out"), 0, err, parts));
  std::string text = VtTestReadFile(parts[0]);
  // An escape is '=' followed by two hex digits, so '=' becomes =3D and NUL becomes =00, while 'A'
  // passes unchanged.
  EXPECT_NE(text.find("\r\n=3D=00A\r\n=end"), std::string::npos) << text;
}

TEST(YEnc, LinesNeverExceed128NorSplitAnEscape) {
  TVtTestTree t;
  std::string data;
  // The periods 7 and 11 scatter '=' and newlines among the letters, so that three-character
  // escapes fall on many different columns, including those at the line limit.
  for (int i = 0; i < 5000; ++i) data += char(i % 7 == 0 ? '=' : i % 11 == 0 ? '\n' : 'a' + i % 26);
  VtTestWriteFile(t.Path("mix.dat"), data);
  std::string err;
  std::vector<std::string> parts;
  // With an empty target folder the part is written beside the source.
  ASSERT_TRUE(VtYEncEncode(t.Path("mix.dat"), "", 0, err, parts));
  EXPECT_EQ(parts[0], t.Path("mix.yenc"));
  std::string text = VtTestReadFile(parts[0]);
  size_t a = text.find("\r\n") + 2, lines = 0, chars = 0;
  // A data line can't be mistaken for the closing line, since 'n' is no hex digit and "=en" is
  // therefore no escape.
  while (text.compare(a, 4, "=end") != 0) {
    size_t b = text.find("\r\n", a);
    std::string line = text.substr(a, b - a);
    EXPECT_LE(line.size(), 128u);
    size_t eq = line.rfind('=');
    if (eq != std::string::npos) {
      // The last '=' must still have both digits on its line. On a full line of 128 it can stand
      // at index 125 at the latest, as 125 + 3 = 128.
      EXPECT_LE(eq + 3, line.size());
    }
    ++lines;
    chars += line.size();
    a = b + 2;
  }
  // bytes= counts encoded characters without line ends, so an escape adds three. The blank after
  // each number keeps a longer number from matching by its first digits.
  EXPECT_NE(Header(parts[0]).find(" lines=" + std::to_string(lines) + " bytes=" + std::to_string(chars) + " "),
            std::string::npos);
  ASSERT_TRUE(VtYEncDecode(parts[0], t.Path("back/x.bin"), err)) << err;
  EXPECT_EQ(VtTestReadFile(t.Path("back/x.bin")), data);
}

TEST(YEnc, MultiPartSetFromAnyPart) {
  TVtTestTree t({"src/data.bin#1000"});
  std::string err;
  std::vector<std::string> parts;
  ASSERT_TRUE(VtYEncEncode(t.Path("src/data.bin"), t.Path("enc"), 400, err, parts)) << err;
  // 1000 bytes in parts of 400 give 400, 400 and 200. File suffixes count from 00 but pcz counts
  // from 1, so y01 carries pcz=2/3; begin is a byte offset from 0.
  ASSERT_EQ(parts, (std::vector<std::string>{t.Path("enc/data.y00"), t.Path("enc/data.y01"), t.Path("enc/data.y02")}));
  EXPECT_EQ(Header(parts[0]).rfind("=yEnc: data.bin lines=", 0), 0u);
  EXPECT_NE(Header(parts[0]).find(" size=1000 pcz=1/3 begin=0 len=400"), std::string::npos);
  EXPECT_NE(Header(parts[1]).find(" pcz=2/3 begin=400 len=400"), std::string::npos);
  EXPECT_NE(Header(parts[2]).find(" pcz=3/3 begin=800 len=200"), std::string::npos);
  // Starting from the middle part, the decoder has to find the parts before and after it by name.
  ASSERT_TRUE(VtYEncDecode(parts[1], t.Path("out"), err)) << err;
  EXPECT_EQ(VtTestReadFile(t.Path("out/data.bin")), VtTestReadFile(t.Path("src/data.bin")));
  EXPECT_TRUE(VtYEncIsPart(parts[1]));
}

TEST(YEnc, PartNumbersPastTen) {
  TVtTestTree t({"f.dat#1200"});
  std::string err;
  std::vector<std::string> parts;
  ASSERT_TRUE(VtYEncEncode(t.Path("f.dat"), t.Path("e"), 100, err, parts));
  ASSERT_EQ(parts.size(), 12u);
  // The suffix is a two-digit decimal number, so y09 is followed by y10. Decoding starts at the
  // twelfth part, y11, which makes the search cross that step backwards.
  EXPECT_EQ(parts[9], t.Path("e/f.y09"));
  EXPECT_EQ(parts[10], t.Path("e/f.y10"));
  ASSERT_TRUE(VtYEncDecode(parts[11], t.Path("d"), err)) << err;
  EXPECT_EQ(VtTestReadFile(t.Path("d/f.dat")), VtTestReadFile(t.Path("f.dat")));
}

TEST(YEnc, DamagedSetsFailWithoutOutput) {
  TVtTestTree t({"data.bin#1000"});
  std::string err;
  std::vector<std::string> parts;
  ASSERT_TRUE(VtYEncEncode(t.Path("data.bin"), t.Path("enc"), 400, err, parts));
  std::string y01 = VtTestReadFile(parts[1]);

  std::string changed = y01;
  // Skips the two line-end characters and eight data bytes. The next line picks a letter that
  // differs from the present one, so the part is sure to change.
  size_t pos = changed.find("\r\n") + 10;
  changed[pos] = changed[pos] == 'q' ? 'r' : 'q';
  VtTestWriteFile(parts[1], changed);
  EXPECT_FALSE(VtYEncDecode(parts[0], t.Path("out"), err));
  EXPECT_EQ(err.rfind("CRC-Pruefsumme stimmt nicht in data.y01 (Datei nennt ", 0), 0u) << err;
  // The folder must not even exist: the fault is in the second part, yet nothing may be written
  // for the intact first one.
  EXPECT_FALSE(VtTestExists(t.Path("out")));

  ASSERT_EQ(VtTestShell("rm " + VtTestQuote(parts[1])), 0);
  EXPECT_FALSE(VtYEncDecode(parts[0], t.Path("out"), err));
  // The message counts parts from 1 while the file suffix counts from 0.
  EXPECT_EQ(err, "Teil 2 von 3 fehlt: " + t.Path("enc/data.y01"));
  EXPECT_FALSE(VtTestExists(t.Path("out")));

  // Puts the second part back, so that the cut-off third one is the sole fault in the set.
  VtTestWriteFile(parts[1], y01);
  std::string y02 = VtTestReadFile(parts[2]);
  VtTestWriteFile(parts[2], y02.substr(0, y02.find("=end")));
  EXPECT_FALSE(VtYEncDecode(parts[0], t.Path("out"), err));
  EXPECT_EQ(err, "Schlusszeile \"=end\" fehlt in data.y02");
}

struct ParseCase {
  const char* Content;
  const char* Error;
};
// GoogleTest finds this by argument-dependent lookup and names a case by its expected message.
// Without it, a failure would show the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.Error; }
class YEncParse : public testing::TestWithParam<ParseCase> {};
TEST_P(YEncParse, ReportsTheFault) {
  TVtTestTree t;
  VtTestWriteFile(t.Path("p.yenc"), GetParam().Content);
  std::string err;
  EXPECT_FALSE(VtYEncDecode(t.Path("p.yenc"), t.Path("o"), err));
  EXPECT_EQ(err, GetParam().Error);
}
// "abc" has the checksum CA6598D0, so a case with that content and sum differs from a valid file
// by one fault. "abd" sums to 54010D73 and triggers the mismatch. A header needs its line end and
// lines=, while size= and pcz= may be absent; part number 0 is rejected.
INSTANTIATE_TEST_SUITE_P(
    Faults, YEncParse,
    testing::Values(
        ParseCase{"", "Datei ist leer"}, ParseCase{"=yEnc: a lines=1", "Keine yEnc-Kopfzeile gefunden"},
        ParseCase{"=yEnc: a\r\nabc\r\n=endCA6598D0\r\n", "yEnc-Kopfzeile nicht lesbar: =yEnc: a"},
        ParseCase{"=yEnc: a lines=1 pcz=0/1\r\n", "yEnc-Kopfzeile nicht lesbar: =yEnc: a lines=1 pcz=0/1"},
        ParseCase{"=yEnc: a lines=1\r\nabc\r\n=end\r\n", "Schlusszeile \"=end\" ohne CRC-Angabe"},
        ParseCase{"=yEnc: a lines=1\r\nabc\r\n=end CA6598D\r\n", "Ungueltige CRC-Angabe in der Schlusszeile"},
        ParseCase{"=yEnc: a lines=1\r\nab=4\r\n=endCA6598D0\r\n", "Ungueltige Fluchtsequenz am Ende einer Datenzeile"},
        ParseCase{"=yEnc: a lines=1\r\nab=4x\r\n=endCA6598D0\r\n", "Ungueltige Fluchtsequenz in der Datenzeile"},
        ParseCase{"=yEnc: a lines=1\r\nabc\r\n", "Schlusszeile \"=end\" fehlt in p.yenc"},
        ParseCase{"=yEnc: a lines=1\r\nabd\r\n=endCA6598D0\r\n",
                  "CRC-Pruefsumme stimmt nicht (Datei nennt CA6598D0, berechnet 54010D73)"},
        ParseCase{"=yEnc: a lines=1 size=4\r\nabc\r\n=endCA6598D0\r\n", "Grosse stimmt nicht (size=4, gelesen 3)"}));

TEST(YEnc, HandWrittenPartsAndHeaderNames) {
  TVtTestTree t({"d/"});
  std::string err;
  // Lower-case checksum after a blank; the standard CRC-32 is accepted too.
  VtTestWriteFile(t.Path("a.yenc"), "=yEnc: abc.txt lines=1 bytes=3 size=3 pcz=1/1\r\nabc\r\n=end ca6598d0 \r\n");
  ASSERT_TRUE(VtYEncDecode(t.Path("a.yenc"), t.Path("d"), err)) << err;
  EXPECT_EQ(VtTestReadFile(t.Path("d/abc.txt")), "abc");
  // Bare '\n' line ends are read as well as CRLF.
  VtTestWriteFile(t.Path("s.yenc"), "=yEnc: std.txt lines=1 size=3\nabc\n=end352441C2\n");
  ASSERT_TRUE(VtYEncDecode(t.Path("s.yenc"), t.Path("d"), err)) << err;
  EXPECT_EQ(VtTestReadFile(t.Path("d/std.txt")), "abc");
  // The name comes from the header's last component only.
  VtTestWriteFile(t.Path("e.yenc"), "=yEnc: ../x lines=1\r\nabc\r\n=endCA6598D0\r\n");
  ASSERT_TRUE(VtYEncDecode(t.Path("e.yenc"), t.Path("d"), err)) << err;
  EXPECT_EQ(VtTestReadFile(t.Path("d/x")), "abc");
  EXPECT_FALSE(VtTestExists(t.Path("x")));
  // When the header gives no usable name, the result is called decoded.bin, not named after the
  // source.
  VtTestWriteFile(t.Path("n.yenc"), "=yEnc: .. lines=1\r\nabc\r\n=endCA6598D0\r\n");
  ASSERT_TRUE(VtYEncDecode(t.Path("n.yenc"), t.Path("d"), err)) << err;
  EXPECT_EQ(VtTestReadFile(t.Path("d/decoded.bin")), "abc");
  // Recognised by content whatever the name.
  VtTestWriteFile(t.Path("x.txt"), "=yEnc: x.bin lines=1\r\nabc\r\n=endCA6598D0\r\n");
  EXPECT_TRUE(VtYEncIsPart(t.Path("x.txt")));
  // No such file exists, so the name alone decides. The .yenc extension is matched in any case,
  // but a part suffix needs a lower-case 'y' and may have more than two digits.
  EXPECT_TRUE(VtYEncIsPart("whatever.YENC"));
  EXPECT_TRUE(VtYEncIsPart("p.y123"));
  EXPECT_FALSE(VtYEncIsPart(t.Path("d/abc.txt")));
  EXPECT_FALSE(VtYEncIsPart("p.Y01"));
  // A plain open of a FIFO for reading blocks until someone writes, which would hang the whole
  // test run.
  ASSERT_EQ(VtTestShell("mkfifo " + VtTestQuote(t.Path("fifo.txt"))), 0);
  EXPECT_FALSE(VtYEncIsPart(t.Path("fifo.txt")));  // answers without waiting for a writer
}

// The encoder writes any file name into the header, so the decoder reads
// back non-ASCII names and names holding key words.
TEST(YEnc, OwnHeadersWithUnusualNamesRoundTrip) {
  TVtTestTree t({"src/"});
  std::string err;
  // The second and third names contain text shaped like header fields, so taking the first
  // "lines=" or "pcz=" in the line would cut the name short. With 5 bytes per part, each set also
  // has several headers to parse.
  for (std::string name : {"Übersicht – März.txt", "a lines=5 size=9 b.dat", "x pcz=7_9 begin=3"}) {
    VtTestWriteFile(t.Path("src/" + name), "inhalt " + name);
    std::vector<std::string> parts;
    ASSERT_TRUE(VtYEncEncode(t.Path("src/" + name), t.Path("enc"), 5, err, parts)) << err;
    ASSERT_TRUE(VtYEncDecode(parts[0], t.Path("dec"), err)) << name << ": " << err;
    EXPECT_EQ(VtTestReadFile(t.Path("dec/" + name)), "inhalt " + name);
  }
}
