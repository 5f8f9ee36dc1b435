/*
 * Decompresses and compresses byte streams in several formats behind one interface for each
 * direction, passing plain data through unchanged. Reading chooses the decoder from the first
 * bytes, writing takes the format from the caller. Read calls the format's Decode, which consumes
 * an input window that Fill renews; Write and Finish call Encode, which sends its output through
 * the buffer in Out. The first failure is kept with its message and blocks further work; on the
 * reading side Rewind clears it. Written data is complete only after Finish has returned true,
 * because that emits the format's ending, empties the buffer and closes the descriptor.
 */
#include "vtstreamcodec.h"

#include <bzlib.h>
#include <fcntl.h>
#include <lz4frame.h>
#include <lzma.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "vtarchivefs.h"
#include "vtstrings.h"

namespace {
bool EndsWith(const std::string& s, const char* suffix) {
  size_t n = strlen(suffix);
  // The name must be longer than the suffix, so a file called just ".gz" has none.
  return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
}

struct TSuffix {
  const char* Text;
  TVtCompression Kind;
  bool CaseMatters;
};
// ".Z" and ".z" differ: only the upper-case one is compress.
constexpr TSuffix kSuffixes[] = {
    {".gz", coGzip, false},  {".tgz", coGzip, false},  {".xz", coXz, false},      {".txz", coXz, false},
    {".lz", coLzip, false},  {".bz2", coBzip2, false}, {".tbz2", coBzip2, false}, {".tbz", coBzip2, false},
    {".zst", coZstd, false}, {".tzst", coZstd, false}, {".lz4", coLz4, false},    {".Z", coCompress, true},
};

// Most suffixes are compared with a lower-case copy, so "A.GZ" is gzip, but ".Z" is compared with
// the name as given and "a.z" matches nothing. The result points into the constant table and stays
// valid.
const TSuffix* SuffixOf(const std::string& fileName) {
  std::string low = VtLowerCase(fileName);
  for (const TSuffix& s : kSuffixes)
    if (s.CaseMatters ? EndsWith(fileName, s.Text) : EndsWith(low, s.Text)) return &s;
  return nullptr;
}

// A few threads for xz's blocks: enough to keep ahead of the disk, not so
// many that a listing takes the whole machine; the memory limit below makes
// the decoder use fewer (down to one) for archives with very large blocks.
uint32_t XzThreads() { return std::clamp<uint32_t>(std::thread::hardware_concurrency(), 1, 4); }
constexpr uint64_t kXzThreadMemory = 256ull << 20;
}  // namespace

TVtCompression VtCompressionOfBytes(const void* data, size_t n) {
  const auto* b = static_cast<const unsigned char*>(data);
  // Data shorter than a signature does not match it, so a file of one byte comes out as coNone.
  auto starts = [&](std::initializer_list<unsigned> magic) {
    if (n < magic.size()) return false;
    size_t i = 0;
    for (unsigned m : magic)
      if (b[i++] != m) return false;
    return true;
  };
  if (starts({0x1F, 0x8B})) return coGzip;
  if (starts({0x1F, 0x9D})) return coCompress;
  if (starts({0xFD, '7', 'z', 'X', 'Z', 0x00})) return coXz;
  if (starts({'L', 'Z', 'I', 'P'})) return coLzip;
  // The fourth byte is the block size digit. Asking for '1' to '9' keeps a text that merely begins
  // with "BZh" from counting as bzip2.
  if (starts({'B', 'Z', 'h'}) && n >= 4 && b[3] >= '1' && b[3] <= '9') return coBzip2;
  if (starts({0x28, 0xB5, 0x2F, 0xFD})) return coZstd;
  // A zstd skippable frame (0x184D2A50 to 0x184D2A5F), as zstd writes first for some metadata.
  if (n >= 4 && (b[0] & 0xF0) == 0x50 && b[1] == 0x2A && b[2] == 0x4D && b[3] == 0x18) return coZstd;
  if (starts({0x04, 0x22, 0x4D, 0x18})) return coLz4;
  return coNone;
}

TVtCompression VtCompressionOfFile(const std::string& fileName) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO.
  TVtFd fd(open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return coNone;
  // Six bytes are enough for the longest signature tested, that of xz.
  unsigned char m[6];
  ssize_t r = pread(fd.Get(), m, sizeof m, 0);
  return r > 0 ? VtCompressionOfBytes(m, size_t(r)) : coNone;
}

TVtCompression VtCompressionOfName(const std::string& fileName) {
  const TSuffix* s = SuffixOf(fileName);
  return s ? s->Kind : coNone;
}

size_t VtCompressionSuffixLength(const std::string& fileName) {
  const TSuffix* s = SuffixOf(fileName);
  // Counts the compression suffix alone: 3 for "a.tar.gz", 4 for "a.tgz".
  return s ? strlen(s->Text) : 0;
}

std::string VtCompressionName(TVtCompression c) {
  switch (c) {
    case coGzip: return "GZIP";
    case coXz: return "XZ";
    case coLzip: return "LZIP";
    case coBzip2: return "BZIP2";
    case coZstd: return "ZSTD";
    case coLz4: return "LZ4";
    case coCompress: return "COMPRESS";
    default: return "";
  }
}

// ---- decompressors ----

TVtDecompressor::TVtDecompressor(TVtFd fd, TVtCompression c)
    : FFd(std::move(fd)), FCompression(c), FIn(new char[kInSize]) {}

// Keeps the first reason, so a decoder's precise message survives the general one that Read adds
// afterwards. It returns false to let callers fail in one statement.
bool TVtDecompressor::Fail(const std::string& why) {
  if (!FBroken) FError = why;
  FBroken = true;
  return false;
}

// Renews the window only when it is used up, since reading earlier would overwrite bytes not yet
// decoded. False means either end of file or an error, and callers tell the two apart by FBroken.
bool TVtDecompressor::Fill() {
  if (FInPos < FInLen) return true;
  if (FInEof || FBroken) return false;
  for (;;) {
    ssize_t r = read(FFd.Get(), FIn.get(), kInSize);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Fail("Lesefehler (" + VtErrnoText(errno) + ")");
    FInPos = 0;
    FInLen = size_t(r);
    if (r == 0) FInEof = true;
    return r > 0;
  }
}

