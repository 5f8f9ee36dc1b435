// The branch view's listing: every file below a folder, at any depth, as one
// flat list whose names are paths relative to that folder ("sub/deeper/a.txt").
//
// Folders are read by a few threads at once (a tree of a thousand folders is
// mostly waiting on the file system's metadata), but the result does not depend
// on them: each folder's files follow each other in the order the file system
// returns them, and the files of a folder come before those of its subfolders,
// depth first. Symbolic links are never followed; a link is listed as a file.
// Hidden folders (a name beginning with ".") are not entered unless hidden
// entries are shown; their files would be hidden too.
//
// Each folder is read with getdents64, whose entry types tell its subfolders
// without a status call; a file costs one fstatat relative to its open folder
// (size, time and rights are what the panel's columns show), and its panel
// entry is made on the thread that read it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "vtfileentry.h"

struct TVtBranchOptions {
  bool ShowHidden = false;
  // Decides on a file by its own name (not the relative path); empty takes all.
  std::function<bool(const std::string& AName, bool AHidden, uint32_t AMode)> Accept;
  // Asked now and then by the calling thread only; true ends the walk early
  // (the result is then not the whole branch).
  std::function<bool()> Cancelled;
  // At most this many threads read at once (1: the calling thread alone),
  // and never more than the processors this process may run on.
  int Threads = 8;
};

// Appends the files below ARoot to AOut as panel entries whose names are
// relative to ARoot. False when ARoot cannot be read
// (AError says why); a subfolder that cannot be read is left out, and AError
// names the first such folder while the result stays true.
bool VtListBranch(const std::string& ARoot, const TVtBranchOptions& AOptions, TVtEntryList& AOut, std::string& AError);
