// Directory entries and the model of one file panel: listing, filters,
// sorting, cursor, marks and the volume-space cache. Never draws, never asks.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "vtdatetime.h"

enum TVtSortMode { smName = 0, smExt = 1, smSize = 2, smDate = 3, smUnsorted = 4 };
enum TVtEntryKind { ekNone = 0, ekParent = 1, ekDir = 2, ekFile = 3 };
enum TVtEntryIcon {
  eiNone = 0,
  eiParent = 1,
  eiDir = 2,
  eiArchive = 3,
  eiExec = 4,
  eiImage = 5,
  eiAudio = 6,
  eiVideo = 7,
  eiText = 8,
  eiDocument = 9,
  eiOther = 10
};

// Attribute bits of an entry read from disk.
constexpr uint32_t VtFaReadOnly = 0x01;
constexpr uint32_t VtFaHidden = 0x02;
constexpr uint32_t VtFaSysFile = 0x04;
constexpr uint32_t VtFaDirectory = 0x10;
constexpr uint32_t VtFaArchive = 0x20;
constexpr uint32_t VtFaSymLink = 0x400;

struct TVtFileEntry {
  std::string Name;
  int64_t Size = 0;
  TVtDateTime Time = 0;
  uint32_t Attrs = 0;
  uint32_t Mode = 0;
  bool IsDir = false;
  bool IsParent = false;
  bool Marked = false;
  std::string Comment;

  std::string Ext() const;
  std::string BaseName() const;
  bool IsHidden() const;
  bool IsSymLink() const { return (Attrs & VtFaSymLink) != 0; }
  TVtEntryKind Kind() const;
  TVtEntryIcon IconKind() const;
};

using TVtEntryList = std::vector<std::unique_ptr<TVtFileEntry>>;

constexpr int64_t VtVolumeCacheTtlMs = 5000;

class TVtVolumeCache {
 public:
  bool Get(const std::string& path, int64_t& free, int64_t& total);
  void Invalidate();
  int64_t FetchCount() const { return FFetches; }
  void SetNowMsForTest(int64_t ms) { FNowOverride = ms; }

 private:
  int64_t NowMs() const;
  std::string FPath;
  int64_t FFree = -1;
  int64_t FTotal = -1;
  int64_t FStamp = 0;
  bool FValid = false;
  int64_t FFetches = 0;
  int64_t FNowOverride = 0;
};

class TVtFilePanelModel {
 public:
  TVtFilePanelModel();
  virtual ~TVtFilePanelModel();

  // Listing and navigation.
  void SetPath(const std::string& path);
  void Reload();
  virtual bool Refresh();
  // Reads the same path again after a change on disk, keeping the cursor on its
  // entry and the marks of entries that are still there; the volume figures
  // are fetched anew (the medium may have gone).
  void Reread();
  bool GoUp();
  virtual void LoadEntries();
  virtual bool AcceptEntry(const std::string& name, bool isDir, bool hidden, uint32_t mode);
  bool AcceptEntryPublic(const std::string& name, bool isDir, bool hidden, uint32_t mode) {
    return AcceptEntry(name, isDir, hidden, mode);
  }
  void ClearEntries() {
    FEntries.clear();
    FMarkedCount = 0;
    ++FGeneration;
    ++FListingGeneration;
  }
  void AddEntry(std::unique_ptr<TVtFileEntry> e) {
    if (e->Marked && !e->IsParent) ++FMarkedCount;
    FEntries.push_back(std::move(e));
    ++FGeneration;
    ++FListingGeneration;
  }
  TVtFileEntry* Entry(int32_t index) const;
  TVtFileEntry* CursorEntry() const { return Entry(FCursor); }
  TVtEntryKind CursorKind() const;
  int32_t Count() const { return int32_t(FEntries.size()); }
  int32_t EntryCount() const;
  // Exact byte match first; a name differing only in case is taken only when
  // no exact match exists, so README and readme are never confused.
  int32_t IndexOfName(const std::string& name) const;
  void SetCursor(int32_t i);
  void MoveCursor(int32_t delta) { SetCursor(FCursor + delta); }
  void GotoFirst() { SetCursor(0); }
  void GotoLast() { SetCursor(Count() - 1); }
  void PageStep(int32_t direction, int32_t pageSize);
  bool QuickSearch(const std::string& prefix);
  void SetSort(TVtSortMode mode, bool desc);
  void ToggleSort(TVtSortMode mode);
  void SetMask(const std::string& mask);
  void SetShowHidden(bool b);
  void SetProgramOnly(bool b);
  void SetReadComments(bool b);
  bool InArchive() const { return FPath.find("::") != std::string::npos; }
  std::string VolumePath() const;
  int64_t VolumeFree();
  int64_t VolumeTotal();

