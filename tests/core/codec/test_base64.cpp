/*
 * Checks Base64 coding in memory and between files: line layout, strict decoding and error texts.
 * Fixed texts pin the format, a table lists what the decoder takes or refuses, and a loop sends
 * growing data through encoder and decoder. The file test compares with the system's base64 tool,
 * so an error shared by both of our directions would still be noticed. It needs a shell with
 * base64 and cmp.
 */
#include <gtest/gtest.h>

#include "vtbase64.h"
#include "vttesttree.h"

TEST(Base64, KnownTextsAndLineLayout) {
  EXPECT_EQ(VtBase64Encode(""), "");
  EXPECT_EQ(VtBase64Encode("abc"), "YWJj\r\n");
  EXPECT_EQ(VtBase64Encode("ab"), "YWI=\r\n");
  EXPECT_EQ(VtBase64Encode("a"), "YQ==\r\n");
  // 57 bytes are 19 groups of three and give 76 characters, a full line; with CR and LF that makes
  // 78. Byte 58 opens the next line, which therefore starts at offset 78.
  std::string e57 = VtBase64EncodeBytes(std::string(57, 'x'));
  EXPECT_EQ(e57.size(), 78u);
  EXPECT_EQ(e57.find("\r\n"), 76u);
  std::string e58 = VtBase64EncodeBytes(std::string(58, 'x'));
  EXPECT_EQ(e58.find("\r\n"), 76u);
  EXPECT_EQ(e58.substr(78), "eA==\r\n");
}

struct DecodeCase {
  const char* Text;
  bool Ok;
  // Compared only when Ok is true, and as a C string, so expected bytes cannot contain a zero.
  const char* Bytes;
};
// googletest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << (c.Ok ? "ok " : "bad ") << c.Text; }
class Base64Decode : public testing::TestWithParam<DecodeCase> {};
TEST_P(Base64Decode, AcceptsOrRefuses) {
  std::string out;
  EXPECT_EQ(VtBase64DecodeBytes(GetParam().Text, out), GetParam().Ok) << GetParam().Text;
  if (GetParam().Ok) {
    EXPECT_EQ(out, GetParam().Bytes);
  }
}
// Blanks, tabs and line breaks may stand anywhere, even before the padding. Refused are a lone
// character in the last group (it carries 6 bits, less than a byte), the "-" and "_" of the URL
// alphabet, and anything but whitespace after the padding.
INSTANTIATE_TEST_SUITE_P(Texts, Base64Decode,
                         testing::Values(DecodeCase{"QQ==", true, "A"}, DecodeCase{"Q===", false, ""},
                                         DecodeCase{"====", false, ""}, DecodeCase{" \r\n\t ", true, ""},
                                         DecodeCase{"", true, ""}, DecodeCase{"YW Jj\r\n", true, "abc"},
                                         DecodeCase{"Y\tW\nI\r=", true, "ab"}, DecodeCase{"YWJjZ", false, ""},
                                         DecodeCase{"YW-j", false, ""}, DecodeCase{"YW_j", false, ""},
                                         DecodeCase{"YQ==YWJj", false, ""}, DecodeCase{"YQ=j", false, ""},
                                         DecodeCase{"YWI=\r\n=", false, ""}));

TEST(Base64, EveryLengthRoundTrips) {
  std::string data;
  for (int n = 0; n < 400; ++n) {
    std::string text = VtBase64EncodeBytes(data), back;
    ASSERT_TRUE(VtBase64DecodeBytes(text, back)) << n;
    ASSERT_EQ(back, data) << n;
    std::string flat;
    for (char c : text)
      if (c != '\r' && c != '\n') flat += c;
    ASSERT_EQ(VtBase64Decode(flat), data) << n;
    // Appended after the checks, so data holds exactly n bytes in round n. Since 7 is odd, 256
    // rounds go through every byte value.
    data += char(n * 7 + 3);
  }
  // This form reports failure as an empty string, which looks the same as decoded empty input;
  // VtBase64DecodeBytes tells them apart.
  EXPECT_EQ(VtBase64Decode("!!"), "");
}

// GNU base64 is the oracle in both directions (-i: it does not take the CR of MIME line ends).
TEST(Base64, FilesAgreeWithGnuBase64) {
  TVtTestTree t({"in.bin#1000001", "bad.b64=QQ=-"});
  std::string err;
  ASSERT_TRUE(VtBase64EncodeFile(t.Path("in.bin"), t.Path("vt.b64"), err)) << err;
  // The pipeline returns the status of cmp, so 0 means the decoded bytes equal the source.
  EXPECT_EQ(VtTestShell("base64 -d -i " + VtTestQuote(t.Path("vt.b64")) + " | cmp - " + VtTestQuote(t.Path("in.bin"))),
            0);
  std::string gnu;
  VtTestShell("base64 -w 76 " + VtTestQuote(t.Path("in.bin")), &gnu);
  std::string crlf = VtTestReadFile(t.Path("vt.b64"));
  std::string lf;
  for (char c : crlf)
    if (c != '\r') lf += c;
  EXPECT_EQ(lf, gnu);

  // The tool ends lines with LF alone, so this also shows that the file decoder does not insist on
  // CR LF.
  VtTestWriteFile(t.Path("gnu.b64"), gnu);
  ASSERT_TRUE(VtBase64DecodeFile(t.Path("gnu.b64"), t.Path("back.bin"), err)) << err;
  EXPECT_EQ(VtTestReadFile(t.Path("back.bin")), VtTestReadFile(t.Path("in.bin")));

  EXPECT_FALSE(VtBase64DecodeFile(t.Path("bad.b64"), t.Path("never.bin"), err));
  EXPECT_EQ(err, "Base64-Fehler");
  // A failed decode must leave no partial target behind.
  EXPECT_FALSE(VtTestExists(t.Path("never.bin")));
  EXPECT_FALSE(VtBase64EncodeFile(t.Path("missing"), t.Path("x"), err));
  EXPECT_EQ(err, "Quelle nicht gefunden");
  // A decoder never writes onto its own source.
  EXPECT_FALSE(VtBase64DecodeFile(t.Path("gnu.b64"), t.Path("gnu.b64"), err));
  EXPECT_EQ(VtTestReadFile(t.Path("gnu.b64")), gnu);
}
