/*
 * Creates archive members below one root folder, working with directory descriptors instead of
 * whole paths. OpenParent walks to a member's folder without following links and gives the caller
 * a descriptor of its own to close; ClearLeaf then removes an old file of that name before the new
 * entry is made. FMade lists the folders created for the current member, so that a failure can
 * take them back. Regular files need two calls: CreateFile opens one, and FinishFile closes it and
 * keeps or deletes it.
 */
#include "vtextractroot.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "vtarchivefs.h"

namespace {
// O_NOFOLLOW applies to the last component of a path, which is why OpenParent opens one component
// at a time with these flags.
constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// The components of a member path; false for a ".." anywhere.
bool SplitRel(const std::string& rel, std::vector<std::string>& parts) {
  parts.clear();
  size_t pos = 0;
  while (pos <= rel.size()) {
    size_t slash = rel.find('/', pos);
    if (slash == std::string::npos) slash = rel.size();
    std::string part = rel.substr(pos, slash - pos);
    if (part == "..") return false;
    // Empty and "." parts vanish: "/a//./b" gives "a" and "b", so a leading slash still ends up
    // below the root.
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    pos = slash + 1;
  }
  return true;
}
}  // namespace

TVtExtractRoot::~TVtExtractRoot() {
  if (FFile >= 0) FinishFile(false, 0);
  CloseFd(FParentFd);
  CloseFd(FRoot);
}

