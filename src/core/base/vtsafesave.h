// Replaces the whole contents of a file so that a failure never leaves it cut
// short: the new bytes go into a temporary file beside the real target, are
// synced, get the old file's mode (and owner, where allowed) and are renamed
// over it. A symbolic link at the path is kept: the file it points to is the
// one replaced. Anything at the path that is not a regular file is refused.
#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

struct TVtSafeSaveOptions {
  // Empty: a fresh hidden name beside the target, created exclusively.
  // Otherwise target + suffix; a leftover of an interrupted save is removed.
  std::string TempSuffix;
  // Mode of a file that does not exist yet, before the umask.
  mode_t NewMode = 0600;
  // When no temporary file may be created beside the target (a folder the
  // user may not write to) but the target itself is writable, rewrite it in
  // place; the data is complete in memory by then.
  bool InPlaceFallback = false;
};

enum TVtSafeSaveFailure {
  sfNone,
  sfNotRegular,  // the path names a folder, FIFO, device …
  sfCreate,      // the temporary file could not be created
  sfWrite        // writing, syncing or renaming failed
};

struct TVtSafeSaveError {
  TVtSafeSaveFailure Kind = sfNone;
  int Errno = 0;
  std::string Path;  // the file the failure concerns (target or temporary)
};

// True when `data` is the file's content afterwards; on failure the old file
// is untouched (except when the in-place rewrite itself fails).
bool VtSaveFileSafely(const std::string& path, std::string_view data, const TVtSafeSaveOptions& options,
                      TVtSafeSaveError& error);
// The reason of a failure for a message: the system's error text, or
// "keine normale Datei".
std::string VtSafeSaveReason(const TVtSafeSaveError& error);
