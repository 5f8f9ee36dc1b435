/*
 * Creates, fills, swaps and deletes files and folders with plain POSIX calls. A file is replaced
 * in three steps: VtArchCreateNew opens a temporary name beside the target, the caller writes to
 * it, and VtArchReplaceFile renames it over the target, which stays within one folder. The
 * functions share no state. VtCollect and VtArchRemoveTree look at their start path with lstat, so
 * a link to a folder is not entered.
 */
#include "vtarchivefs.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

bool VtArchWriteAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      // The signal came before any byte was written, so p and n still hold and the same write is
      // repeated.
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= size_t(w);
  }
  return true;
}

bool VtArchWriteAllAt(int fd, const void* data, size_t n, int64_t at) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = pwrite(fd, p, n, off_t(at));
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    at += w;
    n -= size_t(w);
  }
  return true;
}

TVtFd VtArchCreateNew(const std::string& target, std::string& name) {
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  name = target + ".vtnew";
  TVtFd fd(open(name.c_str(), flags, 0600));
  // Only a taken name is worth another try; any other error, such as a missing folder, ends the
  // loop at once.
  for (int attempt = 0; !fd && errno == EEXIST && attempt < 100; ++attempt) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string tag;
    // sizeof counts the closing NUL, so 37 - 1 = 36 gives indexes 0 to 35.
    for (int i = 0; i < 8; ++i) tag += kLetters[arc4random_uniform(sizeof kLetters - 1)];
    name = target + "." + tag + ".vtnew";
    fd.Reset(open(name.c_str(), flags, 0600));
  }
  if (!fd) name.clear();
  return fd;
}

void VtArchSetFileTime(const std::string& path, time_t t) {
  struct timespec ts[2];
  ts[0].tv_sec = ts[1].tv_sec = t;
  ts[0].tv_nsec = ts[1].tv_nsec = 0;
  utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW);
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
  // mkdtemp overwrites the six X in place, so tmpl then holds the real name.
  if (!mkdtemp(tmpl.data())) return "";
  return tmpl;  // mkdtemp creates it with mode 0700
}

namespace {
int RemoveOne(const char* path, const struct stat*, int flag, struct FTW*) {
  // With FTW_DEPTH a folder arrives as FTW_DP after its contents, when rmdir can succeed.
  // Returning 0 keeps the walk going past an entry that could not be removed.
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
  // FTW_MOUNT stays on one file system, so a volume mounted inside the tree is not emptied. 32
  // limits the descriptors held open, not the depth.
  nftw(path.c_str(), RemoveOne, 32, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

bool VtArchCopyInto(const std::string& source, TVtFd out) {
  TVtFd in(open(source.c_str(), O_RDONLY | O_CLOEXEC));
  bool ok = bool(in);
  std::vector<char> buf(1 << 20);
  while (ok) {
    ssize_t r = read(in.Get(), buf.data(), buf.size());
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      ok = r == 0;
      break;
    }
    ok = VtArchWriteAll(out.Get(), buf.data(), size_t(r));
  }
  // close can be the first call to report a failed write, so its result counts too.
  if (out.Close() != 0) ok = false;
  return ok;
}

bool VtArchCopyFile(const std::string& source, const std::string& dest) {
  TVtFd out(open(dest.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!out) return false;
  if (VtArchCopyInto(source, std::move(out))) return true;
  // Reached only when the open above created dest, so a file that was there before is not deleted.
  unlink(dest.c_str());
  return false;
}

bool VtArchReplaceFile(const std::string& newFile, const std::string& target) {
  if (rename(newFile.c_str(), target.c_str()) == 0) return true;
  unlink(newFile.c_str());
  return false;
}

void VtCollect(const std::string& path, const std::string& archiveName, std::vector<std::string>& files,
               std::vector<std::string>& dirs) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    files.push_back(path);
    return;
  }
  // An empty archiveName adds no entry for the start folder, and its children go by their bare
  // names. With "a" and a subfolder b, dirs gets "a/" and then "a/b/".
  if (!archiveName.empty()) dirs.push_back(archiveName + "/");
  TVtDirPtr d(opendir(path.c_str()));
  if (!d) return;
  std::vector<std::pair<std::string, bool>> children;
  while (dirent* de = readdir(d.get())) {
    std::string n = de->d_name;
    if (n == "." || n == "..") continue;
    bool isDir = de->d_type == DT_DIR;
    // Some file systems leave the type unknown in readdir; lstat then decides.
    if (de->d_type == DT_UNKNOWN) {
      struct stat cs;
      isDir = lstat((path + "/" + n).c_str(), &cs) == 0 && S_ISDIR(cs.st_mode);
    }
    children.emplace_back(std::move(n), isDir);
  }
  // Closed before the recursion, so a deep tree does not hold one open handle per level.
  d.reset();
  for (auto& [n, isDir] : children) {
    std::string child = path + "/" + n;
    std::string childName = archiveName.empty() ? n : archiveName + "/" + n;
    if (isDir) VtCollect(child, childName, files, dirs);
    else files.push_back(child);
  }
}