int64_t TVtDecompressor::Read(void* buf, size_t n) {
  if (FBroken) return -1;
  // A request for 0 bytes must not reach Decode: its result 0 would be taken as the end of the
  // data and set FDone.
  if (FDone || n == 0) return 0;
  int64_t r = Decode(static_cast<char*>(buf), n);
  // Many decoders return -1 without giving a reason; this supplies one, and Fail leaves an earlier
  // message in place.
  if (r < 0 || FBroken) {
    Fail("Daten beschaedigt");
    return -1;
  }
  if (r == 0) FDone = true;
  return r;
}

// Goes back to the first byte and clears the end and error states as well, so a broken stream can
// be read again. Reset comes last because its failure has to mark the freshly cleared stream as
// broken. A descriptor that cannot seek fails at once.
bool TVtDecompressor::Rewind() {
  if (lseek(FFd.Get(), 0, SEEK_SET) != 0) return Fail("Lesefehler (" + VtErrnoText(errno) + ")");
  FInPos = FInLen = 0;
  FInEof = FDone = FBroken = false;
  FError.clear();
  return Reset() || Fail("Nicht genug Speicher zum Entpacken");
}

namespace {
const char* kCut = "Daten abgeschnitten";

class TPlain : public TVtDecompressor {
 public:
  explicit TPlain(TVtFd fd) : TVtDecompressor(std::move(fd), coNone) {}

 protected:
  int64_t Decode(char* out, size_t n) override {
    if (!Fill()) return FBroken ? -1 : 0;
    // Returns at most what the window still holds: with 10 bytes left, a request for 4096 gets 10.
    // A short result is therefore not the end; only 0 is.
    size_t take = std::min(n, FInLen - FInPos);
    memcpy(out, FIn.get() + FInPos, take);
    FInPos += take;
    return int64_t(take);
  }
  bool Reset() override { return true; }
};

// gzip and bzip2 end each stream (member) explicitly; another may follow
// (pigz, pbzip2 and lbzip2 write many, so does cat a.gz b.gz). Anything
// else after a member is ignored, as the programs do.
class TMemberStream : public TVtDecompressor {
 public:
  using TVtDecompressor::TVtDecompressor;

 protected:
  // One library call on the input window: used and got receive the bytes
  // consumed and produced; 1 to go on, 0 at the end of a member, -1 on damage.
  virtual int Run(char* out, size_t n, size_t& used, size_t& got) = 0;
  // Readies the library for a new member, both between members and after Rewind.
  virtual bool Restart() = 0;
  virtual bool IsMemberStart(const char* p, size_t n) const = 0;
  bool Reset() override {
    FEnded = false;
    return Restart();
  }
  int64_t Decode(char* out, size_t n) override {
    // zlib and bzip2 count the output space in 32 bits, so a larger request is limited to 1 GiB
    // before the casts in Run.
    n = std::min<size_t>(n, 1u << 30);
    for (;;) {
      // The end of a member is dealt with on the next pass, after its last bytes were delivered.
      // An empty member produces nothing and comes straight back here.
      if (FEnded) {
        if (!Fill()) return FBroken ? -1 : 0;
        if (!IsMemberStart(FIn.get() + FInPos, FInLen - FInPos)) return 0;
        if (!Restart()) return -1;
        FEnded = false;
      }
      size_t used = 0, got = 0;
      int rc = Run(out, n, used, got);
      // The window moves on before the result is judged, so whatever follows a finished member
      // begins at FInPos.
      FInPos += used;
      if (rc < 0) return -1;
      FEnded = rc == 0;
      if (got > 0) return int64_t(got);
      // The library gave no output and needs more input. If the file ends here, in the middle of a
      // member, the data was cut off.
      if (!FEnded && FInPos == FInLen && !Fill()) return FBroken ? -1 : (Fail(kCut), -1);
    }
  }

 private:
  bool FEnded = false;
};

class TGzip : public TMemberStream {
 public:
  // 15 is the largest window; adding 16 makes zlib expect the gzip header and check the CRC and
  // length in its trailer.
  TGzip(TVtFd fd) : TMemberStream(std::move(fd), coGzip) { FOk = inflateInit2(&FZ, 15 + 16) == Z_OK; }
  ~TGzip() override {
    if (FOk) inflateEnd(&FZ);
  }
  bool Ok() const { return FOk; }

 protected:
  bool Restart() override { return inflateReset(&FZ) == Z_OK; }
  bool IsMemberStart(const char* p, size_t n) const override {
    return n >= 2 && uint8_t(p[0]) == 0x1F && uint8_t(p[1]) == 0x8B;
  }
  int Run(char* out, size_t n, size_t& used, size_t& got) override {
    FZ.next_in = reinterpret_cast<Bytef*>(FIn.get() + FInPos);
    FZ.avail_in = uInt(FInLen - FInPos);
    FZ.next_out = reinterpret_cast<Bytef*>(out);
    FZ.avail_out = uInt(n);
    int rc = inflate(&FZ, Z_NO_FLUSH);
    used = FInLen - FInPos - FZ.avail_in;
    got = n - FZ.avail_out;
    // Z_BUF_ERROR means that nothing could be done with the present buffers, as on the first call
    // with an empty window. It counts as going on, and Decode then fills the window.
    return rc == Z_STREAM_END ? 0 : rc == Z_OK || rc == Z_BUF_ERROR ? 1 : -1;
  }

 private:
  z_stream FZ{};
  bool FOk = false;
};

// xz and lzip: both liblzma, which also reads concatenated streams.
class TLzma : public TVtDecompressor {
 public:
  TLzma(TVtFd fd, TVtCompression c) : TVtDecompressor(std::move(fd), c) { FOk = Init(); }
  ~TLzma() override { lzma_end(&FS); }
  bool Ok() const { return FOk; }

