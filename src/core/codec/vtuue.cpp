/*
 * Turns a whole file into uuencoded, xxencoded or Base64 text and back. Both directions run
 * through VtTransformFile, which is handed a stream function: Base64 has its own, while UUE and
 * XXE share one encoder and one decoder and differ just in the character mapping passed as a
 * function pointer. Decoding reads a UUE or XXE source twice: the first run finds mode and name on
 * the "begin" line, because the output path must be settled first, and the second decodes the
 * lines.
 */
#include "vtuue.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "vtbase64.h"
#include "vtfilestream.h"
#include "vtpath.h"
#include "vtstrings.h"

namespace {

const char kXXAlphabet[] = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr size_t kLineBytes = 45;

struct TXXValues {
  int8_t T[256];
  // Characters outside the alphabet stay 0, the value of "+", so they decode to zero bits instead
  // of failing.
  TXXValues() {
    std::memset(T, 0, sizeof T);
    for (int i = 0; i < 64; ++i) T[uint8_t(kXXAlphabet[i])] = int8_t(i);
  }
};
const TXXValues& XXValues() {
  static const TXXValues t;
  return t;
}

using TMap = char (*)(int);
using TUnmap = int (*)(char);

// Returns the number of characters written to out, which needs 62 per full line: a length
// character, 60 for the 45 bytes and a newline. "Cat" gives "#0V%T" in UUE: length 3, then the
// values 16, 54, 5 and 52.
size_t EncodeLines(const uint8_t* in, size_t n, char* out, TMap map) {
  char table[64];
  for (int i = 0; i < 64; ++i) table[i] = map(i);
  char* o = out;
  while (n > 0) {
    size_t line = n < kLineBytes ? n : kLineBytes;
    *o++ = table[line];
    for (size_t i = 0; i < line; i += 3) {
      // A group short of three bytes is filled with zeros and still gives four characters; the
      // length character tells the reader how many bytes count.
      uint8_t b0 = in[i], b1 = i + 1 < line ? in[i + 1] : 0, b2 = i + 2 < line ? in[i + 2] : 0;
      o[0] = table[b0 >> 2];
      o[1] = table[((b0 << 4) & 63) | (b1 >> 4)];
      o[2] = table[((b1 << 2) & 63) | (b2 >> 6)];
      o[3] = table[b2 & 63];
      o += 4;
    }
    *o++ = '\n';
    in += line;
    n -= line;
  }
  return size_t(o - out);
}

bool EncodeUU(TVtFileReader& in, TVtOutputFile& out, const std::string& name, TMap map, std::string& err) {
  if (!out.Write("begin 644 " + name + "\n")) {
    err = out.Error();
    return false;
  }
  // A multiple of 45, so a full buffer ends on a line boundary and leaves no short line in the
  // middle of the text. The text buffer takes 62 characters for each of the 16384 lines.
  const size_t chunk = kLineBytes * 16384;
  std::vector<uint8_t> buf(chunk);
  std::vector<char> text(chunk / kLineBytes * 62);
  for (;;) {
    int64_t n = in.Read(buf.data(), chunk);
    if (n < 0) {
      err = in.Error();
      return false;
    }
    if (n == 0) break;
    if (!out.Write(text.data(), EncodeLines(buf.data(), size_t(n), text.data(), map))) {
      err = out.Error();
      return false;
    }
  }
  if (!out.Write(std::string(1, map(0)) + "\nend\n")) {
    err = out.Error();
    return false;
  }
  return true;
}

void DecodeLine(const std::string& line, TUnmap unmap, std::string& out) {
  if (line.empty()) return;
  int n = unmap(line[0]);
  int taken = 0;
  for (size_t p = 1; p < line.size() && taken < n; p += 4) {
    int v[4];
    // Characters missing from the last group count as 0, which is what a stripped trailing blank
    // stood for in UUE; groups missing as a whole are not made up.
    for (int k = 0; k < 4; ++k) v[k] = p + k < line.size() ? unmap(line[p + k]) : 0;
    uint8_t b[3] = {uint8_t(v[0] << 2 | v[1] >> 4), uint8_t(v[1] << 4 | v[2] >> 2), uint8_t(v[2] << 6 | v[3])};
    int take = std::min(3, n - taken);
    out.append(reinterpret_cast<const char*>(b), size_t(take));
    taken += take;
  }
}

// The mode and name of the first "begin" line; found tells whether there is one.
bool FindBegin(const std::string& source, mode_t& mode, std::string& name, bool& found, std::string& err) {
  TVtFileReader in;
  if (!in.Open(source, err)) return false;
  std::string line;
  name.clear();
  mode = 0666;
  found = false;
  while (in.ReadLine(line)) {
    std::string t = VtTrim(line);
    if (t.compare(0, 6, "begin ") != 0) continue;
    found = true;
    t.erase(0, 6);
    size_t sp = t.find(' ');
    name = sp == std::string::npos ? "" : t.substr(sp + 1);
    std::string digits = t.substr(0, sp);
    // Up to four octal digits are taken, so stoul cannot throw; the mask drops the set-id and
    // sticky bits (4755 becomes 0755). Anything else keeps 0666.
    if (!digits.empty() && digits.size() <= 4 && digits.find_first_not_of("01234567") == std::string::npos)
      mode = mode_t(std::stoul(digits, nullptr, 8)) & 0777;
    return true;
  }
  err = in.Error();
  return err.empty();
}

// Decodes the lines after the first "begin" line (all of them when the text
// has none) up to "end": mail or news headers before it are no data.
bool DecodeUU(TVtFileReader& in, TVtOutputFile& out, TUnmap unmap, bool hasBegin, std::string& err) {
  std::string line, bytes;
  bool ended = false, inside = !hasBegin;
  while (in.ReadLine(line)) {
    std::string t = VtTrim(line);
    const bool begin = t.compare(0, 6, "begin ") == 0;
    inside = inside || begin;
    if (!inside || t.empty() || begin) continue;
    if (t == "end") {
      ended = true;
      break;
    }
    // The untrimmed line is decoded: in UUE a blank is a character of value 0, and without a
    // leading one the next character would be taken for the length.
    DecodeLine(line, unmap, bytes);
    if (bytes.size() >= (1u << 20)) {
      if (!out.Write(bytes)) {
        err = out.Error();
        return false;
      }
      bytes.clear();
    }
  }
  if (!in.Error().empty()) {
    err = in.Error();
    return false;
  }
  // Without its "end" line the text was cut off: what came so far is not the file.
  if (!ended) {
    err = "Datei unvollstaendig: " + in.Path();
    return false;
  }
  if (!out.Write(bytes)) {
    err = out.Error();
    return false;
  }
  return true;
}

}  // namespace

