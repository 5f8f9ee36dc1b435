/*
 * Wraps POSIX file calls in small functions that keep no state and report failure through their
 * result, or not at all where the work is best effort. VtArchCopyFile builds on two of the others:
 * VtArchCreateFile opens the target and VtArchWriteAll fills it. Removal uses lstat and a physical
 * tree walk, so a link counts as an entry of its own.
 */
#include "vtarchivefs.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

// Climbs to the nearest existing ancestor and creates folders on the way back: with only /a
// present, /a/b/c makes /a/b first.
bool VtArchForceDirs(const std::string& path) {
  if (path.empty()) return false;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (!VtArchForceDirs(path.substr(0, slash))) return false;
  }
  if (mkdir(path.c_str(), 0755) == 0) return true;
  // EEXIST is still success if a folder is there: another process may have made it since the stat,
  // or a trailing slash let the recursion create it.
  return errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int VtArchCreateFile(const std::string& path) {
  // O_NOFOLLOW makes open fail with ELOOP when the last path component is a link, which triggers
  // the replacement below.
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;
  int fd = open(path.c_str(), flags, 0644);
  if (fd < 0 && errno == ELOOP) {
    // A link sits where the file goes: replace the link, never write through it.
    if (unlink(path.c_str()) == 0) fd = open(path.c_str(), flags | O_EXCL, 0644);
  }
  return fd;
}

bool VtArchWriteAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than asked, so the loop continues behind those accepted.
    p += w;
    n -= size_t(w);
  }
  return true;
}

void VtArchSetFileTime(const std::string& path, time_t t) {
  struct timespec ts[2];
  ts[0].tv_sec = ts[1].tv_sec = t;
  ts[0].tv_nsec = ts[1].tv_nsec = 0;
  utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW);
}

bool VtArchIsDir(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool VtArchIsFile(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool VtArchExists(const std::string& path) {
  struct stat st;
  return !path.empty() && lstat(path.c_str(), &st) == 0;
}

std::string VtArchTempDir() {
  const char* t = getenv("TMPDIR");
  std::string d = (t && *t) ? t : "/tmp";
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  return d;
}

std::string VtArchMakeTempDir(const std::string& parent, const std::string& prefix) {
  std::string base = parent.empty() ? VtArchTempDir() : parent;
  if (base.empty() || base.back() != '/') base += '/';
  std::string tmpl = base + prefix + "XXXXXX";
  if (!mkdtemp(tmpl.data())) return "";
  return tmpl;  // mkdtemp creates it with mode 0700
}

namespace {
// Returns 0 even after a failed removal, because any other value would end the walk.
int RemoveOne(const char* path, const struct stat*, int flag, struct FTW*) {
  if (flag == FTW_DP) rmdir(path);
  else unlink(path);
  return 0;
}
}  // namespace

void VtArchRemoveTree(const std::string& path) {
  if (path.empty()) return;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    unlink(path.c_str());
    return;
  }
  // FTW_DEPTH delivers children before their folder, so rmdir can find it empty; FTW_MOUNT keeps
  // the walk on one file system.
  nftw(path.c_str(), RemoveOne, 32, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

bool VtArchCopyFile(const std::string& source, const std::string& dest) {
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int out = VtArchCreateFile(dest);
  if (out < 0) {
    close(in);
    return false;
  }
  bool ok = true;
  std::vector<char> buf(1 << 20);
  for (;;) {
    ssize_t r = read(in, buf.data(), buf.size());
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) ok = false;
    if (r <= 0) break;
    if (!VtArchWriteAll(out, buf.data(), size_t(r))) {
      ok = false;
      break;
    }
  }
  close(in);
  // A delayed write error may surface only at close, so its result decides too.
  if (close(out) != 0) ok = false;
  if (!ok) unlink(dest.c_str());
  return ok;
}

bool VtArchReplaceFile(const std::string& newFile, const std::string& target) {
  // rename works only within one file system, so newFile has to be created on the target's.
  if (rename(newFile.c_str(), target.c_str()) == 0) return true;
  unlink(newFile.c_str());
  return false;
}

std::string VtArchErrno(int err) { return std::strerror(err); }
