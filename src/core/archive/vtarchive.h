// One view of every archive kind: a member list, folder listings with
// implicit folders, and extraction that never writes outside its target.
// Places inside archives are named by pseudo-paths "archive::inner/path"
// (TVtArchiveLocation); VtArchiveLocationOf says which paths really are one.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "vtdatetime.h"
#include "vtfileops.h"
#include "vthandles.h"
#include "vtpath.h"
#include "vtstreamcodec.h"

// The TAR kinds differ only in their compression; akCompressed is a single
// compressed file (one member), akLibArchive the formats read by libarchive.
enum TVtArchiveKind {
  akNone = 0,
  akZip = 1,
  akTar = 2,
  akTarGz = 3,
  ak7z = 4,
  akTarXz = 5,
  akTarBz2 = 6,
  akTarZst = 7,
  akTarLz4 = 8,
  akTarLz = 9,
  akTarZ = 10,
  akCompressed = 11,
  akLibArchive = 12
};

struct TVtArchiveEntry {
  std::string Name;  // normalised member path, or one component in ListDir rows
  int64_t Size = 0;
  TVtDateTime Time = 0;
  bool IsDir = false;
};
using TVtArchiveEntryList = std::vector<TVtArchiveEntry>;

TVtArchiveKind VtArchiveKindOf(const std::string& fileName);
bool VtArchiveIsArchive(const std::string& fileName);
std::string VtArchiveKindName(TVtArchiveKind kind);
bool VtArchiveIsTar(TVtArchiveKind kind);
// The TAR kind of a compression (akTar for coNone).
TVtArchiveKind VtTarKindOf(TVtCompression c);
// The name of the one member of a single compressed file: its own name
// without the compression suffix.
std::string VtCompressedMemberName(const std::string& fileName);
// Member-name arithmetic (no separator involved): a child's name, the first
// and the parent folder of a normalised name.
std::string VtJoinInner(const std::string& inner, const std::string& name);
std::string VtInnerTop(const std::string& inner);
std::string VtInnerParent(const std::string& inner);
// Member name normalisation: "\" to "/", leading "./" and "/" removed.
std::string VtArchName(const std::string& name);
// The archive location path names: the first of its readings whose archive
// part is an existing regular file (links followed) of an archive kind. A
// real folder with "::" in its name ("/x/a::b" beside no archive "/x/a") is
// no archive location, and neither is a path whose archive is missing.
// Whether the archive then reads is the listing's question, so deciding
// never opens an archive; only paths that hold the separator touch the disk.
bool VtArchiveLocationOf(const std::string& path, TVtArchiveLocation& loc);
bool VtIsDirPath(const std::string& path);
std::string VtLocalPath(const std::string& destDir, const std::string& name);
std::string VtRelName(const std::string& baseDir, const std::string& file);

// LastError of an extraction cancelled in the overwrite question.
extern const char* const VtExtractCancelledText;  // "Entpacken abgebrochen"

class TVtTarReader;
class TVtLibArchiveReader;
class TVtExtractRoot;
struct TVtArchiveListing;

class TVtArchive {
 public:
  TVtArchive();
  ~TVtArchive();
  TVtArchive(const TVtArchive&) = delete;
  TVtArchive& operator=(const TVtArchive&) = delete;

  // Reads the member list. An unchanged archive file is listed from a small
  // process-wide cache, so browsing a large .tar.gz decompresses it once.
  bool Open(const std::string& fileName, const std::string& password = "");
  void Close();
  const std::string& FileName() const { return FFileName; }
  TVtArchiveKind Kind() const { return FKind; }
  // German reason of the last failure (open, refused member, write error).
  // After a successful Open of a damaged TAR it says from where on the
  // archive is damaged (the listing holds what could be read).
  const std::string& LastError() const { return FLastError; }

  int Count() const;
  const TVtArchiveEntry* Entry(int index) const;
  int IndexOfName(const std::string& name) const;
  // Appends the children of folder `inner` (implicit folders included) to
  // list and sorts it: folders first, then files, by name ignoring case.
  void ListDir(const std::string& inner, TVtArchiveEntryList* list) const;

  // Members are written through TVtExtractRoot: never outside destDir, never
  // through a link. Folders and symbolic links are restored as such; a hard
  // link becomes a link to its target when that was extracted in the same
  // call, else a copy of it.
  //
  // OnOverwrite (when set) is asked before a member replaces a file or link
  // that exists at its place, with the member's pseudo-path and the path on
  // disk: a member the answer keeps out is skipped (not a failure), Cancel
  // ends the extraction with VtExtractCancelledText. "All", "none" and "all
  // older" hold for the rest of the one call; "older" replaces a file only
  // when it is older than the member. Unset, existing files are replaced.
  TVtOverwriteFunc OnOverwrite;
  bool ExtractTo(int index, const std::string& destDir, const std::string& password = "");
  bool ExtractNamed(const std::string& name, const std::string& destDir, const std::string& password = "");
  // The number of files written, or -1 when any member asked for failed
  // (the others are still written; LastError gives the first reason).
  int ExtractAll(const std::string& destDir, const std::string& password = "");
  int ExtractInner(const std::string& inner, const std::string& destDir, const std::string& password = "");

  // Drops every cached listing (tests, and callers that rewrote a file
  // within the same second without changing its size).
  static void FlushCache();

 private:
  bool LoadZip();
  bool LoadTar();
  bool Load7z(const std::string& password);
  bool LoadCompressed();
  bool LoadCompressedFile(std::unique_ptr<TVtDecompressor> d, size_t alreadyRead);
  bool LoadLibArchive();
  bool ExtractCompressed(int index, TVtExtractRoot& root);
  void AddEntry(const std::string& name, int64_t size, TVtDateTime time, int64_t mtime, bool isDir, int64_t engineIndex,
                bool unsafe, bool isLink, bool isHardLink);
  bool OpenEngine();
  bool ExtractMember(int index, TVtExtractRoot& root, const std::string& password);
  bool ExtractZipMember(int index, TVtExtractRoot& root, const std::string& password);
  bool Refuse(int index);
  int Extract7zSubtree(const std::string& inner, const std::string& dest, const std::string& password);
  // True when the file member `name` is to stay out because a file at its
  // place below destRoot is kept (or the extraction was cancelled).
  bool KeepsExisting(const std::string& destRoot, const std::string& name);
  bool FReplaceAll = false, FKeepAll = false, FOlderAll = false, FAskCancelled = false;  // answers within one call

  std::string FFileName;
  TVtArchiveKind FKind = akNone;
  std::shared_ptr<TVtArchiveListing> FList;  // shared with the listing cache
  TVtZipPtr FZip;                            // open while ZIP members are extracted
  std::unique_ptr<TVtTarReader> FTar;
  std::unique_ptr<TVtLibArchiveReader> FLib;
  std::string FLastError;
  std::unordered_set<std::string> FDone;  // files written by the running extraction
};
