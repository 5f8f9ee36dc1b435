// Directory entries and the model of one file panel: listing, filters,
// sorting, cursor, marks and the volume-space cache. Never draws, never asks.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "vtdatetime.h"
#include "vtfileentry.h"
#include "vtjob.h"
#include "vtpath.h"

enum TVtSortMode { smName = 0, smExt = 1, smSize = 2, smDate = 3, smUnsorted = 4 };

// The index of the entry called `name`: an exact byte match first; a name
// differing only in case is taken only when no exact match exists, so README
// and readme are never confused. -1 when there is none.
int32_t VtIndexOfName(const TVtEntryList& list, const std::string& name);

// What a listing admits. A listing read on a worker carries its own copy, so
// a filter changed meanwhile never races with the read.
struct TVtListingFilter {
  std::string Mask;
  bool ShowHidden = false;
  bool ProgramOnly = false;
  bool ReadComments = false;
  // The branch view: every file below the folder, named relative to it.
  bool Branch = false;
  bool Accept(const std::string& name, bool isDir, bool hidden, uint32_t mode) const;
};

// One read of a folder (or of a folder inside an archive); safe on any thread.
// How a listing is ordered. A listing read on a worker is sorted there too,
// so a huge folder costs the window no sort.
struct TVtListingSort {
  TVtSortMode Mode = smName;
  bool Desc = false;
  bool DirsByName = true;
  bool Upper = true;
  bool operator==(const TVtListingSort&) const = default;
};

struct TVtListingRequest {
  std::string Path;
  std::optional<TVtArchiveLocation> Archive;  // set when Path is a place inside an archive
  TVtListingFilter Filter;
  TVtListingSort Sort;
  uint64_t Ticket = 0;  // tells the model which of its listings a result answers
  std::string Select;   // the entry the cursor goes to: looked up where the listing is sorted
};

// What the window would otherwise learn by walking every entry on its own
// thread; found where the listing is read and sorted.
constexpr int32_t VtNotLookedUp = -2;
struct TVtListing {
  TVtEntryList Entries;  // in the order read, without the parent entry
  std::string Error;
  bool Sorted = false;  // by SortedBy, with Order numbered as read (see VtSortListing)
  TVtListingSort SortedBy;
  std::string Select;                   // the request's
  int32_t SelectIndex = VtNotLookedUp;  // its index in the sorted Entries, -1 when absent
  int64_t LargestFile = 0;              // the size of the largest file
  bool HasDirs = false;
};

// Reads the entries of request.Path. Every 256 entries `batch` (may be empty)
// sees what has been read so far; a cancel ends the read early with what it
// has (the result is then not a whole listing and is meant to be dropped).
void VtReadListing(const TVtListingRequest& request, TVtListing& out, const TVtJobCancel& cancel = {},
                   const std::function<void(const TVtEntryList& sofar)>& batch = {});

