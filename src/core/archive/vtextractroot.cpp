/*
 * Writes archive members below one root descriptor: the member's path is walked folder by folder
 * with openat, its content goes to a temporary name in the final folder, and a rename puts it in
 * place. The calls that make a member start with OpenParent, which yields the folder and last
 * component and begins a new list of made folders in FMade; a later failure removes those folders
 * again. A regular file needs CreateFile, the writes, then FinishFile. Starting another member in
 * between would reset FMade, and the file's own folders could no longer be rolled back.
 */
#include "vtextractroot.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "vtarchivefs.h"

namespace {
// O_NOFOLLOW makes openat fail when the component itself is a link, which only covers a whole path
// because OpenParent opens one component at a time.
constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The components of a member path; false for a ".." anywhere.
bool SplitRel(const std::string& rel, std::vector<std::string>& parts) {
  parts.clear();
  size_t pos = 0;
  // Empty and "." components are dropped, so "/a//./b/" gives "a" and "b" and an absolute name
  // lands below the root. An empty rel runs the loop once and yields no parts, which OpenParent
  // refuses.
  while (pos <= rel.size()) {
    size_t slash = rel.find('/', pos);
    if (slash == std::string::npos) slash = rel.size();
    std::string part = rel.substr(pos, slash - pos);
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    pos = slash + 1;
  }
  return true;
}
// Makes a member's file, link or hard link under a fresh hidden name of the
// folder: `make` gets the name and returns false with errno set; another
// name is tried while one is taken.
bool AtTempName(std::string& tempLeaf, const std::function<bool(const char*)>& make) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempLeaf = ".vt-x-";
    for (int i = 0; i < 10; ++i) tempLeaf += kLetters[arc4random_uniform(sizeof kLetters - 1)];
    tempLeaf += ".vtnew";
    if (make(tempLeaf.c_str())) return true;
    // Only a taken name is worth another try, so `make` must leave errno from its own failing
    // call.
    if (errno != EEXIST) return false;
  }
  return false;
}
}  // namespace

TVtExtractRoot::~TVtExtractRoot() {
  if (FFile) FinishFile(false, 0);
}

