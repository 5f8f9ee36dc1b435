// Line differences of two texts for the file compare window.
//
// Up to VtDiffExactCells table cells the entries are those of the longest
// common subsequence walked back from the end (equal lines first, on a tie
// the insertion first), reversed, with every deletion that is directly
// followed by an insertion merged into a change. The common tail is trimmed
// first (the walk takes it as equal lines anyway) and the table keeps one bit
// per cell, so the exact bound costs 32 MiB at most.
//
// Beyond the bound the differences come from a linear-space O((N+M)·D) search
// that gives up looking for the shortest script once a step gets too costly;
// its entries still rebuild both texts exactly, but need not be minimal, and
// AApprox tells the caller so.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The directory compare has its own kind with the same value names.
namespace vtdiff {
enum TVtDiffKind { dkEqual = 0, dkInsert = 1, dkDelete = 2, dkChange = 3 };
}

// A line of one of the two inputs, not a copy: a diff of millions of lines
// would otherwise hold every text three times. Valid while the input vectors
// given to VtDiffLines live unchanged.
struct TVtDiffText {
  std::string_view View;
  operator std::string_view() const { return View; }
  operator std::string() const { return std::string(View); }
  bool operator==(const TVtDiffText&) const = default;
};

struct TVtDiffEntry {
  vtdiff::TVtDiffKind Kind = vtdiff::dkEqual;
  int32_t LeftLine = 0;   // 1-based; 0 when the entry has no left line
  int32_t RightLine = 0;  // the same for the right
  TVtDiffText LeftText;   // empty where the entry has no line on that side
  TVtDiffText RightText;
};
using TVtDiffEntryArray = std::vector<TVtDiffEntry>;

constexpr int64_t VtDiffExactCells = int64_t(1) << 28;

// A text split into lines as VtSplitLines splits it, holding the text once
// and four bytes per line where it starts: a million short lines cost a
// fraction of what a vector of strings does.
class TVtTextLines {
 public:
  // False (and no lines) for a text of 4 GiB or more.
  bool Assign(std::string AText);
  size_t size() const { return FStarts.empty() ? 0 : FStarts.size() - 1; }
  std::string_view operator[](size_t AIndex) const;

 private:
  std::string FText;
  std::vector<uint32_t> FStarts;  // one per line, then the end of the text
};

// Always true. Lines compare as exact byte strings.
bool VtDiffLines(const std::vector<std::string>& ALeft, const std::vector<std::string>& ARight,
                 TVtDiffEntryArray& AEntries, bool* AApprox = nullptr);
// The same entries, handed to AOut one by one in order instead of being kept,
// for callers that only pass them on (a printed diff holds no entry list).
void VtDiffWalk(const TVtTextLines& ALeft, const TVtTextLines& ARight,
                const std::function<void(const TVtDiffEntry&)>& AOut, bool* AApprox = nullptr);

// Splits a text at LF, CR LF and a lone CR; a last line without an end still
// counts, an empty text has no lines. The compare window numbers its views by
// the same split, so line numbers agree with the diff.
void VtSplitLines(std::string_view AText, std::vector<std::string>& ALines);