 protected:
  bool Init() {
    if (FCompression == coLzip) return lzma_lzip_decoder(&FS, UINT64_MAX, LZMA_CONCATENATED) == LZMA_OK;
    lzma_mt mt{};
    mt.flags = LZMA_CONCATENATED;
    mt.threads = XzThreads();
    // Going over this limit merely reduces the number of threads. memlimit_stop would make
    // decoding fail instead, so it is left without bound.
    mt.memlimit_threading = kXzThreadMemory;
    mt.memlimit_stop = UINT64_MAX;
    return lzma_stream_decoder_mt(&FS, &mt) == LZMA_OK;
  }
  bool Reset() override {
    // The old decoder's memory is released before FS is set to its initial value, which would lose
    // the pointers to it.
    lzma_end(&FS);
    FS = LZMA_STREAM_INIT;
    return FOk = Init();
  }
  int64_t Decode(char* out, size_t n) override {
    FS.next_out = reinterpret_cast<uint8_t*>(out);
    FS.avail_out = n;
    for (;;) {
      // The result is not tested, because at the end of the file the decoder must still be called
      // for output it holds back.
      if (FInPos == FInLen) Fill();
      if (FBroken) return -1;
      FS.next_in = reinterpret_cast<const uint8_t*>(FIn.get() + FInPos);
      FS.avail_in = FInLen - FInPos;
      // With LZMA_CONCATENATED the decoder reports the end only after LZMA_FINISH, since until
      // then another stream could follow.
      lzma_ret rc = lzma_code(&FS, FInEof ? LZMA_FINISH : LZMA_RUN);
      FInPos = FInLen - FS.avail_in;
      size_t got = n - FS.avail_out;
      if (rc == LZMA_STREAM_END) return int64_t(got);
      // No progress with nothing produced means that the input ran out before the stream was
      // complete.
      if (rc == LZMA_BUF_ERROR && got == 0) return (Fail(kCut), -1);
      if (rc != LZMA_OK && rc != LZMA_BUF_ERROR) return -1;
      if (got > 0) return int64_t(got);
    }
  }

 private:
  lzma_stream FS = LZMA_STREAM_INIT;
  bool FOk = false;
};

class TBzip2 : public TMemberStream {
 public:
  TBzip2(TVtFd fd) : TMemberStream(std::move(fd), coBzip2) { FOk = BZ2_bzDecompressInit(&FB, 0, 0) == BZ_OK; }
  ~TBzip2() override {
    if (FOk) BZ2_bzDecompressEnd(&FB);
  }
  bool Ok() const { return FOk; }

 protected:
  bool Restart() override {
    // bzip2 offers no reset, so the state is ended and created anew. FB is zeroed to select the
    // default allocator, and FOk follows the result so that the destructor does not end a state
    // that failed to start.
    if (FOk) BZ2_bzDecompressEnd(&FB);
    FB = bz_stream{};
    return FOk = BZ2_bzDecompressInit(&FB, 0, 0) == BZ_OK;
  }
  bool IsMemberStart(const char* p, size_t n) const override { return n >= 3 && memcmp(p, "BZh", 3) == 0; }
  int Run(char* out, size_t n, size_t& used, size_t& got) override {
    FB.next_in = FIn.get() + FInPos;
    FB.avail_in = unsigned(FInLen - FInPos);
    FB.next_out = out;
    FB.avail_out = unsigned(n);
    int rc = BZ2_bzDecompress(&FB);
    used = FInLen - FInPos - FB.avail_in;
    got = n - FB.avail_out;
    return rc == BZ_STREAM_END ? 0 : rc == BZ_OK ? 1 : -1;
  }

 private:
  bz_stream FB{};
  bool FOk = false;
};

class TZstd : public TVtDecompressor {
 public:
  TZstd(TVtFd fd) : TVtDecompressor(std::move(fd), coZstd), FD(ZSTD_createDStream()) {}
  ~TZstd() override { ZSTD_freeDStream(FD); }
  bool Ok() const { return FD != nullptr; }

 protected:
  bool Reset() override {
    // The start of the file counts as lying between frames.
    FFrameEnd = true;
    return !ZSTD_isError(ZSTD_DCtx_reset(FD, ZSTD_reset_session_only));
  }
  int64_t Decode(char* out, size_t n) override {
    ZSTD_outBuffer ob{out, n, 0};
    for (;;) {
      // Called with no new input too: output held back from a full buffer.
      ZSTD_inBuffer ib{FIn.get(), FInLen, FInPos};
      size_t rc = ZSTD_decompressStream(FD, &ob, &ib);
      if (ZSTD_isError(rc)) return -1;
      // rc is 0 when a frame is fully decoded and delivered. A call that neither consumed nor
      // produced anything may return a size hint for the next frame, so it must not change the
      // flag, or a clean end would look cut off.
      if (ib.pos > FInPos || ob.pos > 0) FFrameEnd = rc == 0;
      FInPos = ib.pos;
      if (ob.pos > 0) return int64_t(ob.pos);
      if (FInPos == FInLen && !Fill()) {
        // The end of the file is clean only between frames.
        if (FBroken) return -1;
        return FFrameEnd ? 0 : (Fail(kCut), -1);
      }
    }
  }

 private:
  ZSTD_DStream* FD;
  bool FFrameEnd = true;
};

class TLz4 : public TVtDecompressor {
 public:
  TLz4(TVtFd fd) : TVtDecompressor(std::move(fd), coLz4) {
    if (LZ4F_isError(LZ4F_createDecompressionContext(&FC, LZ4F_VERSION))) FC = nullptr;
  }
  ~TLz4() override { LZ4F_freeDecompressionContext(FC); }
  bool Ok() const { return FC != nullptr; }

 protected:
  bool Reset() override {
    LZ4F_resetDecompressionContext(FC);
    FFrameEnd = true;
    return true;
  }
  int64_t Decode(char* out, size_t n) override {
    for (;;) {
      // Both lengths go in as the space or bytes available and come back as the amounts used.
      size_t outLen = n, inLen = FInLen - FInPos;
      size_t rc = LZ4F_decompress(FC, out, &outLen, FIn.get() + FInPos, &inLen, nullptr);
      if (LZ4F_isError(rc)) return -1;
      // As with zstd, a call without progress says nothing about the frame and leaves the flag
      // alone.
      if (inLen > 0 || outLen > 0) FFrameEnd = rc == 0;
      FInPos += inLen;
      if (outLen > 0) return int64_t(outLen);
      if (FInPos == FInLen && !Fill()) {
        if (FBroken) return -1;
        return FFrameEnd ? 0 : (Fail(kCut), -1);
      }
    }
  }

