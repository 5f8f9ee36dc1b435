/*
 * Reads folders, archives and branch views into entry lists and keeps the state of one file panel:
 * entries, cursor, marks, sort order and filter. A change of path or filter goes through
 * StartListing, which issues a numbered request; VtReadListing carries it out, on the spot or
 * through ListingRunner, and FinishListing accepts the result only if its ticket is still the
 * awaited one. TakeEntries then installs the list, adds the parent entry, sorts if needed and
 * places the cursor. Marks live in the entries, with a running count beside them. The rest caches
 * volume figures and formats or parses sizes.
 */
#include "vtfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "vtarchive.h"
#include "vtbranch.h"
#include "vtclock.h"
#include "vtcomments.h"
#include "vtmask.h"
#include "vtparallel.h"
#include "vtpath.h"
#include "vtprogressfigures.h"
#include "vtrenamejournal.h"
#include "vtstrings.h"
#include "vtfsutil.h"
#include "vthandles.h"

namespace {

// Why a folder cannot be listed. A path that reads as a place inside an
// archive that is not there says so: the user expected an archive.
std::string FolderErrorText(const std::string& path, int err) {
  TVtArchiveLocation loc;
  if (TVtArchiveLocation::Parse(path, loc) && !VtExists(loc.Archive)) return "Archiv nicht gefunden: " + loc.Archive;
  return VtErrnoText(err);
}

// A path ending in a slash gives an empty name, so callers strip trailing slashes first where they
// can occur.
std::string NameOf(const std::string& path) {
  size_t p = path.rfind('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}

}  // namespace

// ---- TVtVolumeCache ----

int64_t TVtVolumeCache::NowMs() const { return FNowOverride != 0 ? FNowOverride : VtTickMs(); }

// Returns false only for an empty path. A failed query still returns true with -1 in both figures,
// and that failure is cached like a success until the time limit passes, the path changes or
// Invalidate is called.
bool TVtVolumeCache::Get(const std::string& path, int64_t& free, int64_t& total) {
  free = -1;
  total = -1;
  if (path.empty()) return false;
  int64_t now = NowMs();
  if (!FValid || path != FPath || now - FStamp >= VtVolumeCacheTtlMs) {
    FFree = VtVolumeFree(path);
    FTotal = FFree < 0 ? -1 : VtVolumeTotal(path);
    // Both figures fail together, so a caller never gets a free size without a total.
    if (FTotal < 0) FFree = -1;
    FPath = path;
    FStamp = now;
    FValid = true;
    ++FFetches;
  }
  free = FFree;
  total = FTotal;
  return true;
}

void TVtVolumeCache::Invalidate() {
  FValid = false;
  FPath.clear();
}

int64_t VtVolumeFree(const std::string& path) {
  struct statvfs s;
  if (statvfs(path.c_str(), &s) != 0) return -1;
  // f_bavail counts the blocks an ordinary user may still take, in units of f_frsize. The factors
  // are widened first so that the product is formed in 64 bits.
  return int64_t(s.f_bavail) * int64_t(s.f_frsize);
}

int64_t VtVolumeTotal(const std::string& path) {
  struct statvfs s;
  if (statvfs(path.c_str(), &s) != 0) return -1;
  return int64_t(s.f_blocks) * int64_t(s.f_frsize);
}

// ---- TVtFilePanelModel ----

TVtFilePanelModel::TVtFilePanelModel() {
  char buf[4096];
  if (getcwd(buf, sizeof buf)) FPath = buf;
}

TVtFilePanelModel::~TVtFilePanelModel() = default;

// The filter and the archive location must be settled before Reload, because the request copies
// them. The branch view is switched off even when the path stays the same.
void TVtFilePanelModel::SetPath(const std::string& path) {
  const std::string normalized = VtNormalizePath(path);
  // An unpinned quick filter belongs to the folder it was typed in and is dropped on leaving it.
  // The test needs the old FPath, so it comes before the assignment.
  if (FQuickFilter && !FQuickPinned && normalized != FPath) {
    FFilter.Mask.clear();
    FQuickFilter = false;
  }
  FPath = normalized;
  TVtArchiveLocation loc;
  if (VtArchiveLocationOf(FPath, loc)) FArchive = std::move(loc);
  else FArchive.reset();
  FFilter.Branch = false;
  Reload();
}

void TVtFilePanelModel::SetBranchView(bool b) {
  FFilter.Branch = b;
  Reload();
}

// Carries the last ticket and no name to select; StartListing replaces both in the request it
// sends.
TVtListingRequest TVtFilePanelModel::ListingRequest() const {
  return {FPath, FArchive, FFilter, CurrentSort(), FLastTicket, std::string()};
}

void TVtFilePanelModel::Reload() { StartListing(false); }

// Each start takes a new ticket, which makes the result of an earlier, slower reading worthless:
// FinishListing and ShowFirstEntries refuse it.
void TVtFilePanelModel::StartListing(bool keepMarks) {
  FReadingKeepsMarks = keepMarks;
  // A name already waiting is kept, so several reloads in a row do not lose it; otherwise the
  // cursor returns to the entry it stands on now.
  if (FPendingSelect.empty())
    if (TVtFileEntry* e = CursorEntry()) FPendingSelect = e->Name;
  TVtListingRequest request = ListingRequest();
  request.Ticket = ++FLastTicket;
  request.Select = FPendingSelect;
  FReadingTicket = request.Ticket;
  FReadingCount = -1;
  // Without a runner the reading is done here, and the new list is in place when the caller gets
  // control back.
  if (!ListingRunner) {
    TVtListing listing;
    VtReadListing(request, listing);
    FinishListing(request.Ticket, std::move(listing));
    return;
  }
  // When the same folder is read again, its old entries stay on show until the new list arrives.
  if (FShownPath != FPath) {
    // Another folder: what was shown belongs to the old one.
    ClearEntries();
    FLastError.clear();
    InsertParentEntry();
    FShownPath = FPath;
    ClampCursor(0);
  }
  ListingRunner(request);
}

// Takes over a finished reading. If ticket 5 is under way and a reload issues 6, the result for 5
// returns false and changes nothing. Ticket 0 stands for no reading and is refused too.
bool TVtFilePanelModel::FinishListing(uint64_t ticket, TVtListing&& listing, TVtEntryList* dropped) {
  if (ticket == 0 || ticket != FReadingTicket) return false;
  std::unordered_set<std::string> marked;
  // Names are collected now because the entries carrying the marks are about to be replaced. A
  // marked entry missing from the new list loses its mark.
  if (FReadingKeepsMarks)
    for (const auto& e : FEntries)
      if (e->Marked && !e->IsParent) marked.insert(e->Name);
  std::string name = FPendingSelect;
  if (name.empty())
    if (TVtFileEntry* e = CursorEntry()) name = e->Name;
  FReadingTicket = 0;
  FReadingCount = -1;
  FReadingKeepsMarks = false;
  FPendingSelect.clear();
  FLastError = std::move(listing.Error);
  FShownPath = FPath;
  // Hands the old entries to the caller, who then decides when they are destroyed. Marks and
  // cursor name have been read from them by this point.
  if (dropped) *dropped = std::move(FEntries);
  // The sort setting may have changed while the list was being read; a list sorted by the old one
  // is sorted again in TakeEntries.
  const bool sorted = listing.Sorted && listing.SortedBy == CurrentSort();
  // The worker looked the entry up for the name the cursor had then.
  const int32_t found = sorted && name == listing.Select ? listing.SelectIndex : VtNotLookedUp;
  TakeEntries(std::move(listing.Entries), name, sorted, found);
  FLargestFile = listing.LargestFile;
  FHasDirs = listing.HasDirs;
  if (!marked.empty())
    for (auto& e : FEntries)
      if (!e->IsParent && marked.count(e->Name)) PutMark(*e, true);
  return true;
}

// Shows a first part of a long folder while the reading goes on. It fills only a panel without
// entries of its own, and it leaves ticket and pending name alone, so FinishListing still replaces
// the part with the full list.
void TVtFilePanelModel::ShowFirstEntries(uint64_t ticket, TVtEntryList&& first) {
  if (ticket == 0 || ticket != FReadingTicket || EntryCount() > 0) return;
  TakeEntries(std::move(first), FPendingSelect);
  for (const auto& e : FEntries) NoteFacts(*e);
}

void TVtFilePanelModel::TakeEntries(TVtEntryList&& entries, const std::string& name, bool sorted, int32_t found) {
  ClearEntries();  // also bumps the generation
  FEntries = std::move(entries);
  // A list that comes sorted was numbered by VtSortListing before sorting; numbering it here would
  // overwrite the order as read.
  if (!sorted)
    for (size_t i = 0; i < FEntries.size(); ++i) FEntries[i]->Order = uint32_t(i + 1);  // the parent goes first
  const int32_t before = Count();
  InsertParentEntry();
  if (!sorted) SortEntries();
  int32_t i = -1;
  // The index was found in a list without the parent entry. With 10 entries before the insertion
  // and 11 after it, index 4 becomes 4 + 11 - 10 = 5.
  if (found >= 0) i = found + Count() - before;
  else if (found == VtNotLookedUp && !name.empty()) i = IndexOfName(name);
  ClampCursor(i >= 0 ? i : FCursor);
}

// During a reading the name is kept for the result and the cursor also moves at once if the entry
// is already shown. ClampCursor is used there because SetCursor would clear the name just stored.
void TVtFilePanelModel::SelectName(const std::string& name) {
  if (Reading()) {
    FPendingSelect = name;
    const int32_t i = IndexOfName(name);
    if (i >= 0) ClampCursor(i);
    return;
  }
  const int32_t i = IndexOfName(name);
  if (i >= 0) SetCursor(i);
}

// Unlike Reload, this keeps the marks and asks the volume for fresh figures.
void TVtFilePanelModel::Reread() {
  FVolumeCache.Invalidate();
  StartListing(true);
}

bool TVtFilePanelModel::Refresh() {
  Reload();
  return FLastError.empty();
}

// Folders are subject only to the hidden test; the mask and the program filter apply to files. A
// blank mask lets every remaining file through.
bool TVtListingFilter::Accept(const std::string& name, bool isDir, bool hidden, uint32_t mode) const {
  if (hidden && !ShowHidden) return false;
  if (!isDir && ProgramOnly) {
    // The owner's execute bit is enough; without it the extension decides, and a name without a
    // dot is refused.
    if (!(mode & 0100)) {
      size_t p = name.rfind('.');
      std::string ext = p == std::string::npos ? std::string() : VtLowerCase(name.substr(p + 1));
      if (p == std::string::npos || !VtIsProgramExt(ext)) return false;
    }
  }
  if (isDir) return true;
  if (!VtTrim(Mask).empty()) return VtMatchAnyMask(name, Mask);
  return true;
}

namespace {

void ReadArchiveListing(const TVtArchiveLocation& location, const TVtListingFilter& filter, TVtListing& out) {
  const std::string& archiveFile = location.Archive;
  struct stat st;
  // Checked before opening so that a missing archive and an unreadable one give different
  // messages.
  if (stat(archiveFile.c_str(), &st) != 0) {
    out.Error = "Archiv nicht gefunden: " + archiveFile;
    return;
  }
  TVtArchive archive;
  if (!archive.Open(archiveFile)) {
    out.Error = "Archiv nicht lesbar: " + NameOf(archiveFile);
    return;
  }
  // A damaged TAR lists what could be read; the reason still reaches the
  // status line, so that the listing is not taken for the whole archive.
  out.Error = archive.LastError();
  TVtArchiveEntryList rows;
  if (filter.Branch) {
    const std::string folder = location.Folder();
    // The slash keeps "src" from matching "src2/a.c". With the prefix "src/", the member
    // "src/lib/a.c" is listed as "lib/a.c"; at the root the prefix is empty and matches every
    // member.
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    for (int i = 0; i < archive.Count(); ++i) {
      const TVtArchiveEntry& m = *archive.Entry(i);
      if (m.IsDir || !m.Name.starts_with(prefix)) continue;
      rows.push_back(m);
      rows.back().Name.erase(0, prefix.size());
    }
  } else {
    archive.ListDir(location.Folder(), &rows);
  }
  archive.Close();
  out.Entries.reserve(rows.size());
  for (auto& row : rows) {
    // Members are passed as not hidden and with mode 0: dot names are listed whatever ShowHidden
    // says, and the program filter goes by the extension alone.
    if (!filter.Accept(NameOf(row.Name), row.IsDir, false, 0)) continue;
    auto e = std::make_unique<TVtFileEntry>();
    e->Name = std::move(row.Name);
    e->IsDir = row.IsDir;
    e->Size = row.Size;
    e->Time = row.Time;
    out.Entries.push_back(std::move(e));
  }
}

// `journal` tells whether the folder holds the journal of a multi-rename.
void ReadFolderListing(const TVtListingRequest& request, TVtListing& out, const TVtJobCancel& cancel,
                       const std::function<void(const TVtEntryList& sofar)>& batch, bool& journal) {
  journal = false;
  TVtDirPtr d(opendir(request.Path.c_str()));
  if (!d) {
    out.Error = FolderErrorText(request.Path, errno);
    return;
  }
  // Entries are examined relative to the open folder, which saves building a full path for each
  // and stays with this folder even if it is renamed meanwhile.
  const int dfd = dirfd(d.get());
  uint32_t seen = 0;
  while (struct dirent* de = readdir(d.get())) {
    // True at every 256th name read, so cancelling and progress cost little per entry. A cancelled
    // reading leaves the entries collected so far in the list.
    if ((++seen & 255) == 0) {
      if (VtJobCancelled(cancel)) return;
      if (batch) batch(out.Entries);
    }
    const char* n = de->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    // Noted before the filter is asked, so a journal is noticed even when the panel would not list
    // it.
    journal = journal || VtIsRenameJournalName(n);
    struct stat st;
    if (fstatat(dfd, n, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // vanished meanwhile
    bool isDir = S_ISDIR(st.st_mode);
    // A link to a folder counts as a folder, while its mode stays that of the link itself, from
    // which VtMakeDiskEntry sets the link bit. A link whose target cannot be examined stays a
    // file.
    if (S_ISLNK(st.st_mode)) {
      struct stat target;
      if (fstatat(dfd, n, &target, 0) == 0 && S_ISDIR(target.st_mode)) isDir = true;
    }
    std::string name(n);
    if (!request.Filter.Accept(name, isDir, VtIsHiddenName(n), st.st_mode)) continue;
    auto e = VtMakeDiskEntry(std::move(name), n, st.st_mode, st.st_size, st.st_mtime, isDir);
    if (request.Filter.ReadComments) e->Comment = VtGetFileComment(VtJoinPath(request.Path, e->Name));
    out.Entries.push_back(std::move(e));
  }
}

void ReadBranchListing(const TVtListingRequest& request, TVtListing& out, const TVtJobCancel& cancel) {
  TVtBranchOptions o;
  o.ShowHidden = request.Filter.ShowHidden;
  // Passes false for isDir, so mask and program filter apply to whatever the branch reader offers
  // here.
  o.Accept = [&request](const std::string& name, bool hidden, uint32_t mode) {
    return request.Filter.Accept(name, false, hidden, mode);
  };
  o.Cancelled = [&cancel] { return VtJobCancelled(cancel); };
  if (!VtListBranch(request.Path, o, out.Entries, out.Error)) return;
  if (request.Filter.ReadComments)
    for (auto& e : out.Entries) e->Comment = VtGetFileComment(VtJoinPath(request.Path, e->Name));
}

}  // namespace

namespace {

void ReadAnyListing(const TVtListingRequest& request, TVtListing& out, const TVtJobCancel& cancel,
                    const std::function<void(const TVtEntryList& sofar)>& batch) {
  if (request.Path.empty()) return;
  // Comes before the other cases because a path inside an archive is no folder that opendir could
  // open.
  if (request.Archive) {
    ReadArchiveListing(*request.Archive, request.Filter, out);
    return;
  }
  if (request.Filter.Branch) {
    ReadBranchListing(request, out, cancel);
    return;
  }
  bool journal = false;
  ReadFolderListing(request, out, cancel, batch, journal);
  // A multi-rename was killed here half-way: its files get their names
  // before the folder is shown (once; a journal that stays is listed).
  if (journal && !VtJobCancelled(cancel) && VtRecoverRenames(request.Path).Journals > 0) {
    // The first pass may hold names from before the recovery, so its result is thrown away whole
    // and the folder read anew. No third pass follows, even if a journal is found again.
    out.Entries.clear();
    out.Error.clear();
    ReadFolderListing(request, out, cancel, batch, journal);
  }
}

}  // namespace

// Fills a listing in the order read; sorting and the search for the selected name are left to
// VtSortListing or the model. The old entries and error are cleared first, so a listing object can
// be reused.
void VtReadListing(const TVtListingRequest& request, TVtListing& out, const TVtJobCancel& cancel,
                   const std::function<void(const TVtEntryList& sofar)>& batch) {
  out.Entries.clear();
  out.Error.clear();
  out.Select = request.Select;
  out.SelectIndex = VtNotLookedUp;
  ReadAnyListing(request, out, cancel, batch);
  out.LargestFile = 0;
  out.HasDirs = false;
  // The largest size counts files only; with no files it stays 0.
  for (const auto& e : out.Entries) {
    if (e->IsDir) out.HasDirs = true;
    else out.LargestFile = std::max(out.LargestFile, e->Size);
  }
}

// The parent entry goes to the front, where EntryCount looks for it, and shifts all other indexes
// by one. The root folder and an empty path get none.
void TVtFilePanelModel::InsertParentEntry() {
  if (!FShowParent || FPath.empty() || FPath == "/") return;
  auto e = std::make_unique<TVtFileEntry>();
  e->Name = "..";
  e->IsDir = true;
  e->IsParent = true;
  FEntries.insert(FEntries.begin(), std::move(e));
}

int32_t TVtFilePanelModel::CmpName(const std::string& x, const std::string& y) const {
  if (SortUpper) return VtCompareText(x, y);
  int c = x.compare(y);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Size and date fall back on the name when equal. Descending order turns the whole result round,
// the name part included: files of equal size then run from Z to A.
int32_t TVtFilePanelModel::CompareEntries(const TVtFileEntry& a, const TVtFileEntry& b) const {
  int32_t r = 0;
  switch (FSortMode) {
    case smUnsorted: return 0;
    case smExt:
      r = CmpName(a.Ext(), b.Ext());
      if (r == 0) r = CmpName(a.Name, b.Name);
      break;
    case smSize: r = a.Size < b.Size ? -1 : a.Size > b.Size ? 1 : CmpName(a.Name, b.Name); break;
    case smDate: r = a.Time < b.Time ? -1 : a.Time > b.Time ? 1 : CmpName(a.Name, b.Name); break;
    default: r = CmpName(a.Name, b.Name);
  }
  return FSortDesc ? -r : r;
}

int32_t TVtFilePanelModel::CompareDirsByName(const TVtFileEntry& a, const TVtFileEntry& b) const {
  int32_t r = CmpName(a.Name, b.Name);
  return FSortDesc ? -r : r;
}

// Equal keys may end in either order, so slices sorted on several threads
// and merged serve as well as one introsort, and a long list waits less.
void VtSortEntryList(TVtEntryList& list,
                     const std::function<int32_t(const TVtFileEntry&, const TVtFileEntry&)>& compare) {
  VtParallelSort(list.begin(), list.end(), [&](const auto& x, const auto& y) { return compare(*x, *y) < 0; });
}

void TVtFilePanelModel::SortEntries() {
  ++FGeneration;
  SortList(FEntries);
}

void VtSortListing(TVtListing& listing, const TVtListingSort& sort) {
  // Numbers the entries before they move, so that the unsorted order can be restored later without
  // reading the folder again.
  for (size_t i = 0; i < listing.Entries.size(); ++i) listing.Entries[i]->Order = uint32_t(i + 1);
  TVtFilePanelModel sorter;  // empty: only its sort settings count
  sorter.SortDirsByName = sort.DirsByName;
  sorter.SortUpper = sort.Upper;
  sorter.SetSort(sort.Mode, sort.Desc);
  sorter.SortList(listing.Entries);
  listing.Sorted = true;
  listing.SortedBy = sort;
  // Without a name to select, -1 tells TakeEntries that there is nothing to search for, as opposed
  // to a search not yet done.
  listing.SelectIndex = listing.Select.empty() ? -1 : VtIndexOfName(listing.Entries, listing.Select);
}

// Keeps the parent entry first, then folders, then files, each group sorted by itself. In the
// unsorted mode the groups mix: entries follow their number, and the parent entry, whose Order
// stays 0, precedes those numbered from 1.
void TVtFilePanelModel::SortList(TVtEntryList& list) const {
  if (FSortMode == smUnsorted) {
    // The order as read (the parent entry first).
    std::sort(list.begin(), list.end(), [](const auto& x, const auto& y) { return x->Order < y->Order; });
    return;
  }
  TVtEntryList parent, dirs, files;
  dirs.reserve(list.size());
  files.reserve(list.size());
  for (auto& e : list) {
    if (e->IsParent) parent.push_back(std::move(e));
    else if (e->IsDir) dirs.push_back(std::move(e));
    else files.push_back(std::move(e));
  }
  auto byMode = [this](const TVtFileEntry& a, const TVtFileEntry& b) { return CompareEntries(a, b); };
  auto byName = [this](const TVtFileEntry& a, const TVtFileEntry& b) { return CompareDirsByName(a, b); };
  if (SortDirsByName) VtSortEntryList(dirs, byMode);
  else VtSortEntryList(dirs, byName);
  if (FSortMode == smExt) {
    // The extension is derived per comparison otherwise; sort on cached keys.
    std::vector<std::pair<std::string, std::unique_ptr<TVtFileEntry>>> keyed;
    keyed.reserve(files.size());
    // The extension is taken while f still owns its entry; the pointer moves only when the pair is
    // built.
    for (auto& f : files) keyed.emplace_back(f->Ext(), std::move(f));
    VtParallelSort(keyed.begin(), keyed.end(), [this](const auto& x, const auto& y) {
      int32_t r = CmpName(x.first, y.first);
      if (r == 0) r = CmpName(x.second->Name, y.second->Name);
      return (FSortDesc ? -r : r) < 0;
    });
    for (size_t i = 0; i < files.size(); ++i) files[i] = std::move(keyed[i].second);
  } else if (FSortMode == smName) {
    // The common case, compared without the indirection of the general comparison.
    VtParallelSort(files.begin(), files.end(), [this](const auto& x, const auto& y) {
      const int32_t r = CmpName(x->Name, y->Name);
      return (FSortDesc ? -r : r) < 0;
    });
  } else {
    VtSortEntryList(files, byMode);
  }
  // The slots are empty pointers since their entries moved into the three groups, so they are
  // removed before the list is refilled.
  list.clear();
  for (auto* part : {&parent, &dirs, &files})
    for (auto& e : *part) list.push_back(std::move(e));
}

// The target is worked out first because SetPath replaces the path and archive it is derived from.
// SelectName follows, overriding the name SetPath kept, and puts the cursor on the folder or
// archive just left.
bool TVtFilePanelModel::GoUp() {
  std::string newPath, select;
  if (!UpTarget(newPath, select)) return false;
  SetPath(newPath);
  SelectName(select);
  return true;
}

std::string TVtFilePanelModel::ParentPath() const {
  std::string newPath, select;
  return UpTarget(newPath, select) ? newPath : FPath;
}

// Gives the place above and the name to select there. Inside an archive it goes up one inner
// folder; from the root of "/data/a.zip" it leaves the archive and selects "a.zip". False only
// outside archives, for an empty path or "/".
bool TVtFilePanelModel::UpTarget(std::string& newPath, std::string& select) const {
  if (FArchive) {
    if (!FArchive->IsRoot()) {
      newPath = FArchive->Up().Format();
      select = NameOf(FArchive->Folder());
    } else {
      newPath = VtParentDir(FArchive->Archive);
      select = NameOf(FArchive->Archive);
    }
  } else {
    if (FPath.empty() || FPath == "/") return false;
    // For "/data/pics/" the name to select would otherwise be empty. The size test keeps a lone
    // "/" from being cut to nothing.
    std::string p = FPath;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    newPath = VtParentDir(p);
    select = NameOf(p);
  }
  return true;
}

// The entry stays owned by the list, so the pointer must not be kept beyond the next listing.
TVtFileEntry* TVtFilePanelModel::Entry(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FEntries[size_t(index)].get();
}

TVtEntryKind TVtFilePanelModel::CursorKind() const {
  TVtFileEntry* e = CursorEntry();
  return e ? e->Kind() : ekNone;
}

int32_t TVtFilePanelModel::EntryCount() const {
  // The parent entry, when present, is always the first one.
  return Count() - ((!FEntries.empty() && FEntries.front()->IsParent) ? 1 : 0);
}

// An exact match wins over an earlier one that differs in case: among "readme" and "README", a
// search for "README" notes 0 as a fallback but returns 1. If there is no exact match the first
// fallback counts, else -1.
int32_t VtIndexOfName(const TVtEntryList& list, const std::string& name) {
  int32_t folded = -1;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string& n = list[i]->Name;
    if (n == name) return int32_t(i);
    if (folded < 0 && VtSameText(n, name)) folded = int32_t(i);
  }
  return folded;
}

int32_t TVtFilePanelModel::IndexOfName(const std::string& name) const { return VtIndexOfName(FEntries, name); }

void TVtFilePanelModel::SetCursor(int32_t i) {
  FPendingSelect.clear();  // the user's choice wins over the one kept for the listing
  ClampCursor(i);
}

// The upper bound is applied first, so an empty list turns any index into -1. A list with entries
// always gets a valid cursor.
void TVtFilePanelModel::ClampCursor(int32_t i) {
  if (i > Count() - 1) i = Count() - 1;
  if (i < 0) i = Count() > 0 ? 0 : -1;
  FCursor = i;
}

void TVtFilePanelModel::PageStep(int32_t direction, int32_t pageSize) {
  if (pageSize < 1) pageSize = 1;
  SetCursor(FCursor + direction * pageSize);
}

// Starts behind the cursor and wraps round, testing the cursor's own entry last: with 5 entries
// and the cursor on 3, the order is 4, 0, 1, 2, 3. Repeating the same prefix thus steps through
// the matches. In the branch view only the leaf name counts.
bool TVtFilePanelModel::QuickSearch(const std::string& prefix) {
  const int32_t n = Count();
  if (prefix.empty() || n == 0) return false;
  for (int32_t i = 1; i <= n; ++i) {
    int32_t idx = int32_t((int64_t(FCursor) + i) % n);
    if (idx < 0) idx += n;
    const TVtFileEntry& e = *FEntries[size_t(idx)];
    const std::string_view leaf = e.LeafName();
    if (e.IsParent || leaf.size() < prefix.size()) continue;
    const std::string_view head = leaf.substr(0, prefix.size());
    if (SortUpper ? VtSameText(head, prefix) : head == prefix) {
      FCursor = idx;
      return true;
    }
  }
  return false;
}

// Sorting moves the entries under the cursor, so the cursor's entry is remembered by name and
// found again afterwards.
void TVtFilePanelModel::SetSort(TVtSortMode mode, bool desc) {
  FSortMode = mode;
  FSortDesc = desc;
  std::string name;
  if (TVtFileEntry* e = CursorEntry()) name = e->Name;
  SortEntries();
  if (!name.empty()) {
    int32_t i = IndexOfName(name);
    if (i >= 0) FCursor = i;
  }
  ClampCursor(FCursor);
}

// Choosing the current mode again turns ascending into descending and back; another mode starts
// ascending.
void TVtFilePanelModel::ToggleSort(TVtSortMode mode) { SetSort(mode, mode == FSortMode && !FSortDesc); }

void TVtFilePanelModel::SetMask(const std::string& mask) {
  FQuickFilter = false;
  FQuickPinned = false;
  FFilter.Mask = mask;
  Reload();
}

void TVtFilePanelModel::SetQuickFilter(const std::string& mask) {
  // Read before SetMask, which clears both flags. A blank mask ends the quick filter and its pin
  // together.
  const bool pinned = FQuickFilter && FQuickPinned;
  SetMask(mask);
  FQuickFilter = !VtTrim(mask).empty();
  FQuickPinned = FQuickFilter && pinned;  // a new mask keeps the pin
}

void TVtFilePanelModel::SetShowHidden(bool b) {
  if (b == FFilter.ShowHidden) return;
  FFilter.ShowHidden = b;
  Reload();
}

void TVtFilePanelModel::SetProgramOnly(bool b) {
  if (b == FFilter.ProgramOnly) return;
  FFilter.ProgramOnly = b;
  Reload();
}

void TVtFilePanelModel::SetReadComments(bool b) {
  if (b == FFilter.ReadComments) return;
  FFilter.ReadComments = b;
  Reload();
}

std::string TVtFilePanelModel::MemberPath(const std::string& name) const {
  return FArchive ? FArchive->Join(name).Format() : VtJoinPath(FPath, name);
}

// A path inside an archive names no folder on disk, so the figures are asked for the folder that
// holds the archive.
std::string TVtFilePanelModel::VolumePath() const { return FArchive ? VtParentDir(FArchive->Archive) : FPath; }

// Asks through the same cache as VolumeTotal, so one status text normally costs a single query of
// the volume.
int64_t TVtFilePanelModel::VolumeFree() {
  int64_t f, t;
  FVolumeCache.Get(VolumePath(), f, t);
  return f;
}

int64_t TVtFilePanelModel::VolumeTotal() {
  int64_t f, t;
  FVolumeCache.Get(VolumePath(), f, t);
  return t;
}

// ---- marks ----

// Every mark change goes through here so the marked count stays exact
// without a pass over 100,000 entries on each status refresh.
void TVtFilePanelModel::PutMark(TVtFileEntry& e, bool b) {
  // Setting a mark that is already set must not count twice, so an unchanged state leaves both
  // count and generation alone.
  if (e.Marked == b) return;
  e.Marked = b;
  ++FGeneration;
  FMarkedCount += b ? 1 : -1;
}

void TVtFilePanelModel::ToggleMark(int32_t i) {
  TVtFileEntry* e = Entry(i);
  if (!e || e->IsParent || (e->IsDir && !MarkDirectories)) return;
  PutMark(*e, !e->Marked);
}

// The folder setting blocks only marking; a folder marked earlier can still be unmarked after the
// setting is switched off.
void TVtFilePanelModel::SetMark(int32_t i, bool b) {
  TVtFileEntry* e = Entry(i);
  if (!e || e->IsParent) return;
  if (b && e->IsDir && !MarkDirectories) return;
  PutMark(*e, b);
}

// Accepts the ends in either order and cuts them to the list, so an index such as -1 does no harm.
// Marks already set stay set.
void TVtFilePanelModel::MarkRange(int32_t from, int32_t to) {
  if (from > to) std::swap(from, to);
  from = std::max(from, 0);
  to = std::min(to, Count() - 1);
  for (int32_t i = from; i <= to; ++i) SetMark(i, true);
}

void TVtFilePanelModel::Snapshot() { SaveMarkSnapshot(); }

void TVtFilePanelModel::MarkAll() {
  Snapshot();
  for (int32_t i = 0; i < Count(); ++i) SetMark(i, true);
}

void TVtFilePanelModel::UnmarkAll() {
  Snapshot();
  // Clears the flags directly and sets the count to 0 to match, with one step of the generation
  // instead of one per entry.
  for (auto& e : FEntries) e->Marked = false;
  FMarkedCount = 0;
  ++FGeneration;
}

void TVtFilePanelModel::InvertMarks() {
  Snapshot();
  for (auto& e : FEntries)
    if (!e->IsParent && (!e->IsDir || MarkDirectories)) PutMark(*e, !e->Marked);
}

// Marks on folders stay; the result is the number of files unmarked.
int32_t TVtFilePanelModel::UnmarkFilesOnly() {
  int32_t n = 0;
  for (auto& e : FEntries)
    if (!e->IsDir && !e->IsParent && e->Marked) {
      PutMark(*e, false);
      ++n;
    }
  return n;
}

// Changes the mark of matching entries and returns how many changed; those already in the wanted
// state are not counted. The mask is held against the whole Name, which in the branch view
// includes the folders.
int32_t TVtFilePanelModel::MarkByMask(const std::string& mask, bool select) {
  int32_t n = 0;
  for (auto& e : FEntries) {
    if (e->IsParent || e->Marked == select) continue;
    if (e->IsDir && select && !MarkDirectories) continue;
    if (!VtMatchAnyMask(e->Name, mask)) continue;
    PutMark(*e, select);
    ++n;
  }
  return n;
}

// Needs a file with an extension under the cursor, otherwise nothing changes and the result is 0.
// Folders are left out for marking and unmarking alike.
int32_t TVtFilePanelModel::MarkSameExt(bool select) {
  TVtFileEntry* c = CursorEntry();
  if (!c || c->IsDir || c->IsParent) return 0;
  const std::string ext = c->Ext();
  if (ext.empty()) return 0;
  // The extension is compared literally: a name like "a.;" or "b.*" must not
  // turn into a mask that marks everything.
  int32_t n = 0;
  for (auto& e : FEntries) {
    if (e->IsParent || e->Marked == select) continue;
    if (e->IsDir && select && !MarkDirectories) continue;
    if (e->IsDir || e->Ext() != ext) continue;
    PutMark(*e, select);
    ++n;
  }
  return n;
}

int32_t TVtFilePanelModel::MarkBySize(char op, int64_t value, bool select) {
  int32_t n = 0;
  for (auto& e : FEntries) {
    if (e->IsDir || e->IsParent || e->Marked == select) continue;
    if (!VtSizeMatches(e->Size, op, value)) continue;
    PutMark(*e, select);
    ++n;
  }
  return n;
}

// Stores names rather than pointers or indexes, so that the snapshot outlives a new listing. The
// previous snapshot is replaced.
void TVtFilePanelModel::SaveMarkSnapshot() {
  auto snap = std::make_unique<std::vector<std::string>>();
  for (const auto& e : FEntries)
    if (e->Marked && !e->IsParent) snap->push_back(e->Name);
  FMarkSnapshot = std::move(snap);
}

int32_t TVtFilePanelModel::RestoreMarkSnapshot() {
  if (!FMarkSnapshot) return 0;
  std::unordered_map<std::string, int32_t> exact, folded;
  // Runs backwards so that the lowest index is written last and wins when several names fold to
  // the same lower-case text.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    exact[FEntries[size_t(i)]->Name] = i;
    folded[VtLowerCase(FEntries[size_t(i)]->Name)] = i;
  }
  int32_t restored = 0;
  std::vector<std::string> rest;
  for (const auto& name : *FMarkSnapshot) {
    int32_t idx = -1;
    if (auto it = exact.find(name); it != exact.end()) idx = it->second;
    else if (auto f = folded.find(VtLowerCase(name)); f != folded.end()) idx = f->second;
    if (idx < 0 || FEntries[size_t(idx)]->IsParent) {
      // A name not in the present list stays in the snapshot for a later restore; names that were
      // found are used up, even if their entry was already marked.
      rest.push_back(name);
      continue;
    }
    TVtFileEntry& e = *FEntries[size_t(idx)];
    if (!e.Marked) {
      PutMark(e, true);
      ++restored;
    }
  }
  *FMarkSnapshot = std::move(rest);
  return restored;
}

int32_t TVtFilePanelModel::SelectedCount() const { return FMarkedCount; }

// Appends without clearing the list first. The entries still belong to the model.
void TVtFilePanelModel::CollectSelected(std::vector<TVtFileEntry*>& list) const {
  for (const auto& e : FEntries)
    if (e->Marked && !e->IsParent) list.push_back(e.get());
}

int64_t TVtFilePanelModel::TotalSize(bool markedOnly) const {
  int64_t sum = 0;
  for (const auto& e : FEntries)
    if (!e->IsDir && !e->IsParent && (!markedOnly || e->Marked)) sum += e->Size;
  return sum;
}

// ---- texts ----

std::string VtFormatSize(int64_t size) {
  // A negative size is shown as 0.
  std::string digits = std::to_string(size < 0 ? 0 : size);
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    // A dot goes in wherever the number of digits left is a multiple of three: 1234567 has 7
    // digits, so dots precede positions 1 and 4, giving 1.234.567.
    if (i > 0 && (n - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return out;
}

std::string VtReadingText(const TVtFilePanelModel& model) {
  if (model.ReadingCount() < 0) return "Wird gelesen...";
  return "Wird gelesen... " + VtFormatSize(model.ReadingCount()) + " Eintraege";
}

std::string VtStatusText(const std::string& prefix, TVtFilePanelModel& model) {
  // A re-read of the folder on show keeps the ordinary figures until a count of read entries is
  // known; a panel without entries shows the reading text at once.
  if (model.Reading() && (model.ReadingCount() >= 0 || model.EntryCount() == 0))
    return prefix + ": " + VtReadingText(model);
  return VtFormat("%s: %d Dateien, %d markiert, %s frei von %s", prefix.c_str(), model.EntryCount(),
                  model.SelectedCount(), VtShortSize(model.VolumeFree()).c_str(),
                  VtShortSize(model.VolumeTotal()).c_str());
}

// ---- size specifications ----

bool VtSizeMatches(int64_t size, char op, int64_t value) {
  // Any operator other than the two tested here means equality.
  if (op == '<') return size < value;
  if (op == '>') return size > value;
  return size == value;
}

// Reads an optional operator, a whole number and an optional unit: "<10K" gives '<' and 10 * 1024
// = 10240, while a plain "500" means larger than 500. On failure value is 0, but op may already be
// changed.
bool VtParseSizeSpec(const std::string& text, char& op, int64_t& value) {
  op = '>';
  value = 0;
  std::string t = VtTrim(text);
  if (t.empty()) return false;
  if (t[0] == '<' || t[0] == '>' || t[0] == '=') {
    op = t[0];
    t = VtTrim(t.substr(1));
    if (t.empty()) return false;
  }
  int64_t factor = 1;
  switch (VtUpperChar(t.back())) {
    case 'K': factor = 1024; break;
    case 'M': factor = 1048576; break;
    case 'G': factor = 1073741824; break;
    default: break;
  }
  if (factor != 1) t = VtTrim(t.substr(0, t.size() - 1));
  if (t.empty()) return false;
  int64_t n = 0;
  // Only digits pass, so signs and fractions such as "1.5M" are refused.
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
    if (n > 922337203685477580LL) return false;
  }
  // Dividing the limit instead of multiplying the number keeps the test itself from overflowing;
  // with K the largest number accepted is 9007199254740991.
  if (n > INT64_MAX / factor) return false;
  value = n * factor;
  return true;
}
