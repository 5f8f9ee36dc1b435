/*
 * Splits a file into text parts, each with a header line, data lines of at most 128 characters and
 * an "=end" line with a checksum, and joins such parts again. The encoder reads each part's range
 * of the source twice, because the header states line and character counts that are known only
 * after a full run; the checksum comes from the first run too. The decoder checks the file it was
 * given, takes its header as the reference, then walks the set from part 1, writes each part once
 * it has passed and commits at the end.
 */
#include "vtyenc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cerrno>
#include <algorithm>
#include <cstring>

#include "vtfilestream.h"
#include "vtpath.h"
#include "vtstrings.h"
#include "vtuue.h"
#include "vthandles.h"

namespace {

uint32_t VtYEncCrcTab[256];
bool VtYEncCrcReady = false;

// Builds the table for VtYEncCrc32Byte, one entry per byte value: eight right shifts, with the
// polynomial mixed in when a 1 bit falls out. Later calls return at once.
void YEncFillTable() {
  if (VtYEncCrcReady) return;
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ VtYEncCrcPoly : c >> 1;
    VtYEncCrcTab[i] = c;
  }
  VtYEncCrcReady = true;
}

// zlib's crc32 inverts before and after the same table steps, so the plain
// table run from `crc` is the inverse of zlib's run from the inverse.
uint32_t RawCrc(uint32_t crc, const void* p, size_t n) {
  const Bytef* b = static_cast<const Bytef*>(p);
  uLong c = ~crc & 0xFFFFFFFFu;
  while (n > 0) {
    z_size_t step = n;
    c = crc32_z(c, b, step);
    b += step;
    n -= step;
  }
  return ~uint32_t(c);
}

// The bytes the encoder must escape. The vector test in PlainRun names the same five values, so a
// change here must be made there too.
struct TEscapeTable {
  bool T[256] = {};
  TEscapeTable() {
    for (uint8_t b : {0, 9, 10, 13, 61}) T[b] = true;
  }
};
const bool* Escaped() {
  static const TEscapeTable t;
  return t.T;
}

char YEncHexDigit(int v) { return "0123456789ABCDEF"[v & 15]; }

int YEncHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string YEncHex8(uint32_t v) { return VtFormat("%08X", v); }

// The index counts from 0, so part 1 is y00, part 10 is y09, part 11 is y10 and part 101 is y100.
std::string YEncPartSuffix(int64_t index) {
  return index < 10 ? VtFormat("y0%d", int(index)) : VtFormat("y%lld", (long long)index);
}

// Length of the run of bytes at p (at most n) that need no escape.
size_t PlainRun(const uint8_t* p, size_t n) {
  size_t i = 0;
#ifdef __SSE2__
  const __m128i nul = _mm_setzero_si128(), tab = _mm_set1_epi8(9), lf = _mm_set1_epi8(10), cr = _mm_set1_epi8(13),
                eq = _mm_set1_epi8(61);
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, tab)),
                     _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, eq)));
    // Bit k of the mask stands for byte k of the block, so the lowest set bit is the first hit: a
    // mask of 0x20 ends the run at i + 5. The test for nonzero is needed because __builtin_ctz(0)
    // is undefined.
    if (int mask = _mm_movemask_epi8(hit)) return i + size_t(__builtin_ctz(unsigned(mask)));
  }
#endif
  const bool* esc = Escaped();
  while (i < n && !esc[p[i]]) ++i;
  return i;
}

// Data lines of n bytes; `len` is the length of the open line (0 = none).
// Counts line ends in `breaks` and data characters in `chars`; with Write
// the characters go to `out` and the count written is returned. Runs of
// plain bytes are measured first and copied whole.
template <bool Write>
size_t EncodeData(const uint8_t* p, size_t n, int& len, char* out, int64_t& breaks, int64_t& chars) {
  const bool* esc = Escaped();
  size_t w = 0, i = 0;
  while (i < n) {
    // The line end comes before the character that no longer fits, so the last line stays open and
    // the caller must close it. An escape is not split: at len 125 it fills the line to 128, at
    // 126 it moves to the next one.
    if (len == VtYEncLineLen || (esc[p[i]] && len + 3 > VtYEncLineLen)) {
      if (Write) {
        out[w] = '\r';
        out[w + 1] = '\n';
      }
      w += 2;
      ++breaks;
      len = 0;
    }
    if (esc[p[i]]) {
      if (Write) {
        out[w] = '=';
        out[w + 1] = YEncHexDigit(p[i] >> 4);
        out[w + 2] = YEncHexDigit(p[i]);
      }
      w += 3;
      len += 3;
      chars += 3;
      ++i;
      continue;
    }
    size_t run = PlainRun(p + i, std::min<size_t>(size_t(VtYEncLineLen - len), n - i));
    if (Write) std::memcpy(out + w, p + i, run);
    w += run;
    len += int(run);
    chars += int64_t(run);
    i += run;
  }
  return w;
}

