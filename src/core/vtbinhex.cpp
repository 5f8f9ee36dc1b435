/*
 * Packs a file into BinHex text and unpacks such text again. Encoding builds a fork of header,
 * name and data, run-length packs it, turns every 6 bits into one character and appends a CRC
 * taken over the unpacked fork. Decoding runs these stages backwards, trying two character tables
 * until the checksum agrees. In table B the colon is purely a separator; in table A it is also
 * data, so the boundary between the forks has to be searched. The lookup tables are built on first
 * use and shared by later calls.
 */
#include "vtbinhex.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "vtfilestream.h"
#include "vtmask.h"
#include "vtstrings.h"
#include "vtuue.h"

namespace {

// Table A is the characters 33 to 96 in order. Table B leaves out the colon and appends "~" as
// value 63, so characters behind the colon move down by one: ";" is 26 in A and 25 in B. In Value,
// -1 marks a character outside the table.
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

uint16_t VtBinHexCrcTab[256];
bool VtBinHexCrcReady = false;

int VtBinHexCharValue(char c, bool tableA) { return Table(tableA).Value[uint8_t(c)]; }

// Spreads the 16 bits over three characters as 6, 6 and 4 bits, the last group shifted up by two:
// 0x1234 gives the values 4, 35 and 16.
std::string VtBinHexCrcChars(uint16_t crc) {
  const char* t = Table(false).Chars;
  return {t[crc >> 10], t[(crc >> 4) & 63], t[(crc & 15) << 2]};
}

// Ignores the two padding bits of the third character. The result is 32 bits wide so that -1
// cannot collide with a checksum from 0 to 0xFFFF.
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

// Each split k gives the first k sections to the data fork and the rest to the resource fork.
// Table B needs only k = 1. Table A starts at the last colon and moves left: sections a, b, c are
// tried as "a:b" with "c", then as "a" with "b:c". VtBinHexMaxSplit bounds the number of tries, as
// each one decodes both forks.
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
    // The checksum may cover the data fork alone or both forks joined; either match is accepted.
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
  // The upper half of byte 2 is the name length, so 0x58 announces 5 characters. The data length
  // is little-endian at offset 12, where VtBinHexEncode puts it.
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

// Processes the high bit first, one table lookup per byte. Entry 1 of the table is 0x973D, since
// its single bit reaches the top only for the eighth shift. With the start value 0xFFFF and the
// final inversion, empty data gives 0.
uint16_t VtBinHexCrc16(const std::string& AData) {
  if (!VtBinHexCrcReady) {
    for (int i = 0; i < 256; ++i) {
      uint32_t v = uint32_t(i) << 8;
      for (int k = 0; k < 8; ++k) v = (v & 0x8000) ? ((v << 1) ^ 0x973D) & 0xFFFF : (v << 1) & 0xFFFF;
      VtBinHexCrcTab[i] = uint16_t(v);
    }
    VtBinHexCrcReady = true;
  }
  uint16_t crc = 0xFFFF;
  for (unsigned char b : AData) crc = uint16_t(((crc << 8) & 0xFFFF) ^ VtBinHexCrcTab[b ^ (crc >> 8)]);
  return crc ^ 0xFFFF;
}

bool VtBinHexIsFile(const std::string& AFileName) { return VtSameText(VtFileExtOf(AFileName), ".hqx"); }

// A zero byte introduces the triple 0, count, byte, so even a single zero must be written as 0, 1,
// 0. Other bytes are packed from a run of 3 on, where the triple is no longer than the run. The
// count has to fit one byte: a run of 300 becomes 255 and 45.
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
    // A zero needs both a count and a byte behind it; a triple cut off by the end is an error.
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

// Bits wait in acc until 6 are present; a remainder is padded with zero bits on the right. The
// byte 0x41 gives the values 16 and 16, "11" in both tables. Bits already written may stay in acc,
// since the mask hides them.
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

// At most 7 bits are left over before a character adds 6, so one byte per round is enough. Fewer
// than 8 bits at the end are padding and dropped: "11" yields 12 bits, the byte 0x41 and 4 spare
// ones.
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

bool VtBinHexEncode(const std::string& ASource, std::string& AText, std::string& AErr) {
  AText.clear();
  AErr.clear();
  if (!VtIsPlainFile(ASource)) {
    AErr = "Quelle nicht gefunden: " + ASource;
    return false;
  }
  TVtFileReader in;
  std::string data;
  if (!in.Open(ASource, AErr)) return false;
  if (!in.ReadAll(data)) {
    AErr = in.Error();
    return false;
  }
  if (data.size() > 0xFFFFFFFFu) {  // the header holds a 32-bit length
    AErr = "Datei zu gross fuer BinHex: " + ASource;
    return false;
  }
  // The name length gets only four bits in the header, hence at most 15 bytes.
  std::string name = VtLastPathPart(ASource).substr(0, 15);
  std::string fork;
  fork += '\0';
  fork += '\1';
  fork += char((name.size() << 4) | 8);
  fork += char(0x20);
  fork += "TEXTTEXT";
  uint32_t len = uint32_t(data.size());
  for (int k = 0; k < 4; ++k) fork += char((len >> (8 * k)) & 0xFF);
  fork.append(6, '\0');  // resource length 0, two zero bytes
  fork += name;
  fork += data;
  std::string chars = VtBinHexBytesToChars(VtBinHexRleEncode(fork));
  // The percent sign stands before the first colon, so VtBinHexDecode drops it together with
  // everything else up to there.
  AText = std::string(VtBinHexHeader) + "%\r\n:";
  for (size_t i = 0; i < chars.size(); i += 64) {
    if (i > 0) AText += "\r\n";
    AText.append(chars, i, 64);
  }
  AText += "\r\n::" + VtBinHexCrcChars(VtBinHexCrc16(fork)) + "\r\n";
  return true;
}

bool VtBinHexDecode(const std::string& ASource, const std::string& ADest, std::string& AErr,
                    const TVtReplaceFunc& AAskReplace) {
  AErr.clear();
  if (!VtIsPlainFile(ASource)) {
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
    // Both tables begin at character 33, so blanks and line breaks can never be data.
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
  // The checksum is located by counting from the end, not by searching for a colon, because in
  // table A its characters may be colons themselves.
  if (area[area.size() - 4] != ':') {
    AErr = "BinHex: Pruefsumme fehlt (kein Trennzeichen davor)";
    return false;
  }
  std::string crcChars = area.substr(area.size() - 3);
  std::vector<std::string> sections = VtBinHexSplit(area.substr(0, area.size() - 4));
  std::string dataFork, resourceFork, errB;
  bool ok = false;
  // Table B goes first, and its error is the one reported when both tables fail.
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
  // Without a sound header the whole data fork becomes the file content, and the name is taken
  // from the source file below.
  if (!VtBinHexParseHead(dataFork, name, payload)) {
    name.clear();
    payload = std::move(dataFork);
  }
  std::string dest = VtTrim(ADest), outPath;
  // A destination without an extension is treated as a folder even if it does not exist yet: "out"
  // leads to "out/" plus the name.
  if (dest.empty() || VtIsFolder(dest) || VtFileExtOf(dest).empty()) {
    if (dest.empty()) dest = VtFolderOf(ASource);
    if (dest.empty()) dest = ".";
    if (name.empty()) {
      name = VtLastPathPart(ASource);
      if (VtEndsWithText(name, ".hqx")) name.resize(name.size() - 4);
    }
    // The name may come from the header, so separators are replaced to keep it a single path
    // component: "a/b:c" becomes "a_b_c".
    for (char& c : name)
      if (c == '/' || c == '\\' || c == ':') c = '_';
    name = VtSafeDecodedName(name);
    if (name.empty()) name = "decoded.bin";
    outPath = dest + (dest.back() == '/' ? "" : "/") + name;
  } else {
    outPath = dest;
  }
  // Missing folders are made only now, after decoding has succeeded, so unreadable input leaves
  // none behind.
  std::string folder = VtFolderOf(outPath);
  if (!folder.empty() && !VtMakeFolders(folder)) {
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
