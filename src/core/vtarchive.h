// One view of every archive kind: a member list, folder listings with
// implicit folders, and extraction that never writes outside its target.
// Places inside archives are named by pseudo-paths "archive::inner/path".
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vtdatetime.h"

enum TVtArchiveKind { akNone = 0, akZip = 1, akTar = 2, akTarGz = 3, ak7z = 4 };

struct TVtArchiveEntry {
  std::string Name;  // normalised member path, or one component in ListDir rows
  int64_t Size = 0;
  TVtDateTime Time = 0;
  bool IsDir = false;
};
using TVtArchiveEntryList = std::vector<TVtArchiveEntry>;

inline constexpr const char* VtArchiveSeparator = "::";

TVtArchiveKind VtArchiveKindOf(const std::string& fileName);
bool VtArchiveIsArchive(const std::string& fileName);
std::string VtArchiveKindName(TVtArchiveKind kind);
std::string VtArchivePseudoPath(const std::string& archive, const std::string& inner);
bool VtSplitPseudoPath(const std::string& path, std::string& archive, std::string& inner);
std::string VtJoinInner(const std::string& inner, const std::string& name);
std::string VtInnerTop(const std::string& inner);
std::string VtInnerParent(const std::string& inner);
// Member name normalisation: "\" to "/", leading "./" and "/" removed.
std::string VtArchName(const std::string& name);
// Extracts the member or folder named by the pseudo-path into a private
// temporary folder (created for this process, mode 0700); realPath receives
// the extracted file or folder.
bool VtExtractInnerToTemp(const std::string& pseudoPath, std::string& realPath, std::string* error = nullptr);
// The private folder VtExtractInnerToTemp writes into (created on first use).
std::string VtArchiveTempFolder();
bool VtIsDirPath(const std::string& path);
std::string VtLocalPath(const std::string& destDir, const std::string& name);
std::string VtRelName(const std::string& baseDir, const std::string& file);
// Walks a disk tree without following links: folders recursively, every
// other entry (links, special files) goes to files as it is.
void VtCollect(const std::string& path, const std::string& archiveName, std::vector<std::string>& files,
               std::vector<std::string>& dirs);

class TVtTarReader;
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
  const std::string& LastError() const { return FLastError; }

  int Count() const;
  const TVtArchiveEntry* Entry(int index) const;
  int IndexOfName(const std::string& name) const;
  // Appends the children of folder `inner` (implicit folders included) to
  // list and sorts it: folders first, then files, by name ignoring case.
  void ListDir(const std::string& inner, TVtArchiveEntryList* list) const;

  bool ExtractTo(int index, const std::string& destDir, const std::string& password = "");
  bool ExtractNamed(const std::string& name, const std::string& destDir, const std::string& password = "");
  int ExtractAll(const std::string& destDir, const std::string& password = "");
  int ExtractInner(const std::string& inner, const std::string& destDir, const std::string& password = "");

  // Drops every cached listing (tests, and callers that rewrote a file
  // within the same second without changing its size).
  static void FlushCache();

 private:
  bool LoadZip();
  bool LoadTar();
  bool Load7z(const std::string& password);
  void AddEntry(const std::string& name, int64_t size, TVtDateTime time, int64_t mtime, bool isDir, int64_t engineIndex,
                bool unsafe, bool isLink);
  bool OpenEngine();
  // ExtractTo without forgetting which folder was made last (bulk loops).
  bool ExtractMember(int index, const std::string& destDir, const std::string& password);
  bool ExtractZipMember(int index, const std::string& target, const std::string& password);
  bool Refuse(int index);
  int Extract7zSubtree(const std::string& inner, const std::string& dest, const std::string& password);

  std::string FFileName;
  TVtArchiveKind FKind = akNone;
  std::shared_ptr<TVtArchiveListing> FList;  // shared with the listing cache
  void* FZip = nullptr;                      // zip_t while a ZIP member is extracted
  std::unique_ptr<TVtTarReader> FTar;
  std::string FLastError;
  std::string FMadeDir;  // the folder the last extracted file went into
};
