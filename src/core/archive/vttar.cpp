/*
 * Reads and writes tar archives, plain or compressed. On opening, the reader picks a positioned
 * input (a windowed file, or a decompressor that runs forward) and Parse walks the headers once,
 * building the entry list with byte offsets into the uncompressed stream. Copying and extraction
 * go back through those offsets to the same input, so they need it open, while the list alone
 * answers lookups. The writer sends headers, data and padding through one compressor. Its first
 * stream failure sticks and refuses later additions, and Finish must come last to write the end
 * mark and close the file.
 */
#include "vttar.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "vtarchivefs.h"
#include "vtextractroot.h"
#include "vtstreamcodec.h"
#include "vtstrings.h"

namespace {
// Upper bound of the buffers that copy member data, so memory does not grow with the size of a
// member.
constexpr size_t kCopyChunk = 1 << 20;

// The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as blank where char is
// signed. NUL and control characters do count.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Header checksum over the block with the checksum field taken as spaces;
// some old writers summed signed bytes, so both sums are offered.
void HeaderSums(const unsigned char* b, int64_t& unsignedSum, int64_t& signedSum) {
  unsignedSum = signedSum = 0;
  for (int i = 0; i < VtTarBlockSize; ++i) {
    // The checksum cannot include itself, so bytes 148 to 155 count as eight spaces. They add 256,
    // so even a block of zeros has a sum of 256 and not 0.
    unsigned char c = (i >= 148 && i < 156) ? ' ' : b[i];
    unsignedSum += c;
    signedSum += static_cast<signed char>(c);
  }
}

bool HeaderChecksumOk(const char* block) {
  const auto* b = reinterpret_cast<const unsigned char*>(block);
  int64_t u, s;
  HeaderSums(b, u, s);
  int64_t stored = TarOct(block, 148, 8);
  return stored == u || stored == s;
}

// Limits against hostile headers: a name far beyond PATH_MAX, a pax header
// beyond any real one (a sparse map of many thousand stretches fits), and
// sizes no file system holds (also keeps every offset sum below 2^63).
constexpr int64_t kMaxNameRecord = 64 << 10;
// Also bounds the text of a format 1.0 sparse map and the number of stretches taken from an old
// GNU sparse header.
constexpr int64_t kMaxPaxRecord = 1 << 20;
constexpr int64_t kMaxSize = int64_t(1) << 62;

// Records of a pax extended header ("<len> key=value\n") that matter here.
struct TPaxValues {
  // Empty strings and -1 mean that the record was absent, and Parse then falls back to the fields
  // of the plain header.
  std::string Path, LinkPath, SparseName;
  int64_t Size = -1, Mtime = -1, RealSize = -1;
  int64_t SparseMajor = -1;
  std::vector<TVtTarChunk> Map;  // sparse format 0.0 (pairs) or 0.1 (one list)
  bool HaveMap = false;
  bool Bad = false;  // malformed, or a value beyond the limits
};

// Refuses negative numbers and those above kMaxSize, so -1 stays free to mean "not given".
bool ParseNumber(const std::string& text, int64_t& n) { return VtTryStrToInt64(text, n) && n >= 0 && n <= kMaxSize; }

// Reads "offset,length,offset,length": "0,512,4096,100" gives the stretches {0, 512} and {4096,
// 100}. An odd count marks the header bad, and the loop bound then leaves the last part unpaired
// instead of reading past the list.
void ParseSparseList(const std::string& value, TPaxValues& pax) {
  std::vector<std::string> parts = VtSplit(value, ',');
  if (parts.size() % 2 != 0) pax.Bad = true;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    TVtTarChunk c;
    if (!ParseNumber(parts[i], c.Offset) || !ParseNumber(parts[i + 1], c.Length)) pax.Bad = true;
    pax.Map.push_back(c);
  }
  pax.HaveMap = true;
}

// A record's length counts its own digits, the space and the newline: "12 path=abc\n" is 2 + 1 + 8
// + 1 = 12 bytes. Records are applied in order, so a repeated name or number takes the later
// value, and unknown keys are skipped.
void ParsePax(const std::string& data, TPaxValues& pax) {
  size_t pos = 0;
  while (pos < data.size()) {
    size_t sp = data.find(' ', pos);
    int64_t len = 0;
    // The length must reach past the space and stay inside the data. After a wrong one the start
    // of the next record is unknown, so parsing ends here.
    if (sp == std::string::npos || !VtTryStrToInt64(std::string_view(data).substr(pos, sp - pos), len) || len <= 0 ||
        uint64_t(len) > data.size() - pos || size_t(len) <= sp - pos + 1) {
      pax.Bad = true;
      break;
    }
    std::string rec = data.substr(sp + 1, pos + size_t(len) - sp - 1);
    if (!rec.empty() && rec.back() == '\n') rec.pop_back();
    size_t eq = rec.find('=');
    if (eq != std::string::npos) {
      std::string key = rec.substr(0, eq), value = rec.substr(eq + 1);
      int64_t n = 0;
      bool isName = key == "path" || key == "linkpath" || key == "GNU.sparse.name";
      bool isNumber = key == "size" || key == "GNU.sparse.size" || key == "GNU.sparse.realsize" ||
                      key == "GNU.sparse.major" || key == "GNU.sparse.offset" || key == "GNU.sparse.numbytes";
      if ((isName && int64_t(value.size()) > kMaxNameRecord) || (isNumber && !ParseNumber(value, n))) pax.Bad = true;
      else if (key == "path") pax.Path = value;
      else if (key == "linkpath") pax.LinkPath = value;
      else if (key == "GNU.sparse.name") pax.SparseName = value;
      else if (key == "size") pax.Size = n;
      else if (key == "GNU.sparse.size" || key == "GNU.sparse.realsize") pax.RealSize = n;
      else if (key == "GNU.sparse.major") pax.SparseMajor = n;
      else if (key == "GNU.sparse.map") ParseSparseList(value, pax);
      else if (key == "GNU.sparse.offset") {
        // Format 0.0 gives offset and length as separate records. The -1 marks a stretch still
        // waiting for its length; if none follows, SparseMapFits refuses the map.
        pax.Map.push_back({n, -1});
        pax.HaveMap = true;
      } else if (key == "GNU.sparse.numbytes") {
        // A length is accepted only directly for a stretch still open, so two lengths in a row, or
        // one without an offset, are an error.
        if (pax.Map.empty() || pax.Map.back().Length >= 0) pax.Bad = true;
        else pax.Map.back().Length = n;
      } else if (key == "mtime") {
        // Pax times may carry a fraction: "1700000000.25" is read as 1700000000. A time that does
        // not parse is left unset and does not spoil the header.
        std::string whole = value.substr(0, value.find('.'));
        if (VtTryStrToInt64(whole, n)) pax.Mtime = n;
      }
    }
    pos += size_t(len);
  }
}

