// The BinHex variant differs from published BinHex 4.0 (trailing colon,
// header layout), so standard tools do not agree with it; the worked example
// of the format and round trips are the checks here.
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "vtbinhex.h"
#include "vttesttree.h"

namespace {
// The colons delimit data fork, resource fork and checksum; "::" therefore encloses an empty
// resource fork. The first group "!!%!" has the values 0, 0, 4, 0 and unpacks to the bytes 0, 1,
// 0, the run code for a single zero byte.
const char* kExample = "(This file must be converted with BinHex 4.0)%\r\n:!!%!!2BB6%696&2&7&1$!!F!97&D9R\r\n::X~R\r\n";
}

TEST(BinHex, WorkedExampleBothWays) {
  TVtTestTree t({"a=abc", "out/"});
  std::string text, err;
  ASSERT_TRUE(VtBinHexEncode(t.Path("a"), text, err)) << err;
  EXPECT_EQ(text, kExample);
  VtTestWriteFile(t.Path("a.hqx"), kExample);
  ASSERT_TRUE(VtBinHexDecode(t.Path("a.hqx"), t.Path("out"), err)) << err;
  EXPECT_EQ(VtTestReadFile(t.Path("out/a")), "abc");
  EXPECT_EQ(VtBinHexCrc16(""), 0);
  EXPECT_EQ(VtBinHexCrc16("abc"), 0x3BFE);
  EXPECT_TRUE(VtBinHexIsFile("X.HQX"));
  EXPECT_FALSE(VtBinHexIsFile("x.hqx.txt"));
}

TEST(BinHex, RunLengthAndPacking) {
  using S = std::string;
  // Zero introduces a run (zero, count, byte), so even a single zero in the data has to be written
  // as a run of one.
  EXPECT_EQ(VtBinHexRleEncode(S(1, '\0')), S("\0\1\0", 3));
  // A count fits in one byte, so long runs are split: 300 = 255 + 45, and 45 is 0x2d.
  EXPECT_EQ(VtBinHexRleEncode(S(300, '\0')), S("\0\xff\0\0\x2d\0", 6));
  EXPECT_EQ(VtBinHexRleEncode("AAAA"), S("\0\4A", 3));
  // Two equal bytes stay as they are, since a run code would take three.
  EXPECT_EQ(VtBinHexRleEncode("AA"), "AA");
  // The literal is split because "\xff" directly followed by B would be read as one longer hex
  // escape. The 256th B is left over as a plain byte, whereas a leftover zero needs its own run
  // code, as the next check shows.
  EXPECT_EQ(VtBinHexRleEncode(S(256, 'B')), S("\0\xff"
                                              "BB",
                                              4));
  EXPECT_EQ(VtBinHexRleEncode(S(256, '\0')), S("\0\xff\0\0\1\0", 6));
  S out, err;
  // The explicit lengths are needed because a string built from a plain literal would end at the
  // first zero byte.
  EXPECT_TRUE(VtBinHexRleDecode(S("x\0\3y", 4), out, err));
  EXPECT_EQ(out, "xyyy");
  EXPECT_FALSE(VtBinHexRleDecode(S("x\0\3", 3), out, err));
  EXPECT_EQ(err, "BinHex-RLE laeuft am Ende auseinander");
  EXPECT_FALSE(VtBinHexRleDecode(S("\0\0y", 3), out, err));
  EXPECT_EQ(err, "BinHex-RLE: Laenge 0 ist nicht erlaubt");
  // Each character carries 6 bits and nothing is padded, so 1, 2 and 3 bytes take 2, 3 and 4
  // characters.
  EXPECT_EQ(VtBinHexBytesToChars("a").size(), 2u);
  EXPECT_EQ(VtBinHexBytesToChars("ab").size(), 3u);
  EXPECT_EQ(VtBinHexBytesToChars("abc").size(), 4u);
  EXPECT_TRUE(VtBinHexCharsToBytes(VtBinHexBytesToChars("hello"), false, out, err));
  EXPECT_EQ(out, "hello");
  EXPECT_FALSE(VtBinHexCharsToBytes("AB:", false, out, err));
  EXPECT_EQ(err, "Unbekanntes BinHex-Zeichen: :");
}