 private:
  LZ4F_dctx* FC = nullptr;
  bool FFrameEnd = true;
};

// compress(1): LZW with codes of 9 to 16 bits, written in groups of eight
// codes; a change of code width (or a clear code) skips the rest of the
// current group, which is what makes this more than textbook LZW.
class TCompress : public TVtDecompressor {
 public:
  // Codes have at most 16 bits, so 65536 entries cover every index. The first 256 stay unused, as
  // those codes stand for single bytes.
  TCompress(TVtFd fd) : TVtDecompressor(std::move(fd), coCompress), FPrefix(65536), FSuffix(65536) {}

 protected:
  bool Reset() override {
    // Clearing FStarted is enough for the remaining state, which Start sets up again when the next
    // Decode reads the header.
    FStarted = false;
    FStack.clear();
    return true;
  }
  int64_t Decode(char* out, size_t n) override {
    if (!FStarted && !Start()) return -1;
    size_t done = 0;
    while (done < n) {
      // One code can stand for more bytes than the caller has room for. The rest stays on the
      // stack and is delivered first by the next call.
      if (!FStack.empty()) {
        size_t take = std::min(n - done, FStack.size());
        for (size_t i = 0; i < take; ++i) {
          out[done++] = char(FStack.back());
          FStack.pop_back();
        }
        continue;
      }
      if (FEnd) break;
      if (!Step()) return FBroken ? -1 : (done > 0 ? int64_t(done) : -1);
    }
    return int64_t(done);
  }

 private:
  bool NextByte(uint8_t& b) {
    if (FInPos == FInLen && !Fill()) return false;
    b = uint8_t(FIn[FInPos++]);
    return true;
  }
  bool Start() {
    uint8_t m[3];
    for (uint8_t& b : m)
      if (!NextByte(b)) return Fail(kCut);
    // The third header byte holds the largest code width in its low five bits and block mode in
    // its top bit: 0x90 means 16 bits with block mode.
    FMaxBits = m[2] & 0x1F;
    FBlockMode = (m[2] & 0x80) != 0;
    if (FMaxBits < 9 || FMaxBits > 16) return Fail("Unbekanntes compress-Format");
    FMaxMaxCode = 1u << FMaxBits;
    FBits = 9;
    FMaxCode = (1u << FBits) - 1;
    // In block mode code 256 clears the table, so the first entry to be learned is 257.
    FFree = FBlockMode ? 257 : 256;
    FOld = -1;
    FAcc = 0;
    FAccBits = 0;
    FGroupBits = 0;
    FEnd = false;
    FStarted = true;
    return true;
  }
  // The next code, or false at the end of the input (a partial code is padding).
  bool ReadCode(uint32_t& code) {
    // Codes lie with their lowest bit first. At most 15 bits are waiting when a byte is added, so
    // the accumulator never holds more than 23 of its 32.
    while (FAccBits < FBits) {
      uint8_t b;
      if (!NextByte(b)) return false;
      FAcc |= uint32_t(b) << FAccBits;
      FAccBits += 8;
    }
    code = FAcc & ((1u << FBits) - 1);
    FAcc >>= FBits;
    FAccBits -= FBits;
    FGroupBits += FBits;
    return true;
  }
  // Skips to the end of the current group of eight codes.
  void SkipGroup() {
    uint64_t group = uint64_t(FBits) * 8;
    // Eight 9-bit codes make a group of 72 bits; after three of them 27 bits are read and 45 are
    // skipped. The outer remainder keeps a complete group from being skipped again. FBits must
    // still be the old width here.
    uint64_t skip = (group - FGroupBits % group) % group;
    while (skip > 0) {
      // Bits already in the accumulator belong to the group too and are dropped before new bytes
      // are read.
      if (FAccBits == 0) {
        uint8_t b;
        if (!NextByte(b)) break;
        FAcc = b;
        FAccBits = 8;
      }
      uint32_t take = uint32_t(std::min<uint64_t>(skip, FAccBits));
      FAcc >>= take;
      FAccBits -= take;
      skip -= take;
    }
    FGroupBits = 0;
  }
  // Decodes one code onto the stack; false at the end or on damage.
  bool Step() {
    // Once entry 511 is filled, FFree is 512 and codes become 10 bits wide. At the largest width
    // FMaxCode equals the table size, which FFree never exceeds, so the width stops growing.
    if (FFree > FMaxCode) {
      SkipGroup();
      ++FBits;
      FMaxCode = FBits == FMaxBits ? FMaxMaxCode : (1u << FBits) - 1;
    }
    uint32_t code;
    if (!ReadCode(code)) {
      FEnd = true;
      // A normal end returns true with FEnd set, which lets Decode hand over the bytes it has.
      return !FBroken;
    }
    // The first code has no predecessor, so it must be a plain byte and adds no entry.
    if (FOld < 0) {
      if (code >= 256) return Fail("Daten beschaedigt");
      FOld = int32_t(code);
      FFinal = uint8_t(code);
      FStack.push_back(FFinal);
      return true;
    }
    if (code == 256 && FBlockMode) {
      // 256 and not 257, because FOld survives the clear and the next code fills one entry with
      // it. That entry takes the unusable place 256; starting at 257 would shift every later entry
      // by one against the writer's.
      FFree = 256;
      SkipGroup();
      FBits = 9;
      FMaxCode = (1u << FBits) - 1;
      return true;
    }
    uint32_t in = code;
    if (code >= FFree) {
      if (code > FFree) return Fail("Daten beschaedigt");
      // The code names the entry about to be made: the previous string followed by its own first
      // byte. For "aaa" the codes are 97 and 257; the second arrives while FFree is 257, so 'a' is
      // pushed and the string of 97 follows, giving "aa".
      FStack.push_back(FFinal);
      code = uint32_t(FOld);
    }
    // Follows the chain from the last byte to the first, which ends on top of the stack and so
    // leaves first.
    while (code >= 256) {
      FStack.push_back(FSuffix[code]);
      code = FPrefix[code];
    }
    FFinal = uint8_t(code);
    FStack.push_back(FFinal);
    // A full table stays as it is until a clear code arrives.
    if (FFree < FMaxMaxCode) {
      FPrefix[FFree] = uint16_t(FOld);
      FSuffix[FFree] = FFinal;
      ++FFree;
    }
    // in is the code as read; code itself was changed by the walk.
    FOld = int32_t(in);
    return true;
  }

