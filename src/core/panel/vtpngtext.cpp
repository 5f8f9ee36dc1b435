/*
 * Walks the chunks of a PNG held in memory to collect its text pairs, and builds a copy with new
 * pairs inserted. A chunk is a four-byte big-endian data length, a four-byte type, the data and a
 * CRC over type and data. VtPngTextOf finds the chunks, checks the CRC and hands the data to
 * ReadChunk, which unpacks compressed text through Inflate. VtPngWithText writes the same framing
 * with PutBigEndian and Crc.
 */
#include "vtpngtext.h"

#include <zlib.h>

#include <cstdint>

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
// More text than any thumbnail carries; a chunk inflating beyond it is skipped.
constexpr size_t kMaxInflated = size_t(1) << 20;

// Needs at least four bytes, which the callers ensure. Reading through unsigned char keeps bytes
// from 0x80 up from being sign-extended.
uint32_t BigEndian(std::string_view AAt) {
  const auto* p = reinterpret_cast<const unsigned char*>(AAt.data());
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void PutBigEndian(std::string& AOut, uint32_t AValue) {
  for (int shift = 24; shift >= 0; shift -= 8) AOut += char((AValue >> shift) & 0xff);
}

uint32_t Crc(std::string_view ATypeAndData) {
  return uint32_t(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(ATypeAndData.data()), uInt(ATypeAndData.size())));
}

bool Inflate(std::string_view AIn, std::string& AOut) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AIn.data()));
  z.avail_in = uInt(AIn.size());
  AOut.clear();
  char buf[16384];
  int rc = Z_OK;
  // A round adds at most 16384 bytes, so the output passes the limit by no more than that.
  // Truncated input ends the loop too, because inflate then returns Z_BUF_ERROR instead of Z_OK.
  while (rc == Z_OK && AOut.size() <= kMaxInflated) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    AOut.append(buf, sizeof buf - z.avail_out);
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END && AOut.size() <= kMaxInflated;
}

// Splits off the text up to the next NUL; false without one.
bool CutAtNul(std::string_view& AData, std::string_view& AHead) {
  const size_t nul = AData.find('\0');
  if (nul == std::string_view::npos) return false;
  AHead = AData.substr(0, nul);
  AData.remove_prefix(nul + 1);
  return true;
}

// The key and value of one text chunk's data; false for a malformed chunk.
bool ReadChunk(std::string_view AType, std::string_view AData, std::string& AKey, std::string& AValue) {
  std::string_view key;
  if (!CutAtNul(AData, key) || key.empty()) return false;
  AKey = std::string(key);
  if (AType == "tEXt") {
    AValue = std::string(AData);
    return true;
  }
  // The byte after the key names the compression method; only 0 is accepted.
  if (AType == "zTXt") return !AData.empty() && AData[0] == 0 && Inflate(AData.substr(1), AValue);
  // iTXt: compression flag and method, language tag, translated key, text.
  if (AData.size() < 2) return false;
  const bool compressed = AData[0] != 0;
  if (compressed && AData[1] != 0) return false;
  AData.remove_prefix(2);
  std::string_view language, translated;
  if (!CutAtNul(AData, language) || !CutAtNul(AData, translated)) return false;
  if (compressed) return Inflate(AData, AValue);
  AValue = std::string(AData);
  return true;
}

}  // namespace

TVtPngText VtPngTextOf(std::string_view APng) {
  TVtPngText text;
  if (APng.substr(0, kSignature.size()) != kSignature) return text;
  size_t at = kSignature.size();
  // Twelve bytes frame an empty chunk: length, type and CRC. `at` never passes the end, so the
  // unsigned difference cannot wrap.
  while (APng.size() - at >= 12) {
    const uint32_t len = BigEndian(APng.substr(at));
    // Comparing with the remaining size avoids computing len + 12, which could wrap in 32 bits.
    // With 20 bytes left, len may be at most 8.
    if (len > APng.size() - at - 12) break;
    const std::string_view typeAndData = APng.substr(at + 4, 4 + size_t(len));
    const std::string_view type = typeAndData.substr(0, 4);
    if (type == "IEND") break;
    if ((type == "tEXt" || type == "zTXt" || type == "iTXt") &&
        Crc(typeAndData) == BigEndian(APng.substr(at + 8 + len))) {
      std::string key, value;
      if (ReadChunk(type, typeAndData.substr(4), key, value)) text.emplace_back(std::move(key), std::move(value));
    }
    at += 12 + size_t(len);
  }
  return text;
}

bool VtPngTextValue(const TVtPngText& AText, std::string_view AKey, std::string& AValue) {
  for (const auto& [key, value] : AText)
    if (key == AKey) {
      AValue = value;
      return true;
    }
  return false;
}

std::string VtPngWithText(std::string_view APng, const TVtPngText& AText) {
  // The header chunk comes first and is 13 bytes long in every PNG.
  const size_t headerEnd = kSignature.size() + 12 + 13;
  // headerEnd is 8 + 12 + 13 = 33, so the size test must come first to cover the length and type
  // reads after it.
  if (APng.size() < headerEnd || APng.substr(0, kSignature.size()) != kSignature ||
      BigEndian(APng.substr(kSignature.size())) != 13 || APng.substr(kSignature.size() + 4, 4) != "IHDR")
    return "";
  std::string out(APng.substr(0, headerEnd));
  for (const auto& [key, value] : AText) {
    if (key.empty() || key.size() > 79 || key.find('\0') != std::string::npos || value.find('\0') != std::string::npos)
      return "";
    const std::string chunk = "tEXt" + key + '\0' + value;
    // The length counts the data without the type, while the CRC covers both: key "Title" with
    // value "abc" makes a chunk string of 13 bytes and a length of 9.
    PutBigEndian(out, uint32_t(chunk.size() - 4));
    out += chunk;
    PutBigEndian(out, Crc(chunk));
  }
  out.append(APng.substr(headerEnd));
  return out;
}
