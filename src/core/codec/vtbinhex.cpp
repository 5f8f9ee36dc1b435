#include "vtbinhex.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "vtfilestream.h"
#include "vtpath.h"
#include "vtstrings.h"
#include "vtuue.h"

namespace {

struct TVtBinHexTable {
  char Chars[64];
  int8_t Value[256];
  explicit TVtBinHexTable(bool a) {
    int k = 0;
    for (int c = 33; c <= 96; ++c)
      if (a || c != ':') Chars[k++] = char(c);
    if (!a) Chars[k++] = '~';
    std::memset(Value, -1, sizeof Value);
    for (int i = 0; i < 64; ++i) Value[uint8_t(Chars[i])] = int8_t(i);
  }
};
const TVtBinHexTable& Table(bool a) {
  static const TVtBinHexTable ta(true), tb(false);
  return a ? ta : tb;
}

// The checksum over more bytes, starting from `crc` (0xFFFF at first; the
// final value is inverted).
uint16_t CrcUpdate(uint16_t crc, const char* data, size_t n) {
  static const std::vector<uint16_t> table = [] {
    std::vector<uint16_t> t(256);
    for (int i = 0; i < 256; ++i) {
      uint32_t v = uint32_t(i) << 8;
      for (int k = 0; k < 8; ++k) v = (v & 0x8000) ? ((v << 1) ^ 0x973D) & 0xFFFF : (v << 1) & 0xFFFF;
      t[size_t(i)] = uint16_t(v);
    }
    return t;
  }();
  for (size_t i = 0; i < n; ++i) crc = uint16_t(((crc << 8) & 0xFFFF) ^ table[uint8_t(data[i]) ^ (crc >> 8)]);
  return crc;
}

int VtBinHexCharValue(char c, bool tableA) { return Table(tableA).Value[uint8_t(c)]; }

std::string VtBinHexCrcChars(uint16_t crc) {
  const char* t = Table(false).Chars;
  return {t[crc >> 10], t[(crc >> 4) & 63], t[(crc & 15) << 2]};
}

int32_t VtBinHexCrcValue(const std::string& s, bool tableA) {
  if (s.size() != 3) return -1;
  int a = VtBinHexCharValue(s[0], tableA), b = VtBinHexCharValue(s[1], tableA), c = VtBinHexCharValue(s[2], tableA);
  if (a < 0 || b < 0 || c < 0) return -1;
  return int32_t(((a << 10) | (b << 4) | (c >> 2)) & 0xFFFF);
}

std::vector<std::string> VtBinHexSplit(const std::string& body) { return VtSplit(body, ':'); }

// Sections of one fork are joined with the colons they were cut at: in table
// A the colon is a data character, and dropping it would change the data.
std::string VtBinHexJoin(const std::vector<std::string>& s, size_t from, size_t to) {
  std::string r;
  for (size_t i = from; i < to; ++i) {
    if (i > from) r += ':';
    r += s[i];
  }
  return r;
}

// Expands run-length coded bytes piece by piece into `sink` (which may stop
// the expansion by returning false): a run expands up to 255-fold, so a fork
// is never held whole. False on a broken code (err) or a stop.
bool RleExpand(const std::string& AData, const std::function<bool(const char*, size_t)>& ASink, std::string& AErr) {
  char buf[65536];
  size_t used = 0;
  auto put = [&](char c, size_t count) {
    while (count > 0) {
      const size_t n = std::min(count, sizeof buf - used);
      std::memset(buf + used, c, n);
      used += n;
      count -= n;
      if (used == sizeof buf) {
        if (!ASink(buf, used)) return false;
        used = 0;
      }
    }
    return true;
  };
  for (size_t i = 0; i < AData.size(); ++i) {
    if (AData[i] != 0) {
      if (!put(AData[i], 1)) return false;
      continue;
    }
    if (i + 2 >= AData.size()) {
      AErr = "BinHex-RLE laeuft am Ende auseinander";
      return false;
    }
    const uint8_t count = uint8_t(AData[i + 1]);
    if (count == 0) {
      AErr = "BinHex-RLE: Laenge 0 ist nicht erlaubt";
      return false;
    }
    if (!put(AData[i + 2], count)) return false;
    i += 2;
  }
  return used == 0 || ASink(buf, used);
}

uint32_t ReadLe32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
         uint32_t(uint8_t(s[at + 3])) << 24;
}