// True when the stretches lie inside the file and hold exactly `stored` bytes.
bool SparseMapFits(const std::vector<TVtTarChunk>& map, int64_t realSize, int64_t stored) {
  // The stretches {0, 512} and {4096, 100} need stored == 612 and a real size of at least 4196.
  // Subtracting the offset from realSize, and stopping once the sum passes stored, keeps large
  // values from overflowing.
  int64_t sum = 0;
  for (const auto& c : map) {
    if (c.Offset < 0 || c.Length < 0 || c.Offset > realSize || c.Length > realSize - c.Offset) return false;
    sum += c.Length;
    if (sum > stored) return false;
  }
  return sum == stored;
}
}  // namespace

// ---- input streams ----

class TVtTarInput {
 public:
  // Random access by position for the reader, whatever lies beneath. A count below n means that
  // the end was reached; Parse and CopyRange rely on this to detect cut archives.
  virtual ~TVtTarInput() = default;
  // Reads up to n bytes at pos; the count read, or -1 on an error.
  virtual int64_t ReadAt(int64_t pos, void* buf, size_t n) = 0;
  // The length of the stream when known (a gzip stream once read to its
  // end), else -1.
  virtual int64_t KnownEnd() const = 0;
};

namespace {
// Reads through a window, so that the many small header reads of a listing
// cost one system call per window instead of one each.
class TFileInput : public TVtTarInput {
 public:
  // Only a regular file has a usable length. For other kinds FEnd stays -1, which means unknown.
  explicit TFileInput(TVtFd fd) : FFd(std::move(fd)), FWindow(256 * 1024) {
    struct stat st;
    if (fstat(FFd.Get(), &st) == 0 && S_ISREG(st.st_mode)) FEnd = st.st_size;
  }
  int64_t KnownEnd() const override { return FEnd; }
  int64_t ReadAt(int64_t pos, void* buf, size_t n) override {
    // The window serves a request only when it holds all of it. One that runs over its edge
    // reloads the window from pos.
    if (pos >= FStart && pos + int64_t(n) <= FStart + int64_t(FFill)) {
      memcpy(buf, FWindow.data() + (pos - FStart), n);
      return int64_t(n);
    }
    // Requests of 128 KiB and more go straight to the caller's buffer. They gain nothing from the
    // window, and its content stays valid for later small reads.
    if (n >= FWindow.size() / 2) return Pread(pos, buf, n);
    int64_t got = Pread(pos, FWindow.data(), FWindow.size());
    if (got < 0) {
      // The failed read may have overwritten part of the window, so its old content must not be
      // served again.
      FFill = 0;
      return -1;
    }
    FStart = pos;
    FFill = size_t(got);
    size_t take = std::min(n, FFill);
    memcpy(buf, FWindow.data(), take);
    return int64_t(take);
  }

 private:
  // Repeats short and interrupted reads, so a result below n means the end of the file and not
  // just a partial system call.
  int64_t Pread(int64_t pos, void* buf, size_t n) {
    size_t done = 0;
    while (done < n) {
      ssize_t r = pread(FFd.Get(), static_cast<char*>(buf) + done, n - done, pos + int64_t(done));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return -1;
      if (r == 0) break;
      done += size_t(r);
    }
    return int64_t(done);
  }
  TVtFd FFd;
  int64_t FEnd = -1;
  std::vector<char> FWindow;
  // File position of the first byte in the window; FFill is how many bytes from there are valid.
  int64_t FStart = 0;
  size_t FFill = 0;
};

// A compressed stream read forward; a read before the current position
// starts the stream again. Members are read in archive order, so that stays rare.
class TStreamInput : public TVtTarInput {
 public:
  explicit TStreamInput(std::unique_ptr<TVtDecompressor> d) : FD(std::move(d)) {}
  // The length is known only once a read has met the end, where FPos equals it. Rewinding clears
  // this again.
  int64_t KnownEnd() const override { return FEof ? FPos : -1; }
  const std::string& Error() const { return FD->Error(); }
  int64_t ReadAt(int64_t pos, void* buf, size_t n) override {
    // A decompressor cannot step back, so an earlier position costs a restart and decoding
    // everything before it again.
    if (pos < FPos) {
      if (!FD->Rewind()) return -1;
      FPos = 0;
      FEof = false;
    }
    // Bytes before pos are decoded and thrown away. If the stream ends on the way, the result is 0
    // and KnownEnd() is then below pos, which is how Parse notices missing data.
    while (FPos < pos) {
      char scratch[65536];
      size_t want = size_t(std::min<int64_t>(pos - FPos, int64_t(sizeof scratch)));
      int64_t r = Read(scratch, want);
      if (r <= 0) return r;
    }
    size_t done = 0;
    while (done < n) {
      int64_t r = Read(static_cast<char*>(buf) + done, n - done);
      if (r < 0) return -1;
      if (r == 0) break;
      done += size_t(r);
    }
    return int64_t(done);
  }

 private:
  // The one place where FPos advances. The loops above ask for at least one byte, so a 0 here
  // really is the end of the stream.
  int64_t Read(char* buf, size_t n) {
    int64_t r = FD->Read(buf, n);
    if (r == 0) FEof = true;
    if (r > 0) FPos += r;
    return r;
  }
  std::unique_ptr<TVtDecompressor> FD;
  int64_t FPos = 0;
  bool FEof = false;
};
}  // namespace

// ---- free routines ----