  // Marks. Change them only through these calls (never by writing
  // TVtFileEntry::Marked directly) so the marked count stays right.
  void ToggleMark(int32_t i);
  void SetMark(int32_t i, bool b);
  void MarkRange(int32_t from, int32_t to);
  void MarkAll();
  void UnmarkAll();
  void InvertMarks();
  int32_t UnmarkFilesOnly();
  int32_t MarkByMask(const std::string& mask, bool select);
  int32_t MarkSameExt(bool select);
  int32_t MarkBySize(char op, int64_t value, bool select);
  void SaveMarkSnapshot();
  int32_t RestoreMarkSnapshot();
  int32_t SelectedCount() const;
  void CollectSelected(std::vector<TVtFileEntry*>& list) const;
  int64_t TotalSize(bool markedOnly) const;

  // Properties.
  const std::string& Path() const { return FPath; }
  const std::string& LastError() const { return FLastError; }
  TVtSortMode SortMode() const { return FSortMode; }
  bool SortDesc() const { return FSortDesc; }
  bool ReadComments() const { return FReadComments; }
  const std::string& Mask() const { return FMask; }
  bool ShowHidden() const { return FShowHidden; }
  bool ProgramOnly() const { return FProgramOnly; }
  bool ShowParent() const { return FShowParent; }
  void SetShowParent(bool b) { FShowParent = b; }
  int32_t Cursor() const { return FCursor; }
  const TVtEntryList& Entries() const { return FEntries; }
  TVtVolumeCache& VolumeCache() { return FVolumeCache; }
  // Grows on every change of the list or of a mark (not of the cursor), so a
  // view can tell whether more than the cursor rows must be redrawn.
  uint64_t Generation() const { return FGeneration; }
  // Changes only when entries come or go (not with marks, cursor or order).
  uint64_t ListingGeneration() const { return FListingGeneration; }

  // Plain fields written by the owner; no side effect.
  // A listing that runs longer than SlowListingMs calls OnSlowListing(true)
  // once while it reads (so the window can show that it works) and
  // OnSlowListing(false) when it is done; a fast listing calls neither.
  std::function<void(bool busy)> OnSlowListing;
  int64_t SlowListingMs = 300;
  bool MarkDirectories = true;
  bool SortDirsByName = true;
  bool SortUpper = true;

  int32_t CompareEntries(const TVtFileEntry& a, const TVtFileEntry& b) const;
  int32_t CompareDirsByName(const TVtFileEntry& a, const TVtFileEntry& b) const;

 protected:
  void SortEntries();
  void InsertParentEntry();
  int32_t CmpName(const std::string& x, const std::string& y) const;
  void Snapshot();
  void PutMark(TVtFileEntry& e, bool b);
  // Called while a listing reads; tells the owner once when it has become slow.
  void NoteListingProgress();

  TVtEntryList FEntries;
  TVtSortMode FSortMode = smName;
  bool FSortDesc = false;
  std::string FMask;
  bool FShowHidden = false;
  bool FProgramOnly = false;
  bool FReadComments = false;
  int32_t FCursor = 0;
  bool FShowParent = true;
  std::string FLastError;
  std::unique_ptr<std::vector<std::string>> FMarkSnapshot;
  TVtVolumeCache FVolumeCache;
  std::string FPath;
  int32_t FMarkedCount = 0;
  uint64_t FGeneration = 0;
  uint64_t FListingGeneration = 0;
  int64_t FListingStart = 0;
  bool FListingSlow = false;
};

bool VtSizeMatches(int64_t size, char op, int64_t value);
// Parses ">10M", "<500K", "=0" or a bare number; false on junk and on values
// that do not fit into 64 bits.
bool VtParseSizeSpec(const std::string& text, char& op, int64_t& value);
void VtSortEntryList(TVtEntryList& list,
                     const std::function<int32_t(const TVtFileEntry&, const TVtFileEntry&)>& compare);
bool VtExtIsArchive(const std::string& ext);
// Lists the direct children of `inner` inside an archive into `entries`.
void LoadArchiveInto(TVtFilePanelModel& model, const std::string& archiveFile, const std::string& inner,
                     TVtEntryList& entries, std::string& error);
int64_t VtVolumeFree(const std::string& path);
// "1.234.567": decimal digits grouped by three with dots.
std::string VtFormatSize(int64_t size);
// One panel's status text: "Links: 12 Dateien, 3 markiert, 65,2 GB frei von 251,9 GB".
// The volume figures are short sizes, so that both panels' texts and a
// message fit into the status line of a window of the default size.
std::string VtStatusText(const std::string& prefix, TVtFilePanelModel& model);
int64_t VtVolumeTotal(const std::string& path);
