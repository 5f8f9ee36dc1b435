#include "vtlister.h"

#include <algorithm>
#include <cstring>

#include "vtfilestream.h"

namespace {
const char kHexLower[] = "0123456789abcdef";
const char kHexUpper[] = "0123456789ABCDEF";

// Room one line needs at most: 16 offset digits, 2 + 48 + 2 + 16 and the LF.
constexpr size_t kMaxLineChars = 16 + 2 + 48 + 2 + 16 + 1;

// Writes one dump line at dst and returns its end (no LF).
char* FormatHexLine(char* dst, const unsigned char* p, size_t n, uint64_t base) {
  int digits = 8;
  while (digits < 16 && (base >> (4 * digits)) != 0) ++digits;
  for (int i = digits - 1; i >= 0; --i) *dst++ = kHexUpper[(base >> (4 * i)) & 15];
  dst[0] = dst[1] = ' ';
  dst += 2;
  char* text = dst + 48 + 2;
  for (size_t i = 0; i < size_t(VtHexRowBytes); ++i) {
    if (i < n) {
      const unsigned char b = p[i];
      dst[0] = kHexLower[b >> 4];
      dst[1] = kHexLower[b & 15];
      text[i] = (b >= 32 && b <= 126) ? char(b) : '.';
    } else {
      dst[0] = dst[1] = ' ';
      text[i] = ' ';
    }
    dst[2] = ' ';
    dst += 3;
  }
  dst[0] = dst[1] = ' ';
  return text + VtHexRowBytes;
}

// 1..3 continuation bytes for a lead byte, 0 for ASCII, -1 for anything else.
int Utf8Tail(unsigned char b) {
  if (b < 0x80) return 0;
  if ((b & 0xE0) == 0xC0) return 1;
  if ((b & 0xF0) == 0xE0) return 2;
  if ((b & 0xF8) == 0xF0) return 3;
  return -1;
}

// Whether the byte at `at` breaks UTF-8, judged from the three bytes before
// it and without branches, so the compiler checks many bytes per step: a
// continuation byte must stand exactly where a lead byte before it still
// expects one, and F8..FF never appear.
inline uint8_t Utf8WrongAt(const unsigned char* at) {
  const unsigned char b = at[0];
  const auto expected = uint8_t((at[-1] >= 0xC0) | (at[-2] >= 0xE0) | (at[-3] >= 0xF0));
  const auto continuation = uint8_t((b & 0xC0) == 0x80);
  return uint8_t((b >= 0xF8) | (continuation ^ expected));
}
}  // namespace

std::string HexByte(uint8_t value) { return {kHexLower[value >> 4], kHexLower[value & 15]}; }

bool VtLooksBinary(std::string_view buffer) {
  if (buffer.empty()) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(buffer.data());
  const size_t n = buffer.size();
  auto isBad = [](unsigned char b) { return uint32_t((b < 32) & (b != 9) & (b != 10) & (b != 13)); };
  // One pass for both verdicts; the fixed-length inner loop lets the compiler
  // look at many bytes per step. The total is 64-bit: a 32-bit bad * 100
  // wraps for buffers above ~21 MiB.
  constexpr size_t kBlock = 4096;
  int64_t bad = 0;
  size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    uint32_t block = 0;
    uint8_t nul = 0;
    for (size_t k = 0; k < kBlock; ++k) {
      block += isBad(p[i + k]);
      nul |= uint8_t(p[i + k] == 0);
    }
    if (nul) return true;
    bad += block;
  }
  for (; i < n; ++i) {
    if (p[i] == 0) return true;
    bad += isBad(p[i]);
  }
  return bad * 100 / int64_t(n) > 30;
}