// Sorts a listing as a panel with these settings would, on any thread, and
// looks up its Select entry.
void VtSortListing(TVtListing& listing, const TVtListingSort& sort);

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
  // The folder GoUp goes to; the path itself at the top.
  std::string ParentPath() const;
  // The request Reload reads now: the path and copies of filter and sort.
  TVtListingRequest ListingRequest() const;
  TVtListingSort CurrentSort() const { return {FSortMode, FSortDesc, SortDirsByName, SortUpper}; }
  // Puts a list of entries into this panel's order (the parent entry first).
  void SortList(TVtEntryList& list) const;
  // A listing on a worker. With a runner set, Reload only starts the read and
  // returns: the panel keeps its content while it re-reads the same folder
  // and shows only the parent entry for a new one. The runner later hands the
  // result to FinishListing on this thread; a result for an older request
  // (the panel has moved on) is dropped. Without a runner Reload reads at once.
  std::function<void(const TVtListingRequest&)> ListingRunner;
  // True while a started listing has not come back.
  bool Reading() const { return FReadingTicket != 0; }
  // Entries read so far by the running listing, -1 while there is nothing
  // worth telling (set by the runner once a listing takes long).
  int64_t ReadingCount() const { return FReadingCount; }
  void SetReadingCount(int64_t n) { FReadingCount = n; }
  // The result of request `ticket`: replaces the entries in one step, keeping
  // the cursor entry (or the one SelectName asked for) and, for a re-read,
  // the marks. False when the ticket is not the running one. With `dropped`
  // the entries replaced go there instead of being freed here, so that a
  // caller can free a huge listing elsewhere.
  bool FinishListing(uint64_t ticket, TVtListing&& listing, TVtEntryList* dropped = nullptr);
  // The first entries of a new folder, shown while the rest is read; ignored
  // once anything else is shown.
  void ShowFirstEntries(uint64_t ticket, TVtEntryList&& first);
  // Puts the cursor on `name`, now or, while a listing reads, once it is in.
  void SelectName(const std::string& name);
  void ClearEntries() {
    FEntries.clear();
    FMarkedCount = 0;
    FLargestFile = 0;
    FHasDirs = false;
    ++FGeneration;
    ++FListingGeneration;
  }
  void AddEntry(std::unique_ptr<TVtFileEntry> e) {
    if (e->Marked && !e->IsParent) ++FMarkedCount;
    NoteFacts(*e);
    FEntries.push_back(std::move(e));
    ++FGeneration;
    ++FListingGeneration;
  }
  // The size of the largest file of the listing, and whether it holds folders.
  int64_t LargestFileSize() const { return FLargestFile; }
  bool HasDirs() const { return FHasDirs; }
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
  // A mask set by any other means than SetQuickFilter stays when the folder changes.
  void SetMask(const std::string& mask);
  // The quick filter: a mask for the folder it was set in, which the next
  // change of folder clears unless it is pinned. An empty mask ends it.
  void SetQuickFilter(const std::string& mask);
  bool QuickFilterActive() const { return FQuickFilter; }
  void SetQuickFilterPinned(bool b) { FQuickPinned = b; }
  bool QuickFilterPinned() const { return FQuickFilter && FQuickPinned; }
  void SetShowHidden(bool b);
  void SetProgramOnly(bool b);
  void SetReadComments(bool b);
  // The branch view lists every file below the folder, names relative to it.
  // A change of folder ends it.
  void SetBranchView(bool b);
  bool BranchView() const { return FFilter.Branch; }
  // Inside an archive when the path is an archive location (decided by
  // SetPath): a real folder with "::" in its name is listed as a folder.
  bool InArchive() const { return FArchive.has_value(); }
  const std::optional<TVtArchiveLocation>& ArchiveLocation() const { return FArchive; }
  // The path of the entry `name` of the shown folder; inside an archive the
  // member's archive location.
  std::string MemberPath(const std::string& name) const;
  // The folder on disk that holds what the panel shows: its own folder, or
  // the folder of the archive it shows.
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
  bool ReadComments() const { return FFilter.ReadComments; }
  const std::string& Mask() const { return FFilter.Mask; }
  bool ShowHidden() const { return FFilter.ShowHidden; }
  bool ProgramOnly() const { return FFilter.ProgramOnly; }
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
  bool MarkDirectories = true;
  bool SortDirsByName = true;
  bool SortUpper = true;

  int32_t CompareEntries(const TVtFileEntry& a, const TVtFileEntry& b) const;
  int32_t CompareDirsByName(const TVtFileEntry& a, const TVtFileEntry& b) const;

 protected:
  void SortEntries();
  void InsertParentEntry();
  // Where GoUp goes and which entry it selects there; false at the top.
  bool UpTarget(std::string& newPath, std::string& select) const;
  int32_t CmpName(const std::string& x, const std::string& y) const;
  void Snapshot();
  void PutMark(TVtFileEntry& e, bool b);
  void ClampCursor(int32_t i);
  void StartListing(bool keepMarks);
  // Sorts freshly read entries in and puts the cursor on `name` when present;
  // `found` is its index among `entries` when already looked up.
  void TakeEntries(TVtEntryList&& entries, const std::string& name, bool sorted = false, int32_t found = VtNotLookedUp);
  void NoteFacts(const TVtFileEntry& e) {
    if (e.IsParent) return;
    if (e.IsDir) FHasDirs = true;
    else FLargestFile = std::max(FLargestFile, e.Size);
  }

  TVtEntryList FEntries;
  TVtSortMode FSortMode = smName;
  bool FSortDesc = false;
  TVtListingFilter FFilter;
  int32_t FCursor = 0;
  bool FShowParent = true;
  std::string FLastError;
  std::unique_ptr<std::vector<std::string>> FMarkSnapshot;
  TVtVolumeCache FVolumeCache;
  std::string FPath;
  std::optional<TVtArchiveLocation> FArchive;  // set when FPath is an archive location
  int32_t FMarkedCount = 0;
  int64_t FLargestFile = 0;
  bool FHasDirs = false;
  uint64_t FGeneration = 0;
  uint64_t FListingGeneration = 0;
  uint64_t FLastTicket = 0;
  uint64_t FReadingTicket = 0;
  int64_t FReadingCount = -1;
  bool FReadingKeepsMarks = false;
  std::string FShownPath;      // the folder the entries belong to
  std::string FPendingSelect;  // the cursor's entry once the listing is in
  bool FQuickFilter = false;   // the mask is a quick filter
  bool FQuickPinned = false;
};

bool VtSizeMatches(int64_t size, char op, int64_t value);
// Parses ">10M", "<500K", "=0" or a bare number; false on junk and on values
// that do not fit into 64 bits.
bool VtParseSizeSpec(const std::string& text, char& op, int64_t& value);
void VtSortEntryList(TVtEntryList& list,
                     const std::function<int32_t(const TVtFileEntry&, const TVtFileEntry&)>& compare);
int64_t VtVolumeFree(const std::string& path);
// "1.234.567": decimal digits grouped by three with dots.
std::string VtFormatSize(int64_t size);
// "Wird gelesen...", with the running count once the listing has taken long.
std::string VtReadingText(const TVtFilePanelModel& model);
// One panel's status text: "Links: 12 Dateien, 3 markiert, 65,2 GB frei von 251,9 GB".
// The volume figures are short sizes, so that both panels' texts and a
// message fit into the status line of a window of the default size.
std::string VtStatusText(const std::string& prefix, TVtFilePanelModel& model);
int64_t VtVolumeTotal(const std::string& path);
