// Built-in icons: icon words, colour texts, and the XPM reader on the ten
// icons and on malformed texts (counts the text cannot hold, short rows,
// colour lines that do not fit).
#include <gtest/gtest.h>

#include "vticons.h"

// Case and surrounding blanks do not matter, but the whole word must match: "copy2" and "edit.png"
// find nothing. Several words may share an icon, as "RenMov" and "rename" do.
TEST(Icons, NamesPickTheirIcon) {
  const struct {
    const char* Name;
    TVtIconKind Kind;
  } cases[] = {
      {"view", TVtIconKind::ikView},      {"  Copy ", TVtIconKind::ikCopy},  {"COPY", TVtIconKind::ikCopy},
      {"copy2", TVtIconKind::ikNone},     {"RenMov", TVtIconKind::ikMove},   {"rename", TVtIconKind::ikMove},
      {"newdir", TVtIconKind::ikMkDir},   {"makedir", TVtIconKind::ikMkDir}, {"del", TVtIconKind::ikDelete},
      {"refresh", TVtIconKind::ikReload}, {"reread", TVtIconKind::ikReload}, {"dirtree", TVtIconKind::ikTree},
      {"find", TVtIconKind::ikSearch},    {"Quit", TVtIconKind::ikExit},     {"", TVtIconKind::ikNone},
      {"edit.png", TVtIconKind::ikNone},
  };
  for (const auto& c : cases) EXPECT_EQ(VtIconKindFromName(c.Name), c.Kind) << c.Name;
  EXPECT_EQ(VtIconXpm("nothing"), "");
  EXPECT_EQ(VtIconXpmByKind(TVtIconKind::ikNone), "");
}

TEST(Icons, RowsToXpmQuotesEachRow) {
  const char* const rows[] = {"1 1 1 1", ". c None", "."};
  EXPECT_EQ(RowsToXpm(rows), "/* XPM */\nstatic char *icon[] = {\n\"1 1 1 1\",\n\". c None\",\n\".\"\n};\n");
}

