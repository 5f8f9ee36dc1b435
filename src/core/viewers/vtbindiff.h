// Hex rows of two byte buffers side by side, with a flag per row saying
// whether the two chunks differ; the compare window shows and navigates them.
// The rows have their own shape (upper-case bytes, no padding of a short last
// row), unlike the lister's hex dump.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Bytes of each file the binary view reads.
constexpr int64_t VtBinCompareMaxBytes = 1048576;

// The first 4096 bytes look binary by the lister's test.
bool VtBinIsBinary(std::string_view ABuf);

// The offset in at least 8 upper-case hex digits, two blanks, the bytes as
// upper-case hex pairs separated by blanks, two blanks, the bytes as
// characters (32..126, else "."). An empty chunk gives the offset and 4 blanks.
std::string BinHexRow(std::string_view AChunk, uint64_t ABase);

// One row per ABytesPerLine (8, 16, 24 or 32; anything else means 16) while
// either side has bytes left, each side cut to AMaxBytes when that is above 0.
// Flags are "1" where the chunks differ, else "0". Returns the count of "1".
int32_t VtBinDiffRows(std::string_view ALeft, std::string_view ARight, int32_t ABytesPerLine, int64_t AMaxBytes,
                      std::vector<std::string>& ALeftRows, std::vector<std::string>& ARightRows,
                      std::vector<std::string>& ADiffFlags);
