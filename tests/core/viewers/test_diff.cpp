/*
 * Checks the line diff, the line splitter and the binary row diff against fixed tables and against
 * references computed another way. Show turns the entries into one string, so a table row or the
 * output of Reference can be compared with it directly. Reference fills the full table of common
 * subsequence lengths, which is only practical for small inputs. Larger inputs are judged by
 * ExpectRebuilds, which replays the entries into both texts, and in one test by the length that
 * GNU diff finds. The binary tests fix the exact text of a hex row and let od confirm the bytes.
 */
#include <gtest/gtest.h>

#include <random>

#include "vtbindiff.h"
#include "vtdiff.h"
#include "vtstrings.h"
#include "vttesttree.h"

using namespace vtdiff;

namespace {
using V = std::vector<std::string>;

// Entries as a compact text: "=1,1" equal, "-2" delete, "+3" insert, "~2,3" change.
std::string Show(const TVtDiffEntryArray& es) {
  std::string s;
  for (const auto& e : es) {
    if (!s.empty()) s += ' ';
    switch (e.Kind) {
      case dkEqual: s += VtFormat("=%d,%d", e.LeftLine, e.RightLine); break;
      case dkDelete: s += VtFormat("-%d", e.LeftLine); break;
      case dkInsert: s += VtFormat("+%d", e.RightLine); break;
      case dkChange: s += VtFormat("~%d,%d", e.LeftLine, e.RightLine); break;
    }
  }
  return s;
}

// The walk as written down, with the whole table: the reference for inputs
// inside the exact bound.
std::string Reference(const V& a, const V& b) {
  // L[i][j] is the length of the longest common subsequence of the first i lines of a and the
  // first j lines of b. Row 0 and column 0 stay 0, so the loops can start at 1 without a special
  // case for an empty side.
  const size_t n = a.size(), m = b.size();
  std::vector<std::vector<int>> L(n + 1, std::vector<int>(m + 1, 0));
  for (size_t i = 1; i <= n; ++i)
    for (size_t j = 1; j <= m; ++j)
      L[i][j] = a[i - 1] == b[j - 1] ? L[i - 1][j - 1] + 1 : std::max(L[i - 1][j], L[i][j - 1]);
  std::vector<std::string> ops;  // reversed
  size_t i = n, j = m;
  while (i > 0 || j > 0) {
    if (i > 0 && j > 0 && a[i - 1] == b[j - 1]) ops.push_back(VtFormat("=%zu,%zu", i--, j--));
    else if (j > 0 && (i == 0 || L[i][j - 1] >= L[i - 1][j])) ops.push_back(VtFormat("+%zu", j--));
    else ops.push_back(VtFormat("-%zu", i--));
  }
  std::reverse(ops.begin(), ops.end());
  std::string s;
  // Only a deletion directly followed by an insertion becomes a change, and the extra step of k
  // skips the insertion used up. Two replaced lines walk as "-2 -3 +2 +3" and therefore read "-2
  // ~3,2 +3", not as two changes.
  for (size_t k = 0; k < ops.size(); ++k) {
    if (!s.empty()) s += ' ';
    if (ops[k][0] == '-' && k + 1 < ops.size() && ops[k + 1][0] == '+') {
      s += "~" + ops[k].substr(1) + "," + ops[k + 1].substr(1);
      ++k;
    } else {
      s += ops[k];
    }
  }
  return s;
}

// Both texts come back from the entries, line for line.
void ExpectRebuilds(const TVtDiffEntryArray& es, const V& a, const V& b) {
  // A change is neither an insertion nor a deletion, so it passes through both branches and adds a
  // line to each side. Line numbers count from 1 without gaps, which is why each must be one more
  // than the lines gathered so far. A failed ASSERT leaves this helper only; the calling test goes
  // on.
  V l, r;
  for (const auto& e : es) {
    if (e.Kind != dkInsert) {
      ASSERT_EQ(e.LeftLine, int32_t(l.size()) + 1);
      l.push_back(e.LeftText);
    }
    if (e.Kind != dkDelete) {
      ASSERT_EQ(e.RightLine, int32_t(r.size()) + 1);
      r.push_back(e.RightText);
    }
    if (e.Kind == dkEqual) {
      ASSERT_EQ(e.LeftText, e.RightText);
    }
  }
  EXPECT_TRUE(l == a);
  EXPECT_TRUE(r == b);
}

struct DiffCase {
  const char* Name;
  V Left, Right;
  const char* Entries;
};
class DiffLines : public testing::TestWithParam<DiffCase> {};
TEST_P(DiffLines, Entries) {
  TVtDiffEntryArray es;
  // Starts as true so that the test notices if VtDiffLines leaves the flag unwritten on an exact
  // run.
  bool approx = true;
  EXPECT_TRUE(VtDiffLines(GetParam().Left, GetParam().Right, es, &approx));
  EXPECT_FALSE(approx);
  EXPECT_EQ(Show(es), GetParam().Entries);
  ExpectRebuilds(es, GetParam().Left, GetParam().Right);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, DiffLines,
    testing::Values(DiffCase{"identical", {"a", "b"}, {"a", "b"}, "=1,1 =2,2"},
                    DiffCase{"oneChange", {"a", "X", "b"}, {"a", "Y", "b"}, "=1,1 ~2,2 =3,3"},
                    DiffCase{"twoByTwo", {"a", "X1", "X2", "b"}, {"a", "Y1", "Y2", "b"}, "=1,1 -2 ~3,2 +3 =4,4"},
                    DiffCase{"rightEmpty", {"a", "b", "c"}, {}, "-1 -2 -3"}, DiffCase{"leftEmpty", {}, {"a"}, "+1"},
                    DiffCase{"bothEmpty", {}, {}, ""}, DiffCase{"caseCounts", {"Abc"}, {"abc"}, "~1,1"},
                    // The first of two equal lines is the one deleted: no prefix shortcut.
                    DiffCase{"repeatedLine", {"a", "a"}, {"a"}, "-1 =2,1"},
                    DiffCase{"insertInside", {"a", "c"}, {"a", "b", "c"}, "=1,1 +2 =2,3"}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(DiffLines, RandomInputsMatchTheWalk) {
  // The fixed seed gives the same 300 pairs on each run, so a reported round can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    // Lengths run from 0 to 29, so empty sides can occur. With just 2 to 6 different letters many
    // lines repeat, which produces the ties where the order of deletions and insertions matters.
    V a(rng() % 30), b(rng() % 30);
    const int vocab = 2 + int(rng() % 5);
    for (auto& s : a) s = std::string(1, char('a' + rng() % vocab));
    for (auto& s : b) s = std::string(1, char('a' + rng() % vocab));
    TVtDiffEntryArray es;
    VtDiffLines(a, b, es);
    ASSERT_EQ(Show(es), Reference(a, b)) << "round " << round;
  }
}

// GNU diff --minimal gives the length of the longest common subsequence: the
// left lines minus its "<" lines. Beyond the exact bound the search must
// still find that length on scattered edits, and rebuild both texts.
TEST(DiffLines, BeyondTheBoundStaysMinimalOnScatteredEdits) {
  std::mt19937 rng(11);
  V a, b;
  // The running number makes each line of a unique, so a line can only match its own copy in b.
  for (int i = 0; i < 20000; ++i) a.push_back("line " + std::to_string(i) + " " + std::to_string(rng() % 1000));
  b = a;
  // Of the 60 edits 20 replace, 20 erase and 20 insert, so b ends with 20000 lines again.
  for (int k = 0; k < 60; ++k) {
    const size_t at = rng() % b.size();
    switch (k % 3) {
      case 0: b[at] = "changed " + std::to_string(k); break;
      case 1: b.erase(b.begin() + std::ptrdiff_t(at)); break;
      default: b.insert(b.begin() + std::ptrdiff_t(at), "new " + std::to_string(k)); break;
    }
  }
  // Guards the premise of the test: 20000 times 20000 cells must exceed the bound, or the exact
  // method would run and the search would not be tested.
  ASSERT_GT(int64_t(a.size()) * int64_t(b.size()), VtDiffExactCells);
  TVtDiffEntryArray es;
  bool approx = false;
  VtDiffLines(a, b, es, &approx);
  EXPECT_TRUE(approx);
  ExpectRebuilds(es, a, b);
  // Changes are not counted, because diff prints the left line of a change with "<" as well. Both
  // sides of the final comparison thus mean lines common to both texts.
  int common = 0;
  for (const auto& e : es) common += e.Kind == dkEqual;
  TVtTestTree t;
  std::string ta, tb, out;
  for (const auto& s : a) ta += s + "\n";
  for (const auto& s : b) tb += s + "\n";
  VtTestWriteFile(t.Path("a"), ta);
  VtTestWriteFile(t.Path("b"), tb);
  VtTestShell("diff --minimal " + VtTestQuote(t.Path("a")) + " " + VtTestQuote(t.Path("b")) + " | grep -c '^<'", &out);
  EXPECT_EQ(common, int(a.size()) - std::stoi(out));
}

// Few distinct lines make the shortest script expensive; the cut-off keeps it
// bounded, and the entries still rebuild both texts.
TEST(DiffLines, WorstCasesEndAndRebuild) {
  std::mt19937 rng(3);
  // a and b draw from 50 words and match nearly everywhere, while c shares no line with a. That
  // covers both extremes, too many matches and none at all.
  V a(30000), b(30000), c(30000);
  for (auto& s : a) s = "w" + std::to_string(rng() % 50);
  for (auto& s : b) s = "w" + std::to_string(rng() % 50);
  for (size_t i = 0; i < c.size(); ++i) c[i] = "other " + std::to_string(i);
  TVtDiffEntryArray es;
  VtDiffLines(a, b, es);
  ExpectRebuilds(es, a, b);
  VtDiffLines(a, c, es);
  ExpectRebuilds(es, a, c);
  // 30000 deletions are followed by 30000 insertions, and one pair merges into a change, leaving
  // 59999 entries.
  EXPECT_EQ(es.size(), a.size() + c.size() - 1);  // only the last deletion meets an insertion
}

struct SplitCase {
  const char* Name;
  std::string Text;
  V Lines;
};
class SplitLines : public testing::TestWithParam<SplitCase> {};
TEST_P(SplitLines, Ends) {
  // The old element must be gone afterwards, which shows that VtSplitLines replaces the contents
  // of the vector instead of appending.
  V lines{"stale"};
  VtSplitLines(GetParam().Text, lines);
  EXPECT_EQ(lines, GetParam().Lines);
}
// A final line end does not open another line, and CR LF counts as one end. The blank line case
// therefore reads as LF, CR LF, CR and gives three empty lines.
INSTANTIATE_TEST_SUITE_P(Cases, SplitLines,
                         testing::Values(SplitCase{"empty", "", {}}, SplitCase{"lf", "a\nb\n", {"a", "b"}},
                                         SplitCase{"noFinalEnd", "a\nb", {"a", "b"}},
                                         SplitCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
                                         SplitCase{"loneCr", "a\rb", {"a", "b"}},
                                         SplitCase{"blankLines", "\n\r\n\r", {"", "", ""}}),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(BinDiff, HexRowShape) {
  EXPECT_EQ(BinHexRow("", 0x10), "00000010    ");
  // The explicit length keeps the zero byte in the string; a plain literal would stop there. Bytes
  // outside printable ASCII appear as dots.
  EXPECT_EQ(BinHexRow(std::string("A\0\xff~", 4), 0), "00000000  41 00 FF 7E  A..~");
  EXPECT_EQ(BinHexRow("x", 0x123456789ULL), "123456789  78  x");
}

// od is the cross-check for the bytes of every row.
TEST(BinDiff, RowsAgreeWithOd) {
  std::string data;
  // Since 7 and 256 share no factor, the first 256 steps produce each byte value once.
  for (int i = 0; i < 300; ++i) data += char(i * 7);
  TVtTestTree t;
  VtTestWriteFile(t.Path("f"), data);
  std::string od;
  VtTestShell("od -A x -t x1 -v -w16 " + VtTestQuote(t.Path("f")) + " | tr a-f A-F", &od);
  V rows, other, flags;
  EXPECT_EQ(VtBinDiffRows(data, data, 16, 0, rows, other, flags), 0);
  V odLines = VtSplit(od, '\n');
  // 300 bytes make 18 full rows and one of 12 bytes. od adds a last line with just the end offset,
  // which the loop over rows does not reach.
  ASSERT_EQ(rows.size(), 19u);
  for (size_t i = 0; i < rows.size(); ++i) {
    // od: "0000A0 12 34 ..." ; ours: "000000A0  12 34 ...  chars"
    const std::string& o = odLines[i];
    const std::string bytes = o.substr(o.find(' ') + 1);
    EXPECT_EQ(rows[i].substr(10, bytes.size()), bytes) << i;
  }
}

TEST(BinDiff, RowsFlagsAndWidths) {
  const std::string l20 = "0123456789abcdefXYZW", r16 = l20.substr(0, 16);
  V lr, rr, fl;
  // The last 4 bytes exist on the left only, so that row counts as different. The right side still
  // gets a row with an offset and no bytes, which keeps both lists equally long.
  EXPECT_EQ(VtBinDiffRows(l20, r16, 16, 0, lr, rr, fl), 1);
  EXPECT_EQ(fl, (V{"0", "1"}));
  EXPECT_EQ(lr[1], "00000010  58 59 5A 57  XYZW");
  EXPECT_EQ(rr[1], "00000010    ");
  EXPECT_EQ(VtBinDiffRows(l20, r16, 12, 0, lr, rr, fl), 1);  // 12 is no choice: 16
  EXPECT_EQ(lr.size(), 2u);
  // At width 8 the left side needs rows of 8, 8 and 4 bytes. The first two match the right side
  // and the third has no counterpart.
  EXPECT_EQ(VtBinDiffRows(l20, r16, 8, 0, lr, rr, fl), 1);
  EXPECT_EQ(fl, (V{"0", "0", "1"}));
  EXPECT_EQ(VtBinDiffRows(l20, r16, 8, 16, lr, rr, fl), 0);  // both cut to 16 bytes
  EXPECT_EQ(fl, (V{"0", "0"}));
  // The vectors still hold rows from the call before, so this also shows that empty input clears
  // them.
  EXPECT_EQ(VtBinDiffRows("", "", 16, 0, lr, rr, fl), 0);
  EXPECT_TRUE(lr.empty() && rr.empty() && fl.empty());
}

TEST(BinDiff, BinarySniffLooksAtTheHeadOnly) {
  EXPECT_TRUE(VtBinIsBinary(std::string("ab\0c", 4)));
  EXPECT_FALSE(VtBinIsBinary("plain text\n"));
  // The zero byte sits at offset 4096, just behind the part that is examined, so the buffer passes
  // as text.
  EXPECT_FALSE(VtBinIsBinary(std::string(4096, 'a') + std::string(1, '\0')));
}

}  // namespace
