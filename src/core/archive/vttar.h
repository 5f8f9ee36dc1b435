// TAR archives, plain or compressed (gzip, xz, lzip, bzip2, zstd, lz4,
// compress; see vtstreamcodec.h), read and written without external
// programs. The writer produces ustar with GNU long-name records; the reader
// also understands pax extended headers, GNU long links, base-256 numbers,
// GNU sparse members (old and pax 0.0, 0.1, 1.0) and old-style folders.
// A damaged archive is never taken for a shorter whole one: the reader lists
// what it can and says from which byte on the archive is damaged, and edits
// refuse such an archive.
#pragma once
#include <cstdint>
#include <functional>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vtdatetime.h"
#include "vthandles.h"
#include "vtstreamcodec.h"

constexpr int VtTarBlockSize = 512;

// One stretch of a sparse member: Length bytes of data at Offset of the file.
struct TVtTarChunk {
  int64_t Offset = 0, Length = 0;
};

struct TVtTarEntry {
  std::string Name;      // normalised (no trailing "/", no leading "./")
  int64_t Size = 0;      // 0 for directories; the real size of a sparse file
  TVtDateTime Time = 0;  // local date-time, 0 when unknown
  int64_t Mtime = 0;     // the same as Unix time
  uint32_t Mode = 0;     // permission bits as stored (not applied)
  bool IsDir = false;
  bool IsSymlink = false;
  bool IsHardLink = false;  // LinkTarget names an earlier member
  bool IsSpecial = false;   // device, FIFO and other kinds: kept by edits, never extracted
  bool IsSparse = false;    // data stored as Chunks
  // The stored data cannot be read back (a malformed sparse map): listed, so
  // that it never vanishes without a word, but every read of it fails.
  bool Damaged = false;
  std::string LinkTarget;
  int64_t Offset = 0;  // first data byte in the (decompressed) stream
  int64_t Stored = 0;  // data bytes stored from Offset on
  // The member's whole record from its first header (long-name and pax
  // records included) to the end of its padded data, for copying it as is.
  int64_t RecordStart = 0, RecordEnd = 0;
  std::vector<TVtTarChunk> Chunks;
};

// True when the file exists and starts with the gzip magic 0x1F 0x8B.
bool VtIsGzip(const std::string& fileName);
// True when the block is a TAR header (its checksum holds).
bool VtTarIsHeader(const char* block);
// Removes every trailing "/", then every leading "./" (while 2+ chars remain).
std::string VtTarNameForCompare(std::string_view name);
// Numeric header field: octal text, or the base-256 form (high bit of the
// first byte set) that tools use for values that do not fit the octal digits.
int64_t TarOct(const char* buffer, int start, int length);
// The bytes from start up to the first NUL, at most length of them.
std::string TarStr(const char* buffer, int start, int length);
int64_t PadUp(int64_t size);
// Exactly `digits` octal digits, zero-filled, lowest 3*digits bits only.
std::string OctStr(int64_t value, int digits);
// False for "", absolute names and names with a ".." component.
bool TarNameIsSafe(const std::string& name);
std::string VtTarJoin(const std::string& destDir, const std::string& name);

class TVtTarInput;
class TVtExtractRoot;

class TVtTarReader {
 public:
  TVtTarReader();
  ~TVtTarReader();
  TVtTarReader(const TVtTarReader&) = delete;
  TVtTarReader& operator=(const TVtTarReader&) = delete;

  // Reads the member list. A compressed file (by content, not by name) is
  // streamed through its decompressor; nothing is held in memory beyond the
  // member list. A damaged or cut stream lists what came before the damage.
  bool Open(const std::string& fileName);
  // Opens the input for extraction with a member list read earlier from the
  // same unchanged file, without parsing it again.
  bool Open(const std::string& fileName, const std::vector<TVtTarEntry>* known);
  void Close();  // the member list stays readable, extraction fails
  const std::string& FileName() const { return FFileName; }
  const std::string& LastError() const { return FLastError; }
  // True when Open found damage ("Archiv beschaedigt ab Byte N"); the
  // member list then holds what could be read, and LastError says where.
  bool Damaged() const { return FDamaged; }