// Reads exactly n bytes at off or fails with errno set; pread may return less than asked or be
// interrupted, hence the loop. It leaves the file position alone, so both encoding passes can use
// one descriptor.
bool ReadAt(int fd, void* buf, size_t n, int64_t off) {
  char* p = static_cast<char*>(buf);
  while (n > 0) {
    ssize_t r = pread(fd, p, n, off);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      if (r == 0) errno = EIO;  // the source shrank meanwhile
      return false;
    }
    p += r;
    n -= size_t(r);
    off += r;
  }
  return true;
}

// In the fields preset to -1 that value means the key was absent or no number. Part and Count
// default to 1 of 1, so a header without pcz counts as a single file. HasBegin and HasLen tell the
// decoder whether there is a value to check.
struct TYEncHeader {
  std::string Name;
  int64_t Lines = -1, Bytes = -1, Size = -1, Part = 1, Count = 1, Begin = 0, Len = -1;
  bool HasBegin = false, HasLen = false;
};

struct TYEncPart {
  TYEncHeader Head;
  std::string Data;
  uint32_t Crc = 0, Stated = 0;
  bool HasEnd = false;
};

size_t YEncPosFrom(const std::string& s, const std::string& what, size_t from) { return s.find(what, from); }

// Value of " key=" in the key area; false when absent or empty.
bool YEncToken(const std::string& area, const char* key, std::string& value) {
  // The leading space keeps "len" from matching inside a longer key; the key area starts with a
  // space, so its first key is found too.
  std::string k = std::string(" ") + key + "=";
  size_t p = YEncPosFrom(area, k, 0);
  if (p == std::string::npos) return false;
  p += k.size();
  size_t e = area.find(' ', p);
  value = area.substr(p, e == std::string::npos ? std::string::npos : e - p);
  return !value.empty();
}

int64_t NumberOr(const std::string& s, int64_t fallback) {
  int64_t v;
  return VtTryStrToInt64(s, v) ? v : fallback;
}

bool YEncParseHeader(const std::string& line, TYEncHeader& h) {
  h = TYEncHeader();
  static const std::string kStart = "=yEnc: ", kLines = " lines=";
  if (line.compare(0, kStart.size(), kStart) != 0) return false;
  // The keys follow the last " lines=": a file name may itself contain key words.
  size_t keys = line.rfind(kLines);
  // The blank that ends the prefix may itself begin " lines=": in "=yEnc: lines=3" it is found at
  // 6, one below the prefix length of 7, and the name is empty.
  if (keys == std::string::npos || keys < kStart.size() - 1) return false;
  h.Name = keys >= kStart.size() ? VtTrim(line.substr(kStart.size(), keys - kStart.size())) : "";
  std::string area = line.substr(keys), v;
  if (YEncToken(area, "lines", v)) h.Lines = NumberOr(v, -1);
  if (YEncToken(area, "bytes", v)) h.Bytes = NumberOr(v, -1);
  if (YEncToken(area, "size", v)) h.Size = NumberOr(v, -1);
  if (YEncToken(area, "pcz", v)) {
    size_t slash = v.find('/');
    if (slash != std::string::npos) {
      h.Part = NumberOr(v.substr(0, slash), 1);
      h.Count = NumberOr(v.substr(slash + 1), 1);
    }
  }
  if (YEncToken(area, "begin", v)) {
    h.Begin = NumberOr(v, 0);
    h.HasBegin = true;
  }
  if (YEncToken(area, "len", v)) {
    h.Len = NumberOr(v, -1);
    h.HasLen = true;
  }
  return h.Part > 0 && h.Count > 0;
}

