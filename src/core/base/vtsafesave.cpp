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

bool RewriteInPlace(const std::string& target, std::string_view data, TVtSafeSaveError& error) {
  TVtFd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
  if (!fd) return false;
  bool ok = WriteAll(fd.Get(), data) && ::ftruncate(fd.Get(), off_t(data.size())) == 0 && ::fsync(fd.Get()) == 0;
  int err = errno;
  if (int e = fd.Close(); e && ok) {
    ok = false;
    err = e;
  }
  return ok || Fail(error, sfWrite, err, target);
}

}  // namespace

bool VtSaveFileSafely(const std::string& path, std::string_view data, const TVtSafeSaveOptions& options,
                      TVtSafeSaveError& error) {
  error = {};
  // A file kept elsewhere and linked here is written where it lives, so the link survives.
  std::string target = path;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return Fail(error, sfNotRegular, 0, target);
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
  return VtErrnoText(error.Errno);
}