  int Count() const { return int(FEntries.size()); }
  const TVtTarEntry* Entry(int index) const;
  int IndexOfName(const std::string& name) const;
  const std::vector<TVtTarEntry>& Entries() const { return FEntries; }
  std::vector<TVtTarEntry>& TakeEntries() { return FEntries; }

  // Writes one member below destDir (through TVtExtractRoot: never outside
  // it, never through a link). Folders, files, sparse files and symbolic
  // links are restored; a hard link becomes a copy of its target's data.
  bool ExtractTo(int index, const std::string& destDir);
  bool ExtractNamed(const std::string& name, const std::string& destDir);
  // Every member; hard links become links to members extracted before.
  // The number of files written, or -1 when any member failed (LastError).
  int ExtractAll(const std::string& destDir);
  // One member into an open root. linkTargetThere: the target of a hard link
  // was extracted into this root in the same run and can be linked to.
  bool ExtractInto(int index, TVtExtractRoot& root, bool linkTargetThere);
  // Hands the data of a file member to sink piece by piece with its offset
  // in the file (sparse members leave gaps); false when the archive ends
  // early or the sink refuses a piece.
  bool CopyData(int index, const std::function<bool(int64_t, const char*, size_t)>& sink);
  // Hands the member's whole record (headers and data) to sink unchanged.
  bool CopyRecord(int index, const std::function<bool(const char*, size_t)>& sink);

 private:
  bool OpenInput();
  bool Parse();
  void Damage(int64_t at, const std::string& why);
  std::string ParseLongName(int64_t offset, int64_t size);
  bool CopyRange(int64_t from, int64_t length, const std::string& name,
                 const std::function<bool(const char*, size_t)>& sink);
  bool ReadSparseMap(TVtTarEntry& e);
  bool ExtractFile(const TVtTarEntry& data, const std::string& name, time_t mtime, TVtExtractRoot& root);

  std::unique_ptr<TVtTarInput> FStream;
  std::vector<TVtTarEntry> FEntries;
  std::string FFileName;
  std::string FLastError;
  bool FDamaged = false;
};

class TVtTarWriter {
 public:
  TVtTarWriter();
  ~TVtTarWriter();  // finishes an open archive
  TVtTarWriter(const TVtTarWriter&) = delete;
  TVtTarWriter& operator=(const TVtTarWriter&) = delete;

  // Creates fileName, which must not exist yet (never through a link).
  bool CreateFile(const std::string& fileName, TVtCompression compression);
  // Writes into a new, empty file the caller created; the writer owns fd.
  // level 0 is the compression's default.
  bool Attach(TVtFd fd, TVtCompression compression, int level = 0);
  // Appends a regular file. False without effect when the source is missing;
  // false with LastError when reading or writing fails (the archive then
  // stays structurally valid but the writer is marked failed).
  bool AddFile(const std::string& source, const std::string& archiveName);
  bool AddDirectory(const std::string& archiveName);
  bool AddSymlink(const std::string& archiveName, const std::string& linkTarget);
  // Copies a member of another archive byte for byte, whatever its kind.
  bool AddRecord(TVtTarReader& reader, int index);
  // Writes the end blocks and closes; false when any write or the close failed.
  bool Finish();
  bool Failed() const { return FFailed; }
  const std::string& LastError() const { return FLastError; }

 private:
  bool CanAdd() const;
  bool Write(const void* data, size_t n);
  bool WriteLongName(const std::string& name, char typeflag);
  bool WriteHeader(const std::string& name, int64_t size, time_t mtime, uint32_t mode, char typeflag,
                   const std::string& linkTarget);
  bool WriteFileData(int fd, const std::string& source, int64_t size);
  void Fail(const std::string& message);

  std::unique_ptr<TVtCompressor> FStream;
  bool FFinished = false;
  bool FFailed = false;
  std::string FLastError;
};