// What the head of a data fork says: the name and where the payload lies.
struct THead {
  bool Valid = false;
  std::string Name;
  uint64_t PayloadAt = 0, PayloadLen = 0;
};
constexpr size_t kHeadBytes = size_t(VtBinHexHeadSize) + 15;  // the fixed fields and the longest name

// Accepts the header when its fixed fields are sound; AHead holds the first
// bytes of the fork (kHeadBytes, fewer when the fork is shorter).
THead ParseHead(const std::string& AHead) {
  THead h;
  if (AHead.size() < size_t(VtBinHexHeadSize)) return h;
  uint8_t b0 = uint8_t(AHead[0]), b1 = uint8_t(AHead[1]), b2 = uint8_t(AHead[2]), b3 = uint8_t(AHead[3]);
  if (b0 != 0 || !(b1 & 1)) return h;
  if ((b2 & 15) != 0 && (b2 & 15) != 4 && (b2 & 15) != 8) return h;
  if ((b3 >> 4) != 0 && (b3 >> 4) != 2) return h;
  const uint64_t n = b2 >> 4;
  if (uint64_t(VtBinHexHeadSize) + n > AHead.size()) return h;
  for (uint64_t i = 0; i < n; ++i) {
    uint8_t c = uint8_t(AHead[size_t(VtBinHexHeadSize + i)]);
    h.Name += (c >= 32 && c <= 126) ? char(c) : '?';
  }
  h.Valid = true;
  h.PayloadAt = uint64_t(VtBinHexHeadSize) + n;
  h.PayloadLen = ReadLe32(AHead, 12);
  return h;
}

// One candidate reading of the forks: their packed bytes, checked against
// the checksum by expanding them once into the CRC alone.
struct TForks {
  std::string Data, Resource;  // packed (run-length coded) bytes
  std::string Head;            // the first bytes of the expanded data fork
  THead Parsed;
};

// Expands the data fork into the CRC (and the first bytes into AForks.Head),
// then the resource fork; true when the checksum fits the data fork alone or
// both. A fork longer than its own header says is refused as soon as it
// grows past that: nothing is expanded beyond what the header announces.
bool CheckForks(TForks& AForks, uint16_t ACrc, std::string& AErr) {
  uint16_t crc = 0xFFFF;
  uint64_t size = 0;
  bool tooLong = false;
  AForks.Head.clear();
  AForks.Parsed = THead();
  const bool dataOk = RleExpand(
      AForks.Data,
      [&](const char* p, size_t n) {
        crc = CrcUpdate(crc, p, n);
        if (AForks.Head.size() < kHeadBytes) {
          AForks.Head.append(p, std::min(n, kHeadBytes - AForks.Head.size()));
          if (AForks.Head.size() == kHeadBytes) AForks.Parsed = ParseHead(AForks.Head);
        }
        size += n;
        const THead& h = AForks.Parsed;
        tooLong = h.Valid && size > h.PayloadAt + h.PayloadLen;
        return !tooLong;
      },
      AErr);
  if (tooLong) {
    AErr = "BinHex: Daten laenger als im Kopf angegeben";
    return false;
  }
  if (!dataOk) return false;
  if (AForks.Head.size() < kHeadBytes) AForks.Parsed = ParseHead(AForks.Head);
  // A header that announces more than the fork holds is no header.
  if (AForks.Parsed.Valid && AForks.Parsed.PayloadAt + AForks.Parsed.PayloadLen > size) AForks.Parsed = THead();
  const uint16_t crcData = crc ^ 0xFFFF;
  if (!RleExpand(
          AForks.Resource, [&](const char* p, size_t n) { return (crc = CrcUpdate(crc, p, n)), true; }, AErr))
    return false;
  if (ACrc == crcData || ACrc == uint16_t(crc ^ 0xFFFF)) return true;
  AErr = "CRC-Pruefsumme stimmt nicht";
  return false;
}

