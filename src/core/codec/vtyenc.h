// The program's own yEnc variant: yEnc header keywords, but data bytes are
// written as they are except NUL, TAB, LF, CR and "=", which become "=" and
// two hex digits. Single files (.yenc) and numbered part sets (.y00, .y01, ...).
// Other yEnc programs cannot read these files, nor this reader theirs.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vtfilestream.h"

inline constexpr int VtYEncLineLen = 128;
inline constexpr uint32_t VtYEncCrcPoly = 0xEDB88320u;

bool VtYEncEncode(const std::string& ASource, const std::string& ADestDir, int64_t APartSize, std::string& AErr,
                  std::vector<std::string>& AParts);
bool VtYEncEncode(const std::string& ASource, const std::string& ADestDir, int64_t APartSize, std::string& AErr);
// An existing output file is replaced only when AAskReplace agrees.
bool VtYEncDecode(const std::string& AFirstPart, const std::string& ADest, std::string& AErr,
                  const TVtReplaceFunc& AAskReplace = {});
bool VtYEncIsPart(const std::string& AFileName);

// Table CRC-32 from 0 without final inversion (the part checksum).
uint32_t VtYEncCrc32(std::string_view ABytes);
// The standard CRC-32 (IEEE 802.3, as zlib computes it).
uint32_t VtYEncCrc32Standard(std::string_view ABytes);
uint32_t VtYEncCrc32Update(uint32_t ACrc, std::string_view ABytes, int64_t AOffset, int64_t ACount);
uint32_t VtYEncCrc32Byte(uint32_t ACrc, uint8_t AByte);
