// The archive formats read through libarchive: Debian packages and ar,
// ISO 9660 images (Rock Ridge and Joliet names), cpio, RPM, CAB, LHA/LZH,
// XAR and RAR. Read only. libarchive reads an archive as a stream, so the
// reader keeps its place: members asked for in archive order cost one pass,
// going back starts the stream again. Members are written through
// TVtExtractRoot only, so the rules for hostile names and links are those of
// every other format.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

struct archive;
class TVtExtractRoot;

struct TVtLibArchiveEntry {
  std::string Name;  // as stored (UTF-8 for Joliet names), not normalised
  int64_t Size = 0;
  int64_t Mtime = 0;  // Unix time, 0 when the format gives none
  bool IsDir = false, IsSymlink = false, IsHardLink = false;
  bool IsSpecial = false;  // devices, FIFOs, sockets: listed, never extracted
  bool HasData = false;    // a hard link that carries the data itself (cpio)
  std::string LinkTarget;
};

class TVtLibArchiveReader {
 public:
  TVtLibArchiveReader();
  ~TVtLibArchiveReader();
  TVtLibArchiveReader(const TVtLibArchiveReader&) = delete;
  TVtLibArchiveReader& operator=(const TVtLibArchiveReader&) = delete;

  // Reads the member list. A member list read earlier from the same
  // unchanged file can be handed in instead of reading it again.
  bool Open(const std::string& fileName, const std::vector<TVtLibArchiveEntry>* known = nullptr);
  const std::vector<TVtLibArchiveEntry>& Entries() const { return FEntries; }
  std::vector<TVtLibArchiveEntry>& TakeEntries() { return FEntries; }
  // The format libarchive found ("ISO9660 with Rockridge extensions", ...).
  const std::string& FormatName() const { return FFormat; }
  // Open read what it could, but the archive is damaged after that.
  bool Damaged() const { return FDamaged; }
  const std::string& LastError() const { return FLastError; }

  // Writes member index below the root. done: the members (by name, "/"
  // separated, no "./") extracted into this root in the same run, which
  // hard links may point to.
  bool ExtractInto(int index, TVtExtractRoot& root, const std::unordered_set<std::string>& done);

 private:
  bool Start();
  bool SeekTo(int index);
  bool WriteData(const std::string& name, int64_t size, time_t mtime, TVtExtractRoot& root);
  int IndexOfName(const std::string& name, int before) const;

  struct TArchiveFree {
    void operator()(archive* a) const;
  };
  std::unique_ptr<archive, TArchiveFree> FA;
  std::string FFileName, FFormat, FLastError;
  std::vector<TVtLibArchiveEntry> FEntries;
  int FAt = -1;  // the member whose header was read last
  bool FDamaged = false;
};
