/*
 * Covers the two directions between raw file names and editable text. VtDisplayText turns a name
 * of arbitrary bytes into valid UTF-8 by putting a replacement mark where a byte is bad.
 * VtAnswerBytes takes the original name and the text the user edited, and puts the original bytes
 * back where a mark was left alone. Both are checked with tables whose labels become the test
 * names.
 */
#include <gtest/gtest.h>

#include <string>

#include "vtnamebytes.h"

namespace {

const std::string kBad = "\xEF\xBF\xBD";  // what a byte that is not UTF-8 shows as

struct TShowCase {
  const char* Label;
  std::string Bytes, Shown;
};

class DisplayText : public testing::TestWithParam<TShowCase> {};

TEST_P(DisplayText, ShowsValidTextAndReplacesEveryBadByte) {
  EXPECT_EQ(VtDisplayText(GetParam().Bytes), GetParam().Shown);
}

// The marks count bytes, not characters: a three-byte sequence cut after two bytes gives two
// marks, an encoded surrogate three, and a value above U+10FFFF four. The utf8 literals are split
// because a hex escape would swallow the following "e" as another digit.
INSTANTIATE_TEST_SUITE_P(Names, DisplayText,
                         testing::Values(TShowCase{"ascii", "plain.txt", "plain.txt"},
                                         TShowCase{"utf8",
                                                   "Gr\xC3\xB6\xC3\x9F"
                                                   "e \xE2\x80\x94 \xF0\x9F\x98\x80",
                                                   "Gr\xC3\xB6\xC3\x9F"
                                                   "e \xE2\x80\x94 \xF0\x9F\x98\x80"},
                                         TShowCase{"latin1", "M\xFCller", "M" + kBad + "ller"},
                                         TShowCase{"invalid", "dir_\xFF\xFE_bad", "dir_" + kBad + kBad + "_bad"},
                                         TShowCase{"truncated", "a\xE2\x80", "a" + kBad + kBad},
                                         TShowCase{"overlong", "\xC0\xAF", kBad + kBad},
                                         TShowCase{"surrogate", "\xED\xA0\x80", kBad + kBad + kBad},
                                         TShowCase{"above_max", "\xF4\x90\x80\x80", kBad + kBad + kBad + kBad}),
                         [](const auto& row) { return std::string(row.param.Label); });

struct TAnswerCase {
  const char* Label;
  std::string Original;
  std::string Answer;  // typed over the shown proposal
  std::string Bytes;   // what the core must receive
};

class AnswerBytes : public testing::TestWithParam<TAnswerCase> {};

TEST_P(AnswerBytes, KeepsTheOriginalBytesOfWhatWasNotEdited) {
  EXPECT_EQ(VtAnswerBytes(GetParam().Original, GetParam().Answer), GetParam().Bytes);
}

// In "middle_edited" the first mark turns back into E4 and the last into F6, while "yy" is taken
// as typed. Paths need this part by part: in "other_part_edited" both the folder "a" and the final
// "x" change, so a common start and end of the whole path would never reach the mark between them.
// "retyped_all" has no mark left, so nothing is restored.
INSTANTIATE_TEST_SUITE_P(
    Names, AnswerBytes,
    testing::Values(
        TAnswerCase{"unchanged_invalid", "dir_\xFF\xFE_bad", "dir_" + kBad + kBad + "_bad", "dir_\xFF\xFE_bad"},
        TAnswerCase{"unchanged_latin1", "M\xFCller", "M" + kBad + "ller", "M\xFCller"},
        TAnswerCase{"appended", "M\xFCller", "M" + kBad + "ller.bak", "M\xFCller.bak"},
        TAnswerCase{"prefixed",
                    "\xFF"
                    "a",
                    "x" + kBad + "a",
                    "x\xFF"
                    "a"},
        TAnswerCase{"middle_edited", "\xE4x\xF6", kBad + "yy" + kBad, "\xE4yy\xF6"},
        TAnswerCase{"retyped_all", "\xFF", "neu", "neu"},
        TAnswerCase{"valid_text_as_typed", "alt", "neu \xC3\xA4", "neu \xC3\xA4"},
        TAnswerCase{"other_part_edited", "/m\xFC/a/\xE4x", "/m" + kBad + "/b/" + kBad + "y", "/m\xFC/b/\xE4y"},
        TAnswerCase{"two_parts_edited", "/x\xFF/\xFEy", "/X" + kBad + "/" + kBad + "Y", "/X\xFF/\xFEY"},
        TAnswerCase{"drive_form", "D:\\M\xFC\\sub", "D:\\M" + kBad + "\\neu", "D:\\M\xFC\\neu"},
        TAnswerCase{"part_appended", "/data/\xFF", "/data/" + kBad + "/new", "/data/\xFF/new"},
        TAnswerCase{"part_removed", "/a/\xFF/b", "/a/" + kBad, "/a/\xFF"}, TAnswerCase{"empty", "\xFF", "", ""}),
    [](const auto& row) { return std::string(row.param.Label); });

}  // namespace
