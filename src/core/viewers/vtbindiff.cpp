/*
 * Compares two buffers at equal offsets without realigning, so one inserted byte shifts everything
 * behind it against the other side. The three output lists grow in step: one index names the same
 * chunk in each.
 */
#include "vtbindiff.h"

#include <algorithm>
#include <cstdio>

#include "vtlister.h"

bool VtBinIsBinary(std::string_view ABuf) { return VtLooksBinary(ABuf.substr(0, 4096)); }

std::string BinHexRow(std::string_view AChunk, uint64_t ABase) {
  static const char kHex[] = "0123456789ABCDEF";
  // A 64-bit offset needs at most 16 digits and the terminator.
  char offset[24];
  std::snprintf(offset, sizeof offset, "%08llX", static_cast<unsigned long long>(ABase));
  std::string row(offset);
  row.reserve(row.size() + 4 + AChunk.size() * 4);
  row += "  ";
  for (size_t i = 0; i < AChunk.size(); ++i) {
    // Unsigned, since a negative char would index outside kHex.
    const auto c = static_cast<unsigned char>(AChunk[i]);
    if (i > 0) row += ' ';
    row += kHex[c >> 4];
    row += kHex[c & 15];
  }
  row += "  ";
  for (unsigned char c : AChunk) row += c >= 32 && c <= 126 ? char(c) : '.';
  return row;
}

int32_t VtBinDiffRows(std::string_view ALeft, std::string_view ARight, int32_t ABytesPerLine, int64_t AMaxBytes,
                      std::vector<std::string>& ALeftRows, std::vector<std::string>& ARightRows,
                      std::vector<std::string>& ADiffFlags) {
  // The fallback also keeps zero out of the division and the loop step below.
  const size_t bpl = ABytesPerLine == 8 || ABytesPerLine == 16 || ABytesPerLine == 24 || ABytesPerLine == 32
                         ? size_t(ABytesPerLine)
                         : 16;
  if (AMaxBytes > 0) {
    ALeft = ALeft.substr(0, size_t(std::min<int64_t>(AMaxBytes, int64_t(ALeft.size()))));
    ARight = ARight.substr(0, size_t(std::min<int64_t>(AMaxBytes, int64_t(ARight.size()))));
  }
  ALeftRows.clear();
  ARightRows.clear();
  ADiffFlags.clear();
  // Rounds up: 17 bytes at 16 per row give (17 + 15) / 16 = 2.
  const size_t rows = (std::max(ALeft.size(), ARight.size()) + bpl - 1) / bpl;
  ALeftRows.reserve(rows);
  ARightRows.reserve(rows);
  ADiffFlags.reserve(rows);
  int32_t differing = 0;
  for (size_t off = 0; off < ALeft.size() || off < ARight.size(); off += bpl) {
    // substr throws past the end, so an exhausted side gets an empty chunk.
    const std::string_view l = off < ALeft.size() ? ALeft.substr(off, bpl) : std::string_view();
    const std::string_view r = off < ARight.size() ? ARight.substr(off, bpl) : std::string_view();
    ALeftRows.push_back(BinHexRow(l, off));
    ARightRows.push_back(BinHexRow(r, off));
    // Lengths count too: a short last chunk differs from a longer one that begins with it.
    const bool differ = l != r;
    differing += differ;
    ADiffFlags.emplace_back(differ ? "1" : "0");
  }
  return differing;
}
