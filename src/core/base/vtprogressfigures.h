// The figures a progress window shows beside its bar: bytes done of the total,
// the speed so far and the time left at that speed, in German notation.
#pragma once
#include <cstdint>
#include <string>

// "1,5 GB", "512 B": binary units, one decimal from KB upward, decimal comma.
std::string VtShortSize(int64_t bytes);
// "1,2 GB von 1,5 GB, 85,3 MB/s, noch 0:04". Speed and time left need half a
// second of history; before that, and without a total, only the bytes show.
std::string VtProgressFigures(int64_t done, int64_t total, int64_t elapsedMs);