// Parses one part file; the data is decoded in place of `bytes`, which is consumed.
bool YEncParsePart(std::string&& bytes, TYEncPart& part, std::string& err) {
  part = TYEncPart();
  if (bytes.empty()) {
    err = "Datei ist leer";
    return false;
  }
  size_t eol = bytes.find_first_of("\r\n");
  if (eol == std::string::npos) {
    err = "Keine yEnc-Kopfzeile gefunden";
    return false;
  }
  std::string header = bytes.substr(0, eol);
  if (!YEncParseHeader(header, part.Head)) {
    err = "yEnc-Kopfzeile nicht lesbar: " + header;
    return false;
  }
  const size_t n = bytes.size();
  char* s = bytes.data();
  // w is the write position and stays behind the read position, since the header line comes first
  // and an escape shrinks three characters to one; that is what makes decoding in place possible.
  size_t i = eol, w = 0;
  auto skipEnd = [&] {
    if (i < n && s[i] == '\r') ++i;
    if (i < n && s[i] == '\n') ++i;
  };
  skipEnd();
  while (i < n) {
    size_t e = i;
    while (e < n && s[e] != '\r' && s[e] != '\n') ++e;
    // An escape has two hex digits after "=", and "n" is none, so the encoder's data lines cannot
    // start like this.
    if (e - i > 3 && std::memcmp(s + i, "=end", 4) == 0) {
      size_t p = i + 4;
      if (p < e && s[p] == ' ') ++p;
      size_t q = e;
      while (q > p && (s[q - 1] == ' ' || s[q - 1] == '\t')) --q;
      if (q == p) {
        err = "Schlusszeile \"=end\" ohne CRC-Angabe";
        return false;
      }
      uint32_t v = 0;
      bool ok = q - p == 8;
      for (size_t k = p; ok && k < q; ++k) {
        int h = YEncHexValue(s[k]);
        ok = h >= 0;
        v = v << 4 | uint32_t(h < 0 ? 0 : h);
      }
      if (!ok) {
        err = "Ungueltige CRC-Angabe in der Schlusszeile";
        return false;
      }
      part.Stated = v;
      part.HasEnd = true;
      break;
    }
    for (size_t k = i; k < e; ++k) {
      if (s[k] != '=') {
        s[w++] = s[k];
        continue;
      }
      // An escape must lie whole within its line, as the encoder writes it. "=3D" gives 3 << 4 |
      // 13, which is 61 or "=", and k then skips both digits.
      if (e - k < 3) {
        err = "Ungueltige Fluchtsequenz am Ende einer Datenzeile";
        return false;
      }
      int hi = YEncHexValue(s[k + 1]), lo = YEncHexValue(s[k + 2]);
      if (hi < 0 || lo < 0) {
        err = "Ungueltige Fluchtsequenz in der Datenzeile";
        return false;
      }
      s[w++] = char(hi << 4 | lo);
      k += 2;
    }
    i = e;
    skipEnd();
  }
  // Running out of input without an "=end" line is no error here; HasEnd stays false and
  // ReadCheckedPart reports it.
  bytes.resize(w);
  part.Data = std::move(bytes);
  part.Crc = RawCrc(0, part.Data.data(), part.Data.size());
  return true;
}

bool YEncReadFile(const std::string& path, std::string& data) {
  TVtFileReader in;
  std::string err;
  return in.Open(path, err) && in.ReadAll(data);
}

void YEncBasePath(const std::string& path, std::string& base, bool& plain) {
  std::string ext = VtFileExtOf(path);
  bool numbered = ext.size() >= 3 && ext[1] == 'y' && ext.find_first_not_of("0123456789", 2) == std::string::npos;
  plain = !numbered;
  base = path.substr(0, path.size() - ext.size());
}

// Part 1 of a plain file is the chosen file itself, whatever its extension. Otherwise part i is
// looked up under the number i - 1, and part 1 may also be named .yenc. A set opened at a later
// numbered part thus still starts with its first.
bool YEncFindPart(const std::string& base, int64_t i, const std::string& chosen, bool plain, std::string& found) {
  if (i == 1 && plain) {
    found = chosen;
    return true;
  }
  found = base + "." + YEncPartSuffix(i - 1);
  struct stat st;
  if (stat(found.c_str(), &st) == 0) return true;
  if (i == 1 && stat((base + ".yenc").c_str(), &st) == 0) {
    found = base + ".yenc";
    return true;
  }
  return false;
}