bool VtBinHexTryTable(const std::vector<std::string>& sections, bool tableA, uint16_t crc, TForks& forks,
                      std::string& err) {
  const size_t n = sections.size();
  err = "CRC-Pruefsumme stimmt nicht";
  std::vector<size_t> splits;
  if (!tableA) splits.push_back(1);
  else
    for (size_t k = n - 1; k >= 1 && splits.size() < size_t(VtBinHexMaxSplit); --k) splits.push_back(k);
  for (size_t k : splits) {
    std::string dataText = VtBinHexJoin(sections, 0, std::min(k, n));
    std::string resText = k < n ? VtBinHexJoin(sections, k, n) : "";
    if (!VtBinHexCharsToBytes(dataText, tableA, forks.Data, err) ||
        !VtBinHexCharsToBytes(resText, tableA, forks.Resource, err))
      continue;
    if (CheckForks(forks, crc, err)) return true;
  }
  return false;
}

}  // namespace

uint16_t VtBinHexCrc16(const std::string& AData) { return CrcUpdate(0xFFFF, AData.data(), AData.size()) ^ 0xFFFF; }

bool VtBinHexIsFile(const std::string& AFileName) { return VtSameText(VtFileExtOf(AFileName), ".hqx"); }

std::string VtBinHexRleEncode(const std::string& AData) {
  std::string out;
  out.reserve(AData.size() * 2 + 16);
  size_t i = 0;
  while (i < AData.size()) {
    char b = AData[i];
    size_t run = 1;
    while (i + run < AData.size() && AData[i + run] == b && run < 255) ++run;
    if (b != 0 && run < 3) {
      out += b;
      ++i;
    } else {
      out += '\0';
      out += char(run);
      out += b;
      i += run;
    }
  }
  return out;
}

bool VtBinHexRleDecode(const std::string& AData, std::string& AOut, std::string& AErr) {
  AOut.clear();
  return RleExpand(
      AData, [&](const char* p, size_t n) { return AOut.append(p, n), true; }, AErr);
}

std::string VtBinHexBytesToChars(const std::string& AData, bool ATableA) {
  const char* t = Table(ATableA).Chars;
  std::string out;
  out.reserve(AData.size() * 4 / 3 + 2);
  uint32_t acc = 0;
  int bits = 0;
  for (unsigned char b : AData) {
    acc = (acc << 8) | b;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += t[(acc >> bits) & 63];
    }
  }
  if (bits > 0) out += t[(acc << (6 - bits)) & 63];
  return out;
}

bool VtBinHexCharsToBytes(const std::string& AText, bool ATableA, std::string& AOut, std::string& AErr) {
  AOut.clear();
  AOut.reserve(AText.size() * 6 / 8);
  uint32_t acc = 0;
  int bits = 0;
  for (char c : AText) {
    int v = VtBinHexCharValue(c, ATableA);
    if (v < 0) {
      // A control byte would break the message box line; show its code.
      char shown[8] = {c, 0};
      if (uint8_t(c) < 32 || uint8_t(c) >= 127) std::snprintf(shown, sizeof shown, "\\x%02X", unsigned(uint8_t(c)));
      AErr = std::string("Unbekanntes BinHex-Zeichen: ") + shown;
      return false;
    }
    acc = (acc << 6) | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      AOut += char((acc >> bits) & 0xFF);
    }
  }
  return true;
}

namespace {

// Encodes the fork as it streams by: checksum, run-length coding, 6-bit
// characters and 64-character lines, handing finished text to a sink, so
// that a file of any size needs only a small buffer.
class TBinHexWriter {
 public:
  using TSink = std::function<bool(const std::string&)>;
  explicit TBinHexWriter(TSink ASink) : FSink(std::move(ASink)) { FText = std::string(VtBinHexHeader) + "%\r\n:"; }

  bool Feed(const char* AData, size_t ACount) {
    FCrc = CrcUpdate(FCrc, AData, ACount);
    for (size_t i = 0; i < ACount; ++i) {
      char b = AData[i];
      if (FRun > 0 && b == FByte && FRun < 255) {
        ++FRun;
        continue;
      }
      EmitRun();
      FByte = b;
      FRun = 1;
    }
    return Flush(false);
  }

  bool Finish() {
    EmitRun();
    if (FBits > 0) Char(FAcc << (6 - FBits));
    FText += "\r\n::" + VtBinHexCrcChars(FCrc ^ 0xFFFF) + "\r\n";
    return Flush(true);
  }

