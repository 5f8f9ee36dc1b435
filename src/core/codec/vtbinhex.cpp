#include "vtbinhex.h"

#include <cstdio>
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

bool VtBinHexDecodeFork(const std::string& text, bool tableA, std::string& fork, std::string& err) {
  std::string packed;
  return VtBinHexCharsToBytes(text, tableA, packed, err) && VtBinHexRleDecode(packed, fork, err);
}

bool VtBinHexTryTable(const std::vector<std::string>& sections, bool tableA, uint16_t crc, std::string& dataFork,
                      std::string& resourceFork, std::string& err) {
  const size_t n = sections.size();
  err = "CRC-Pruefsumme stimmt nicht";
  std::vector<size_t> splits;
  if (!tableA) splits.push_back(1);
  else
    for (size_t k = n - 1; k >= 1 && splits.size() < size_t(VtBinHexMaxSplit); --k) splits.push_back(k);
  for (size_t k : splits) {
    std::string dataText = VtBinHexJoin(sections, 0, std::min(k, n));
    std::string resText = k < n ? VtBinHexJoin(sections, k, n) : "";
    if (!VtBinHexDecodeFork(dataText, tableA, dataFork, err) || !VtBinHexDecodeFork(resText, tableA, resourceFork, err))
      continue;
    if (crc == VtBinHexCrc16(dataFork) || crc == VtBinHexCrc16(dataFork + resourceFork)) return true;
    err = "CRC-Pruefsumme stimmt nicht";
  }
  return false;
}

uint32_t ReadLe32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
         uint32_t(uint8_t(s[at + 3])) << 24;
}

// Accepts the header when its fixed fields are sound and everything it
// announces is present; lengths are summed in 64 bits so that no stated
// length can point past the fork.
bool VtBinHexParseHead(const std::string& fork, std::string& name, std::string& payload) {
  if (fork.size() < size_t(VtBinHexHeadSize)) return false;
  uint8_t b0 = uint8_t(fork[0]), b1 = uint8_t(fork[1]), b2 = uint8_t(fork[2]), b3 = uint8_t(fork[3]);
  if (b0 != 0 || !(b1 & 1)) return false;
  if ((b2 & 15) != 0 && (b2 & 15) != 4 && (b2 & 15) != 8) return false;
  if ((b3 >> 4) != 0 && (b3 >> 4) != 2) return false;
  const uint64_t n = b2 >> 4, dataLen = ReadLe32(fork, 12);
  if (uint64_t(VtBinHexHeadSize) + n > fork.size() || uint64_t(VtBinHexHeadSize) + n + dataLen > fork.size())
    return false;
  name.clear();
  for (uint64_t i = 0; i < n; ++i) {
    uint8_t c = uint8_t(fork[size_t(VtBinHexHeadSize + i)]);
    name += (c >= 32 && c <= 126) ? char(c) : '?';
  }
  payload = fork.substr(size_t(VtBinHexHeadSize + n), size_t(dataLen));
  return true;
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
  AOut.reserve(AData.size() * 2 + 16);
  for (size_t i = 0; i < AData.size(); ++i) {
    if (AData[i] != 0) {
      AOut += AData[i];
      continue;
    }
    if (i + 2 >= AData.size()) {
      AErr = "BinHex-RLE laeuft am Ende auseinander";
      return false;
    }
    uint8_t count = uint8_t(AData[i + 1]);
    if (count == 0) {
      AErr = "BinHex-RLE: Laenge 0 ist nicht erlaubt";
      return false;
    }
    AOut.append(count, AData[i + 2]);
    i += 2;
  }
  return true;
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
  std::vector<std::string> sections = VtBinHexSplit(area.substr(0, area.size() - 4));
  std::string dataFork, resourceFork, errB;
  bool ok = false;
  for (bool tableA : {false, true}) {
    std::string err;
    int32_t crc = VtBinHexCrcValue(crcChars, tableA);
    if (crc < 0) err = "Unbekanntes BinHex-Zeichen in der Pruefsumme";
    else ok = VtBinHexTryTable(sections, tableA, uint16_t(crc), dataFork, resourceFork, err);
    if (!tableA) errB = err;
    if (ok) break;
  }
  if (!ok) {
    AErr = errB;
    return false;
  }
  if (dataFork.empty()) {
    AErr = "BinHex: kein Daten-Fork in der Datei";
    return false;
  }
  std::string name, payload;
  if (!VtBinHexParseHead(dataFork, name, payload)) {
    name.clear();
    payload = std::move(dataFork);
  }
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
  if (!out.Write(payload)) {
    AErr = out.Error();
    return false;
  }
  return out.Commit(AErr);
}