// Accepts the table checksum the encoder writes and the standard CRC-32 as well; the second is
// computed only when the first differs.
bool CrcMatches(const TYEncPart& p) { return p.Stated == p.Crc || p.Stated == VtYEncCrc32Standard(p.Data); }

// Parses a part file and checks its end line and checksum.
bool ReadCheckedPart(const std::string& path, bool first, TYEncPart& part, std::string& err) {
  std::string bytes;
  if (!YEncReadFile(path, bytes)) {
    err = (first ? "Quelle nicht lesbar: " : "Teil nicht lesbar: ") + path;
    return false;
  }
  if (!YEncParsePart(std::move(bytes), part, err)) return false;
  std::string name = VtLastPathPart(path);
  if (!part.HasEnd) {
    err = "Schlusszeile \"=end\" fehlt in " + name;
    return false;
  }
  if (!CrcMatches(part)) {
    err = first ? VtFormat("CRC-Pruefsumme stimmt nicht (Datei nennt %s, berechnet %s)", YEncHex8(part.Stated).c_str(),
                           YEncHex8(part.Crc).c_str())
                : VtFormat("CRC-Pruefsumme stimmt nicht in %s (Datei nennt %s, berechnet %s)", name.c_str(),
                           YEncHex8(part.Stated).c_str(), YEncHex8(part.Crc).c_str());
    return false;
  }
  return true;
}

}  // namespace

uint32_t VtYEncCrc32Byte(uint32_t ACrc, uint8_t AByte) {
  YEncFillTable();
  // One table step: the low byte of the CRC and the new byte pick the entry. Chained from 0 over a
  // string it gives the same as VtYEncCrc32.
  return (ACrc >> 8) ^ VtYEncCrcTab[(AByte ^ ACrc) & 0xFF];
}

uint32_t VtYEncCrc32Update(uint32_t ACrc, std::string_view ABytes, int64_t AOffset, int64_t ACount) {
  // Comparing ACount with size - AOffset avoids the overflow that AOffset + ACount could have; the
  // test before it keeps the difference from going negative. A range outside the string leaves the
  // CRC unchanged.
  if (ACount <= 0 || AOffset < 0 || AOffset > int64_t(ABytes.size()) || ACount > int64_t(ABytes.size()) - AOffset)
    return ACrc;
  return RawCrc(ACrc, ABytes.data() + AOffset, size_t(ACount));
}

uint32_t VtYEncCrc32(std::string_view ABytes) { return RawCrc(0, ABytes.data(), ABytes.size()); }

uint32_t VtYEncCrc32Standard(std::string_view ABytes) {
  return uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(ABytes.data()), ABytes.size()));
}

bool VtYEncIsPart(const std::string& AFileName) {
  std::string ext = VtFileExtOf(AFileName);
  if (VtSameText(ext, ".yenc")) return true;
  if (ext.size() >= 3 && ext[1] == 'y' && ext.find_first_not_of("0123456789", 2) == std::string::npos) return true;
  TVtFileReader in;
  std::string err;
  char head[8];
  return in.Open(AFileName, err) && in.Read(head, 8) == 8 && std::memcmp(head, "=yEnc: ", 7) == 0;
}

bool VtYEncEncode(const std::string& ASource, const std::string& ADestDir, int64_t APartSize, std::string& AErr) {
  std::vector<std::string> parts;
  return VtYEncEncode(ASource, ADestDir, APartSize, AErr, parts);
}