bool VtIsGzip(const std::string& fileName) {
  // O_NONBLOCK keeps the open from waiting when the name is a FIFO without a writer.
  TVtFd fd(open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return false;
  unsigned char m[2];
  ssize_t r = pread(fd.Get(), m, 2, 0);
  return r == 2 && m[0] == 0x1F && m[1] == 0x8B;
}

// Expects a full block of VtTarBlockSize bytes. Zero blocks mark the end of an archive and are not
// headers.
bool VtTarIsHeader(const char* block) {
  bool allZero = std::all_of(block, block + VtTarBlockSize, [](char c) { return c == 0; });
  return !allZero && HeaderChecksumOk(block);
}

// Gives spellings of one member the same form: "./a/b/" and "a/b" both become "a/b". Trailing
// slashes go first, so "./" becomes "." while "/" becomes empty.
std::string VtTarNameForCompare(std::string_view name) {
  while (!name.empty() && name.back() == '/') name.remove_suffix(1);
  while (name.size() >= 2 && name[0] == '.' && name[1] == '/') name.remove_prefix(2);
  return std::string(name);
}

// Reads a numeric header field in either encoding: octal text, or binary when the top bit of the
// first byte is set. Empty, malformed and overflowing fields give 0, so callers cannot tell these
// from a stored zero.
int64_t TarOct(const char* buffer, int start, int length) {
  const auto* b = reinterpret_cast<const unsigned char*>(buffer + start);
  if (length > 0 && (b[0] & 0x80)) {
    // Base-256: big-endian two's complement with the marker bit 0x80 cleared
    // (0xFF marks a negative number, which no size or time here may be).
    if (b[0] == 0xFF) return 0;
    // With 12 bytes, 0x80 followed by zeros and a 2 in the fifth byte from the end gives 2 * 2^32,
    // which is 8 GiB.
    uint64_t v = b[0] & 0x7F;
    for (int i = 1; i < length; ++i) {
      // The next shift adds 8 bits, so v must be below 2^55 to stay below 2^63.
      if (v >> 55) return 0;  // would not fit a signed 64-bit value
      v = (v << 8) | b[i];
    }
    return int64_t(v);
  }
  // Octal text ends at a NUL or, after trimming, at the first space: "00000001750" gives 1000. One
  // character that is not an octal digit makes the whole field 0.
  std::string s;
  for (int i = 0; i < length && b[i] != 0; ++i) {
    s.push_back(char(b[i]));
  }
  s = VtTrim(s);
  if (size_t sp = s.find(' '); sp != std::string::npos) s.resize(sp);
  if (s.empty()) return 0;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '7') return 0;
    // Below 2^60, v * 8 + 7 still fits a signed 64-bit value.
    if (v >> 60) return 0;
    v = v * 8 + (c - '0');
  }
  return v;
}

// A field filled to its last byte has no terminating NUL, so the search stops at length.
std::string TarStr(const char* buffer, int start, int length) {
  const char* p = buffer + start;
  size_t n = strnlen(p, size_t(length));
  return std::string(p, n);
}

// Rounds up to whole blocks: 0 stays 0, 1 and 512 give 512, 513 gives 1024.
int64_t PadUp(int64_t size) { return (size + VtTarBlockSize - 1) / VtTarBlockSize * VtTarBlockSize; }

// Zero-padded octal without a terminator: OctStr(420, 7) is "0000644". Digits beyond the width are
// dropped from the front, so the caller must make sure that the value fits.
std::string OctStr(int64_t value, int digits) {
  std::string s(size_t(digits), '0');
  uint64_t v = uint64_t(value);
  for (int i = digits - 1; i >= 0; --i) {
    s[size_t(i)] = char('0' + (v & 7));
    v >>= 3;
  }
  return s;
}

// Refuses empty names, absolute ones and those with ".." as a whole component; "a..b" passes.
// ExtractInto asks this before it creates anything under a member's name.
bool TarNameIsSafe(const std::string& name) {
  if (name.empty() || name[0] == '/') return false;
  for (const auto& part : VtSplit(name, '/'))
    if (part == "..") return false;
  return true;
}

// An empty destDir leaves the name as it is, without a leading slash that would make it absolute.
std::string VtTarJoin(const std::string& destDir, const std::string& name) {
  if (destDir.empty() || destDir.back() == '/') return destDir + name;
  return destDir + "/" + name;
}

// ---- reader ----

TVtTarReader::TVtTarReader() = default;
TVtTarReader::~TVtTarReader() { Close(); }

// Gives up the input but keeps the entries. Names can still be looked up afterwards, while
// CopyData and CopyRecord return false.
void TVtTarReader::Close() { FStream.reset(); }

// The pointer refers into FEntries and holds until the next Open. An index of -1, as IndexOfName
// gives for a missing name, yields nullptr.
const TVtTarEntry* TVtTarReader::Entry(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &FEntries[size_t(index)];
}

// Compares normalized names from the front, so of several members with one name the first is
// found.
int TVtTarReader::IndexOfName(const std::string& name) const {
  std::string want = VtTarNameForCompare(name);
  for (int i = 0; i < Count(); ++i)
    if (VtTarNameForCompare(FEntries[size_t(i)].Name) == want) return i;
  return -1;
}

bool TVtTarReader::Open(const std::string& fileName) { return Open(fileName, nullptr); }

// With a known list the headers are not read again, and its offsets must belong to this same file.
// Without one, damage behind a readable start still returns true with FDamaged set; only an
// archive unusable from its first block fails here.
bool TVtTarReader::Open(const std::string& fileName, const std::vector<TVtTarEntry>* known) {
  Close();
  FEntries.clear();
  FFileName = fileName;
  FLastError.clear();
  FDamaged = false;
  if (!OpenInput()) return false;
  if (known) {
    FEntries = *known;
    return true;
  }
  if (!Parse()) {
    Close();
    FEntries.clear();
    if (FLastError.empty()) FLastError = "Archiv nicht lesbar: " + fileName;
    return false;
  }
  return true;
}