bool TVtExtractRoot::Open(const std::string& root) {
  // The cached folder belongs to the previous root. FParentRel is only a relative path, so it
  // would match again and members would go to the old place.
  FParentFd.Reset();
  FRoot.Reset();
  FPath = root;
  while (FPath.size() > 1 && FPath.back() == '/') FPath.pop_back();
  if (VtMakeDirs(FPath, 0755)) FRoot.Reset(open(FPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!FRoot) {
    FLastError = "Ordner nicht anlegbar: " + root;
    return false;
  }
  return true;
}

void TVtExtractRoot::Fail(const std::string& text) {
  FLastError = text;
  Rollback();
}

void TVtExtractRoot::Rollback() {
  if (!FMade.empty()) FParentFd.Reset();  // it may be one of the folders removed now
  // Deepest first: for "a/b/c.txt" the list holds "a", "a/b", and "a" is empty only once "a/b" is
  // gone. AT_REMOVEDIR leaves a folder that has other content.
  for (auto it = FMade.rbegin(); it != FMade.rend(); ++it) unlinkat(FRoot.Get(), it->c_str(), AT_REMOVEDIR);
  FMade.clear();
}

TVtFd TVtExtractRoot::OpenParent(const std::string& rel, bool create, std::string& leaf) {
  // Folders made for earlier members are kept from here on; a rollback touches only those of the
  // current one.
  FMade.clear();
  std::vector<std::string> parts;
  if (!FRoot) {
    FLastError = "Kein Zielordner offen";
    return TVtFd();
  }
  if (!SplitRel(rel, parts) || parts.empty()) {
    FLastError = "Unsicherer Name im Archiv abgelehnt: " + rel;
    return TVtFd();
  }
  // Tools elsewhere (copy, delete, the panels) work with whole paths, so a
  // member they could not reach is not created at all.
  if (FPath.size() + 1 + rel.size() >= PATH_MAX) {
    FLastError = "Pfad zu lang: " + rel.substr(0, 200) + "...";
    return TVtFd();
  }
  leaf = parts.back();
  parts.pop_back();
  // Members of one folder follow each other: the folder opened for the last
  // one is used again instead of walking its path once more.
  std::string parent;
  for (const std::string& part : parts) parent += part + "/";
  // The caller gets a duplicate, so closing its descriptor leaves the cached one open.
  if (FParentFd && parent == FParentRel) return TVtFd(dup(FParentFd.Get()));
  TVtFd fd(dup(FRoot.Get()));
  std::string sofar;
  for (const std::string& part : parts) {
    sofar = sofar.empty() ? part : sofar + "/" + part;
    TVtFd next(openat(fd.Get(), part.c_str(), kDirFlags));
    if (!next && errno == ENOENT && create) {
      // Recorded only if this call made it: a folder that appeared meanwhile is opened below but
      // not removed by a rollback.
      if (mkdirat(fd.Get(), part.c_str(), 0755) == 0) FMade.push_back(sofar);
      next.Reset(openat(fd.Get(), part.c_str(), kDirFlags));
    }
    if (!next) {
      // Saved first, because fstatat may overwrite errno. The link test only selects the message;
      // the failed open has already refused the path.
      int err = errno;
      struct stat st;
      bool link = fstatat(fd.Get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
      Fail(link ? "Pfad fuehrt durch eine Verknuepfung, abgelehnt: " + rel
                : "Ordner nicht anlegbar: " + sofar + " (" + VtErrnoText(err) + ")");
      return TVtFd();
    }
    fd = std::move(next);
  }
  FParentFd.Reset(dup(fd.Get()));
  FParentRel = parent;
  return fd;
}

bool TVtExtractRoot::LeafIsFree(int dirFd, const std::string& leaf, const std::string& rel) {
  struct stat st;
  // A missing name, a file or a link counts as free; a link there is replaced by the rename, not
  // followed.
  if (fstatat(dirFd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
    Fail("Ordner im Weg: " + rel);
    return false;
  }
  return true;
}

bool TVtExtractRoot::Install(int dirFd, const std::string& tempLeaf, const std::string& leaf, const std::string& rel) {
  // One rename puts the complete member in the place of whatever file was
  // there; until then the old file is untouched.
  if (renameat(dirFd, tempLeaf.c_str(), dirFd, leaf.c_str()) != 0) {
    const int err = errno;
    unlinkat(dirFd, tempLeaf.c_str(), 0);
    Fail((err == EISDIR ? "Ordner im Weg: " : "Datei nicht ersetzbar: ") + rel + " (" + VtErrnoText(err) + ")");
    return false;
  }
  // A hard link onto a name of the same file renames nothing: the temporary name is still there.
  unlinkat(dirFd, tempLeaf.c_str(), 0);
  return true;
}

bool TVtExtractRoot::MakeDir(const std::string& rel) {
  std::string leaf;
  TVtFd dir = OpenParent(rel, true, leaf);
  if (!dir) return false;
  if (mkdirat(dir.Get(), leaf.c_str(), 0755) != 0 && errno != EEXIST) {
    Fail("Ordner nicht anlegbar: " + rel + " (" + VtErrnoText(errno) + ")");
    return false;
  }
  struct stat st;
  // EEXIST above may also mean a file or a link, so the entry must prove to be a real folder; a
  // link to a folder is refused.
  bool ok = fstatat(dir.Get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
  if (!ok) Fail("Ordner nicht anlegbar: " + rel);
  return ok;
}

int TVtExtractRoot::CreateFile(const std::string& rel) {
  if (FFile) FinishFile(false, 0);
  std::string leaf, temp;
  TVtFd dir = OpenParent(rel, true, leaf);
  if (!dir || !LeafIsFree(dir.Get(), leaf, rel)) return -1;
  TVtFd fd;
  // O_NONBLOCK: a FIFO slipped in meanwhile fails instead of blocking.
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  if (!AtTempName(temp, [&](const char* n) {
        fd.Reset(openat(dir.Get(), n, flags, 0644));
        return bool(fd);
      })) {
    Fail("Datei nicht anlegbar: " + rel + " (" + VtErrnoText(errno) + ")");
    return -1;
  }
  // The folder stays open with the file, so FinishFile renames within the same folder even if its
  // path has changed by then.
  FFile = std::move(fd);
  FFileDir = std::move(dir);
  FFileLeaf = leaf;
  FFileTemp = temp;
  FFileRel = rel;
  return FFile.Get();
}

bool TVtExtractRoot::FinishFile(bool ok, time_t mtime) {
  if (!FFile) return false;
  // The time is set after the last write, which would otherwise change it again; a failure here
  // does not fail the member.
  if (ok && mtime > 0) {
    struct timespec ts[2] = {{mtime, 0}, {mtime, 0}};
    futimens(FFile.Get(), ts);
  }
  // Close may be the first to report a write error. When ok is already false, the earlier reason
  // in FLastError is kept.
  if (int err = FFile.Close(); err != 0 && ok) {
    FLastError = "Schreibfehler: " + FFileRel + " (" + VtErrnoText(err) + ")";
    ok = false;
  }
  if (ok) {
    ok = Install(FFileDir.Get(), FFileTemp, FFileLeaf, FFileRel);
  } else {
    unlinkat(FFileDir.Get(), FFileTemp.c_str(), 0);
    Rollback();
  }
  FFileDir.Reset();
  return ok;
}

bool TVtExtractRoot::MakeSymlink(const std::string& rel, const std::string& target, time_t mtime) {
  std::string leaf, temp;
  TVtFd dir = OpenParent(rel, true, leaf);
  if (!dir || !LeafIsFree(dir.Get(), leaf, rel)) return false;
  // An empty target never reaches symlinkat, so errno would be stale and EINVAL is reported
  // instead.
  if (target.empty() ||
      !AtTempName(temp, [&](const char* n) { return symlinkat(target.c_str(), dir.Get(), n) == 0; })) {
    Fail("Verknuepfung nicht anlegbar: " + rel + " (" + VtErrnoText(target.empty() ? EINVAL : errno) + ")");
    return false;
  }
  if (mtime > 0) {
    struct timespec ts[2] = {{mtime, 0}, {mtime, 0}};
    utimensat(dir.Get(), temp.c_str(), ts, AT_SYMLINK_NOFOLLOW);
  }
  return Install(dir.Get(), temp, leaf, rel);
}

bool TVtExtractRoot::MakeHardLink(const std::string& rel, const std::string& existingRel) {
  std::string fromLeaf, leaf, temp;
  TVtFd from = OpenParent(existingRel, false, fromLeaf);
  if (!from) return false;
  struct stat st;
  // Checked without following, so a link to a regular file is no valid source. Nothing has been
  // created yet, hence no rollback.
  if (fstatat(from.Get(), fromLeaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
    FLastError = "Linkziel nicht vorhanden: " + existingRel;
    return false;
  }
  TVtFd dir = OpenParent(rel, true, leaf);
  if (!dir || !LeafIsFree(dir.Get(), leaf, rel)) return false;
  if (!AtTempName(temp, [&](const char* n) { return linkat(from.Get(), fromLeaf.c_str(), dir.Get(), n, 0) == 0; })) {
    Fail("Harter Link nicht anlegbar: " + rel + " (" + VtErrnoText(errno) + ")");
    return false;
  }
  return Install(dir.Get(), temp, leaf, rel);
}

bool TVtExtractRoot::MoveInto(const std::string& rel, const std::string& from) {
  std::string leaf;
  TVtFd dir = OpenParent(rel, true, leaf);
  if (!dir || !LeafIsFree(dir.Get(), leaf, rel)) return false;
  // The rename replaces a file there in one step.
  if (renameat(AT_FDCWD, from.c_str(), dir.Get(), leaf.c_str()) != 0) {
    Fail("Datei nicht anlegbar: " + rel + " (" + VtErrnoText(errno) + ")");
    return false;
  }
  return true;
}

bool VtFinishExtract(TVtExtractRoot& root, int fd, bool ok, int64_t size, time_t mtime, const std::string& name,
                     std::string& error) {
  // With size 8192 and the last block ending at 4096, this extends the file by a hole; a negative
  // size keeps the length as written.
  if (ok && size >= 0 && ftruncate(fd, size) != 0) {
    error = "Schreibfehler: " + name + " (" + VtErrnoText(errno) + ")";
    ok = false;
  }
  // FinishFile runs even after a failure, since it removes the temporary file; its reason is taken
  // only if no earlier one exists.
  if (!root.FinishFile(ok, mtime) && ok) {
    error = root.LastError();
    ok = false;
  }
  return ok;
}
