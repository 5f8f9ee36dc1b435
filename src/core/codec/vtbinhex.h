// The program's own BinHex variant: a 22-byte header plus the file data
// (the data fork), run-length coding with marker 0, a 6-bit alphabet from the
// printable ASCII range and a 16-bit checksum (polynomial 973D). Files in the
// published BinHex 4.0 layout are not read by it.
#pragma once
#include <cstdint>
#include <string>

#include "vtfilestream.h"

inline constexpr const char* VtBinHexHeader = "(This file must be converted with BinHex 4.0)";
inline constexpr int VtBinHexHeadSize = 22;
inline constexpr int VtBinHexMaxSplit = 64;

// An existing output file is replaced only when AAskReplace agrees.
bool VtBinHexDecode(const std::string& ASource, const std::string& ADest, std::string& AErr,
                    const TVtReplaceFunc& AAskReplace = {});
bool VtBinHexEncode(const std::string& ASource, std::string& AText, std::string& AErr);
// The same straight into a file, streamed: memory stays small for any size.
bool VtBinHexEncodeFile(const std::string& ASource, const std::string& ADest, std::string& AErr);
bool VtBinHexIsFile(const std::string& AFileName);
uint16_t VtBinHexCrc16(const std::string& AData);

// The coding steps on their own.
std::string VtBinHexRleEncode(const std::string& AData);
bool VtBinHexRleDecode(const std::string& AData, std::string& AOut, std::string& AErr);
// Table A (codes 33..96) when ATableA, else table B (A without ":", "~" last).
std::string VtBinHexBytesToChars(const std::string& AData, bool ATableA = false);
bool VtBinHexCharsToBytes(const std::string& AText, bool ATableA, std::string& AOut, std::string& AErr);
