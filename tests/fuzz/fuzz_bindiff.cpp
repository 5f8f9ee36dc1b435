// Binary diff rows: one row per slice while either side has bytes, a flag
// per row that says whether the slices differ, and a count that agrees.
#include <string>
#include <vector>

#include "vtbindiff.h"
#include "vtfuzz.h"

// The first byte picks the row width, the second a byte limit, and the rest splits into the two
// sides. After VtBinDiffRows has run, the row count, each row's flag and hex text, and the number
// of differing rows are worked out again from the raw bytes and compared with its answer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int32_t widths[] = {8, 16, 24, 32, 7};
  // 7 is passed on as an unsupported width, and the checks then expect rows of 16 bytes.
  const int32_t asked = widths[data[0] % 5], width = asked == 7 ? 16 : asked;
  const int64_t maxBytes = data[1] % 4 == 0 ? 0 : int64_t(data[1]);
  const std::vector<std::string> fields = VtFuzzFields(VtFuzzBytes(data + 2, size - 2), 2);
  std::string left = fields[0], right = fields[1];
  VtBinIsBinary(left);
  std::vector<std::string> lrows, rrows, flags;
  const int32_t differing = VtBinDiffRows(left, right, asked, maxBytes, lrows, rrows, flags);
  // The same cut is made here, or the expected rows would count bytes past the limit.
  if (maxBytes > 0) {
    if (int64_t(left.size()) > maxBytes) left.resize(size_t(maxBytes));
    if (int64_t(right.size()) > maxBytes) right.resize(size_t(maxBytes));
  }
  const size_t longest = std::max(left.size(), right.size());
  // Rounds up: 17 bytes at width 16 give (17 + 15) / 16 = 2 rows, and two empty sides give none.
  const size_t rows = (longest + size_t(width) - 1) / size_t(width);
  VtFuzzCheck(lrows.size() == rows && rrows.size() == rows && flags.size() == rows, "wrong number of rows");
  int32_t ones = 0;
  for (size_t i = 0; i < rows; ++i) {
    const size_t at = i * size_t(width);
    // substr throws when the start lies past the end, so a side that has run out counts as an
    // empty slice.
    const std::string a = at < left.size() ? left.substr(at, size_t(width)) : "";
    const std::string b = at < right.size() ? right.substr(at, size_t(width)) : "";
    VtFuzzCheck(flags[i] == (a == b ? "0" : "1"), "a row's flag is wrong", std::to_string(i));
    VtFuzzCheck(lrows[i] == BinHexRow(a, at) && rrows[i] == BinHexRow(b, at), "a row shows other bytes");
    ones += flags[i] == "1";
  }
  VtFuzzCheck(ones == differing, "the count of differing rows is wrong");
  return 0;
}