TEST(BinHex, RoundTripsEmptyLongNamesAndBinaryData) {
  TVtTestTree t({"empty=", "a very long file name.bin=xyz", "out/"});
  std::string data;
  // At least every third byte is zero, so run codes are spread through the whole file.
  for (int i = 0; i < 5000; ++i) data += char(i % 3 == 0 ? 0 : i * 37);
  VtTestWriteFile(t.Path("bin.dat"), data);
  std::string text, err;
  // The header keeps the name length in four bits, so a long name is cut to 15 characters and
  // decodes under the shortened name.
  for (auto [src, name, content] : {std::tuple<std::string, std::string, std::string>{"empty", "empty", ""},
                                    {"a very long file name.bin", "a very long fil", "xyz"},
                                    {"bin.dat", "bin.dat", data}}) {
    ASSERT_TRUE(VtBinHexEncode(t.Path(src), text, err)) << err;
    VtTestWriteFile(t.Path("t.hqx"), text);
    ASSERT_TRUE(VtBinHexDecode(t.Path("t.hqx"), t.Path("out"), err)) << src << ": " << err;
    EXPECT_EQ(VtTestReadFile(t.Path("out/" + name)), content) << src;
  }
}

TEST(BinHex, WhitespaceAnywhereAndDestinations) {
  TVtTestTree t;
  std::string spaced =
      "junk before\n(This file must be converted with BinHex 4.0)%\n : !!%!!2BB6 %696&2&7\t&1$!!F!97&D9R\n:\n:X "
      "\r\n~R\n";
  VtTestWriteFile(t.Path("s.hqx"), spaced);
  std::string err;
  // Neither target exists yet: "file.out" becomes the file itself, while "newfolder" is created as
  // a folder and takes the header's name "a". An empty destination writes beside the source.
  ASSERT_TRUE(VtBinHexDecode(t.Path("s.hqx"), t.Path("file.out"), err)) << err;
  EXPECT_EQ(VtTestReadFile(t.Path("file.out")), "abc");
  ASSERT_TRUE(VtBinHexDecode(t.Path("s.hqx"), t.Path("newfolder"), err)) << err;
  EXPECT_EQ(VtTestReadFile(t.Path("newfolder/a")), "abc");
  ASSERT_TRUE(VtBinHexDecode(t.Path("s.hqx"), "", err)) << err;
  EXPECT_EQ(VtTestReadFile(t.Path("a")), "abc");
}

namespace {
// A hand-built data fork, coded as the encoder would.
std::string Wrap(const std::string& fork, uint16_t crcOverride = 0, bool useOverride = false) {
  // Run coding comes first, then packing into characters. The checksum is taken over the fork
  // before run coding, so a decoder has to expand the data to verify it.
  std::string chars = VtBinHexBytesToChars(VtBinHexRleEncode(fork));
  uint16_t crc = useOverride ? crcOverride : VtBinHexCrc16(fork);
  // The 64 characters run from "!" to "`" without the colon, which is the delimiter, and "~" fills
  // the last place.
  const char* tb = "!\"#$%&'()*+,-./0123456789;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`~";
  // The 16 bits are spread as 6, 6 and 4, the last four shifted up by two. In the worked example
  // X, ~ and R have the values 54, 63 and 48, which gives 0xDBFC.
  std::string c3 = {tb[crc >> 10], tb[(crc >> 4) & 63], tb[(crc & 15) << 2]};
  return std::string(VtBinHexHeader) + "\r\n:" + chars + "::" + c3 + "\r\n";
}
// Builds 22 header bytes, then name and data. The stated length is a separate argument, so a test
// can make the header disagree with the data.
std::string Fork(const std::string& name, const std::string& data, uint32_t statedLen) {
  std::string f("\0\1", 2);
  // The name length sits in the upper four bits, so names must stay below 16 characters.
  f += char((name.size() << 4) | 8);
  f += ' ';
  f += "TEXTTEXT";
  // The length is stored with its lowest byte first.
  for (int k = 0; k < 4; ++k) f += char((statedLen >> (8 * k)) & 0xFF);
  f.append(6, '\0');
  return f + name + data;
}
}  // namespace

TEST(BinHex, HeaderNamesAndForksThatFailTheHeaderRules) {
  TVtTestTree t({"out/"});
  std::string err;
  VtTestWriteFile(t.Path("n.hqx"), Wrap(Fork("a/b:c\x01", "data", 4)));
  ASSERT_TRUE(VtBinHexDecode(t.Path("n.hqx"), t.Path("out"), err)) << err;
  // Slash and colon become "_" and the control byte becomes "?", so a name from the header cannot
  // lead into another folder.
  EXPECT_EQ(VtTestReadFile(t.Path("out/a_b_c?")), "data");
  VtTestWriteFile(t.Path("dots.hqx"), Wrap(Fork("..", "data", 4)));
  ASSERT_TRUE(VtBinHexDecode(t.Path("dots.hqx"), t.Path("out"), err)) << err;
  // ".." would name the parent folder, so a fixed name replaces it.
  EXPECT_EQ(VtTestReadFile(t.Path("out/decoded.bin")), "data");
  // A stated length far beyond the fork (hostile header): the whole fork is the payload.
  std::string hostile = Fork("h", "data", 0xFFFFFFF0u);
  VtTestWriteFile(t.Path("big.hqx"), Wrap(hostile));
  ASSERT_TRUE(VtBinHexDecode(t.Path("big.hqx"), t.Path("out"), err)) << err;
  // The payload includes the header bytes here, and the file is named after the source without its
  // extension.
  EXPECT_EQ(VtTestReadFile(t.Path("out/big")), hostile);
  // At 11 bytes this is shorter than the header itself, so it is also taken as plain payload.
  VtTestWriteFile(t.Path("short.hqx"), Wrap("plain bytes"));
  ASSERT_TRUE(VtBinHexDecode(t.Path("short.hqx"), t.Path("out"), err)) << err;
  EXPECT_EQ(VtTestReadFile(t.Path("out/short")), "plain bytes");
}