  std::vector<uint16_t> FPrefix;
  std::vector<uint8_t> FSuffix;
  std::vector<uint8_t> FStack;  // one string, last byte first
  bool FStarted = false, FBlockMode = false, FEnd = false;
  // FMaxCode is the last code the present width can carry, FFree the next entry to fill, and
  // FMaxMaxCode the size of the full table.
  uint32_t FMaxBits = 16, FMaxMaxCode = 0, FBits = 9, FMaxCode = 0, FFree = 0;
  int32_t FOld = -1;
  uint8_t FFinal = 0;
  uint32_t FAcc = 0, FAccBits = 0;
  uint64_t FGroupBits = 0;
};

// Turns a decoder whose library state could not be created into a null result with a message.
// Types without Ok are built directly by Open.
template <class T, class... A>
std::unique_ptr<TVtDecompressor> Made(std::string& error, A&&... args) {
  auto d = std::make_unique<T>(std::forward<A>(args)...);
  if (!d->Ok()) {
    error = "Nicht genug Speicher zum Entpacken";
    return nullptr;
  }
  return d;
}
}  // namespace

std::unique_ptr<TVtDecompressor> TVtDecompressor::Open(const std::string& fileName, std::string& error) {
  TVtFd fd(open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) {
    error = "Nicht lesbar: " + fileName + " (" + VtErrnoText(errno) + ")";
    return nullptr;
  }
  return Open(std::move(fd), error);
}

std::unique_ptr<TVtDecompressor> TVtDecompressor::Open(TVtFd fd, std::string& error) {
  unsigned char m[6];
  ssize_t r = pread(fd.Get(), m, sizeof m, 0);
  if (r < 0) {
    error = "Lesefehler (" + VtErrnoText(errno) + ")";
    return nullptr;
  }
  // An empty file gives r = 0, matches no signature and gets the plain reader, which reports the
  // end at once. pread did not move the file position, so the decoder still sees the signature
  // bytes.
  switch (VtCompressionOfBytes(m, size_t(r))) {
    case coGzip: return Made<TGzip>(error, std::move(fd));
    case coXz: return Made<TLzma>(error, std::move(fd), coXz);
    case coLzip: return Made<TLzma>(error, std::move(fd), coLzip);
    case coBzip2: return Made<TBzip2>(error, std::move(fd));
    case coZstd: return Made<TZstd>(error, std::move(fd));
    case coLz4: return Made<TLz4>(error, std::move(fd));
    case coCompress: return std::make_unique<TCompress>(std::move(fd));
    default: return std::make_unique<TPlain>(std::move(fd));
  }
}

// ---- compressors ----

TVtCompressor::TVtCompressor(TVtFd fd) : FFd(std::move(fd)), FOut(new char[kOutSize]) {}

bool TVtCompressor::Fail(const std::string& why) {
  if (!FBroken) FError = why;
  FBroken = true;
  return false;
}

bool TVtCompressor::Out(const void* data, size_t n) {
  if (FBroken) return false;
  // Buffered bytes must leave first to keep the order. A piece as large as the buffer is then
  // written directly, and a smaller one starts the buffer anew.
  if (FOutLen + n > kOutSize) {
    if (!VtArchWriteAll(FFd.Get(), FOut.get(), FOutLen)) return Fail("Schreibfehler (" + VtErrnoText(errno) + ")");
    FOutLen = 0;
    if (n >= kOutSize) {
      return VtArchWriteAll(FFd.Get(), data, n) || Fail("Schreibfehler (" + VtErrnoText(errno) + ")");
    }
  }
  if (n != 0) memcpy(FOut.get() + FOutLen, data, n);  // an empty write may come with no buffer
  FOutLen += n;
  return true;
}

bool TVtCompressor::Write(const void* data, size_t n) {
  if (FBroken || FFinished) return false;
  // An empty write is dropped here because some libraries treat a call without input as an error,
  // bzip2 for one.
  return n == 0 || Encode(static_cast<const char*>(data), n, false);
}

bool TVtCompressor::Finish() {
  // A repeated call does no work and returns the earlier outcome.
  if (FFinished) return !FBroken;
  FFinished = true;
  // The result can be ignored, since each encoder records its failures through Fail and FBroken is
  // tested next.
  if (!FBroken) Encode(nullptr, 0, true);
  if (!FBroken && !VtArchWriteAll(FFd.Get(), FOut.get(), FOutLen)) Fail("Schreibfehler (" + VtErrnoText(errno) + ")");
  FOutLen = 0;
  // Closing happens after a failure too, and its own result counts, since a delayed write error
  // may show up only here.
  if (FFd.Close() != 0) Fail("Schreibfehler beim Schliessen (" + VtErrnoText(errno) + ")");
  return !FBroken;
}

namespace {
// Size of the encoders' output buffers and, for lz4, the largest input piece as well.
constexpr size_t kStep = 256 * 1024;

class TStore : public TVtCompressor {
 public:
  explicit TStore(TVtFd fd) : TVtCompressor(std::move(fd)) {}

 protected:
  bool Encode(const char* data, size_t n, bool) override { return Out(data, n); }
};

class TGzipOut : public TVtCompressor {
 public:
  TGzipOut(TVtFd fd, int level) : TVtCompressor(std::move(fd)), FBuf(kStep) {
    FOk = deflateInit2(&FZ, level > 0 ? level : Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) ==
          Z_OK;
  }
  ~TGzipOut() override {
    if (FOk) deflateEnd(&FZ);
  }
  bool Ok() const { return FOk; }

