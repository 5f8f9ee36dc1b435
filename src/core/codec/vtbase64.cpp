/*
 * Converts between bytes and Base64 text, in memory, between open streams and from file to file.
 * Encoding runs through EncodeLines, which looks up two characters at a time and ends each line, a
 * short last one included, with CR LF. Decoding runs through TDecoder, which carries an unfinished
 * group from one Feed to the next, so the text may be cut anywhere; Finish must be asked after the
 * last piece. The lookup tables are built on first use and only read afterwards.
 */
#include "vtbase64.h"

#include <cstring>
#include <vector>

#include "vtfilestream.h"

namespace {

const char B64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int B64GroupsPerLine = 19;
constexpr size_t kLineBytes = B64GroupsPerLine * 3;  // 57 input bytes per 76-character line

// Two output characters per 12 input bits.
struct TPairTable {
  char T[4096][2];
  TPairTable() {
    for (int i = 0; i < 4096; ++i) {
      T[i][0] = B64Alphabet[i >> 6];
      T[i][1] = B64Alphabet[i & 63];
    }
  }
};
const TPairTable& Pairs() {
  static const TPairTable t;
  return t;
}

// Character classes for decoding: 0..63 value, kPad "=", kSkip blank, kBad anything else.
constexpr uint8_t kPad = 64, kSkip = 65, kBad = 128;
struct TDecodeTable {
  uint8_t T[256];
  TDecodeTable() {
    // Everything starts as invalid; the lines below then clear the characters that are allowed.
    std::memset(T, kBad, sizeof T);
    for (int i = 0; i < 64; ++i) T[uint8_t(B64Alphabet[i])] = uint8_t(i);
    T[uint8_t('=')] = kPad;
    for (char c : {'\t', '\n', '\r', ' '}) T[uint8_t(c)] = kSkip;
  }
};
const TDecodeTable& Values() {
  static const TDecodeTable t;
  return t;
}

// Encodes n bytes (a whole number of 57-byte lines, or the last piece) into
// lines ended by CR LF. Returns the characters written to out.
size_t EncodeLines(const uint8_t* in, size_t n, char* out) {
  const auto& pt = Pairs().T;
  char* o = out;
  while (n > 0) {
    size_t line = n < kLineBytes ? n : kLineBytes;
    size_t full = line / 3 * 3;
    for (size_t i = 0; i < full; i += 3) {
      // "Man" is 0x4D616E: the upper 12 bits, 0x4D6, give "TW" and the lower, 0x16E, give "Fu".
      uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
      std::memcpy(o, pt[v >> 12], 2);
      std::memcpy(o + 2, pt[v & 0xFFF], 2);
      o += 4;
    }
    size_t rest = line - full;
    // One or two bytes are left, which only the last line can have. The missing bits are zero and
    // "=" fills the group: "M" becomes "TQ==", "Ma" becomes "TWE=".
    if (rest) {
      uint32_t v = uint32_t(in[full]) << 16 | (rest == 2 ? uint32_t(in[full + 1]) << 8 : 0);
      o[0] = B64Alphabet[v >> 18];
      o[1] = B64Alphabet[(v >> 12) & 63];
      o[2] = rest == 2 ? B64Alphabet[(v >> 6) & 63] : '=';
      o[3] = '=';
      o += 4;
    }
    *o++ = '\r';
    *o++ = '\n';
    in += line;
    n -= line;
  }
  return size_t(o - out);
}

// Counts each begun line as a full 76 characters plus CR LF, so it is an upper bound: 60 bytes
// reserve 156 characters but fill 84. Callers use the count EncodeLines returns.
size_t EncodedSize(size_t n) { return (n + kLineBytes - 1) / kLineBytes * 78; }

// Incremental decoder: groups of four significant characters; "=" may only
// close the very last group ("xx==" or "xxx=").
class TDecoder {
 public:
  // Appends the bytes of [p, p+n) to out (which must have room for n*3/4+3). False on invalid text.
  bool Feed(const char* p, size_t n, uint8_t*& out) {
    const uint8_t* T = Values().T;
    const uint8_t* s = reinterpret_cast<const uint8_t*>(p);
    const uint8_t* e = s + n;
    while (s < e) {
      // Whole groups may be taken only when none is open. After padding the slow path has to see
      // each character, so that it can refuse all but blanks.
      if (FHave == 0 && !FDone) {
        // Fast path: four alphabet characters in a row.
        while (e - s >= 4) {
          uint8_t a = T[s[0]], b = T[s[1]], c = T[s[2]], d = T[s[3]];
          // Digits stay below 64 and the other classes have bit 6 or 7 set, so one test of the
          // combined bits finds a blank, "=" or bad character among the four.
          if ((a | b | c | d) >= 64) break;
          uint32_t v = uint32_t(a) << 18 | uint32_t(b) << 12 | uint32_t(c) << 6 | d;
          out[0] = uint8_t(v >> 16);
          out[1] = uint8_t(v >> 8);
          out[2] = uint8_t(v);
          out += 3;
          s += 4;
        }
        // The fast path may have used up the input; reading on would pass its end.
        if (s >= e) break;
      }
      uint8_t v = T[*s++];
      if (v == kSkip) continue;
      if (v == kBad || FDone) return false;
      if (v == kPad) {
        // One digit holds only 6 bits, less than a byte, so "=" can come third or fourth but not
        // earlier.
        if (FHave < 2) return false;
        ++FPads;
      } else if (FPads) {
        return false;  // a character behind padding
      }
      // Padding enters as zero bits and counts towards the four, so "TQ==" completes a group like
      // any other.
      FQuad[FHave++] = v == kPad ? 0 : v;
      if (FHave == 4) {
        uint32_t w = uint32_t(FQuad[0]) << 18 | uint32_t(FQuad[1]) << 12 | uint32_t(FQuad[2]) << 6 | FQuad[3];
        uint8_t bytes[3] = {uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
        // Each "=" takes one byte off the group: "TWE=" gives two bytes, "TQ==" one.
        for (int i = 0; i < 3 - FPads; ++i) *out++ = bytes[i];
        FHave = 0;
        FDone = FPads > 0;
      }
    }
    return true;
  }
  // False when a group is still open, so text without its padding, such as "TWE", is refused.
  // Empty or blank text passes.
  bool Finish() const { return FHave == 0; }

 private:
  uint8_t FQuad[4] = {};
  int FHave = 0, FPads = 0;
  bool FDone = false;
};

}  // namespace

std::string VtBase64EncodeBytes(std::string_view AData) {
  std::string r(EncodedSize(AData.size()), '\0');
  r.resize(EncodeLines(reinterpret_cast<const uint8_t*>(AData.data()), AData.size(), r.data()));
  return r;
}

bool VtBase64DecodeBytes(std::string_view AText, std::string& AData) {
  // Four characters give at most three bytes, so this is enough room; the real length is set after
  // decoding.
  AData.assign(AText.size() / 4 * 3 + 3, '\0');
  uint8_t* out = reinterpret_cast<uint8_t*>(AData.data());
  uint8_t* start = out;
  TDecoder d;
  if (!d.Feed(AText.data(), AText.size(), out) || !d.Finish()) return false;
  AData.resize(size_t(out - start));
  return true;
}

std::string VtBase64Encode(const std::string& AText) { return VtBase64EncodeBytes(AText); }

std::string VtBase64Decode(const std::string& AText) {
  std::string r;
  // Invalid text and empty text both return an empty string; a caller that must tell them apart
  // needs VtBase64DecodeBytes.
  return VtBase64DecodeBytes(AText, r) ? r : std::string();
}

bool VtBase64EncodeStream(TVtFileReader& in, TVtOutputFile& out, std::string& AErr) {
  // Has to be a multiple of 57: a full round then ends on a line boundary, where any other size
  // would put a short line, perhaps with "=", into the middle of the text.
  const size_t chunk = kLineBytes * 16384;  // about 900 KiB of input per round
  std::vector<uint8_t> buf(chunk);
  std::vector<char> text(EncodedSize(chunk));
  for (;;) {
    int64_t n = in.Read(buf.data(), chunk);
    if (n < 0) {
      AErr = in.Error();
      return false;
    }
    if (n == 0) return true;
    if (!out.Write(text.data(), EncodeLines(buf.data(), size_t(n), text.data()))) {
      AErr = out.Error();
      return false;
    }
  }
}

bool VtBase64DecodeStream(TVtFileReader& in, TVtOutputFile& out, std::string& AErr) {
  const size_t chunk = 1 << 20;
  std::vector<char> buf(chunk);
  // The chunk is a multiple of four, so up to three characters carried over from the last round
  // cannot complete an extra group; the output of a round fits.
  std::vector<uint8_t> bytes(chunk / 4 * 3 + 8);
  // Lives across all rounds, because a read may end inside a group.
  TDecoder d;
  for (;;) {
    int64_t n = in.Read(buf.data(), chunk);
    if (n < 0) {
      AErr = in.Error();
      return false;
    }
    if (n == 0) break;
    uint8_t* o = bytes.data();
    if (!d.Feed(buf.data(), size_t(n), o)) {
      AErr = "Base64-Fehler";
      return false;
    }
    // Bytes go out before the rest of the text has been checked, so out may already hold data when
    // a later round returns false.
    if (!out.Write(bytes.data(), size_t(o - bytes.data()))) {
      AErr = out.Error();
      return false;
    }
  }
  if (!d.Finish()) {
    AErr = "Base64-Fehler";  // a group of fewer than four characters at the end
    return false;
  }
  return true;
}

bool VtBase64EncodeFile(const std::string& ASource, const std::string& ADest, std::string& AErr) {
  return VtTransformFile(ASource, ADest, AErr, VtBase64EncodeStream);
}

bool VtBase64DecodeFile(const std::string& ASource, const std::string& ADest, std::string& AErr) {
  return VtTransformFile(ASource, ADest, AErr, VtBase64DecodeStream);
}
