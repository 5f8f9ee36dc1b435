// Replaces the whole contents of a file so that a failure never leaves it cut
// short: the new bytes go into a temporary file beside the real target, are
// synced, get the old file's mode (and owner, where allowed) and are renamed
// over it. A symbolic link at the path is kept: the file it points to is the
// one replaced, or created when the link dangles. Anything at the path that
// is not a regular file is refused.
//
// Where the file has to be rewritten in place (its folder is closed to the
// user, or its hard links are to be kept), the new content is first written
// and synced to a private temporary file in the system's temporary folder,
// and so is a backup of the original; the space the new content needs is
// reserved before the first byte of the file changes. A rewrite that fails
// all the same puts the original back from the backup, which is removed
// only once the file is whole again.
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
  // A file with more than one hard link is rewritten in place (with the same
  // safety), so that every name of it sees the new content.
  bool KeepHardLinks = false;
};

// What identifies a version of a file: device, inode, size, modification time.
struct TVtFileStamp {
  dev_t Dev = 0;
  ino_t Ino = 0;
  int64_t Size = -1;  // -1: no such file
  int64_t MtimeNs = 0;
  bool operator==(const TVtFileStamp&) const = default;
};
TVtFileStamp VtFileStampOf(const std::string& path);  // links followed
TVtFileStamp VtFileStampOfFd(int fd);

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
  // A failed in-place rewrite whose original could not be put back: the
  // copy of the original, kept in the temporary folder.
  std::string Backup;
};

// True when `data` is the file's content afterwards; on failure the old file
// is untouched (except when the in-place rewrite itself fails).
bool VtSaveFileSafely(const std::string& path, std::string_view data, const TVtSafeSaveOptions& options,
                      TVtSafeSaveError& error);
// The reason of a failure for a message: the system's error text, or
// "keine normale Datei"; with the place of the kept backup when there is one.
std::string VtSafeSaveReason(const TVtSafeSaveError& error);