 protected:
  bool Encode(const char* data, size_t n, bool last) override {
    FZ.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    FZ.avail_in = uInt(n);
    for (;;) {
      FZ.next_out = reinterpret_cast<Bytef*>(FBuf.data());
      FZ.avail_out = uInt(FBuf.size());
      int rc = deflate(&FZ, last ? Z_FINISH : Z_NO_FLUSH);
      // Z_BUF_ERROR is let through: after an output buffer filled exactly, the extra call may find
      // nothing left to do.
      if (rc == Z_STREAM_ERROR) return Fail("Packfehler (zlib)");
      if (!Out(FBuf.data(), FBuf.size() - FZ.avail_out)) return false;
      // A full output buffer may mean that deflate holds more, so consumed input alone does not
      // end the loop. Finishing needs Z_STREAM_END, which follows the gzip trailer.
      if (last ? rc == Z_STREAM_END : FZ.avail_in == 0 && FZ.avail_out != 0) return true;
    }
  }

 private:
  z_stream FZ{};
  std::vector<char> FBuf;
  bool FOk = false;
};

class TXzOut : public TVtCompressor {
 public:
  TXzOut(TVtFd fd, int level) : TVtCompressor(std::move(fd)), FBuf(kStep) {
    lzma_mt mt{};
    mt.threads = std::min<uint32_t>(XzThreads(), 4);
    // Preset 6 applies when no positive level is given, and levels above 9 count as 9.
    mt.preset = uint32_t(level > 0 ? std::min(level, 9) : 6);
    mt.check = LZMA_CHECK_CRC64;
    // Several blocks, so that a later listing decodes them on several threads.
    FOk = lzma_stream_encoder_mt(&FS, &mt) == LZMA_OK;
  }
  ~TXzOut() override { lzma_end(&FS); }
  bool Ok() const { return FOk; }

 protected:
  bool Encode(const char* data, size_t n, bool last) override {
    FS.next_in = reinterpret_cast<const uint8_t*>(data);
    FS.avail_in = n;
    for (;;) {
      FS.next_out = reinterpret_cast<uint8_t*>(FBuf.data());
      FS.avail_out = FBuf.size();
      lzma_ret rc = lzma_code(&FS, last ? LZMA_FINISH : LZMA_RUN);
      if (rc != LZMA_OK && rc != LZMA_STREAM_END) return Fail("Packfehler (xz)");
      if (!Out(FBuf.data(), FBuf.size() - FS.avail_out)) return false;
      // Output may remain inside the encoder once the input is taken; later calls or LZMA_FINISH
      // bring it out.
      if (last ? rc == LZMA_STREAM_END : FS.avail_in == 0) return true;
    }
  }

 private:
  lzma_stream FS = LZMA_STREAM_INIT;
  std::vector<char> FBuf;
  bool FOk = false;
};

class TBzip2Out : public TVtCompressor {
 public:
  TBzip2Out(TVtFd fd, int level) : TVtCompressor(std::move(fd)), FBuf(kStep) {
    // The level is the block size in units of 100,000 bytes, so the default 9 means blocks of
    // 900,000.
    FOk = BZ2_bzCompressInit(&FB, level > 0 ? std::min(level, 9) : 9, 0, 0) == BZ_OK;
  }
  ~TBzip2Out() override {
    if (FOk) BZ2_bzCompressEnd(&FB);
  }
  bool Ok() const { return FOk; }

 protected:
  bool Encode(const char* data, size_t n, bool last) override {
    FB.next_in = const_cast<char*>(data);
    FB.avail_in = unsigned(n);
    for (;;) {
      FB.next_out = FBuf.data();
      FB.avail_out = unsigned(FBuf.size());
      int rc = BZ2_bzCompress(&FB, last ? BZ_FINISH : BZ_RUN);
      // bzip2 has several positive success codes; only negative ones are errors.
      if (rc < 0) return Fail("Packfehler (bzip2)");
      if (!Out(FBuf.data(), FBuf.size() - FB.avail_out)) return false;
      if (last ? rc == BZ_STREAM_END : FB.avail_in == 0) return true;
    }
  }

 private:
  bz_stream FB{};
  std::vector<char> FBuf;
  bool FOk = false;
};

class TZstdOut : public TVtCompressor {
 public:
  TZstdOut(TVtFd fd, int level) : TVtCompressor(std::move(fd)), FC(ZSTD_createCCtx()), FBuf(ZSTD_CStreamOutSize()) {
    if (!FC) return;
    // The results are not tested: a libzstd built without threads refuses the worker setting and
    // then compresses on the calling thread.
    ZSTD_CCtx_setParameter(FC, ZSTD_c_compressionLevel, level > 0 ? level : 3);
    ZSTD_CCtx_setParameter(FC, ZSTD_c_checksumFlag, 1);
    // One worker compresses while this thread reads the files, as the zstd
    // program overlaps its reading and compressing.
    ZSTD_CCtx_setParameter(FC, ZSTD_c_nbWorkers, 1);
  }
  ~TZstdOut() override { ZSTD_freeCCtx(FC); }
  bool Ok() const { return FC != nullptr; }

 protected:
  bool Encode(const char* data, size_t n, bool last) override {
    ZSTD_inBuffer ib{data, n, 0};
    for (;;) {
      ZSTD_outBuffer ob{FBuf.data(), FBuf.size(), 0};
      size_t rc = ZSTD_compressStream2(FC, &ob, &ib, last ? ZSTD_e_end : ZSTD_e_continue);
      if (ZSTD_isError(rc)) return Fail(std::string("Packfehler (zstd: ") + ZSTD_getErrorName(rc) + ")");
      if (!Out(FBuf.data(), ob.pos)) return false;
      // With ZSTD_e_end the result is the amount still to be flushed, so 0 means that the frame
      // and its checksum are complete.
      if (last ? rc == 0 : ib.pos == ib.size) return true;
    }
  }

