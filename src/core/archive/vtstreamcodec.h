// Compressed streams: gzip, xz, lzip, bzip2, zstd, lz4 and compress (.Z),
// read and written in the process through their libraries (the LZW of
// compress is small enough to carry here). The compression of a stream is
// told by its first bytes, never by a file name, so a renamed file still
// reads. Memory is bounded by the format's window (xz decodes its blocks on
// a few threads, each holding one block), never by the length of the stream.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "vthandles.h"

enum TVtCompression { coNone = 0, coGzip, coXz, coLzip, coBzip2, coZstd, coLz4, coCompress };

// The compression whose magic bytes start the buffer; coNone for anything else.
TVtCompression VtCompressionOfBytes(const void* data, size_t n);
// The compression of a file by its content; coNone when unreadable.
TVtCompression VtCompressionOfFile(const std::string& fileName);
// The compression a name asks for by its last suffix (".gz", ".tgz", ".xz",
// ".txz", ".lz", ".bz2", ".tbz2", ".tbz", ".zst", ".tzst", ".lz4", ".Z");
// coNone for any other name.
TVtCompression VtCompressionOfName(const std::string& fileName);
// The length of that suffix (".tgz" counts as 4); 0 for coNone names.
size_t VtCompressionSuffixLength(const std::string& fileName);
// "GZIP", "XZ", ...; empty for coNone.
std::string VtCompressionName(TVtCompression c);

// Decompresses a file read forward. Concatenated streams (pigz, pbzip2,
// pixz, zstd -T, several lz4 frames) read as one.
class TVtDecompressor {
 public:
  virtual ~TVtDecompressor() = default;
  // A decompressor for the file's own compression (by content), or an empty
  // pointer with error set. For coNone content the bytes pass unchanged.
  static std::unique_ptr<TVtDecompressor> Open(const std::string& fileName, std::string& error);
  static std::unique_ptr<TVtDecompressor> Open(TVtFd fd, std::string& error);
  // Up to n bytes of content; 0 at the clean end; -1 when the stream is
  // damaged, cut off or unreadable (Error() says why). Bytes returned before
  // the damage are sound.
  int64_t Read(void* buf, size_t n);
  // Back to the first byte of content.
  bool Rewind();
  const std::string& Error() const { return FError; }
  TVtCompression Compression() const { return FCompression; }

 protected:
  TVtDecompressor(TVtFd fd, TVtCompression c);
  // One step: decode into out (at most n bytes) from the input window,
  // refilling it through Fill(); the count, 0 at the end, -1 on damage.
  virtual int64_t Decode(char* out, size_t n) = 0;
  virtual bool Reset() = 0;
  // Refills the input window when it is used up; false at the end of the file.
  bool Fill();
  bool Fail(const std::string& why);

  TVtFd FFd;
  TVtCompression FCompression;
  std::unique_ptr<char[]> FIn;
  size_t FInPos = 0, FInLen = 0;
  bool FInEof = false;
  bool FDone = false, FBroken = false;
  std::string FError;
  static constexpr size_t kInSize = 256 * 1024;
};

// Compresses into a file descriptor it owns, at the format's default level
// (or the given one, 0 = default).
class TVtCompressor {
 public:
  virtual ~TVtCompressor() = default;
  static std::unique_ptr<TVtCompressor> Create(TVtFd fd, TVtCompression c, int level, std::string& error);
  bool Write(const void* data, size_t n);
  // Ends the stream and closes the file; false when any write or the close failed.
  bool Finish();
  const std::string& Error() const { return FError; }

 protected:
  explicit TVtCompressor(TVtFd fd);
  // Compresses n bytes (n == 0 with last: the end of the stream).
  virtual bool Encode(const char* data, size_t n, bool last) = 0;
  bool Out(const void* data, size_t n);  // buffered write to the file
  bool Fail(const std::string& why);

  TVtFd FFd;
  std::unique_ptr<char[]> FOut;
  size_t FOutLen = 0;
  bool FFinished = false, FBroken = false;
  std::string FError;
  static constexpr size_t kOutSize = 1 << 20;
};