bool TVtExtractRoot::Open(const std::string& root) {
  CloseFd(FParentFd);
  CloseFd(FRoot);
  FPath = root;
  while (FPath.size() > 1 && FPath.back() == '/') FPath.pop_back();
  // The root itself may be a link, as O_NOFOLLOW is left out here; the refusal of links starts
  // below it.
  if (!VtMakeDirs(FPath, 0755) || (FRoot = open(FPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) < 0) {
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
  if (!FMade.empty()) CloseFd(FParentFd);  // it may be one of the folders removed now
  // Deepest folder first, since a folder must be empty to be removed. One that has gained other
  // content simply stays.
  for (auto it = FMade.rbegin(); it != FMade.rend(); ++it) unlinkat(FRoot, it->c_str(), AT_REMOVEDIR);
  FMade.clear();
}

int TVtExtractRoot::OpenParent(const std::string& rel, bool create, std::string& leaf) {
  // From here on the folders made for the previous member are permanent; Rollback covers the
  // current one alone.
  FMade.clear();
  std::vector<std::string> parts;
  if (FRoot < 0) {
    FLastError = "Kein Zielordner offen";
    return -1;
  }
  if (!SplitRel(rel, parts) || parts.empty()) {
    FLastError = "Unsicherer Name im Archiv abgelehnt: " + rel;
    return -1;
  }
  // Tools elsewhere (copy, delete, the panels) work with whole paths, so a
  // member they could not reach is not created at all.
  if (FPath.size() + 1 + rel.size() >= PATH_MAX) {
    FLastError = "Pfad zu lang: " + rel.substr(0, 200) + "...";
    return -1;
  }
  leaf = parts.back();
  parts.pop_back();
  // Members of one folder follow each other: the folder opened for the last
  // one is used again instead of walking its path once more.
  std::string parent;
  for (const std::string& part : parts) parent += part + "/";
  // A duplicate, because the caller closes what it gets while the cached descriptor has to stay
  // open. For "a/b/c.txt" the key compared is "a/b/".
  if (FParentFd >= 0 && parent == FParentRel) return dup(FParentFd);
  int fd = dup(FRoot);
  std::string sofar;
  for (const std::string& part : parts) {
    sofar = sofar.empty() ? part : sofar + "/" + part;
    int next = openat(fd, part.c_str(), kDirFlags);
    if (next < 0 && errno == ENOENT && create) {
      // Only folders created by this call are noted. If somebody else made it first, mkdirat fails
      // and the second openat decides.
      if (mkdirat(fd, part.c_str(), 0755) == 0) FMade.push_back(sofar);
      next = openat(fd, part.c_str(), kDirFlags);
    }
    if (next < 0) {
      // Saved at once, as the fstatat below may overwrite errno before the message is built.
      int err = errno;
      struct stat st;
      bool link = fstatat(fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
      close(fd);
      Fail(link ? "Pfad fuehrt durch eine Verknuepfung, abgelehnt: " + rel
                : "Ordner nicht anlegbar: " + sofar + " (" + VtErrnoText(err) + ")");
      return -1;
    }
    close(fd);
    fd = next;
  }
  CloseFd(FParentFd);
  FParentFd = dup(fd);
  FParentRel = parent;
  return fd;
}

bool TVtExtractRoot::ClearLeaf(int dirFd, const std::string& leaf, const std::string& rel) {
  struct stat st;
  if (fstatat(dirFd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return true;
  if (S_ISDIR(st.st_mode)) {
    Fail("Ordner im Weg: " + rel);
    return false;
  }
  // Removes the name, not what it refers to: a link goes while its target stays, and other hard
  // links to the old file keep their content.
  if (unlinkat(dirFd, leaf.c_str(), 0) != 0 && errno != ENOENT) {
    Fail("Datei nicht ersetzbar: " + rel + " (" + VtErrnoText(errno) + ")");
    return false;
  }
  return true;
}

bool TVtExtractRoot::MakeDir(const std::string& rel) {
  std::string leaf;
  int dir = OpenParent(rel, true, leaf);
  if (dir < 0) return false;
  if (mkdirat(dir, leaf.c_str(), 0755) != 0 && errno != EEXIST) {
    Fail("Ordner nicht anlegbar: " + rel + " (" + VtErrnoText(errno) + ")");
    close(dir);
    return false;
  }
  struct stat st;
  // EEXIST says only that the name is taken, so this makes sure it is a real folder and not a file
  // or a link.
  bool ok = fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
  close(dir);
  if (!ok) Fail("Ordner nicht anlegbar: " + rel);
  return ok;
}

int TVtExtractRoot::CreateFile(const std::string& rel) {
  // Has to run before OpenParent, which clears the FMade list that the rollback of the unfinished
  // file needs.
  if (FFile >= 0) FinishFile(false, 0);
  std::string leaf;
  int dir = OpenParent(rel, true, leaf);
  if (dir < 0) return -1;
  if (!ClearLeaf(dir, leaf, rel)) {
    close(dir);
    return -1;
  }
  // O_NONBLOCK: a FIFO slipped in meanwhile fails instead of blocking.
  int fd = openat(dir, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    Fail("Datei nicht anlegbar: " + rel + " (" + VtErrnoText(errno) + ")");
    close(dir);
    return -1;
  }
  // The descriptor still belongs to this object: the caller writes to it and leaves closing to
  // FinishFile.
  FFile = fd;
  FFileDir = dir;
  FFileLeaf = leaf;
  FFileRel = rel;
  return fd;
}

bool TVtExtractRoot::FinishFile(bool ok, time_t mtime) {
  if (FFile < 0) return false;
  if (ok && mtime > 0) {
    struct timespec ts[2] = {{mtime, 0}, {mtime, 0}};
    futimens(FFile, ts);
  }
  // close can report a write error that was held back until now. After an earlier failure the
  // message already set is kept.
  if (close(FFile) != 0 && ok) {
    FLastError = "Schreibfehler: " + FFileRel + " (" + VtErrnoText(errno) + ")";
    ok = false;
  }
  FFile = -1;
  if (!ok) {
    // The file goes before the rollback, which could not remove its folder otherwise.
    unlinkat(FFileDir, FFileLeaf.c_str(), 0);
    Rollback();
  }
  CloseFd(FFileDir);
  return ok;
}

bool TVtExtractRoot::MakeSymlink(const std::string& rel, const std::string& target, time_t mtime) {
  std::string leaf;
  int dir = OpenParent(rel, true, leaf);
  if (dir < 0) return false;
  bool ok = ClearLeaf(dir, leaf, rel);
  if (ok && (target.empty() || symlinkat(target.c_str(), dir, leaf.c_str()) != 0)) {
    // With an empty target no system call was made and errno would be stale, hence the fixed
    // EINVAL.
    Fail("Verknuepfung nicht anlegbar: " + rel + " (" + VtErrnoText(target.empty() ? EINVAL : errno) + ")");
    ok = false;
  }
  if (ok && mtime > 0) {
    struct timespec ts[2] = {{mtime, 0}, {mtime, 0}};
    utimensat(dir, leaf.c_str(), ts, AT_SYMLINK_NOFOLLOW);
  }
  close(dir);
  return ok;
}

bool TVtExtractRoot::MakeHardLink(const std::string& rel, const std::string& existingRel) {
  std::string fromLeaf, leaf;
  // Without `create`, a missing source folder is an error instead of being made on the way.
  int from = OpenParent(existingRel, false, fromLeaf);
  if (from < 0) return false;
  struct stat st;
  if (fstatat(from, fromLeaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
    FLastError = "Linkziel nicht vorhanden: " + existingRel;
    close(from);
    return false;
  }
  int dir = OpenParent(rel, true, leaf);
  bool ok = dir >= 0 && ClearLeaf(dir, leaf, rel);
  if (ok && linkat(from, fromLeaf.c_str(), dir, leaf.c_str(), 0) != 0) {
    Fail("Harter Link nicht anlegbar: " + rel + " (" + VtErrnoText(errno) + ")");
    ok = false;
  }
  if (dir >= 0) close(dir);
  close(from);
  return ok;
}

bool TVtExtractRoot::MoveInto(const std::string& rel, const std::string& from) {
  std::string leaf;
  int dir = OpenParent(rel, true, leaf);
  if (dir < 0) return false;
  bool ok = ClearLeaf(dir, leaf, rel);
  // A rename works only within one file system, so `from` has to lie on the same one as the root.
  if (ok && renameat(AT_FDCWD, from.c_str(), dir, leaf.c_str()) != 0) {
    Fail("Datei nicht anlegbar: " + rel + " (" + VtErrnoText(errno) + ")");
    ok = false;
  }
  close(dir);
  return ok;
}