 private:
  TSink FSink;
  std::string FText;
  uint16_t FCrc = 0xFFFF;
  char FByte = 0;
  int FRun = 0;
  uint32_t FAcc = 0;
  int FBits = 0;
  int FColumn = 0;

  // A zero byte and runs of three or more go as marker, count, byte.
  void EmitRun() {
    if (FRun == 0) return;
    if (FByte != 0 && FRun < 3) {
      for (int k = 0; k < FRun; ++k) Byte(uint8_t(FByte));
    } else {
      Byte(0);
      Byte(uint8_t(FRun));
      Byte(uint8_t(FByte));
    }
    FRun = 0;
  }
  void Byte(uint8_t b) {
    FAcc = (FAcc << 8) | b;
    FBits += 8;
    while (FBits >= 6) {
      FBits -= 6;
      Char(FAcc >> FBits);
    }
    FAcc &= 0xFF;
  }
  void Char(uint32_t v) {
    if (FColumn == 64) {
      FText += "\r\n";
      FColumn = 0;
    }
    FText += Table(false).Chars[v & 63];
    ++FColumn;
  }
  bool Flush(bool all) {
    if (!all && FText.size() < (1u << 20)) return true;
    bool ok = FSink(FText);
    FText.clear();
    return ok;
  }
};

// Streams the source through the writer: header with name and length, then the data.
bool EncodeBinHex(const std::string& ASource, const TBinHexWriter::TSink& ASink, std::string& AErr) {
  AErr.clear();
  if (!VtIsFile(ASource)) {
    AErr = "Quelle nicht gefunden: " + ASource;
    return false;
  }
  TVtFileReader in;
  if (!in.Open(ASource, AErr)) return false;
  if (in.Size() > int64_t(0xFFFFFFFFu)) {  // the header holds a 32-bit length
    AErr = "Datei zu gross fuer BinHex: " + ASource;
    return false;
  }
  std::string name = VtLastPathPart(ASource).substr(0, 15);
  std::string fork;
  fork += '\0';
  fork += '\1';
  fork += char((name.size() << 4) | 8);
  fork += char(0x20);
  fork += "TEXTTEXT";
  // The length stated is what gets written, also when the file changes meanwhile.
  const uint32_t len = uint32_t(in.Size());
  for (int k = 0; k < 4; ++k) fork += char((len >> (8 * k)) & 0xFF);
  fork.append(6, '\0');  // resource length 0, two zero bytes
  fork += name;
  bool sinkOk = true;
  TBinHexWriter w([&](const std::string& text) { return sinkOk = ASink(text); });
  w.Feed(fork.data(), fork.size());
  std::vector<char> buf(1 << 20);
  for (uint32_t left = len; left > 0 && sinkOk;) {
    int64_t n = in.Read(buf.data(), std::min<size_t>(buf.size(), left));
    if (n <= 0) {
      AErr = n < 0 ? in.Error() : "Datei wurde beim Lesen kuerzer: " + ASource;
      return false;
    }
    w.Feed(buf.data(), size_t(n));
    left -= uint32_t(n);
  }
  return w.Finish() && sinkOk;
}

}  // namespace

bool VtBinHexEncode(const std::string& ASource, std::string& AText, std::string& AErr) {
  AText.clear();
  return EncodeBinHex(
      ASource,
      [&](const std::string& text) {
        AText += text;
        return true;
      },
      AErr);
}

bool VtBinHexEncodeFile(const std::string& ASource, const std::string& ADest, std::string& AErr) {
  TVtOutputFile out;
  std::string folder = VtParentDir(ADest);
  if (!VtMakeDirs(folder)) {
    AErr = "Zielverzeichnis nicht anlegbar: " + folder;
    return false;
  }
  if (!out.Create(ADest, AErr, {ASource})) return false;
  if (!EncodeBinHex(
          ASource, [&](const std::string& text) { return out.Write(text); }, AErr)) {
    if (AErr.empty()) AErr = out.Error();
    return false;
  }
  return out.Commit(AErr);
}