TEST(BinHex, ChecksumOverDataAndResourceForkIsAccepted) {
  TVtTestTree t({"out/"});
  std::string fork = Fork("r", "data", 4), res = "RES";
  // The two forks are run-coded and packed separately, each ending at its own colon.
  std::string text = std::string(VtBinHexHeader) + "\r\n:" + VtBinHexBytesToChars(VtBinHexRleEncode(fork)) + ":" +
                     VtBinHexBytesToChars(VtBinHexRleEncode(res)) + ":";
  // One checksum covers both forks joined in their expanded form, yet only the data fork is
  // written out.
  uint16_t crc = VtBinHexCrc16(fork + res);
  const char* tb = "!\"#$%&'()*+,-./0123456789;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`~";
  text += std::string{tb[crc >> 10], tb[(crc >> 4) & 63], tb[(crc & 15) << 2]};
  VtTestWriteFile(t.Path("r.hqx"), text);
  std::string err;
  ASSERT_TRUE(VtBinHexDecode(t.Path("r.hqx"), t.Path("out"), err)) << err;
  EXPECT_EQ(VtTestReadFile(t.Path("out/r")), "data");
}

struct BadCase {
  std::string Text;
  const char* Error;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.Error; }
class BinHexBad : public testing::TestWithParam<BadCase> {};
TEST_P(BinHexBad, FailsWithoutOutput) {
  TVtTestTree t({"out/"});
  VtTestWriteFile(t.Path("b.hqx"), GetParam().Text);
  std::string err;
  EXPECT_FALSE(VtBinHexDecode(t.Path("b.hqx"), t.Path("out"), err));
  EXPECT_EQ(err, GetParam().Error);
  // ls -A lists hidden entries too, so a leftover temporary file would also fail the test.
  EXPECT_EQ(VtTestShell("test -z \"$(ls -A " + VtTestQuote(t.Path("out")) + ")\""), 0);
}
const std::string kBanner = VtBinHexHeader;
// Each text gets one step further before it fails. "X~N" states 0xDBFB where the data gives
// 0xDBFC, and "{" is outside the alphabet. In the last case "!!!" states 0, which is the checksum
// of empty data, so the missing fork is the error that remains.
INSTANTIATE_TEST_SUITE_P(
    Faults, BinHexBad,
    testing::Values(
        BadCase{"nothing here",
                "Keine BinHex-Kopfzeile gefunden (erwartet: (This file must be converted with BinHex 4.0))"},
        BadCase{kBanner + "\r\nabc", "BinHex: kein Trennzeichen gefunden"},
        BadCase{kBanner + "\r\n:ab", "BinHex: Datei zu kurz (keine Pruefsumme)"},
        BadCase{std::string(kExample).substr(0, std::string(kExample).size() - 2) + ":\r\n",
                "BinHex: Pruefsumme fehlt (kein Trennzeichen davor)"},
        BadCase{kBanner + "\r\n:!!%!!2BB6%696&2&7&1$!!F!97&D9R::X~N", "CRC-Pruefsumme stimmt nicht"},
        BadCase{kBanner + "\r\n:!!%!!2BB6%696&2&7&1$!!F!97&D9R::X~{", "Unbekanntes BinHex-Zeichen in der Pruefsumme"},
        BadCase{kBanner + "\r\n:::!!!", "BinHex: kein Daten-Fork in der Datei"}));

