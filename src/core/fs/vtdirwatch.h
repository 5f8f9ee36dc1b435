// Tells a panel that the folder it shows changed on disk. One inotify
// descriptor per watcher, watching one path: a folder (its entries come and
// go, grow or change) or a file such as an archive, which is watched through
// its folder so that a rewrite under a temporary name and a rename into place
// is seen as well. An unmount below the folder ends the watch and counts as a
// change, so the panel re-reads what is there now.
//
// Changes are coalesced: the first change makes a re-read due `VtDirWatchDelayMs`
// later, and every change until then joins it. A re-read that took long makes
// the next one wait longer (three times its duration), so a folder that keeps
// changing costs at most about a quarter of the time. A quiet watcher costs
// nothing: the caller waits on `Fd()` in its event loop.
#pragma once
#include <cstdint>
#include <string>

#include "vthandles.h"

constexpr int64_t VtDirWatchDelayMs = 200;

class TVtDirWatch {
 public:
  TVtDirWatch();
  ~TVtDirWatch();
  TVtDirWatch(const TVtDirWatch&) = delete;
  TVtDirWatch& operator=(const TVtDirWatch&) = delete;
  // A watcher moves whole, descriptor and watch, so that a thread of its own
  // may start it or end it: the kernel marks or unmarks every cached entry of
  // the folder then, which takes long for a huge one.
  TVtDirWatch(TVtDirWatch&&) noexcept = default;
  TVtDirWatch& operator=(TVtDirWatch&&) noexcept = default;

  // Watches `path` instead of what was watched before; an empty path stops
  // watching. False (and nothing watched) when the path cannot be watched.
  bool Watch(const std::string& path);
  const std::string& Path() const { return FPath; }
  // Readable when events are pending; -1 when inotify is not available.
  int Fd() const { return FFd.Get(); }

  // Reads the pending events without blocking; true when one of them concerns
  // the watched path (a re-read is then due, see DueInMs).
  bool Drain(int64_t nowMs);
  // Milliseconds until the pending re-read is due: 0 when due now, -1 when
  // nothing changed.
  int64_t DueInMs(int64_t nowMs) const;
  // Called when the caller re-read: clears the pending change and remembers
  // how long the re-read took. Watching starts again when the watch ended
  // (unmount, folder removed).
  void Reread(int64_t startMs, int64_t endMs);

 private:
  TVtFd FFd;
  int FWd = -1;
  std::string FPath;
  std::string FName;  // for a file: its name in the watched folder; empty for a folder
  int64_t FChangedAt = -1;
  int64_t FLastCost = 0;
  void Unwatch();
  bool AddWatch();
};
