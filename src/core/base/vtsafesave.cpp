#include "vtsafesave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "vtfsutil.h"
#include "vthandles.h"

namespace {

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(size_t(n));
  }
  return true;
}

bool Fail(TVtSafeSaveError& error, TVtSafeSaveFailure kind, int err, const std::string& path) {
  error.Kind = kind;
  error.Errno = err;
  error.Path = path;
  return false;
}

constexpr int kTempFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

// Creates the temporary file beside target; empty with errno set when impossible.
TVtFd CreateTemp(const std::string& target, const std::string& suffix, std::string& tmp, mode_t mode) {
  if (!suffix.empty()) {
    tmp = target + suffix;
    TVtFd fd(::open(tmp.c_str(), kTempFlags, mode));
    if (!fd && errno == EEXIST) {
      // Left over from an interrupted save; unlink removes a link, never its target.
      ::unlink(tmp.c_str());
      fd.Reset(::open(tmp.c_str(), kTempFlags, mode));
    }
    return fd;
  }
  const std::string dir = VtParentDir(target);
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tag[40];
    std::snprintf(tag, sizeof tag, "/.vt-save-%08x.vtnew", unsigned(rd()));
    tmp = (dir == "/" ? std::string() : dir) + tag;
    TVtFd fd(::open(tmp.c_str(), kTempFlags, mode));
    if (fd || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return TVtFd();
}

// A private file in the system's temporary folder holding `data`, synced;
// empty on failure with errno set.
std::string StashInTemp(std::string_view data, const char* what) {
  const char* t = std::getenv("TMPDIR");
  std::string path = std::string(t && *t ? t : "/tmp") + "/vt-save-" + what + "-XXXXXX";
  TVtFd fd(::mkostemp(path.data(), O_CLOEXEC));
  if (!fd) return "";
  const bool ok = WriteAll(fd.Get(), data) && ::fsync(fd.Get()) == 0;
  const int err = errno;
  if (fd.Close() != 0 || !ok) {
    ::unlink(path.c_str());
    errno = ok ? EIO : err;
    return "";
  }
  return path;
}

bool ReadWhole(int fd, std::string& out) {
  out.clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, off_t(out.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, size_t(n));
  }
}

bool Overwrite(int fd, std::string_view data) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return false;
  return WriteAll(fd, data) && ::ftruncate(fd, off_t(data.size())) == 0 && ::fsync(fd) == 0;
}

// Rewrites target in place without ever leaving it cut: the new content and
// a backup of the old one are safe in the temporary folder first, the room
// for the new content is reserved, and a failure writes the old content back.
bool RewriteInPlace(const std::string& target, std::string_view data, TVtSafeSaveError& error) {
  TVtFd fd(::open(target.c_str(), O_RDWR | O_CLOEXEC));
  if (!fd) return false;
  std::string old;
  if (!ReadWhole(fd.Get(), old)) return Fail(error, sfWrite, errno, target);
  const std::string fresh = StashInTemp(data, "new");
  if (fresh.empty()) return Fail(error, sfCreate, errno, "");
  const std::string backup = StashInTemp(old, "backup");
  if (backup.empty()) {
    const int err = errno;
    ::unlink(fresh.c_str());
    return Fail(error, sfCreate, err, "");
  }
  int err = 0;
  if (data.size() > old.size()) {
    // A full disk shows here, before anything is overwritten.
    err = ::posix_fallocate(fd.Get(), 0, off_t(data.size()));
    if (err == EOPNOTSUPP || err == EINVAL) err = 0;
  }
  const bool ok = err == 0 && Overwrite(fd.Get(), data);
  if (!ok && err == 0) err = errno;
  bool whole = ok;
  if (!ok) whole = Overwrite(fd.Get(), old);
  if (int e = fd.Close(); e && ok) {
    err = e;
    whole = Overwrite(TVtFd(::open(target.c_str(), O_WRONLY | O_CLOEXEC)).Get(), old);
  }
  ::unlink(fresh.c_str());
  if (whole) ::unlink(backup.c_str());
  if (ok && err == 0) return true;
  Fail(error, sfWrite, err, target);
  if (!whole) error.Backup = backup;
  return false;
}

// Where a link at path leads, followed to the end even when the last one
// dangles; path itself when it is no link.
std::string LinkEnd(const std::string& path) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::string to(size_t(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(p.c_str(), to.data(), to.size());
    if (n <= 0) return p;
    to.resize(size_t(n));
    if (to[0] != '/') {
      const std::string dir = VtParentDir(p);
      to = (dir == "/" ? "" : dir) + "/" + to;
    }
    p = to;
  }
  return p;
}

}  // namespace

bool VtSaveFileSafely(const std::string& path, std::string_view data, const TVtSafeSaveOptions& options,
                      TVtSafeSaveError& error) {
  error = {};
  // A file kept elsewhere and linked here is written where it lives, so the link survives.
  // A dangling link gets its target created, and stays a link.
  std::string target = path;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    } else {
      target = LinkEnd(path);
    }
  }
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return Fail(error, sfNotRegular, 0, target);
  if (exists && options.KeepHardLinks && st.st_nlink > 1) {
    if (RewriteInPlace(target, data, error)) return true;
    return error.Kind != sfNone ? false : Fail(error, sfWrite, errno, target);
  }
  std::string tmp;
  TVtFd out = CreateTemp(target, options.TempSuffix, tmp, exists ? 0600 : options.NewMode);
  if (!out) {
    const int err = errno;
    if (options.InPlaceFallback && exists && (err == EACCES || err == EPERM)) {
      if (RewriteInPlace(target, data, error)) return true;
      if (error.Kind != sfNone) return false;
    }
    return Fail(error, sfCreate, err, tmp);
  }

  // Keeps the mode, and the owner of a file that root rewrites (refused for
  // others, which is fine); a new file got its mode through the umask.
  const int fd = out.Get();
  bool ok = !exists || ::fchmod(fd, st.st_mode & 07777) == 0;
  if (ok && exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
      ::fchown(fd, st.st_uid, st.st_gid) != 0 && errno != EPERM)
    ok = false;
  ok = ok && WriteAll(fd, data) && ::fsync(fd) == 0;
  int err = errno;
  if (int e = out.Close(); e && ok) {
    ok = false;
    err = e;
  }
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return Fail(error, sfWrite, err, target);
  }
  if (TVtFd dir{::open(VtParentDir(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)}) {
    ::fsync(dir.Get());
  }
  return true;
}

std::string VtSafeSaveReason(const TVtSafeSaveError& error) {
  if (error.Kind == sfNotRegular) return "keine normale Datei";
  std::string text = VtErrnoText(error.Errno);
  if (!error.Backup.empty()) text += "; der alte Inhalt liegt in " + error.Backup;
  return text;
}

namespace {
TVtFileStamp StampOf(int rc, const struct stat& st) {
  if (rc != 0) return {};
  return {st.st_dev, st.st_ino, int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}
}  // namespace

TVtFileStamp VtFileStampOf(const std::string& path) {
  struct stat st;
  const int rc = ::stat(path.c_str(), &st);
  return StampOf(rc, st);
}

TVtFileStamp VtFileStampOfFd(int fd) {
  struct stat st;
  const int rc = ::fstat(fd, &st);
  return StampOf(rc, st);
}