// The file encoder streams: runs across its buffer boundaries and any size
// give the same text as the whole-file form, and decode back.
TEST(BinHex, StreamedFileEncodingMatchesAndRoundTrips) {
  TVtTestTree t({"out/"});
  std::string data(3 * 1024 * 1024 + 17, '\0');
  for (size_t i = 0; i < data.size(); ++i)
    if ((i / 1000) % 3 == 0) data[i] = char(i * 7 + i / 5);         // data, then long runs of zeros
  // The whole-file encoding is the reference: an encoder that ended its run at the buffer edge
  // would produce different text.
  data[(1 << 20) - 1] = data[1 << 20] = data[(1 << 20) + 1] = 'r';  // a run across a buffer edge
  VtTestWriteFile(t.Path("big.bin"), data);
  std::string text, err;
  ASSERT_TRUE(VtBinHexEncode(t.Path("big.bin"), text, err)) << err;
  // The folder "enc" does not exist before this call; the encoder has to create it.
  ASSERT_TRUE(VtBinHexEncodeFile(t.Path("big.bin"), t.Path("enc/big.hqx"), err)) << err;
  // Comparing inside EXPECT_TRUE keeps megabytes of text out of the failure message.
  EXPECT_TRUE(VtTestReadFile(t.Path("enc/big.hqx")) == text);
  ASSERT_TRUE(VtBinHexDecode(t.Path("enc/big.hqx"), t.Path("out"), err)) << err;
  EXPECT_TRUE(VtTestReadFile(t.Path("out/big.bin")) == data);
}

TEST(BinHex, ControlBytesInErrorsAreShownAsCodes) {
  std::string out, err;
  EXPECT_FALSE(VtBinHexCharsToBytes(std::string("AB\x07", 3), false, out, err));
  // The message holds the four characters \x07 and not the byte itself.
  EXPECT_EQ(err, "Unbekanntes BinHex-Zeichen: \\x07");
}

namespace {
// Decodes in a child process and returns how much its peak memory grew
// over what the child started with, in KiB (-1 when the child did not end
// normally); AOk gets the decoder's answer. The start is measured too, since
// a child inherits its parent's pages (under AddressSanitizer also the
// freed memory it holds back).
long PeakKiBOfChild(bool ADecode, const std::string& ASource, const std::string& ADest, bool& AOk) {
  const pid_t child = fork();
  if (child == 0) {
    std::string err;
    // Without ADecode the child exits at once and yields the baseline. _exit skips exit handlers
    // and buffered output copied from the parent, which would otherwise run or print twice.
    _exit(!ADecode || VtBinHexDecode(ASource, ADest, err) ? 0 : 1);
  }
  int status = 0;
  struct rusage use {};
  // wait4 reports the usage of this one child, so an earlier child with a higher peak does not
  // distort the figure. On failure AOk keeps its old value.
  if (child < 0 || wait4(child, &status, 0, &use) != child || !WIFEXITED(status)) return -1;
  AOk = WEXITSTATUS(status) == 0;
  return use.ru_maxrss;
}

long PeakKiBOfDecode(const std::string& ASource, const std::string& ADest, bool& AOk) {
  bool idle = true;
  const long start = PeakKiBOfChild(false, ASource, ADest, idle);
  const long peak = PeakKiBOfChild(true, ASource, ADest, AOk);
  // The growth is raised to at least 1, so a decode that needed no extra memory stays distinct
  // from the failure value -1.
  return start < 0 || peak < 0 ? -1 : std::max(peak - start, 1L);
}

// Run-length codes expand up to 255-fold: the forks are streamed, never held.
// The seed that showed it (412 KB of text, 57 MB expanded) stays small, and
// so does an honest file of 40 MB, which still comes back whole.
TEST(BinHex, ExpansionIsStreamedNotHeld) {
  TVtTestTree t({"out/"});
  bool ok = true;
  const long seed = PeakKiBOfDecode(std::string(VT_SOURCE_DIR) + "/tests/fuzz/seeds/binhex/b1.hqx", t.Path("out"), ok);
  EXPECT_FALSE(ok);  // its checksum does not fit
  // A failed measurement gives -1, which would pass the upper limit below; this check catches it.
  EXPECT_GT(seed, 0);
  EXPECT_LT(seed, 32 * 1024) << "KiB at the peak";
  // 40 MiB is above the 32 MiB limit, so a decoder holding the expanded data would exceed it. At
  // 255 zeros per three-byte run code the text itself stays well under 1 MB.
  VtTestWriteFile(t.Path("zero.bin"), std::string(40 << 20, '\0'));
  std::string err;
  ASSERT_TRUE(VtBinHexEncodeFile(t.Path("zero.bin"), t.Path("zero.hqx"), err)) << err;
  const long honest = PeakKiBOfDecode(t.Path("zero.hqx"), t.Path("out"), ok);
  // The seed left ok false, so a child that could not be measured fails here even though -1 is
  // below the limit.
  EXPECT_TRUE(ok);
  EXPECT_LT(honest, 32 * 1024) << "KiB at the peak";
  EXPECT_TRUE(VtTestReadFile(t.Path("out/zero.bin")) == VtTestReadFile(t.Path("zero.bin")));
}
}  // namespace