bool VtBinHexDecode(const std::string& ASource, const std::string& ADest, std::string& AErr,
                    const TVtReplaceFunc& AAskReplace) {
  AErr.clear();
  if (!VtIsFile(ASource)) {
    AErr = "Quelle nicht gefunden: " + ASource;
    return false;
  }
  TVtFileReader in;
  std::string text;
  if (!in.Open(ASource, AErr)) return false;
  if (!in.ReadAll(text)) {
    AErr = in.Error();
    return false;
  }
  size_t banner = text.find(VtBinHexHeader);
  if (banner == std::string::npos) {
    AErr = "Keine BinHex-Kopfzeile gefunden (erwartet: (This file must be converted with BinHex 4.0))";
    return false;
  }
  std::string area;
  area.reserve(text.size() - banner);
  for (size_t i = banner + std::strlen(VtBinHexHeader); i < text.size(); ++i) {
    char c = text[i];
    if (c != '\r' && c != '\n' && c != '\t' && c != ' ') area += c;
  }
  text.clear();
  text.shrink_to_fit();
  size_t colon = area.find(':');
  if (colon == std::string::npos) {
    AErr = "BinHex: kein Trennzeichen gefunden";
    return false;
  }
  area.erase(0, colon + 1);
  if (area.size() < 4) {
    AErr = "BinHex: Datei zu kurz (keine Pruefsumme)";
    return false;
  }
  if (area[area.size() - 4] != ':') {
    AErr = "BinHex: Pruefsumme fehlt (kein Trennzeichen davor)";
    return false;
  }
  std::string crcChars = area.substr(area.size() - 3);
  area.resize(area.size() - 4);
  std::vector<std::string> sections = VtBinHexSplit(area);
  area.clear();
  area.shrink_to_fit();
  TForks forks;
  std::string errB;
  bool ok = false;
  for (bool tableA : {false, true}) {
    std::string err;
    int32_t crc = VtBinHexCrcValue(crcChars, tableA);
    if (crc < 0) err = "Unbekanntes BinHex-Zeichen in der Pruefsumme";
    else ok = VtBinHexTryTable(sections, tableA, uint16_t(crc), forks, err);
    if (!tableA) errB = err;
    if (ok) break;
  }
  sections.clear();
  if (!ok) {
    AErr = errB;
    return false;
  }
  if (forks.Head.empty()) {
    AErr = "BinHex: kein Daten-Fork in der Datei";
    return false;
  }
  std::string name = forks.Parsed.Name;
  std::string dest = VtTrim(ADest), outPath;
  if (dest.empty() || VtIsDir(dest) || VtFileExtOf(dest).empty()) {
    if (dest.empty()) dest = VtParentDir(ASource);
    if (name.empty()) {
      name = VtLastPathPart(ASource);
      if (VtEndsWithText(name, ".hqx")) name.resize(name.size() - 4);
    }
    for (char& c : name)
      if (c == '/' || c == '\\' || c == ':') c = '_';
    name = VtSafeDecodedName(name);
    if (name.empty()) name = "decoded.bin";
    outPath = dest + (dest.back() == '/' ? "" : "/") + name;
  } else {
    outPath = dest;
  }
  std::string folder = VtParentDir(outPath);
  if (!VtMakeDirs(folder)) {
    AErr = "Zielverzeichnis nicht anlegbar: " + folder;
    return false;
  }
  TVtOutputFile out;
  out.KeepExisting(AAskReplace);
  if (!out.Create(outPath, AErr, {ASource})) return false;
  // The data fork once more, now into the file: the payload the header
  // names (the whole fork without a header), written as it expands.
  const uint64_t from = forks.Parsed.Valid ? forks.Parsed.PayloadAt : 0;
  const uint64_t to = forks.Parsed.Valid ? from + forks.Parsed.PayloadLen : UINT64_MAX;
  uint64_t at = 0;
  bool written = true;
  RleExpand(
      forks.Data,
      [&](const char* p, size_t n) {
        const uint64_t b = std::max(at, from), e = std::min(at + n, to);
        if (b < e) written = out.Write(p + (b - at), size_t(e - b));
        at += n;
        return written && at < to;
      },
      AErr);
  if (!written) {
    AErr = out.Error();
    return false;
  }
  return out.Commit(AErr);
}