// Chooses the input by content. The stat comes first so that a missing file gets its own message,
// which the compression test could not tell from an uncompressed file.
bool TVtTarReader::OpenInput() {
  struct stat st;
  if (stat(FFileName.c_str(), &st) != 0) {
    FLastError = "Archiv nicht gefunden: " + FFileName;
    return false;
  }
  if (VtCompressionOfFile(FFileName) != coNone) {
    std::string why;
    auto d = TVtDecompressor::Open(FFileName, why);
    if (!d) {
      FLastError = "Archiv nicht lesbar: " + FFileName + " (" + why + ")";
      return false;
    }
    FStream = std::make_unique<TStreamInput>(std::move(d));
    return true;
  }
  TVtFd fd(open(FFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) {
    FLastError = "Archiv nicht lesbar: " + FFileName + " (" + VtErrnoText(errno) + ")";
    return false;
  }
  FStream = std::make_unique<TFileInput>(std::move(fd));
  return true;
}

// Returns the text up to the first NUL with blanks trimmed from both ends. On an empty result
// Parse falls back to the name or link field of the header itself.
std::string TVtTarReader::ParseLongName(int64_t offset, int64_t size) {
  if (size <= 0 || size > kMaxNameRecord) return "";
  std::string data(size_t(size), '\0');
  int64_t r = FStream->ReadAt(offset, data.data(), data.size());
  if (r < 0) return "";
  data.resize(size_t(r));
  data.resize(strnlen(data.c_str(), data.size()));
  size_t b = 0, e = data.size();
  while (b < e && IsBlank(data[b])) ++b;
  while (e > b && IsBlank(data[e - 1])) --e;
  return data.substr(b, e - b);
}

void TVtTarReader::Damage(int64_t at, const std::string& why) {
  if (FDamaged) return;  // the first place is the one that matters
  FDamaged = true;
  FLastError = "Archiv beschaedigt ab Byte " + std::to_string(at) + " (" + why + "): " + FFileName;
}

// The map in front of the data of a sparse member of format 1.0: decimal
// lines (count, then offset and length per stretch), padded to a block.
bool TVtTarReader::ReadSparseMap(TVtTarEntry& e) {
  std::string text;
  std::vector<int64_t> nums;
  size_t used = 0;
  // The map can be no longer than the member's stored bytes, and the cap stops an endless one from
  // filling memory.
  const int64_t limit = std::min(e.Stored, kMaxPaxRecord);
  for (int64_t at = e.Offset;;) {
    if (at - e.Offset >= limit) return false;
    char blk[VtTarBlockSize];
    if (FStream->ReadAt(at, blk, sizeof blk) != VtTarBlockSize) return false;
    at += VtTarBlockSize;
    text.append(blk, sizeof blk);
    // used is the start of the first line not yet parsed. A number split across two blocks stays
    // in text until the next block completes it.
    for (size_t nl; (nl = text.find('\n', used)) != std::string::npos;) {
      int64_t n = 0;
      if (!ParseNumber(text.substr(used, nl - used), n)) return false;
      used = nl + 1;
      nums.push_back(n);
      // The first number is the count of stretches, so 1 + 2 * count numbers complete the map.
      // "2\n0\n512\n4096\n100\n" is five numbers in 17 bytes, filling one block. Stored then drops
      // by 512 and Offset rises by 512, so both describe the data alone.
      if (nums.size() == 1 + 2 * size_t(std::min<int64_t>(nums[0], kMaxPaxRecord))) {
        int64_t mapBytes = PadUp(int64_t(used));
        if (mapBytes > e.Stored) return false;
        for (size_t i = 1; i + 1 < nums.size(); i += 2) e.Chunks.push_back({nums[i], nums[i + 1]});
        e.Offset += mapBytes;
        e.Stored -= mapBytes;
        return true;
      }
    }
  }
}

// Walks the archive header by header. Long-name and pax headers only fill pending values, which
// the next real member uses and then clears. Returns false only when nothing can be listed from
// the start; later damage is recorded through Damage() and keeps the entries found so far.
bool TVtTarReader::Parse() {
  // recordStart is where the current member's first auxiliary header begins, not its own header,
  // so that CopyRecord carries long names and pax data along.
  int64_t pos = 0, recordStart = 0;
  std::string pendingName, pendingLink;
  TPaxValues pax;
  bool havePax = false, pendingBad = false, seeking = false;
  auto forget = [&]() {
    pendingName.clear();
    pendingLink.clear();
    pax = TPaxValues();
    havePax = pendingBad = false;
  };
  char block[VtTarBlockSize];
  for (;;) {
    int64_t r = FStream->ReadAt(pos, block, sizeof block);
    if (r < 0) {
      // A damaged or cut compressed stream: what came before still lists.
      if (pos == 0) return false;
      Damage(pos, "Daten beschaedigt oder abgeschnitten");
      break;
    }
    if (r < VtTarBlockSize) {
      // A last member whose data runs past the end leaves pos beyond the known end, which tells
      // missing data from a missing end mark.
      int64_t end = FStream->KnownEnd();
      if (r > 0) Damage(pos, "Kopf abgeschnitten");
      else if (end >= 0 && pos > end) Damage(end, "Daten fehlen");
      // Cut exactly after a member: every archive ends in zero blocks, so
      // one without them is not complete, however whole its members look.
      else if (pos > 0 && !FDamaged) {
        FDamaged = true;
        FLastError = "Archiv unvollstaendig: " + FFileName;
      }
      break;
    }
    const int64_t headerAt = pos;
    pos += VtTarBlockSize;
    bool allZero = std::all_of(block, block + sizeof block, [](char c) { return c == 0; });
    // The search moves on block by block and passes zero blocks too, since they may be part of the
    // data of the member that was lost.
    if (seeking) {
      // After a damaged header, go on at the next block that is a header,
      // as tar does: what follows the damage is still listed.
      if (allZero || !HeaderChecksumOk(block)) continue;
      seeking = false;
      recordStart = headerAt;
    } else if (allZero) {
      break;  // one zero block ends the archive; what follows is ignored
    } else if (!HeaderChecksumOk(block)) {
      // A bad first block means that this is no tar at all; a bad one later is damage inside an
      // archive.
      if (headerAt == 0) {
        FLastError = "Kein TAR-Archiv: " + FFileName;
        return false;
      }
      Damage(headerAt, "Kopf mit falscher Pruefsumme");
      // The pending names belonged to the member whose header was lost and must not be given to
      // the next one found.
      forget();
      seeking = true;
      continue;
    }
    char type = block[156];
    int64_t size = TarOct(block, 124, 12);
    // Without a believable size the next header cannot be located, so the walk ends with the
    // members already listed.
    if (size > kMaxSize) {
      Damage(headerAt, "unmoegliche Groesse");
      break;
    }
    if (type == 'L' || type == 'K') {
      if (size > kMaxNameRecord) {
        Damage(headerAt, "Name zu lang");
        // The member's true name is unknown, so it is left out of the list later; its data is
        // still stepped over.
        pendingBad = true;
      } else {
        (type == 'L' ? pendingName : pendingLink) = ParseLongName(pos, size);
      }
      pos += PadUp(size);
      continue;
    }
    // A global header ('g') is skipped without being applied. Only 'x' values reach the member
    // that follows.
    if (type == 'x' || type == 'g') {
      if (type == 'x' && size > kMaxPaxRecord) {
        Damage(headerAt, "pax-Kopf zu gross");
        pendingBad = true;
      } else if (type == 'x' && size > 0) {
        std::string data(size_t(size), '\0');
        if (FStream->ReadAt(pos, data.data(), data.size()) != size) {
          Damage(pos, "Daten fehlen");
          break;
        }
        ParsePax(data, pax);
        havePax = true;
        if (pax.Bad) {
          Damage(headerAt, "pax-Kopf fehlerhaft");
          pendingBad = true;
        }
      }
      pos += PadUp(size);
      continue;
    }
    // Order of preference: the sparse name, the pax path, the GNU long name, then the short field
    // with its prefix. The short field may be a cut form of the others.
    std::string name;
    if (havePax && !pax.SparseName.empty()) {
      name = pax.SparseName;  // sparse formats 0.1 and 1.0 keep the real name here
    } else if (havePax && !pax.Path.empty()) {
      name = pax.Path;
    } else if (!pendingName.empty()) {
      name = pendingName;
    } else {
      name = TarStr(block, 0, 100);
      // Only POSIX ustar has a prefix field; old GNU headers keep times there.
      std::string prefix = memcmp(block + 257, "ustar\0", 6) == 0 ? TarStr(block, 345, 155) : "";
      if (!prefix.empty() && !name.empty()) name = prefix + "/" + name;
    }
    // Must happen before the offsets are worked out, because the real size also decides where the
    // next header lies.
    if (havePax && pax.Size >= 0) size = pax.Size;
    int64_t mtime = (havePax && pax.Mtime >= 0) ? pax.Mtime : TarOct(block, 136, 12);
    std::string link = (havePax && !pax.LinkPath.empty()) ? pax.LinkPath
                       : !pendingLink.empty()             ? pendingLink
                                                          : TarStr(block, 157, 100);
    // Taken from the raw name, since the normalization below removes the slash that marks a
    // folder.
    bool trailingSlash = !name.empty() && name.back() == '/';

    TVtTarEntry e;
    e.Name = VtTarNameForCompare(name);
    // Size is the length of the file as extracted, Stored the bytes it takes in the archive. They
    // part for sparse members and for links or folders that carry data.
    e.Size = e.Stored = size;
    e.Mode = uint32_t(TarOct(block, 100, 8));
    e.Offset = pos;
    e.RecordStart = recordStart;
    e.Mtime = mtime > 0 ? mtime : 0;
    e.Time = mtime > 0 ? VtUnixToDateTime(time_t(mtime)) : 0;
    bool regular = type == 0 || type == '0' || type == '7';
    bool mapOk = true;
    if (regular && trailingSlash) {
      // Old archivers mark folders only by the slash, some with the size of
      // the folder but never with data blocks.
      e.IsDir = true;
      e.Size = e.Stored = 0;
    } else if (regular && havePax && pax.SparseMajor == 1) {
      e.IsSparse = true;
      e.Size = pax.RealSize;
      mapOk = pax.RealSize >= 0 && ReadSparseMap(e);
    } else if (regular && havePax && pax.HaveMap) {
      e.IsSparse = true;
      e.Size = pax.RealSize;
      e.Chunks = pax.Map;
    } else if (regular) {
    } else if (type == 'S') {
      // Old GNU sparse member: four stretches in the header, more in
      // extension blocks right after it, then the data.
      e.IsSparse = true;
      e.Size = TarOct(block, 483, 12);
      // Four stretches of 24 bytes from byte 386 end at byte 482, where the flag for further
      // blocks sits.
      const char* table = block + 386;
      int entries = 4;
      bool more = block[482] != 0;
      for (;;) {
        for (int i = 0; i < entries && table[i * 24] != 0; ++i)
          e.Chunks.push_back({TarOct(table, i * 24, 12), TarOct(table, i * 24 + 12, 12)});
        if (!more) break;
        // Reuses block, so the header fields are gone from here on; type, link and size were read
        // before.
        if (FStream->ReadAt(pos, block, sizeof block) != VtTarBlockSize || e.Chunks.size() > size_t(kMaxPaxRecord)) {
          mapOk = false;
          break;
        }
        pos += VtTarBlockSize;
        table = block;
        // 21 stretches of 24 bytes fill 504 bytes, and the next byte says whether another block
        // follows.
        entries = 21;
        more = block[504] != 0;
      }
      e.Offset = pos;
    } else if (type == '1') {
      // Only Size is cleared. Stored stays, so data that some archives keep with a link is still
      // stepped over. The target names another member and is normalized like one, while a symlink
      // target is kept as written.
      e.IsHardLink = true;
      e.LinkTarget = VtTarNameForCompare(link);
      e.Size = 0;
    } else if (type == '2') {
      e.IsSymlink = true;
      e.LinkTarget = link;
    } else if (type == '5' || type == 'D') {
      e.IsDir = true;
      e.Size = 0;
    } else {
      e.IsSpecial = true;  // devices, FIFOs, volume labels, vendor kinds
    }
    // A member with a wrong map is still listed, but marked so that CopyData refuses it. Its
    // stored size still leads to the next header.
    if (e.IsSparse && (!mapOk || !SparseMapFits(e.Chunks, e.Size, e.Stored))) {
      Damage(headerAt, "Sparse-Tabelle fehlerhaft");
      e.Damaged = true;
      e.Chunks.clear();
      if (e.Size < 0) e.Size = 0;
    }
    // For a header at 0 and 700 bytes of data, Offset is 512 and the record ends at 512 + 1024 =
    // 1536, where the next one starts.
    e.RecordEnd = pos = e.Offset + PadUp(e.Stored);
    recordStart = pos;
    if (!pendingBad && !e.Name.empty()) FEntries.push_back(std::move(e));
    forget();
  }
  return true;
}

// Passes a range of the stream to sink in pieces of at most kCopyChunk. A short read counts as
// damage, so the sink is given full pieces only; a range of length 0 succeeds without calling it.
bool TVtTarReader::CopyRange(int64_t from, int64_t length, const std::string& name,
                             const std::function<bool(const char*, size_t)>& sink) {
  std::vector<char> buf(size_t(std::min<int64_t>(std::max<int64_t>(length, 1), kCopyChunk)));
  while (length > 0) {
    size_t want = size_t(std::min<int64_t>(length, int64_t(buf.size())));
    if (FStream->ReadAt(from, buf.data(), want) != int64_t(want)) {
      FLastError = "Archiv beschaedigt oder unvollstaendig: " + name;
      return false;
    }
    if (!sink(buf.data(), want)) {
      // Keeps a message that is already set. Callers who want the write error reported clear
      // FLastError first, as ExtractFile does.
      if (FLastError.empty()) FLastError = "Schreibfehler: " + VtErrnoText(errno);
      return false;
    }
    from += int64_t(want);
    length -= int64_t(want);
  }
  return true;
}

// Hands the sink each piece with its position in the extracted file. Holes of a sparse member are
// not delivered, so the sink must write by position and set the final size itself.
bool TVtTarReader::CopyData(int index, const std::function<bool(int64_t, const char*, size_t)>& sink) {
  const TVtTarEntry* e = Entry(index);
  if (!e || !FStream) return false;
  if (e->Damaged) {
    FLastError = "Sparse-Tabelle fehlerhaft, nicht lesbar: " + e->Name;
    return false;
  }
  if (!e->IsSparse) {
    int64_t at = 0;
    return CopyRange(e->Offset, e->Size, e->Name, [&](const char* p, size_t n) {
      bool ok = sink(at, p, n);
      at += int64_t(n);
      return ok;
    });
  }
  // from runs without gaps through the stored bytes while at jumps over the holes. With {0, 512}
  // and {4096, 100}, stored bytes 512 to 611 land at 4096 to 4195.
  int64_t from = e->Offset;
  for (const TVtTarChunk& c : e->Chunks) {
    int64_t at = c.Offset;
    bool ok = CopyRange(from, c.Length, e->Name, [&](const char* p, size_t n) {
      bool written = sink(at, p, n);
      at += int64_t(n);
      return written;
    });
    if (!ok) return false;
    from += c.Length;
  }
  return true;
}

// Copies the raw record with its auxiliary headers, header and padding, without interpreting it. A
// member with a damaged sparse map can therefore still be copied.
bool TVtTarReader::CopyRecord(int index, const std::function<bool(const char*, size_t)>& sink) {
  const TVtTarEntry* e = Entry(index);
  return e && FStream && CopyRange(e->RecordStart, e->RecordEnd - e->RecordStart, e->Name, sink);
}

// data supplies the bytes and name the place to write them; they differ when a hard link is
// extracted as a copy of its target.
bool TVtTarReader::ExtractFile(const TVtTarEntry& data, const std::string& name, time_t mtime, TVtExtractRoot& root) {
  int fd = root.CreateFile(name);
  if (fd < 0) {
    FLastError = root.LastError();
    return false;
  }
  FLastError.clear();
  // The index comes from the address, so data must be an element of FEntries and not a copy.
  bool ok = CopyData(int(&data - FEntries.data()),
                     [fd](int64_t at, const char* p, size_t n) { return VtArchWriteAllAt(fd, p, n, at); });
  // A sparse file ends in a hole as often as not: the size comes last.
  return VtFinishExtract(root, fd, ok, data.IsSparse ? data.Size : -1, mtime, name, FLastError);
}

// linkTargetThere says that the target was written under this same root in this run; only then is
// a real hard link tried. Special members return false without setting a message.
bool TVtTarReader::ExtractInto(int index, TVtExtractRoot& root, bool linkTargetThere) {
  const TVtTarEntry* e = Entry(index);
  if (!e || e->IsSpecial) return false;
  if (!TarNameIsSafe(e->Name)) {
    FLastError = "Unsicherer Name im Archiv abgelehnt: " + e->Name;
    return false;
  }
  bool ok = true;
  if (e->IsDir) {
    ok = root.MakeDir(e->Name);
  } else if (e->IsSymlink) {
    ok = root.MakeSymlink(e->Name, e->LinkTarget, time_t(e->Mtime));
  } else if (e->IsHardLink) {
    if (linkTargetThere && TarNameIsSafe(e->LinkTarget) && root.MakeHardLink(e->Name, e->LinkTarget)) return true;
    // No target to link to here (or no link possible): a copy of its data.
    int target = IndexOfName(e->LinkTarget);
    const TVtTarEntry* t = Entry(target);
    // The target must come earlier in the archive and hold data itself, so a link to itself, to
    // another link or to a folder is refused.
    if (target >= index || !t || t->IsDir || t->IsSymlink || t->IsHardLink || t->IsSpecial) {
      FLastError = "Linkziel nicht im Archiv: " + e->Name + " -> " + e->LinkTarget;
      return false;
    }
    return ExtractFile(*t, e->Name, time_t(t->Mtime), root);
  } else {
    return ExtractFile(*e, e->Name, time_t(e->Mtime), root);
  }
  if (!ok) FLastError = root.LastError();
  return ok;
}

// For a single member no target is assumed to be in place, so a hard link comes out as an
// independent copy of its data.
bool TVtTarReader::ExtractTo(int index, const std::string& destDir) {
  TVtExtractRoot root;
  if (!root.Open(destDir)) {
    FLastError = root.LastError();
    return false;
  }
  return ExtractInto(index, root, false);
}

// A missing name gives index -1, which ExtractInto turns into false.
bool TVtTarReader::ExtractNamed(const std::string& name, const std::string& destDir) {
  return ExtractTo(IndexOfName(name), destDir);
}

// Goes on after a failed member, so a result of -1 can still leave other files extracted.
// Otherwise the result counts files and hard links, not folders or symlinks; special members are
// passed over without being errors.
int TVtTarReader::ExtractAll(const std::string& destDir) {
  TVtExtractRoot root;
  if (!root.Open(destDir)) {
    FLastError = root.LastError();
    return -1;
  }
  int count = 0;
  bool failed = false;
  std::string firstError;
  std::unordered_set<std::string> done;  // files written in this run, for hard links
  for (int i = 0; i < Count(); ++i) {
    const TVtTarEntry& e = FEntries[size_t(i)];
    if (e.IsSpecial) continue;
    if (!ExtractInto(i, root, e.IsHardLink && done.count(e.LinkTarget))) {
      if (!failed) firstError = FLastError;
      failed = true;
      continue;
    }
    if (!e.IsDir && !e.IsSymlink) {
      // Hard links are entered too, so a later link that names this one can be linked to it.
      done.insert(e.Name);
      ++count;
    }
  }
  // Later members may have overwritten the message, so the first failure is put back.
  if (failed) FLastError = firstError;
  return failed ? -1 : count;
}

// ---- writer ----

TVtTarWriter::TVtTarWriter() = default;

// Completes an archive that was left open. The result is lost here, so a caller who needs it calls
// Finish itself.
TVtTarWriter::~TVtTarWriter() {
  if (FStream && !FFinished) Finish();
}

// Marks the whole archive as failed, for good. The first message stays, as later ones would only
// be consequences.
void TVtTarWriter::Fail(const std::string& message) {
  if (!FFailed) FLastError = message;
  FFailed = true;
}

// O_EXCL makes an existing file an error instead of overwriting it, and O_NOFOLLOW refuses a
// symlink in its place.
bool TVtTarWriter::CreateFile(const std::string& fileName, TVtCompression compression) {
  if (FStream || FFinished) return false;
  TVtFd fd(open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd) {
    FLastError = "Archiv nicht anlegbar: " + fileName + " (" + VtErrnoText(errno) + ")";
    return false;
  }
  return Attach(std::move(fd), compression);
}

// Takes over the descriptor. A writer serves one archive: a second call, or one after Finish,
// returns false.
bool TVtTarWriter::Attach(TVtFd fd, TVtCompression compression, int level) {
  if (FStream || FFinished) return false;
  FLastError.clear();
  std::string why;
  FStream = TVtCompressor::Create(std::move(fd), compression, level, why);
  if (!FStream) FLastError = "Archiv nicht anlegbar: " + why;
  return FStream != nullptr;
}

bool TVtTarWriter::CanAdd() const { return FStream && !FFinished && !FFailed; }

// Headers, data and end mark all pass through here, so one failure blocks whatever would follow it
// in the stream.
bool TVtTarWriter::Write(const void* data, size_t n) {
  if (FFailed) return false;
  if (!FStream->Write(data, n)) {
    Fail("Schreibfehler im Archiv: " + FStream->Error());
    return false;
  }
  return true;
}

// Fills one ustar header block. Names and link targets above 100 bytes do not survive whole in it,
// so the Add methods write a long-name header in front, which Parse prefers to these fields.
bool TVtTarWriter::WriteHeader(const std::string& name, int64_t size, time_t mtime, uint32_t mode, char typeflag,
                               const std::string& linkTarget) {
  char h[VtTarBlockSize];
  memset(h, 0, sizeof h);
  // Copies without a terminator; the memset above supplies the NULs behind shorter values.
  auto put = [&h](int at, const std::string& s, size_t max) { memcpy(h + at, s.data(), std::min(s.size(), max)); };
  std::string field = name, prefix;
  if (name.size() > 100) {
    // Split at the last "/" that leaves at most 100 bytes for the name field
    // and at most 155 for the prefix; without one, the name is cut.
    field = name.substr(0, 100);
    for (size_t i = name.size() - 100; i <= name.size(); ++i) {
      if (i >= 1 && name[i - 1] == '/' && i - 1 <= 155) {
        prefix = name.substr(0, i - 1);
        field = name.substr(i, 100);
      }
    }
  }
  put(0, field, 100);
  put(100, OctStr(mode, 7), 7);
  put(108, "0", 1);
  put(116, "0", 1);
  // 2^33 is 8^11, the first value that needs a twelfth octal digit.
  if (size >= (int64_t(1) << 33)) {
    // Too large for 11 octal digits: base-256, as GNU tar and bsdtar read it.
    h[124] = char(0x80);
    // The low eight bytes go to 128 to 135, last byte first. A size of 2^33 puts a 2 at byte 131
    // and zeros elsewhere, which TarOct reads back as 2 * 2^32.
    for (int i = 0; i < 8; ++i) h[135 - i] = char((uint64_t(size) >> (8 * i)) & 0xFF);
  } else {
    put(124, OctStr(size, 11), 11);
  }
  put(136, OctStr(mtime > 0 ? mtime : 0, 11), 11);
  h[156] = typeflag;
  put(157, linkTarget, 100);
  // The NUL after "ustar" comes from the memset and is part of the mark that Parse wants before it
  // uses the prefix field.
  put(257, "ustar", 5);
  put(263, "00", 2);
  put(265, "root", 4);
  put(297, "root", 4);
  put(329, "0", 1);
  put(337, "0", 1);
  put(345, prefix, 155);
  // Comes after the other fields are set, because a change to one of them would invalidate the
  // sum. The field holds spaces while summing, as HeaderSums assumes. At most 512 * 255 = 130560,
  // the sum fits six octal digits.
  memset(h + 148, ' ', 8);
  int64_t sum = 0;
  for (char c : h) sum += static_cast<unsigned char>(c);
  put(148, OctStr(sum, 6), 6);
  h[154] = 0;
  h[155] = ' ';
  return Write(h, sizeof h);
}

// Writes a pseudo member whose data is the full name: 'L' for a member name, 'K' for a link
// target. It must come before the header of its member, since a reader applies it to the next one.
bool TVtTarWriter::WriteLongName(const std::string& name, char typeflag) {
  char h[VtTarBlockSize];
  memset(h, 0, sizeof h);
  auto put = [&h](int at, const char* s) { memcpy(h + at, s, strlen(s)); };
  put(0, "././@LongLink");
  put(100, "0000644");
  put(108, "0");
  put(116, "0");
  // The size includes the closing NUL: a name of 150 bytes is stored as 151 and padded to one
  // block, one of 512 bytes needs two.
  memcpy(h + 124, OctStr(int64_t(name.size()) + 1, 11).data(), 11);
  put(136, "00000000000");
  h[156] = typeflag;
  put(257, "ustar");
  put(263, "00");
  put(265, "root");
  put(297, "root");
  put(329, "0");
  put(337, "0");
  memset(h + 148, ' ', 8);
  int64_t sum = 0;
  for (char c : h) sum += static_cast<unsigned char>(c);
  memcpy(h + 148, OctStr(sum, 6).data(), 6);
  h[154] = 0;
  h[155] = ' ';
  if (!Write(h, sizeof h)) return false;
  std::string data = name;
  data.push_back('\0');
  data.resize(size_t(PadUp(int64_t(data.size()))), '\0');
  return Write(data.data(), data.size());
}

// The header already promised size bytes, so exactly that many are written, plus padding. A file
// that grows meanwhile is cut at that size.
bool TVtTarWriter::WriteFileData(int fd, const std::string& source, int64_t size) {
  std::vector<char> buf(size_t(std::min<int64_t>(std::max<int64_t>(size, 1), kCopyChunk)));
  int64_t left = size;
  bool readOk = true;
  while (left > 0) {
    size_t want = size_t(std::min<int64_t>(left, int64_t(buf.size())));
    ssize_t r = 0;
    if (readOk) {
      r = read(fd, buf.data(), want);
      if (r < 0 && errno == EINTR) continue;
    }
    if (r <= 0) {
      // The file shrank or cannot be read: keep the archive well-formed by
      // padding the member, but report it.
      if (readOk) FLastError = "Datei nicht vollstaendig lesbar: " + source;
      readOk = false;
      memset(buf.data(), 0, want);
      r = ssize_t(want);
    }
    if (!Write(buf.data(), size_t(r))) return false;
    left -= r;
  }
  static const char zeros[VtTarBlockSize] = {};
  int64_t pad = PadUp(size) - size;
  if (pad > 0 && !Write(zeros, size_t(pad))) return false;
  // False here can mean that the member is in the archive, but filled up with zeros.
  return readOk;
}

bool TVtTarWriter::AddFile(const std::string& source, const std::string& archiveName) {
  if (!CanAdd()) return false;
  if (!FFailed) FLastError.clear();
  // O_NONBLOCK so that a FIFO given by mistake is never waited on.
  TVtFd fd(open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) {
    // A missing source leaves the message empty, so the caller can tell a vanished file from an
    // unreadable one.
    if (errno != ENOENT) FLastError = "Datei nicht lesbar: " + source + " (" + VtErrnoText(errno) + ")";
    return false;
  }
  struct stat st;
  // Checks the opened descriptor and not the name, so type and size belong to the very file that
  // is read.
  if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    FLastError = "Keine regulaere Datei, nicht gepackt: " + source;
    return false;
  }
  // O_NONBLOCK stays set: it has no effect on reading a regular file.
  int64_t size = st.st_size;
  time_t mtime = st.st_mtime > 0 ? st.st_mtime : ::time(nullptr);
  // The order is the archive's layout: long name, header, data. The first failing step stops the
  // rest.
  bool ok = (archiveName.size() <= 100 || WriteLongName(archiveName, 'L')) &&
            WriteHeader(archiveName, size, mtime, 0644, '0', "") && WriteFileData(fd.Get(), source, size);
  return ok;
}