bool VtIsValidUtf8(std::string_view buffer) {
  const auto* p = reinterpret_cast<const unsigned char*>(buffer.data());
  const size_t n = buffer.size();
  // The first bytes are judged after three zero bytes, like every later byte
  // after the three before it.
  unsigned char head[6] = {};
  const size_t first = n < 3 ? n : 3;
  std::memcpy(head + 3, p, first);
  for (size_t i = 0; i < first; ++i)
    if (Utf8WrongAt(head + 3 + i)) return false;
  size_t i = first;
  constexpr size_t kBlock = 4096;
  for (; i + kBlock <= n; i += kBlock) {
    uint8_t wrong = 0;
    for (size_t k = 0; k < kBlock; ++k) wrong |= Utf8WrongAt(p + i + k);
    if (wrong) return false;
  }
  for (; i < n; ++i)
    if (Utf8WrongAt(p + i)) return false;
  // A sequence cut off at the end.
  return !((n >= 1 && p[n - 1] >= 0xC0) || (n >= 2 && p[n - 2] >= 0xE0) || (n >= 3 && p[n - 3] >= 0xF0));
}

size_t VtUtf8CompleteLength(std::string_view buffer) {
  const auto* p = reinterpret_cast<const unsigned char*>(buffer.data());
  const size_t n = buffer.size();
  // Walk back over at most 3 continuation bytes to the last lead byte.
  for (size_t back = 1; back <= 4 && back <= n; ++back) {
    const unsigned char b = p[n - back];
    if ((b & 0xC0) == 0x80) continue;
    const int tail = Utf8Tail(b);
    if (tail > 0 && size_t(tail) >= back) return n - back;  // lead byte short of its tail
    return n;
  }
  return n;
}

std::string VtEncodingName(std::string_view buffer) {
  if (VtLooksBinary(buffer)) return "Binaer";
  return VtIsValidUtf8(buffer) ? "UTF-8" : "Latin-1";
}

std::string VtSampleEncodingName(std::string_view sample, bool cut) {
  if (VtLooksBinary(sample)) return "Binaer";
  if (cut) sample = sample.substr(0, VtUtf8CompleteLength(sample));
  return VtIsValidUtf8(sample) ? "UTF-8" : "Latin-1";
}

TVtPreviewKind VtPreviewKindOf(std::string_view buffer) { return VtLooksBinary(buffer) ? pkHex : pkText; }

std::string VtPreviewText(std::string_view buffer, TVtPreviewKind& kind) {
  kind = VtPreviewKindOf(buffer);
  if (kind == pkText) return std::string(buffer);
  std::string out;
  VtAppendHexDump(out, buffer, 0);
  return out;
}

std::string VtHexLine(std::string_view chunk, uint64_t base) {
  char line[kMaxLineChars];
  const size_t n = chunk.size() < size_t(VtHexRowBytes) ? chunk.size() : size_t(VtHexRowBytes);
  char* end = FormatHexLine(line, reinterpret_cast<const unsigned char*>(chunk.data()), n, base);
  return std::string(line, end);
}

std::vector<std::string> VtHexDump(std::string_view buffer, uint64_t base) {
  std::vector<std::string> lines;
  lines.reserve(buffer.size() / size_t(VtHexRowBytes) + 1);
  size_t off = 0;
  do {
    lines.push_back(VtHexLine(buffer.substr(off, size_t(VtHexRowBytes)), base + off));
    off += size_t(VtHexRowBytes);
  } while (off < buffer.size());
  return lines;
}

void VtAppendHexDump(std::string& out, std::string_view buffer, uint64_t base) {
  const size_t rows = buffer.empty() ? 1 : (buffer.size() + size_t(VtHexRowBytes) - 1) / size_t(VtHexRowBytes);
  const size_t start = out.size();
  out.resize(start + rows * kMaxLineChars);
  char* dst = out.data() + start;
  const auto* p = reinterpret_cast<const unsigned char*>(buffer.data());
  for (size_t r = 0; r < rows; ++r) {
    const size_t off = r * size_t(VtHexRowBytes);
    const size_t n = buffer.size() - off < size_t(VtHexRowBytes) ? buffer.size() - off : size_t(VtHexRowBytes);
    dst = FormatHexLine(dst, p + off, n, base + off);
    *dst++ = '\n';
  }
  out.resize(size_t(dst - out.data()));
}

