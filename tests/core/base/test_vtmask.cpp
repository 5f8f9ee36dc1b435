/*
 * Checks how names match star masks, how mask lists are split and quoted, and how extensions,
 * paths and typed filter text are interpreted. The rules for a single mask run from a table in
 * which each row becomes its own test. Lists, paths and the filter are checked by direct calls
 * with literal results. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "vtfilter.h"
#include "vtmask.h"
#include "vtpath.h"

struct MaskCase {
  const char* Name;
  const char* Mask;
  bool Single;  // VtMatchSingle
};

class MatchSingle : public testing::TestWithParam<MaskCase> {};

TEST_P(MatchSingle, FollowsTheStarRules) {
  const auto& c = GetParam();
  EXPECT_EQ(VtMatchSingle(c.Name, c.Mask), c.Single) << c.Name << " ~ " << c.Mask;
}

// "*.*" needs a real dot, so "abc" fails it. Letter case is ignored for ASCII only. In "a**" the
// first star has more mask behind it and needs a character: "ab" supplies the b, "a" has nothing
// left.
INSTANTIATE_TEST_SUITE_P(
    Table, MatchSingle,
    testing::Values(
        MaskCase{"abc", "*", true}, MaskCase{"abc", "a*", true}, MaskCase{"abc", "???", true},
        MaskCase{"abc", "ABC", true}, MaskCase{"abc", "*.*", false}, MaskCase{"abc", "ab", false},
        MaskCase{"abc", "abcd", false}, MaskCase{"", "", true}, MaskCase{"", "*", true},
        MaskCase{"", "**", false},  // a star followed by more mask needs a character left
        MaskCase{"a", "a**", false}, MaskCase{"ab", "a**", true}, MaskCase{"ab", "*b", true}, MaskCase{"b", "*b", true},
        MaskCase{"xb", "*b", true}, MaskCase{"Photo.JPG", "*.jpg", true}, MaskCase{"a.b.c", "*.c", true},
        MaskCase{"\xc3\x84x", "\xc3\xa4x", false},  // bytes above 127 compare exactly
        MaskCase{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac", "*a*a*a*a*a*a*a*a*b", false},
        MaskCase{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*b", true}));

// The missing "b" shows only at the end of the name, so a matcher that retried every star at every
// position would practically not finish. No time is measured; a slow matcher shows up as a hanging
// test.
TEST(Mask, HugeNameWithPathologicalMaskStaysLinear) {
  std::string name(200000, 'a');
  EXPECT_FALSE(VtMatchSingle(name, "*a*a*a*a*a*a*a*a*a*a*a*a*b"));
}

TEST(Mask, AlternativesAndGroups) {
  EXPECT_TRUE(VtMatchAnyMask("x.txt", "*.pas;*.txt"));
  EXPECT_TRUE(VtMatchAnyMask("x.txt", "*.pas|*.txt"));
  // "*.pas" alone refuses this name, so the match comes from the empty alternative after the
  // semicolon.
  EXPECT_TRUE(VtMatchAnyMask("x.txt", "*.pas;"));
  EXPECT_TRUE(VtMatchAnyMask("x.txt", ""));
  EXPECT_FALSE(VtMatchAnyMask("x.txt", "*.pas"));
  EXPECT_TRUE(VtMatchMask("x.txt", " *.pas | *.TXT "));
  EXPECT_TRUE(VtMatchMask("a|b", "\"a|b\""));  // quoted "|" is literal
  EXPECT_FALSE(VtMatchMask("a", "\"a|b\""));
  EXPECT_TRUE(VtMatchMask("q\"x", "\"q\"\"x\""));  // doubled quote inside quotes
  EXPECT_TRUE(VtMatchMask("zzz", "*.c||"));        // empty alternative matches all
}

TEST(Mask, ExtensionAndBase) {
  EXPECT_EQ(VtExtOf("README"), "");
  // A leading dot starts no extension, so a dot file keeps its whole name as base.
  EXPECT_EQ(VtExtOf(".bashrc"), "");
  EXPECT_EQ(VtExtOf("Photo.JPG"), "jpg");
  EXPECT_EQ(VtExtOf("a.b.c"), "c");
  EXPECT_EQ(VtExtOf("name."), "");
  EXPECT_EQ(VtBaseOf("archive.tar.gz"), "archive.tar");
  EXPECT_EQ(VtBaseOf(".profile"), ".profile");
}

TEST(Paths, NormaliseJoinCompare) {
  EXPECT_EQ(VtNormalizePath(""), "/");
  EXPECT_EQ(VtNormalizePath("/home/"), "/home");
  EXPECT_EQ(VtNormalizePath("/"), "/");
  EXPECT_EQ(VtNormalizePath("/a//"), "/a");
  // For comparison the root becomes an empty string, while VtNormalizePath keeps it as "/".
  EXPECT_EQ(VtNormalizeForCompare("/"), "");
  EXPECT_EQ(VtJoinPath("", "x"), "x");
  EXPECT_EQ(VtJoinPath("/", "x"), "/x");
  EXPECT_EQ(VtJoinPath("/a", "x"), "/a/x");
  EXPECT_TRUE(VtIsSamePath("/home/", "/home"));
  EXPECT_FALSE(VtIsSamePath("/Home", "/home"));
  EXPECT_TRUE(VtPathIsInside("/", "/etc"));
  EXPECT_FALSE(VtPathIsInside("/etc", "/etc"));
  // Inside means strictly below, with the prefix ending at a separator: "/ab" merely begins with
  // the same letters as "/a".
  EXPECT_FALSE(VtPathIsInside("/a", "/ab"));
  EXPECT_TRUE(VtPathIsInside("/a/", "/a/b"));
  EXPECT_EQ(VtLastPathPart("/usr/lib/"), "lib");
  EXPECT_EQ(VtLastPathPart("/"), "/");
}

TEST(LiveFilter, SubstringOrMaskList) {
  // Plain text is wrapped in stars to search for a substring; text that already holds masks passes
  // unchanged, and blanks alone give no mask.
  EXPECT_EQ(VtLiveFilterMask("pas"), "*pas*");
  EXPECT_EQ(VtLiveFilterMask("*.pas;*.md"), "*.pas;*.md");
  EXPECT_EQ(VtLiveFilterMask("   "), "");
  EXPECT_TRUE(VtLiveFilterMatches("unit1.PAS", "pas"));
  EXPECT_FALSE(VtLiveFilterMatches("readme", "pas"));
}