bool VtYEncEncode(const std::string& ASource, const std::string& ADestDir, int64_t APartSize, std::string& AErr,
                  std::vector<std::string>& AParts) {
  AErr.clear();
  AParts.clear();
  if (!VtIsFile(ASource)) {
    AErr = "Quelle nicht gefunden: " + ASource;
    return false;
  }
  std::string folder = VtTrim(ADestDir);
  if (folder.empty()) folder = VtParentDir(ASource);
  if (!VtMakeDirs(folder)) {
    AErr = "Zielverzeichnis nicht anlegbar: " + folder;
    return false;
  }
  TVtFd in(open(ASource.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (!in || fstat(in.Get(), &st) != 0) {
    AErr = VtIoErrorText("Datei nicht lesbar", ASource);
    return false;
  }
  const int fd = in.Get();
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  const int64_t total = st.st_size;
  // An empty source or a part size of 0 or less gives one part. Otherwise the division rounds up:
  // 2500 bytes at 1000 make 3499 / 1000 = 3 parts, the last of 500.
  int64_t partSize = total, count = 1;
  if (total > 0 && APartSize > 0) {
    partSize = APartSize;
    count = (total + APartSize - 1) / APartSize;
  }
  std::string name = VtLastPathPart(ASource);
  std::string headName = name;
  // The header ends at the first CR or LF, so neither may occur in the name written there. The
  // part files keep the name as it is.
  for (char& c : headName)
    if (c == '\r' || c == '\n') c = '_';
  size_t dot = name.rfind('.');
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  if (base.empty()) base = "datei";
  std::string prefix = (folder == "/" ? "" : folder) + "/" + base;

  const size_t chunk = 1 << 20;
  std::vector<uint8_t> buf(chunk);
  // Line ends take 2 characters per 42 escaped bytes, about chunk / 21, which chunk / 16 covers;
  // the 16 leaves room for closing a line carried over from the chunk before.
  std::vector<char> text(chunk * 3 + chunk / 16 + 16);  // worst case: every byte escaped
  bool ok = true;
  for (int64_t i = 0; ok && i < count; ++i) {
    const int64_t begin = i * partSize;
    const int64_t len = std::min(partSize, total - begin);
    // First pass: checksum and the line and character counts the header states.
    uint32_t crc = 0;
    int64_t breaks = 0, chars = 0;
    int lineLen = 0;
    for (int64_t off = 0; ok && off < len; off += int64_t(chunk)) {
      size_t n = size_t(std::min<int64_t>(int64_t(chunk), len - off));
      if (!(ok = ReadAt(fd, buf.data(), n, begin + off))) break;
      crc = RawCrc(crc, buf.data(), n);
      EncodeData<false>(buf.data(), n, lineLen, nullptr, breaks, chars);
    }
    if (!ok) {
      AErr = VtIoErrorText("Lesefehler", ASource);
      break;
    }
    // breaks counts the ends between lines, not the last one: 300 plain bytes make 128 + 128 + 44,
    // so 2 breaks and 3 lines.
    int64_t lines = len > 0 ? breaks + 1 : 0;
    std::string path = count == 1 ? prefix + ".yenc" : prefix + "." + YEncPartSuffix(i);
    std::string head =
        VtFormat("=yEnc: %s lines=%lld bytes=%lld size=%lld pcz=%lld/%lld", headName.c_str(), (long long)lines,
                 (long long)chars, (long long)total, (long long)(i + 1), (long long)count);
    if (count > 1) head += VtFormat(" begin=%lld len=%lld", (long long)begin, (long long)len);
    TVtOutputFile out;
    if (!(ok = out.Create(path, AErr, {ASource}) && out.Write(head + "\r\n"))) {
      if (AErr.empty()) AErr = out.Error();
      break;
    }
    // Second pass: the data lines themselves.
    lineLen = 0;
    // lineLen has to start at 0 again so that this run breaks lines where the counting run did; b
    // and c are needed for the call and then dropped.
    for (int64_t off = 0; ok && off < len; off += int64_t(chunk)) {
      size_t n = size_t(std::min<int64_t>(int64_t(chunk), len - off));
      int64_t b = 0, c = 0;
      if (!ReadAt(fd, buf.data(), n, begin + off)) {
        AErr = VtIoErrorText("Lesefehler", ASource);
        ok = false;
      } else if (!out.Write(text.data(), EncodeData<true>(buf.data(), n, lineLen, text.data(), b, c))) {
        AErr = out.Error();
        ok = false;
      }
    }
    // The data leaves its last line open, so it is closed before "=end"; an empty part has no line
    // to close. crc is from the first run, so a source changed between the runs shows up as a
    // mismatch when decoding.
    std::string tail = (lineLen > 0 ? "\r\n" : "") + std::string("=end") + YEncHex8(crc) + "\r\n";
    if (ok && !out.Write(tail)) {
      AErr = out.Error();
      ok = false;
    }
    if (ok) ok = out.Commit(AErr);
    if (ok) AParts.push_back(path);
  }
  return ok;
}

bool VtYEncDecode(const std::string& AFirstPart, const std::string& ADest, std::string& AErr,
                  const TVtReplaceFunc& AAskReplace) {
  AErr.clear();
  struct stat st;
  if (stat(AFirstPart.c_str(), &st) != 0) {
    AErr = "Quelle nicht gefunden: " + AFirstPart;
    return false;
  }
  TYEncPart chosen;
  if (!ReadCheckedPart(AFirstPart, true, chosen, AErr)) return false;
  const TYEncHeader head = chosen.Head;
  // The set is read from its first part again below, so this data is released now and the decoded
  // data of one part at a time is held.
  chosen.Data.clear();
  chosen.Data.shrink_to_fit();
  std::string base;
  bool plain = false;
  YEncBasePath(AFirstPart, base, plain);

  std::string d = VtTrim(ADest), outPath;
  if (d.empty() || VtIsDir(d) || VtFileExtOf(d).empty()) {
    if (d.empty()) d = VtParentDir(AFirstPart);
    std::string file = VtSafeDecodedName(head.Name);
    if (file.empty()) file = "decoded.bin";
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    outPath = (d == "/" ? "" : d) + "/" + file;
  } else {
    outPath = d;
  }
  std::string folder = VtParentDir(outPath);
  // Must be asked before VtMakeDirs, so that a failure removes just a folder made here.
  bool madeFolder = !VtIsDir(folder);
  if (!VtMakeDirs(folder)) {
    AErr = "Zielverzeichnis nicht anlegbar: " + folder;
    return false;
  }
  // Decoded parts go to a temporary file that only becomes the output when
  // every part has passed its checks.
  TVtOutputFile out;
  out.KeepExisting(AAskReplace);
  bool ok = out.Create(outPath, AErr, {AFirstPart});
  // The number of bytes written so far, which is the offset the next part must state: after parts
  // of 1000 and 1000, part 3 needs begin=2000.
  int64_t expected = 0;
  for (int64_t i = 1; ok && i <= head.Count; ++i) {
    std::string path;
    if (!YEncFindPart(base, i, AFirstPart, plain, path)) {
      AErr = VtFormat("Teil %lld von %lld fehlt: %s", (long long)i, (long long)head.Count,
                      (base + "." + YEncPartSuffix(i - 1)).c_str());
      ok = false;
      break;
    }
    if (VtIsSameFile(outPath, path)) {
      AErr = "Ausgabedatei ist zugleich Quelldatei: " + outPath;
      ok = false;
      break;
    }
    TYEncPart p;
    if (!(ok = ReadCheckedPart(path, false, p, AErr))) break;
    std::string fname = VtLastPathPart(path);
    const TYEncHeader& h = p.Head;
    int64_t got = int64_t(p.Data.size());
    if (h.Part != i)
      AErr = VtFormat("Falscher Teil in %s (pcz=%lld, erwartet %lld)", fname.c_str(), (long long)h.Part, (long long)i);
    else if (h.Count != head.Count)
      AErr = VtFormat("Falsche Teilezahl in %s (pcz=%lld/%lld, erwartet %lld/%lld)", fname.c_str(), (long long)h.Part,
                      (long long)h.Count, (long long)i, (long long)head.Count);
    else if (h.Name != head.Name)
      AErr =
          VtFormat("Falscher Dateiname in %s (\"%s\" statt \"%s\")", fname.c_str(), h.Name.c_str(), head.Name.c_str());
    else if (h.HasBegin && h.Begin != expected)
      AErr = VtFormat("Teil %lld passt nicht an die Stelle (begin=%lld, erwartet %lld)", (long long)i,
                      (long long)h.Begin, (long long)expected);
    else if (h.HasLen && h.Len != got)
      AErr = VtFormat("Laenge von Teil %lld stimmt nicht (len=%lld, gelesen %lld)", (long long)i, (long long)h.Len,
                      (long long)got);
    if (!AErr.empty() || !out.Write(p.Data)) {
      if (AErr.empty()) AErr = out.Error();
      ok = false;
      break;
    }
    expected += got;
  }
  if (ok && head.Size >= 0 && head.Size != expected) {
    AErr = VtFormat("Grosse stimmt nicht (size=%lld, gelesen %lld)", (long long)head.Size, (long long)expected);
    ok = false;
  }
  if (ok) ok = out.Commit(AErr);
  if (!ok) {
    // rmdir takes only an empty folder, so the unfinished output has to go first.
    out.Discard();
    if (madeFolder) rmdir(folder.c_str());
  }
  return ok;
}