bool VtReadFileHead(const std::string& path, int64_t limit, std::string& data, bool& truncated, std::string& err,
                    const TVtJobProgress& progress, const TVtJobCancel& cancel) {
  data.clear();
  truncated = false;
  TVtFileReader in;
  if (!in.Open(path, err)) return false;
  if (limit < 0) limit = 0;
  // One byte beyond the limit tells whether more exists. The buffer starts at
  // the reported size (a small file never touches the pages of a 4 MiB one)
  // and grows while the file keeps giving more than it said. Reads go in
  // steps of at most 1 MiB, so progress and cancel are heard while a large
  // file comes over a slow share.
  constexpr int64_t kStep = 1 << 20;
  const int64_t want = limit + 1;
  const int64_t expected = std::min(limit, in.Size());
  int64_t have = 0;
  data.resize(size_t(std::min(want, std::max<int64_t>(in.Size() + 1, 65536))));
  for (;;) {
    const int64_t room = int64_t(data.size()) - have;
    const int64_t step = std::min(room, kStep);
    const int64_t got = in.Read(data.data() + have, size_t(step));
    if (got < 0 || VtJobCancelled(cancel)) {
      err = got < 0 ? in.Error() : "Abgebrochen";
      data.clear();
      return false;
    }
    have += got;
    if (progress) progress(path, have, expected);
    if (got < step || have >= want) break;
    if (have == int64_t(data.size())) data.resize(size_t(std::min(want, have * 2)));
  }
  truncated = have > limit;
  data.resize(size_t(truncated ? limit : have));
  return true;
}

void TVtLineBuffer::LoadText(std::string text, bool keepChars) {
  FText = std::move(text);
  FLines.clear();
  FPos = 0;
  const std::string_view t = FText;
  const size_t width = size_t(FWidth);
  const size_t n = t.size();
  size_t i = 0;
  while (i < n) {
    size_t e = i;
    while (e < n && t[e] != '\n' && t[e] != '\r') ++e;
    if (e == i) FLines.push_back({i, 0});
    for (size_t s = i; s < e;) {
      size_t cut = e - s > width ? s + width : e;
      if (keepChars && cut < e) {
        size_t c = cut;
        while (c > s && cut - c < 3 && (static_cast<unsigned char>(t[c]) & 0xC0) == 0x80) --c;
        if (c > s && (static_cast<unsigned char>(t[c]) & 0xC0) != 0x80) cut = c;
      }
      FLines.push_back({s, cut - s});
      s = cut;
    }
    if (e < n && t[e] == '\r' && e + 1 < n && t[e + 1] == '\n') ++e;
    i = e + 1;
  }
  if (FLines.empty()) FLines.push_back({0, 0});
}

std::string_view TVtLineBuffer::LineView(int64_t index) const {
  if (index < 0 || index >= int64_t(FLines.size())) return {};
  const TPiece& p = FLines[size_t(index)];
  return std::string_view(FText).substr(p.Start, p.Length);
}

void TVtLineBuffer::GotoLine(int64_t index) {
  const int64_t last = int64_t(FLines.size()) - 1;
  if (index > last) index = last;
  if (index < 0) index = 0;
  FPos = int32_t(index);
}

namespace {
// No line count reaches this, so clamping a distance to it changes no result
// and keeps every sum and product inside 64 bits.
constexpr int64_t kFar = int64_t(1) << 31;
int64_t ClampFar(int64_t v) { return v > kFar ? kFar : (v < -kFar ? -kFar : v); }
}  // namespace

void TVtLineBuffer::Move(int64_t delta) { GotoLine(int64_t(FPos) + ClampFar(delta)); }

void TVtLineBuffer::Page(int64_t deltaPages, int64_t pageSize) {
  if (pageSize <= 0) pageSize = 1;
  Move(ClampFar(deltaPages) * ClampFar(pageSize));
}

void TVtLineBuffer::SaveTo(std::vector<std::string>* strings) const {
  if (!strings) return;
  strings->reserve(strings->size() + FLines.size());
  for (size_t i = 0; i < FLines.size(); ++i) strings->emplace_back(LineView(int64_t(i)));
}