 private:
  ZSTD_CCtx* FC;
  std::vector<char> FBuf;
};

class TLz4Out : public TVtCompressor {
 public:
  TLz4Out(TVtFd fd, int level) : TVtCompressor(std::move(fd)) {
    FPrefs.frameInfo.blockSizeID = LZ4F_max4MB;
    FPrefs.frameInfo.contentChecksumFlag = LZ4F_contentChecksumEnabled;
    FPrefs.compressionLevel = level;
    if (LZ4F_isError(LZ4F_createCompressionContext(&FC, LZ4F_VERSION))) FC = nullptr;
    // The worst-case size for one input piece of kStep bytes. It depends on FPrefs, which must be
    // set first, and Encode must not pass larger pieces.
    FBuf.resize(LZ4F_compressBound(kStep, &FPrefs));
  }
  ~TLz4Out() override { LZ4F_freeCompressionContext(FC); }
  bool Ok() const { return FC != nullptr; }

 protected:
  bool Encode(const char* data, size_t n, bool last) override {
    // The frame header is written on the first call, which may be the one from Finish, so an empty
    // input still becomes a valid frame.
    if (!FBegun) {
      size_t r = LZ4F_compressBegin(FC, FBuf.data(), FBuf.size(), &FPrefs);
      if (LZ4F_isError(r) || !Out(FBuf.data(), r)) return Fail("Packfehler (lz4)");
      FBegun = true;
    }
    while (n > 0) {
      size_t part = std::min(n, kStep);
      size_t r = LZ4F_compressUpdate(FC, FBuf.data(), FBuf.size(), data, part, nullptr);
      if (LZ4F_isError(r)) return Fail("Packfehler (lz4)");
      // r may be 0 while the library gathers a block; LZ4F_compressEnd writes whatever is left,
      // with the end mark and checksum.
      if (!Out(FBuf.data(), r)) return false;
      data += part;
      n -= part;
    }
    if (!last) return true;
    size_t r = LZ4F_compressEnd(FC, FBuf.data(), FBuf.size(), nullptr);
    if (LZ4F_isError(r)) return Fail("Packfehler (lz4)");
    return Out(FBuf.data(), r);
  }

 private:
  LZ4F_cctx* FC = nullptr;
  LZ4F_preferences_t FPrefs{};
  std::vector<char> FBuf;
  bool FBegun = false;
};

// lzip: a header, a raw LZMA stream with its end marker (lc 3, lp 0, pb 2,
// as the format fixes them), and a trailer with the CRC and both sizes.
class TLzipOut : public TVtCompressor {
 public:
  TLzipOut(TVtFd fd, int level) : TVtCompressor(std::move(fd)), FBuf(kStep) {
    lzma_options_lzma opt;
    if (lzma_lzma_preset(&opt, uint32_t(level > 0 ? std::min(level, 9) : 6))) return;
    // The header codes the dictionary size as a power of two (less up to
    // 7/16, unused here): round the preset's size up to one.
    uint32_t bits = 12;
    while ((1u << bits) < opt.dict_size && bits < 29) ++bits;
    // The encoder and the header byte must agree on this size. Preset 6 has 8 MiB, so bits is 23.
    // The loop's ends, 12 and 29, give 4 KiB and 512 MiB.
    opt.dict_size = 1u << bits;
    opt.lc = 3;
    opt.lp = 0;
    opt.pb = 2;
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
    FOk = lzma_raw_encoder(&FS, filters) == LZMA_OK;
    const unsigned char header[6] = {'L', 'Z', 'I', 'P', 1, uint8_t(bits)};
    FOk = FOk && Out(header, sizeof header);
    // The size in the trailer covers the whole member, so counting starts with the header.
    FMember = sizeof header;
  }
  ~TLzipOut() override { lzma_end(&FS); }
  bool Ok() const { return FOk; }

 protected:
  bool Encode(const char* data, size_t n, bool last) override {
    if (n > 0) FCrc = crc32(FCrc, reinterpret_cast<const Bytef*>(data), uInt(n));  // a null buffer would reset it
    // CRC and size describe the uncompressed data, while FMember counts compressed bytes.
    FSize += n;
    FS.next_in = reinterpret_cast<const uint8_t*>(data);
    FS.avail_in = n;
    for (;;) {
      FS.next_out = reinterpret_cast<uint8_t*>(FBuf.data());
      FS.avail_out = FBuf.size();
      lzma_ret rc = lzma_code(&FS, last ? LZMA_FINISH : LZMA_RUN);
      if (rc != LZMA_OK && rc != LZMA_STREAM_END) return Fail("Packfehler (lzip)");
      size_t got = FBuf.size() - FS.avail_out;
      FMember += got;
      if (!Out(FBuf.data(), got)) return false;
      if (last ? rc == LZMA_STREAM_END : FS.avail_in == 0) break;
    }
    if (!last) return true;
    unsigned char trailer[20];
    // Stores numbers lowest byte first: 0x11223344 in 4 bytes becomes 44 33 22 11.
    auto put = [&trailer](int at, uint64_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) trailer[at + i] = uint8_t(v >> (8 * i));
    };
    put(0, FCrc, 4);
    put(4, FSize, 8);
    // The trailer counts itself: 6 header bytes and 100 of LZMA data give 126.
    put(12, FMember + sizeof trailer, 8);
    return Out(trailer, sizeof trailer);
  }

 private:
  lzma_stream FS = LZMA_STREAM_INIT;
  std::vector<char> FBuf;
  bool FOk = false;
  uLong FCrc = crc32(0, nullptr, 0);
  uint64_t FSize = 0, FMember = 0;
};

// compress(1) with codes of up to 16 bits in block mode: the table is
// cleared when the compression ratio starts to fall, as compress does.
class TCompressOut : public TVtCompressor {
 public:
  TCompressOut(TVtFd fd, int) : TVtCompressor(std::move(fd)), FKeys(kSlots, kFree), FCodes(kSlots) {
    // The third byte is 0x90, block mode with 16-bit codes, which TCompress::Start takes apart.
    const unsigned char header[3] = {0x1F, 0x9D, 0x80 | kMaxBits};
    FOk = Out(header, sizeof header);
    FBytesOut = sizeof header;
  }
  bool Ok() const { return FOk; }