// Red sits in the lowest byte, so "#3465A4" (red 34, green 65, blue A4) becomes 0xA46534. Digits
// after the sixth are ignored, an unreadable pair counts as 0, and a text that is too short or an
// unknown name gives 0, the same value as black.
TEST(Icons, ColourTexts) {
  const struct {
    const char* Text;
    int32_t Value;
  } cases[] = {
      {"#3465A4", 0xA46534}, {"#3465a4", 0xA46534}, {"#3465A4FF", 0xA46534},
      {"#zz65A4", 0xA46500}, {"#12345", 0},         {"Blue", 0xFF0000},
      {"RED", 0x0000FF},     {"green", 0x008000},   {"white", 0xFFFFFF},
      {"black", 0},          {"Navy", 0},           {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(VtParseXpmColor(c.Text), c.Value) << c.Text;
}

namespace {

// Packs a pixel as 0xRRGGBBAA, the reverse of the byte order VtParseXpmColor uses. Rows follow
// each other without padding, four bytes a pixel: (6, 7) in a 16 wide image starts at byte (7 * 16
// + 6) * 4 = 472. Nothing checks the range, so x and y must lie inside the image.
uint32_t PixelAt(const TVtRgbaImage& img, int x, int y) {
  const uint8_t* p = &img.Pixels[(size_t(y) * size_t(img.Width) + size_t(x)) * 4];
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

TEST(Icons, EveryBuiltInIconReadsBackWithTransparentDots) {
  // The order must match the TVtIconKind values 1 to 10, since the loop casts k to a kind and
  // compares it with all[k - 1].
  const TVtXpmRows all[] = {VtXpmView,   VtXpmEdit,   VtXpmCopy, VtXpmMove,   VtXpmMkDir,
                            VtXpmDelete, VtXpmReload, VtXpmTree, VtXpmSearch, VtXpmExit};
  for (int k = 1; k <= 10; ++k) {
    const TVtXpmRows rows = all[k - 1];
    EXPECT_EQ(VtIconXpmByKind(TVtIconKind(k)), RowsToXpm(rows));
    const std::optional<TVtRgbaImage> img = VtXpmToBitmap(RowsToXpm(rows));
    ASSERT_TRUE(img) << k;
    ASSERT_EQ(img->Width, 16);
    ASSERT_EQ(img->Height, 16);
    const std::string header = rows[0];
    // Six characters skip "16 16 ", and stoi stops at the blank after the colour count. The
    // comparison below then confirms the size and one character per pixel.
    const int colours = std::stoi(header.substr(6));
    EXPECT_EQ(header, "16 16 " + std::to_string(colours) + " 1");
    EXPECT_GE(colours - 1, 1);
    EXPECT_LE(colours - 1, 3);
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // Pixel rows follow the header and the colour lines: with three colours, y = 0 is rows[4].
        const bool dot = rows[size_t(1 + colours + y)][x] == '.';
        const uint32_t px = PixelAt(*img, x, y);
        // Transparent pixels must be zero in all four bytes, not just in alpha; drawn ones need
        // full alpha.
        if (dot) EXPECT_EQ(px, 0u) << k << " at " << x << "," << y;
        else EXPECT_EQ(px & 0xFF, 0xFFu) << k << " at " << x << "," << y;
        opaque += !dot;
      }
    // Keeps an almost blank icon from passing, as the checks on single pixels would accept one
    // made only of dots.
    EXPECT_GT(opaque, 16) << k;
  }
  // The copy icon's front sheet is white, its outline black.
  const std::optional<TVtRgbaImage> copy = VtXpmToBitmap(VtIconXpm("copy"));
  ASSERT_TRUE(copy);
  EXPECT_EQ(PixelAt(*copy, 6, 7), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(*copy, 4, 7), 0x000000FFu);
}

// Name becomes part of the test name, so it has to be unique and made of letters and digits only.
struct XpmCase {
  const char* Name;
  std::string Text;
  bool Read;
};

class XpmReader : public ::testing::TestWithParam<XpmCase> {};

TEST_P(XpmReader, ReadsOrRefuses) {
  const XpmCase& c = GetParam();
  EXPECT_EQ(VtXpmToBitmap(c.Text).has_value(), c.Read);
}

// The header gives width, height, colour count and characters per pixel. Lines that do not fit are
// skipped rather than fatal if enough good ones follow: in ShortRowSkipped "a" is too short for
// width 2, and "aa" then supplies the row. The huge counts must be refused without allocating for
// them or overflowing: 2147483647 is the largest 32-bit int, so multiplying width by key length
// exceeds that type.
INSTANTIATE_TEST_SUITE_P(
    Texts, XpmReader,
    ::testing::Values(XpmCase{"Empty", "  \n\t\n", false},
                      XpmCase{"Minimal", "\"2 1 1 1\"\n\"x c #FF0000\"\n\"xx\"", true},
                      XpmCase{"ThreeColoursTwoListed", "\"2 1 3 1\"\n\"a c red\"\n\"b c blue\"\n\"ab\"\n\"ab\"", false},
                      XpmCase{"ZeroHeight", "\"2 0 1 1\"\n\"a c red\"\n\"aa\"", false},
                      XpmCase{"NoHeader", "\"a c red\"\n\"aa\"", false},
                      XpmCase{"TooFewRows", "\"2 2 1 1\"\n\"a c red\"\n\"aa\"", false},
                      XpmCase{"ShortRowSkipped", "\"2 1 1 1\"\n\"a c red\"\n\"a\"\n\"aa\"", true},
                      XpmCase{"MInsteadOfCNotCounted", "\"1 1 1 1\"\n\"a m red\"\n\"a c red\"\n\"a\"", true},
                      XpmCase{"WrongKeyLengthNotCounted", "\"1 1 1 2\"\n\"a\"\n\"ab c red\"\n\"ab\"", true},
                      XpmCase{"NonNumberHeaderIgnored", "\"x 1 1 1\"\n\"1 1 1 1\"\n\"a c red\"\n\"a\"", true},
                      XpmCase{"HugeColourCount", "\"1 1 2000000000 1\"\n\"a c red\"\n\"a\"", false},
                      XpmCase{"HugeWidth", "\"2147483647 1 1 2147483647\"\n\"a c red\"\n\"a\"", false},
                      XpmCase{"HugeHeight", "\"1 2147483647 1 1\"\n\"a c red\"\n\"a\"", false},
                      XpmCase{"NumberTooBigForInt", "\"1 1 99999999999 1\"\n\"a c red\"\n\"a\"", false}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(Icons, ReaderDrawsKeysOfSeveralCharacters) {
  // Unknown keys and "None" are transparent; the first colour of a key wins.
  const std::string xpm =
      "/* XPM */\n  \"4 1 3 2\",\n\"ab c #0000FF\",\n\"ab c #00FF00\",\n\"  c NONE\",\n\"ab  zzab\",\n";
  // With two characters per pixel, "ab  zzab" splits into "ab", two blanks, "zz" and "ab". Two
  // blanks are a valid key here, so blanks inside the quotes must survive reading. "ab" stays blue
  // although a later line makes it green.
  std::optional<TVtRgbaImage> img = VtXpmToBitmap(xpm);
  ASSERT_TRUE(img);
  ASSERT_EQ(img->Width, 4);
  EXPECT_EQ(PixelAt(*img, 0, 0), 0x0000FFFFu);
  EXPECT_EQ(PixelAt(*img, 1, 0), 0u);
  EXPECT_EQ(PixelAt(*img, 2, 0), 0u);
  EXPECT_EQ(PixelAt(*img, 3, 0), 0x0000FFFFu);
}