bool TVtTarWriter::AddDirectory(const std::string& archiveName) {
  if (!CanAdd()) return false;
  std::string name = archiveName;
  // The slash is added before the length is tested: a name of 100 bytes grows to 101 and needs the
  // long-name header.
  if (name.empty() || name.back() != '/') name += '/';
  if (name.size() > 100 && !WriteLongName(name, 'L')) return false;
  return WriteHeader(name, 0, ::time(nullptr), 0755, '5', "");
}

// The name and the target can each need a long header. Both must precede the symlink's own header,
// which has no data after it.
bool TVtTarWriter::AddSymlink(const std::string& archiveName, const std::string& linkTarget) {
  if (!CanAdd()) return false;
  if (archiveName.size() > 100 && !WriteLongName(archiveName, 'L')) return false;
  if (linkTarget.size() > 100 && !WriteLongName(linkTarget, 'K')) return false;
  return WriteHeader(archiveName, 0, ::time(nullptr), 0644, '2', linkTarget);
}

// Copies a member unchanged between archives. The bytes are those of the uncompressed stream, so
// the two archives may use different compression.
bool TVtTarWriter::AddRecord(TVtTarReader& reader, int index) {
  if (!CanAdd()) return false;
  if (!reader.CopyRecord(index, [this](const char* p, size_t n) { return Write(p, n); })) {
    const TVtTarEntry* e = reader.Entry(index);
    // Part of the record may already be written, which would leave the stream out of step, so the
    // whole archive counts as failed.
    Fail(reader.LastError().empty() ? "Archiv beschaedigt: " + (e ? e->Name : "") : reader.LastError());
    return false;
  }
  return true;
}

// Writes the two zero blocks that end a tar and closes the stream. Calling it again returns the
// first outcome; without an attached stream it returns false.
bool TVtTarWriter::Finish() {
  if (FFinished) return !FFailed;
  if (!FStream) return false;
  static const char zeros[2 * VtTarBlockSize] = {};
  // The result is not tested here because Write records a failure itself, and the stream has to be
  // closed either way.
  Write(zeros, sizeof zeros);
  if (!FStream->Finish()) Fail("Archiv konnte nicht abgeschlossen werden: " + FStream->Error());
  FStream.reset();
  FFinished = true;
  return !FFailed;
}