 protected:
  bool Encode(const char* data, size_t n, bool last) override {
    for (size_t i = 0; i < n; ++i) {
      const uint8_t c = uint8_t(data[i]);
      ++FBytesIn;
      if (FEnt < 0) {
        FEnt = c;
        continue;
      }
      // A string is identified by the code of its beginning and the byte that follows.
      const uint32_t key = (uint32_t(FEnt) << 8) | c;
      size_t slot = Find(key);
      if (FKeys[slot] == key) {
        FEnt = FCodes[slot];
        continue;
      }
      // The code must go out before the new entry is counted. The decoder learns each entry one
      // code later, and Put choosing the width from the count before this entry keeps both sides
      // changing width at the same code.
      if (!Put(uint32_t(FEnt))) return false;
      FEnt = c;
      if (FFree < kMaxMaxCode) {
        FKeys[slot] = key;
        FCodes[slot] = uint16_t(FFree++);
      } else if (FBytesIn >= FCheckpoint && !Check()) {
        return false;
      }
    }
    if (!last) return true;
    // The string matched last is still pending. Empty input has none and leaves just the three
    // header bytes.
    if (FEnt >= 0 && !Put(uint32_t(FEnt))) return false;
    // The last group is cut to the bytes in use: three 9-bit codes are 27 bits and take 4 bytes.
    return FGroupBits == 0 || Out(FGroup, (FGroupBits + 7) / 8);
  }

 private:
  // At most 65279 entries, codes 257 to 65535, share 131072 slots. Free slots therefore remain,
  // and the search in Find ends.
  static constexpr uint32_t kMaxBits = 16, kMaxMaxCode = 1u << kMaxBits, kSlots = 1u << 17;
  // Keys have at most 24 bits, so none can equal this mark.
  static constexpr uint32_t kFree = 0xFFFFFFFF;

  size_t Find(uint32_t key) const {
    // Shifting a 32-bit product by 15 leaves 17 bits, exactly the range of kSlots; the two must
    // change together.
    size_t slot = (key * 2654435761u) >> 15;
    while (FKeys[slot] != kFree && FKeys[slot] != key) slot = (slot + 1) & (kSlots - 1);
    return slot;
  }
  // Writes a code; a group of eight codes is written whole, and one that
  // ends early (new width, clear) is padded to its full length.
  bool Put(uint32_t code, bool clear = false) {
    // Bits are only ever set here, so the group must be all zero at its start, which Flush sees
    // to.
    for (uint32_t b = 0; b < FBits; ++b, ++FGroupBits)
      if (code & (1u << b)) FGroup[FGroupBits / 8] |= uint8_t(1u << (FGroupBits % 8));
    // Eight codes of FBits bits fill exactly FBits bytes, 9 for the first width.
    if (FGroupBits == FBits * 8 && !Flush(FBits)) return false;
    if (FFree > FMaxCode || clear) {
      // Padding uses the old width and so precedes the change, mirroring SkipGroup on the reading
      // side.
      if (FGroupBits > 0 && !Flush(FBits)) return false;
      FBits = clear ? 9 : FBits + 1;
      FMaxCode = FBits == kMaxBits ? kMaxMaxCode : (1u << FBits) - 1;
    }
    return true;
  }
  bool Flush(uint32_t bytes) {
    FGroupBits = 0;
    FBytesOut += bytes;
    bool ok = Out(FGroup, bytes);
    memset(FGroup, 0, sizeof FGroup);
    return ok;
  }
  // Clears the table when the ratio got worse since the last check.
  bool Check() {
    FCheckpoint = FBytesIn + 10000;
    // The ratio carries 8 fraction bits: 30000 bytes in and 12000 out give 640, meaning 2.5. A
    // ratio that merely stays equal clears the table as well.
    uint64_t ratio = FBytesOut > 0 ? (FBytesIn << 8) / FBytesOut : 0;
    if (ratio > FRatio) {
      FRatio = ratio;
      return true;
    }
    // Starting from 0 lets the new table pass its first check with any ratio above that.
    FRatio = 0;
    std::fill(FKeys.begin(), FKeys.end(), kFree);
    FFree = 257;
    // The clear code is still written in the old width; Put then pads the group and returns to 9
    // bits.
    return Put(256, true);
  }

  std::vector<uint32_t> FKeys;
  std::vector<uint16_t> FCodes;
  uint8_t FGroup[16] = {};
  uint32_t FGroupBits = 0, FBits = 9, FMaxCode = 511, FFree = 257;
  // Code of the string matched so far, -1 until the first byte arrives.
  int32_t FEnt = -1;
  uint64_t FBytesIn = 0, FBytesOut = 0, FCheckpoint = 10000, FRatio = 0;
  bool FOk = false;
};

template <class T>
std::unique_ptr<TVtCompressor> MadeOut(std::string& error, TVtFd fd, int level) {
  auto c = std::make_unique<T>(std::move(fd), level);
  if (!c->Ok()) {
    error = "Nicht genug Speicher zum Packen";
    return nullptr;
  }
  return c;
}
}  // namespace

std::unique_ptr<TVtCompressor> TVtCompressor::Create(TVtFd fd, TVtCompression c, int level, std::string& error) {
  switch (c) {
    // Unknown kinds and coNone are stored unchanged, and the level has no effect there.
    default: return std::make_unique<TStore>(std::move(fd));
    case coGzip: return MadeOut<TGzipOut>(error, std::move(fd), level);
    case coXz: return MadeOut<TXzOut>(error, std::move(fd), level);
    case coBzip2: return MadeOut<TBzip2Out>(error, std::move(fd), level);
    case coZstd: return MadeOut<TZstdOut>(error, std::move(fd), level);
    case coLz4: return MadeOut<TLz4Out>(error, std::move(fd), level);
    case coLzip: return MadeOut<TLzipOut>(error, std::move(fd), level);
    case coCompress: return MadeOut<TCompressOut>(error, std::move(fd), level);
  }
}