// Zero becomes a backquote instead of a blank, which is lost where trailing blanks are stripped;
// UUDecodeChar takes both as 0.
char UUEncodeChar(int AValue) { return AValue == 0 ? '`' : char(AValue + 32); }
int UUDecodeChar(char AChar) { return AChar == '`' ? 0 : (uint8_t(AChar) - 32) & 63; }
char XXEncodeChar(int AValue) { return kXXAlphabet[AValue & 63]; }
int XXDecodeChar(char AChar) { return XXValues().T[uint8_t(AChar)]; }

std::string VtSafeDecodedName(const std::string& AName) {
  // System calls end a path at NUL, so "..", NUL and more text would pass the test below and still
  // mean "..".
  std::string n = AName.substr(0, AName.find('\0'));
  while (!n.empty() && n.back() == '/') n.pop_back();
  size_t s = n.rfind('/');
  if (s != std::string::npos) n.erase(0, s + 1);
  return n == "." || n == ".." ? "" : n;
}

bool VtEncodeFile(const std::string& ASource, const std::string& ADest, TVtEncodeKind AKind, std::string& AErr) {
  if (AKind == ekMIME) return VtTransformFile(ASource, ADest, AErr, VtBase64EncodeStream);
  return VtTransformFile(ASource, ADest, AErr, [&](TVtFileReader& in, TVtOutputFile& out, std::string& err) {
    return EncodeUU(in, out, VtLastPathPart(ASource), AKind == ekUUE ? UUEncodeChar : XXEncodeChar, err);
  });
}

bool VtDecodeFile(const std::string& ASource, const std::string& ADest, TVtEncodeKind AKind, std::string& AErr,
                  const TVtReplaceFunc& AAskReplace) {
  AErr.clear();
  if (!VtIsFile(ASource)) {
    AErr = "Quelle nicht gefunden";
    return false;
  }
  std::string name;
  mode_t mode = 0666;
  bool hasBegin = false;
  if (AKind != ekMIME && !FindBegin(ASource, mode, name, hasBegin, AErr)) return false;
  std::string outPath = ADest;
  if (VtIsDir(ADest) || VtFileExtOf(ADest).empty()) {
    std::string file = VtSafeDecodedName(name);
    if (file.empty()) file = VtLastPathPart(ASource);
    // The three suffixes are four characters long, so "photo.jpg.UUE" becomes "photo.jpg". At most
    // one is removed, and a bare ".UUE" leaves nothing and gets the fixed name.
    for (const char* ext : {".UUE", ".XXE", ".B64"})
      if (VtEndsWithText(file, ext)) {
        file.resize(file.size() - 4);
        break;
      }
    if (file.empty()) file = "decoded.bin";
    std::string dir = ADest;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    outPath = (dir == "/" ? "" : dir) + "/" + file;
  }
  // The name comes from the data: an existing file there is the user's, not ours.
  TVtOutputFile out;
  out.KeepExisting(AAskReplace);
  if (AKind == ekMIME) return VtTransformFile(ASource, outPath, AErr, VtBase64DecodeStream, out, mode);
  return VtTransformFile(
      ASource, outPath, AErr,
      [&](TVtFileReader& in, TVtOutputFile& o, std::string& err) {
        return DecodeUU(in, o, AKind == ekUUE ? UUDecodeChar : XXDecodeChar, hasBegin, err);
      },
      out, mode);
}
