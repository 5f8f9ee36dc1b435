// Line diff: the edit script rebuilds both texts, numbers the lines in
// order, and (while the exact search runs) keeps as many lines equal as the
// longest common subsequence has.
#include <algorithm>
#include <string>
#include <vector>

#include "vtdiff.h"
#include "vtfuzz.h"

namespace {

// Classic dynamic programming with two rows instead of the full table: after i rounds prev[j] is
// the common length of the first i lines of a and the first j of b. For a = {x, y} and b = {y}
// prev[1] goes 0, then 1. Column 0 stays 0 in both rows.
size_t LcsLength(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<size_t> row(b.size() + 1, 0), prev(b.size() + 1, 0);
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j)
      row[j] = a[i - 1] == b[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], row[j - 1]);
    // The finished row becomes prev, which is why the result is read from there; with an empty a
    // it is still all zeros, giving 0.
    std::swap(row, prev);
  }
  return prev[b.size()];
}

}  // namespace

// Walks the entries once, collecting each side's lines into l2 and r2 and counting the equal ones,
// then compares the collected lines with the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> fields = VtFuzzFields(VtFuzzBytes(data, size), 2);
  std::vector<std::string> left, right;
  VtSplitLines(fields[0], left);
  VtSplitLines(fields[1], right);
  TVtDiffEntryArray entries;
  bool approx = false;
  VtDiffLines(left, right, entries, &approx);
  std::vector<std::string> l2, r2;
  size_t equal = 0;
  for (const TVtDiffEntry& e : entries) {
    // Line numbers start at 1 and 0 means the side is absent, so the next number must be one more
    // than the lines collected so far.
    if (e.LeftLine > 0) {
      VtFuzzCheck(size_t(e.LeftLine) == l2.size() + 1, "left line numbers out of order");
      l2.push_back(e.LeftText);
    }
    if (e.RightLine > 0) {
      VtFuzzCheck(size_t(e.RightLine) == r2.size() + 1, "right line numbers out of order");
      r2.push_back(e.RightText);
    }
    const bool bothSides = e.LeftLine > 0 && e.RightLine > 0;
    VtFuzzCheck((e.Kind == vtdiff::dkEqual || e.Kind == vtdiff::dkChange) == bothSides,
                "entry kind and sides disagree");
    VtFuzzCheck(e.Kind != vtdiff::dkEqual || e.LeftText == e.RightText, "equal entry with different lines");
    VtFuzzCheck(e.Kind != vtdiff::dkInsert || e.LeftLine == 0, "insertion with a left line");
    VtFuzzCheck(e.Kind != vtdiff::dkDelete || e.RightLine == 0, "deletion with a right line");
    equal += e.Kind == vtdiff::dkEqual;
  }
  VtFuzzCheck(l2 == left, "the edit script does not rebuild the left text");
  VtFuzzCheck(r2 == right, "the edit script does not rebuild the right text");
  // The table costs left times right steps, so only pairs up to 500 by 500 lines or so are
  // measured. An approximate result need not be minimal, but it must still rebuild both texts.
  if (!approx && left.size() * right.size() <= 250000)
    VtFuzzCheck(equal == LcsLength(left, right), "the exact diff is not minimal");
  return 0;
}
