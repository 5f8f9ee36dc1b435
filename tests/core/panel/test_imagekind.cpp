/*
 * Checks two independent ways to tell a picture's format: by the first bytes of its content and by
 * the extension of its name. Tables cover the accepted forms and the near misses of both. The last
 * test has netpbm write real pictures and expects both ways to agree on each.
 */
#include <gtest/gtest.h>

#include <string>

#include "vtimagekind.h"
#include "vttesttree.h"

using K = TVtImageKind;

struct BytesCase {
  const char* Label;
  std::string Bytes;
  K Kind;
};

class ImageKindOf : public testing::TestWithParam<BytesCase> {};

TEST_P(ImageKindOf, ByFirstBytes) { EXPECT_EQ(VtImageKindOf(GetParam().Bytes), GetParam().Kind); }

// Binary samples pass their length because a plain literal would end at its first zero byte:
// "BM\x36\x00" would arrive as 3 bytes, not 4. Near misses matter as much as hits: three JPEG
// bytes are too few, "GIF9" is an incomplete signature, and "bm12" shows that letter case counts
// in content.
INSTANTIATE_TEST_SUITE_P(Table, ImageKindOf,
                         testing::Values(BytesCase{"png", std::string("\x89PNG\r\n\x1a\n", 8), K::ikPng},
                                         BytesCase{"jpeg", std::string("\xFF\xD8\xFF\xE0", 4), K::ikJpeg},
                                         BytesCase{"jpegThreeBytes", std::string("\xFF\xD8\xFF", 3), K::ikNone},
                                         BytesCase{"bmp", std::string("BM\x36\x00", 4), K::ikBmp},
                                         BytesCase{"gif87", "GIF87a", K::ikGif}, BytesCase{"gif9", "GIF9", K::ikNone},
                                         BytesCase{"empty", "", K::ikNone}, BytesCase{"text", "hello", K::ikNone},
                                         BytesCase{"bmLower", "bm12", K::ikNone},
                                         BytesCase{"nul", std::string(8, '\0'), K::ikNone}),
                         [](const auto& row) { return std::string(row.param.Label); });

TEST(ImageKind, ByNameAndName) {
  const struct {
    const char* Name;
    // Here letter case does not count, and the last extension decides, so "a.png.txt" is no
    // picture. A name that is nothing but ".png" has no extension.
    K Kind;
  } cases[] = {{"Photo.JPG", K::ikJpeg}, {"photo.jpeg", K::ikJpeg}, {"a.png", K::ikPng},  {"a.PnG", K::ikPng},
               {"x.bmp", K::ikBmp},      {"y.gif", K::ikGif},       {"png", K::ikNone},   {".png", K::ikNone},
               {"a.png.txt", K::ikNone}, {"a.tiff", K::ikNone},     {"a.jpe", K::ikNone}, {"", K::ikNone}};
  for (const auto& c : cases) EXPECT_EQ(VtImageExtOf(c.Name), c.Kind) << c.Name;
  EXPECT_EQ(VtImageKindName(K::ikPng), "PNG");
  EXPECT_EQ(VtImageKindName(K::ikJpeg), "JPEG");
  EXPECT_EQ(VtImageKindName(K::ikBmp), "BMP");
  EXPECT_EQ(VtImageKindName(K::ikGif), "GIF");
  EXPECT_EQ(VtImageKindName(K::ikNone), "");
  // The mask has to list the same extensions that VtImageExtOf accepts above. EXPECT_STREQ
  // compares the characters, where EXPECT_EQ would compare pointers.
  EXPECT_STREQ(VtImageMask, "*.png;*.jpg;*.jpeg;*.bmp;*.gif");
}

// Pictures written by an independent encoder (netpbm) are told by their bytes.
TEST(ImageKind, PicturesFromNetpbm) {
  // One tool stands for the whole package here; if another one fails, the ASSERT in the loop names
  // it.
  if (!VtTestHaveProgram("pnmtopng")) GTEST_SKIP() << "netpbm is not installed";
  TVtTestTree t;
  // Quoted once here, so the commands below insert it as it is; output paths are quoted where they
  // are used.
  const std::string src = VtTestQuote(t.Path("src.ppm"));
  // ASSERT, because each conversion below reads this 7 by 5 picture.
  ASSERT_EQ(VtTestShell("ppmmake rgb:20/40/80 7 5 > " + src), 0);
  const struct {
    const char* Tool;
    const char* Name;
    K Kind;
  } cases[] = {{"pnmtopng", "a.png", K::ikPng},
               {"pnmtojpeg", "a.jpg", K::ikJpeg},
               {"ppmtobmp", "a.bmp", K::ikBmp},
               {"pamtogif", "a.gif", K::ikGif}};
  for (const auto& c : cases) {
    ASSERT_EQ(VtTestShell(std::string(c.Tool) + " " + src + " > " + VtTestQuote(t.Path(c.Name)) + " 2>/dev/null"), 0)
        << c.Tool;
    EXPECT_EQ(VtImageKindOf(VtTestReadFile(t.Path(c.Name))), c.Kind) << c.Tool;
    EXPECT_EQ(VtImageExtOf(c.Name), c.Kind) << c.Name;
  }
}
