/*
 * Turns inotify events into one answer: does the caller have to read the folder again, and when.
 * AddWatch puts the kernel watch on the folder, Drain empties the queue and stamps FChangedAt with
 * the first change, DueInMs computes the wait from that stamp, and Reread clears it. FWd is -1
 * while no watch is set, and Reread tries to set one then.
 */
#include "vtdirwatch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_CLOSE_WRITE |
                                   IN_MODIFY | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_ONLYDIR;

}  // namespace

TVtDirWatch::TVtDirWatch() : FFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

TVtDirWatch::~TVtDirWatch() = default;

void TVtDirWatch::Unwatch() {
  if (FWd >= 0) inotify_rm_watch(FFd.Get(), FWd);
  FWd = -1;
}

bool TVtDirWatch::AddWatch() {
  std::string folder = FPath;
  FName.clear();
  struct stat st;
  if (stat(FPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    const size_t slash = FPath.rfind('/');
    folder = slash == 0 || slash == std::string::npos ? std::string("/") : FPath.substr(0, slash);
    // "/data/a.zip" gives the folder "/data" and the name "a.zip", by which Drain filters.
    FName = FPath.substr(slash == std::string::npos ? 0 : slash + 1);
  }
  FWd = inotify_add_watch(FFd.Get(), folder.c_str(), kFolderEvents);
  return FWd >= 0;
}

bool TVtDirWatch::Watch(const std::string& path) {
  if (!FFd) return false;
  Unwatch();
  FPath = path;
  FChangedAt = -1;
  if (path.empty()) return false;
  return AddWatch();
}

bool TVtDirWatch::Drain(int64_t nowMs) {
  if (!FFd) return false;
  alignas(inotify_event) char buf[16384];
  bool changed = false;
  for (;;) {
    const ssize_t n = read(FFd.Get(), buf, sizeof buf);
    if (n <= 0) break;
    for (ssize_t off = 0; off < n;) {
      inotify_event ev;
      std::memcpy(&ev, buf + off, sizeof ev);
      const char* name = buf + off + sizeof ev;
      off += ssize_t(sizeof ev + ev.len);
      // An overflow event carries no watch number, but events were lost, so it must count as a
      // change.
      if (ev.wd != FWd && !(ev.mask & IN_Q_OVERFLOW)) continue;  // left over from an earlier watch
      if (ev.mask & IN_IGNORED) FWd = -1;                        // the kernel ended the watch
      const bool self = ev.len == 0 || ev.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED);
      if (!FName.empty() && !self && FName != name) continue;  // another file beside the archive
      changed = true;
    }
  }
  if (changed && FChangedAt < 0) FChangedAt = nowMs;
  return changed;
}

int64_t TVtDirWatch::DueInMs(int64_t nowMs) const {
  if (FChangedAt < 0) return -1;
  // After a re-read of 500 ms the delay is 1500 ms; after one of 20 ms it stays at 200.
  const int64_t delay = std::max(VtDirWatchDelayMs, 3 * FLastCost);
  return std::max<int64_t>(0, FChangedAt + delay - nowMs);
}

void TVtDirWatch::Reread(int64_t startMs, int64_t endMs) {
  FChangedAt = -1;
  FLastCost = std::max<int64_t>(0, endMs - startMs);
  // If this fails, FWd stays -1 and the next Reread tries again.
  if (FWd < 0 && !FPath.empty() && FFd) AddWatch();
}
