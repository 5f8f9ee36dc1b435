// Compares two directory trees entry by entry into a flat list of
// differences, turns that list into a synchronisation plan (per file: copy to
// the right, to the left, or leave alone) and writes either as plain report
// lines. Nothing here copies: the sync window carries the plan out.
//
// The walk never follows a symbolic link: a link is an entry of its own,
// compared by its target text, so a link to an ancestor cannot loop and a sync
// never writes through a link. Special files (FIFOs, devices, sockets) are
// never opened; they compare by kind and size. Names pair up byte-exactly;
// two spellings that differ only in case pair up only where the file system
// itself says they are the same entry (a case-insensitive mount).
//
// The engine raises nothing: a root that is not a readable directory, or a
// file that cannot be read for a content comparison, ends the walk with a
// German message in the error out-parameter. An unreadable sub-directory is
// listed (Unreadable set) and nothing below it on either side is compared, so
// a plan never overwrites into a tree it could not see.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "vtjob.h"

// The line diff of the compare window has its own kind with the same value
// names, so each lives in a namespace of its own.
namespace vtcmp {
enum TVtDiffKind { dkEqual = 0, dkOnlyLeft = 1, dkOnlyRight = 2, dkDifferent = 3 };
}
enum TVtNewerSide { nsNone = 0, nsLeft = 1, nsRight = 2 };
enum TVtSyncMode { syLeftToRight = 0, syRightToLeft = 1, syBoth = 2 };
enum TVtSyncAction { saNone = 0, saCopyLeftToRight = 1, saCopyRightToLeft = 2 };

// "gleich", "nur links", "nur rechts", "verschieden".
const char* VtDiffKindName(vtcmp::TVtDiffKind AKind);

struct TVtCompareOptions {
  bool Recurse = true;
  bool UseTime = false;
  bool ByContent = false;
};
inline TVtCompareOptions VtDefaultCompareOptions() { return {}; }

struct TVtCompareEntry {
  std::string RelPath;  // relative to both roots, parts joined with "/"
  vtcmp::TVtDiffKind Kind = vtcmp::dkEqual;
  TVtNewerSide Newer = nsNone;    // set for different files only
  TVtSyncAction Action = saNone;  // set in sync plans only
  int64_t LeftSize = 0, RightSize = 0;
  time_t LeftTime = 0, RightTime = 0;  // whole seconds; 0 where the side has nothing
  // Status change times in nanoseconds (0 where the side has nothing): any
  // write, time change or replacement since the comparison moves them, also
  // one that puts back an older time and the same size.
  int64_t LeftChange = 0, RightChange = 0;
  bool IsDir = false;
  bool Unreadable = false;  // a directory that could not be listed on a side
};

class TVtCompareList {
 public:
  void Add(TVtCompareEntry AEntry) { FItems.push_back(std::move(AEntry)); }
  const TVtCompareEntry& GetItem(int32_t AIndex) const { return FItems[size_t(AIndex)]; }
  int32_t Count() const { return int32_t(FItems.size()); }
  int32_t CountOf(vtcmp::TVtDiffKind AKind) const;
  const std::vector<TVtCompareEntry>& Items() const { return FItems; }

 private:
  std::vector<TVtCompareEntry> FItems;
};

// Bytes read per step of a content comparison.
constexpr int64_t VtCompareBlock = 65536;

// True when both regular files hold the same bytes. AFirstDiff: -1, 0 for
// different sizes, else the offset of the first differing byte. Progress gets
// the left name after every block, then cancel is asked (true ends with false
// and -1). A file that exists but cannot be read leaves a message in AError.
bool VtFilesByteEqual(const std::string& ALeft, const std::string& ARight, int64_t& AFirstDiff,
                      const TVtJobProgress& AProgress = {}, const TVtJobCancel& ACancel = {},
                      std::string* AError = nullptr);

// One pair of paths (neither followed when it is a link).
vtcmp::TVtDiffKind VtComparePair(const std::string& ALeft, const std::string& ARight, const TVtCompareOptions& AOpts,
                                 const TVtJobProgress& AProgress = {}, const TVtJobCancel& ACancel = {},
                                 std::string* AError = nullptr);

// The whole walk. On an error the list holds what was found before it and
// AError says why; a cancelled walk keeps its partial list without an error.
TVtCompareList VtCompareDirs(const std::string& ALeft, const std::string& ARight, const TVtCompareOptions& AOpts,
                             const TVtJobProgress& AProgress = {}, const TVtJobCancel& ACancel = {},
                             std::string* AError = nullptr);

// The plan: every file entry with its action; directory entries are left out.
// A one-way mode never copies onto the newer side.
TVtCompareList VtBuildSyncActions(const TVtCompareList& AList, TVtSyncMode AMode);

// One line per file that is not equal ("%-44s %s": the action, else the kind
// name), and one per unreadable directory ("nicht lesbar").
void VtSyncReport(const TVtCompareList& AList, std::vector<std::string>& ALines);

// What the panels of the two roots mark for the differences, per side: the
// entry of the root that holds each difference (a file or folder of the root
// itself) and, for a file further down, also its relative path, which the
// branch view lists. A difference marks the sides that have it (a right-only
// file nothing on the left); equal entries mark nothing, a folder that could
// not be read marks the sides that have it. Each name once, in list order.
void VtDiffMarkNames(const TVtCompareList& AList, std::vector<std::string>& ALeft, std::vector<std::string>& ARight);
