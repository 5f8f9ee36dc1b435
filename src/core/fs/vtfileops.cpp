#include "vtfileops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "vtfilestream.h"
#include "vthandles.h"
#include "vtpath.h"

namespace {

const char* const kNotFound = "Quelle nicht gefunden";
const char* const kNoName = "Quelle ohne Namen";
const char* const kSame = "Ziel ist die Quelle";
const char* const kIntoSelfCopy = "Verzeichnis kann nicht in sich selbst kopiert werden";
const char* const kIntoSelfMove = "Verzeichnis kann nicht in sich selbst verschoben werden";
const char* const kDestHoldsSource = "Ziel enthaelt die Quelle";
const char* const kCopyFailed = "Kopieren fehlgeschlagen";
const char* const kLinkFailed = "Verweis (Symlink) kann hier nicht angelegt werden";
const char* const kSpecial = "Geraete, FIFOs und Sockets werden nicht kopiert";
const char* const kDeleteFailed = "Loeschen fehlgeschlagen";
const char* const kDirNotRemovable = "Verzeichnis nicht entfernbar";
const char* const kBadSource = "Ungueltige Quelle";

// Content is moved in large kernel-side chunks; progress and cancel are
// checked after each one.
constexpr size_t kKernelChunk = 8u << 20;

// "x/..", "x/." (also with trailing slashes), "." and "..": such a path names
// the parent or the folder itself, never the entry the user meant to act on.
bool EndsInDot(const std::string& path) {
  size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return false;
  size_t start = path.rfind('/', end);
  start = start == std::string::npos ? 0 : start + 1;
  std::string_view last(path.data() + start, end + 1 - start);
  return last == "." || last == "..";
}

// Puts the complete file `temp` in the place of `dest` in one step. The two
// names are exchanged and the old file then removed: a rename over another
// file would make some file systems (ext4) write the whole new file to disk at
// once, which makes overwriting much slower than writing a new file. Returns
// 0 or an errno.
int ReplaceWith(const std::string& temp, const std::string& dest) {
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, dest.c_str(), RENAME_EXCHANGE) == 0) {
    unlink(temp.c_str());
    return 0;
  }
  return rename(temp.c_str(), dest.c_str()) == 0 ? 0 : errno;
}

bool SameObject(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// True when `dir` (links resolved) or one of its ancestors is the object `st`;
// catches a destination reached through a link or a bind mount.
bool ChainContains(const std::string& dir, const struct stat& st) {
  std::unique_ptr<char, decltype(&free)> real(realpath(dir.c_str(), nullptr), &free);
  if (!real) return false;
  std::string p = real.get();
  for (;;) {
    struct stat s;
    if (stat(p.c_str(), &s) == 0 && SameObject(s, st)) return true;
    if (p == "/") return false;
    size_t k = p.rfind('/');
    p = k == 0 ? "/" : p.substr(0, k);
  }
}

struct TChild {
  std::string Name;
  unsigned char Type;  // DT_* of the listing, DT_UNKNOWN when it did not say
};

// Children of an open directory, "." and ".." left out. Takes ownership of fd.
bool ListChildren(TVtFd fd, std::vector<TChild>& out) {
  if (!fd) return false;
  TVtDirPtr d(fdopendir(fd.Get()));
  if (!d) return false;
  fd.Release();  // the stream owns it now
  while (struct dirent* e = readdir(d.get())) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    out.push_back({n, e->d_type});
  }
  return true;
}

unsigned char TypeAt(int dfd, const TChild& c) {
  if (c.Type != DT_UNKNOWN) return c.Type;
  struct stat st;
  if (fstatat(dfd, c.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
  return S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
}

TVtFd OpenDirAt(int dfd, const char* name) {
  return TVtFd(openat(dfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// AStop (may be null) ends the walk early.
int64_t BytesBelow(int fd, const std::atomic<bool>* AStop) {
  std::vector<TChild> kids;
  if (!ListChildren(TVtFd(fcntl(fd, F_DUPFD_CLOEXEC, 0)), kids)) return 0;
  int64_t sum = 0;
  for (const TChild& c : kids) {
    if (AStop && AStop->load(std::memory_order_relaxed)) break;
    struct stat st;
    if (c.Type == DT_LNK || fstatat(fd, c.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode)) {
      sum += st.st_size;
    } else if (S_ISDIR(st.st_mode)) {
      if (TVtFd sub = OpenDirAt(fd, c.Name.c_str())) sum += BytesBelow(sub.Get(), AStop);
    }
  }
  return sum;
}

int64_t BytesOf(const std::string& APath, const std::atomic<bool>* AStop) {
  struct stat st;
  if (APath.empty() || lstat(APath.c_str(), &st) != 0) return 0;
  if (S_ISREG(st.st_mode)) return st.st_size;
  if (!S_ISDIR(st.st_mode)) return 0;
  TVtFd fd(open(APath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  return fd ? BytesBelow(fd.Get(), AStop) : 0;
}

// Nameless files can be linked in through /proc; without it every new file
// takes the temporary-name road.
bool CanLinkNameless() {
  static const bool can = access("/proc/self/fd", X_OK) == 0;
  return can;
}

// Gives the nameless file `fd` the name APath, never replacing an entry of
// that name. 0 or an errno.
int LinkNameless(int fd, const std::string& APath) {
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  return linkat(AT_FDCWD, proc, AT_FDCWD, APath.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// What a tree removal reports to: counting, questions and cancel for the
// engine, nothing for the plain VtDeleteTree.
struct TRemoveSink {
  virtual ~TRemoveSink() = default;
  virtual bool Stop() { return false; }
  virtual void Removed() {}
  // A failed entry: eaRetry runs the step again, eaSkip goes on with the
  // next entry, eaCancel ends the walk.
  virtual TVtErrorAnswer Failed(const std::string&, const char*) { return eaSkip; }
};

// Directory levels of a removal that keep their descriptor open; deeper
// levels find their parent again through "..", so any depth of tree is
// removed with a bounded number of descriptors.
constexpr int kHeldLevels = 64;

bool RemoveTreeAt(TVtFd& dfd, const std::string& name, unsigned char type, const std::string& path, int depth,
                  TRemoveSink& sink, bool& ended);

// Removes the children of the open directory `fd` (path `path`).
bool RemoveChildren(TVtFd& fd, const std::string& path, int depth, TRemoveSink& sink, bool& ended) {
  std::vector<TChild> kids;
  if (!ListChildren(TVtFd(fcntl(fd.Get(), F_DUPFD_CLOEXEC, 0)), kids)) return false;
  bool ok = true;
  for (const TChild& c : kids) {
    if (sink.Stop()) {
      ended = true;
      return false;
    }
    std::string child = path == "/" ? "/" + c.Name : path + "/" + c.Name;
    for (;;) {
      if (RemoveTreeAt(fd, c.Name, TypeAt(fd.Get(), c), child, depth, sink, ended)) {
        sink.Removed();
        break;
      }
      if (ended) return false;
      TVtErrorAnswer a = sink.Failed(child, kDeleteFailed);
      if (a == eaRetry) continue;
      ok = false;
      if (a == eaCancel) {
        ended = true;
        return false;
      }
      break;
    }
  }
  return ok;
}

// Removes the entry `name` of the directory `dfd`; a directory with all it
// holds. Links are removed as links, never followed. Deep down `dfd` is
// closed while the directory is emptied and replaced by the same directory
// opened again.
bool RemoveTreeAt(TVtFd& dfd, const std::string& name, unsigned char type, const std::string& path, int depth,
                  TRemoveSink& sink, bool& ended) {
  if (type != DT_DIR) return unlinkat(dfd.Get(), name.c_str(), 0) == 0 || errno == ENOENT;
  TVtFd sub = OpenDirAt(dfd.Get(), name.c_str());
  if (!sub) {
    // Replaced by something else since it was listed: remove that as it is.
    if (errno == ENOTDIR || errno == ELOOP) return unlinkat(dfd.Get(), name.c_str(), 0) == 0;
    return errno == ENOENT;
  }
  struct stat parent;
  bool released = depth >= kHeldLevels && dfd.Get() != AT_FDCWD && fstat(dfd.Get(), &parent) == 0;
  if (released) dfd.Reset();
  bool ok = RemoveChildren(sub, path, depth + 1, sink, ended);
  if (released) {
    dfd.Reset(openat(sub.Get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat again;
    if (dfd && (fstat(dfd.Get(), &again) != 0 || !SameObject(again, parent))) dfd.Reset();
  }
  sub.Reset();
  if (released && !dfd) {
    // The tree was moved away meanwhile: nothing above can be removed safely.
    if (!ended) sink.Failed(path, kDirNotRemovable);
    ended = true;
    return false;
  }
  if (ended) return false;
  for (;;) {
    if (unlinkat(dfd.Get(), name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) return ok;
    TVtErrorAnswer a = sink.Failed(path, kDirNotRemovable);
    if (a == eaRetry) continue;
    if (a == eaCancel) ended = true;
    return false;
  }
}

}  // namespace

// ---- free routines ----

void VtCopyXattrs(int AFrom, int ATo) {
  std::vector<char> names(1024);
  ssize_t len;
  while ((len = flistxattr(AFrom, names.data(), names.size())) < 0 && errno == ERANGE) {
    len = flistxattr(AFrom, nullptr, 0);
    if (len < 0) return;
    names.resize(size_t(len) + 256);
  }
  std::vector<char> value;
  for (ssize_t i = 0; i < len;) {
    const char* name = names.data() + i;
    i += ssize_t(strlen(name)) + 1;
    // Trusted and security attributes belong to the system, not to the file.
    if (strncmp(name, "user.", 5) != 0 && strcmp(name, "system.posix_acl_access") != 0 &&
        strcmp(name, "system.posix_acl_default") != 0)
      continue;
    ssize_t n = fgetxattr(AFrom, name, nullptr, 0);
    if (n < 0) continue;
    value.resize(size_t(n) + 1);
    n = fgetxattr(AFrom, name, value.data(), value.size());
    if (n >= 0) fsetxattr(ATo, name, value.data(), size_t(n), 0);
  }
}

TVtFsKind VtFsKindOf(const std::string& APath) {
  struct stat st;
  if (APath.empty() || lstat(APath.c_str(), &st) != 0) return fkMissing;
  if (S_ISDIR(st.st_mode)) return fkDir;
  if (S_ISREG(st.st_mode)) return fkFile;
  if (S_ISLNK(st.st_mode)) return fkSymlink;
  return fkOther;
}

int64_t VtBytesTotalOf(const std::string& APath) { return BytesOf(APath, nullptr); }

bool VtDirIsEmpty(const std::string& APath) {
  if (VtFsKindOf(APath) != fkDir) return true;
  TVtDirPtr d(opendir(APath.c_str()));
  if (!d) return true;
  while (struct dirent* e = readdir(d.get()))
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) return false;
  return true;
}

bool VtDeleteTree(const std::string& APath) {
  if (EndsInDot(APath)) return false;
  if (VtFsKindOf(APath) == fkMissing) return true;
  std::string path = VtNormalizePath(APath);
  TRemoveSink quiet;
  bool ended = false;
  unsigned char type = VtFsKindOf(path) == fkDir ? DT_DIR : DT_REG;
  TVtFd cwd(AT_FDCWD);  // the working directory: a negative number, never closed
  return RemoveTreeAt(cwd, path, type, path, 0, quiet, ended);
}

bool VtCreateFileExclusive(const std::string& APath, std::string& AErr) {
  AErr.clear();
  TVtFd fd(open(APath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!fd) {
    AErr = VtErrnoText(errno) + ": " + APath;
    return false;
  }
  return true;
}

bool VtTargetIsOlder(const std::string& ASource, const std::string& ADest) {
  struct stat s, d;
  if (lstat(ASource.c_str(), &s) != 0 || lstat(ADest.c_str(), &d) != 0) return false;
  if (S_ISDIR(s.st_mode) && S_ISDIR(d.st_mode)) return true;
  return d.st_mtim.tv_sec < s.st_mtim.tv_sec ||
         (d.st_mtim.tv_sec == s.st_mtim.tv_sec && d.st_mtim.tv_nsec < s.st_mtim.tv_nsec);
}

// ---- engine ----

TVtFileOps::~TVtFileOps() {
  FStopCount = true;
  EndCount();
}

void TVtFileOps::BeginRun(const std::vector<std::string>& ASources, bool ACountBytes) {
  EndCount();
  FAllOverwrite = FAllSkip = FAllOlder = FCancelled = false;
  FDone = 0;
  FTotal = 0;
  FResult = {};
  FLastError.clear();
  FCounted = !ACountBytes;
  if (!ACountBytes) return;
  // The walk costs about as much as a tenth of a copy of many small files:
  // it runs beside the copy instead of before it.
  FStopCount = false;
  auto count = [this, sources = ASources] {
    for (const auto& s : sources)
      if (!VtNormalizeForCompare(s).empty()) FTotal += BytesOf(s, &FStopCount);  // "/" is refused anyway
    FCounted = true;
  };
  try {
    FCounter = std::thread(count);
  } catch (const std::system_error&) {
    count();  // no thread to be had: counted first, as it used to be
  }
}

void TVtFileOps::EndCount() {
  if (FCounter.joinable()) FCounter.join();
}

void TVtFileOps::DoProgress(const std::string& AName) {
  // Until the count is through the total is unknown rather than too small.
  if (OnProgress) OnProgress(AName, FDone, FCounted ? FTotal.load() : 0);
}

bool TVtFileOps::AskOverwrite(const std::string& ASource, const std::string& ADest) {
  if (FAllOverwrite) return true;
  if (FAllSkip) return false;
  if (FAllOlder) return VtTargetIsOlder(ASource, ADest);
  if (!OnOverwrite) return true;
  switch (OnOverwrite(ASource, ADest)) {
    case oaOverwrite: return true;
    case oaSkip: return false;
    case oaOverwriteAll: FAllOverwrite = true; return true;
    case oaSkipAll: FAllSkip = true; return false;
    case oaCancel: FCancelled = true; return false;
    case oaOverwriteAllOlder: FAllOlder = true; return VtTargetIsOlder(ASource, ADest);
    case oaOverwriteOlder: return VtTargetIsOlder(ASource, ADest);
  }
  return false;
}

TVtErrorAnswer TVtFileOps::ReportError(const std::string& AName, const std::string& AMessage) {
  return OnError ? OnError(AName, AMessage) : eaSkip;
}

bool TVtFileOps::ContinueAfterError(const std::string& AName, const std::string& AMessage) {
  for (int i = 0; i < 3; ++i) {
    TVtErrorAnswer a = ReportError(AName, AMessage);
    if (a == eaSkip) return true;
    if (a == eaCancel) {
      FCancelled = true;
      return false;
    }
  }
  return true;
}

// The question after a step that can run again: true means "run it again"
// (Retry, unless the run was cancelled meanwhile: then Retry counts as Skip);
// false means leave it, with FCancelled set when the answer was Cancel.
bool TVtFileOps::AskRetry(const std::string& AName, const std::string& AMessage) {
  TVtErrorAnswer a = ReportError(AName, AMessage);
  if (a == eaCancel) FCancelled = true;
  return a == eaRetry && !FCancelled;
}

TVtTopOutcome TVtFileOps::EarlyFail(const std::string& AName, const std::string& AMessage) {
  FLastError = AMessage + ": " + AName;
  if (ReportError(AName, AMessage) == eaCancel) FCancelled = true;
  return toFailed;
}

bool TVtFileOps::Fail(const std::string& APath, int AErrno) {
  FLastError = VtErrnoText(AErrno) + ": " + APath;
  return false;
}

bool TVtFileOps::SourceDest(const std::string& ASource, const std::string& ADestDir, bool AMove, std::string& ADest,
                            std::string& AReason) {
  if (EndsInDot(ASource)) {
    AReason = kBadSource;
    return false;
  }
  std::string src = VtNormalizeForCompare(ASource);
  size_t k = src.rfind('/');
  std::string name = k == std::string::npos ? src : src.substr(k + 1);
  if (name.empty()) {
    AReason = kNoName;
    return false;
  }
  std::string dir = VtNormalizePath(ADestDir);
  ADest = (dir.back() == '/' ? dir : dir + "/") + name;
  if (VtIsSamePath(ASource, ADest)) {
    AReason = kSame;
    return false;
  }
  if (VtFsKindOf(ASource) == fkDir && VtPathIsInside(ASource, ADest)) {
    AReason = AMove ? kIntoSelfMove : kIntoSelfCopy;
    return false;
  }
  return true;
}

// The checks shared by copy and move before anything is touched; toCopied
// means "go on".
TVtTopOutcome TVtFileOps::CheckTop(const std::string& ASource, const std::string& ADest, bool AMove) {
  if (EndsInDot(ASource)) return EarlyFail(ASource, kBadSource);
  for (int asked = 0; VtFsKindOf(ASource) == fkMissing;) {
    TVtErrorAnswer a = ReportError(ASource, kNotFound);
    if (a == eaCancel) FCancelled = true;
    if (a != eaRetry || ++asked >= 3) {
      FLastError = std::string(kNotFound) + ": " + ASource;
      return toFailed;
    }
  }
  struct stat ss, ds;
  lstat(ASource.c_str(), &ss);
  bool destExists = lstat(ADest.c_str(), &ds) == 0;
  if (VtIsSamePath(ASource, ADest) || (destExists && SameObject(ss, ds))) return EarlyFail(ASource, kSame);
  if (S_ISDIR(ss.st_mode) &&
      (VtPathIsInside(ASource, ADest) || ChainContains(VtParentDir(VtNormalizeForCompare(ADest)), ss)))
    return EarlyFail(ASource, AMove ? kIntoSelfMove : kIntoSelfCopy);
  // Replacing a directory that holds the source would destroy the source.
  if (AMove && destExists && S_ISDIR(ds.st_mode) && ChainContains(VtParentDir(VtNormalizeForCompare(ASource)), ds))
    return EarlyFail(ASource, kDestHoldsSource);
  return toCopied;
}

void TVtFileOps::Written(const std::string& APath, const struct stat* ASt) {
  if (!OnWritten) return;
  struct stat st;
  if (!ASt) {
    if (lstat(APath.c_str(), &st) != 0) return;
    ASt = &st;
  }
  const bool below = APath.compare(0, FTopBase.size(), FTopBase) == 0;
  OnWritten(FTopDest, below ? APath.substr(FTopBase.size()) : APath, *ASt);
}

TVtTopOutcome TVtFileOps::CopyTop(const std::string& ASource, const std::string& ADest) {
  if (TVtTopOutcome o = CheckTop(ASource, ADest, false); o != toCopied) return o;
  FTopBase = FTopDest = ADest;
  struct stat ds;
  if (lstat(ADest.c_str(), &ds) == 0) {
    if (!AskOverwrite(ASource, ADest)) {
      FIncomplete = true;
      return FCancelled ? toFailed : toSkipped;
    }
    // The copy replaces a link or a special file rather than writing through it.
    if (!S_ISDIR(ds.st_mode) && !S_ISREG(ds.st_mode)) unlink(ADest.c_str());
  }
  bool isLink = VtFsKindOf(ASource) == fkSymlink;
  for (int attempt = 1;; ++attempt) {
    FReason.clear();
    if (CopyEntry(ASource, ADest)) return toCopied;
    FIncomplete = true;
    if (FCancelled) return toFailed;
    std::string reason = !FReason.empty() ? FReason : isLink ? kLinkFailed : kCopyFailed;
    TVtErrorAnswer a = ReportError(ASource, reason);
    if (a == eaCancel) FCancelled = true;
    if (a != eaRetry || attempt >= 3) return toFailed;
  }
}

TVtTopOutcome TVtFileOps::MoveTop(const std::string& ASource, const std::string& ADest) {
  FPartlyMoved = false;
  if (TVtTopOutcome o = CheckTop(ASource, ADest, true); o != toCopied) return o;
  // An accepted old target is moved aside rather than deleted, and goes only
  // once the move is complete; a move that fails puts it back.
  std::string aside;
  if (VtFsKindOf(ADest) != fkMissing) {
    if (!AskOverwrite(ASource, ADest)) return FCancelled ? toFailed : toSkipped;
    aside = RenameAside(ADest);
    if (aside.empty()) {
      FLastError = std::string(kDeleteFailed) + ": " + ADest;
      return toFailed;
    }
  }
  TVtTopOutcome o = MoveOver(ASource, ADest);
  if (!aside.empty()) {
    if (o == toCopied || FPartlyMoved) {
      VtDeleteTree(aside);
    } else {
      VtDeleteTree(ADest);
      rename(aside.c_str(), ADest.c_str());
    }
  }
  return o;
}

std::string TVtFileOps::RenameAside(const std::string& APath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string aside = VtTempNameBeside(APath, ".vtold"), err;
    if (VtRenameNoReplace(APath, aside, err)) return aside;
    if (VtFsKindOf(aside) == fkMissing) break;  // failed for another reason than the name
  }
  return "";
}

TVtTopOutcome TVtFileOps::MoveOver(const std::string& ASource, const std::string& ADest) {
  std::string err;
  if (VtRenameNoReplace(ASource, ADest, err)) return toCopied;
  // Another file system (or a rename that is not allowed): copy, then delete
  // the source, but only when every part of it arrived.
  if (OnProgress) FTotal += VtBytesTotalOf(ASource);
  FIncomplete = false;
  if (CopyTop(ASource, ADest) != toCopied || FIncomplete) return toFailed;
  if (!VtDeleteTree(ASource)) {
    FPartlyMoved = true;
    FLastError = std::string(kDeleteFailed) + ": " + ASource;
    return toFailed;
  }
  return toCopied;
}

bool TVtFileOps::CopyEntry(const std::string& ASource, const std::string& ADest, unsigned char AType) {
  // A regular file named by the directory listing needs no extra lstat: the
  // content copy checks what it opened anyway.
  if (AType == DT_REG) return CopyFileEx(ASource, ADest);
  struct stat st;
  if (lstat(ASource.c_str(), &st) != 0) return Fail(ASource, errno);
  if (S_ISREG(st.st_mode)) return CopyFileEx(ASource, ADest);
  if (S_ISLNK(st.st_mode)) return CopySymlinkEx(ASource, ADest);
  if (S_ISDIR(st.st_mode)) return CopyDir(ASource, ADest, st);
  // Opening a FIFO could block for ever and a device could be read without end.
  FReason = kSpecial;
  FLastError = std::string(kSpecial) + ": " + ASource;
  return false;
}

bool TVtFileOps::CopyDir(const std::string& ASource, const std::string& ADest, const struct stat& ASt) {
  if (!FRecurse) return false;
  // Never more open than the source: group and other bits are capped by it.
  const mode_t mode = 0700 | (ASt.st_mode & 0077);
  std::string hidden;  // a new folder is built under this name beside its target
  if (FInFresh) {
    if (mkdir(ADest.c_str(), mode) != 0) return Fail(ADest, errno);
  } else {
    struct stat ds;
    if (lstat(ADest.c_str(), &ds) == 0) {
      if (!S_ISDIR(ds.st_mode)) return Fail(ADest, ENOTDIR);
      const bool result = CopyChildren(ASource, ADest, false);  // into the folder that is there
      PreserveTimes(ASource, ADest);
      Written(ADest);
      return result;
    }
    for (int attempt = 0; hidden.empty() && attempt < 100; ++attempt) {
      hidden = VtTempNameBeside(ADest, ".vtnew");
      if (mkdir(hidden.c_str(), mode) == 0) break;
      if (errno != EEXIST) return Fail(ADest, errno);
      hidden.clear();
    }
    if (hidden.empty()) return Fail(ADest, EEXIST);
  }
  const std::string& where = hidden.empty() ? ADest : hidden;
  const bool top = ADest == FTopBase;
  if (top) FTopBase = where;
  const bool outer = FInFresh;
  FInFresh = true;
  bool result = CopyChildren(ASource, where, true);
  FInFresh = outer;
  {
    TVtFd from(open(ASource.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    TVtFd to(open(where.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (from && to) VtCopyXattrs(from.Get(), to.Get());
    if (FKeepModes) chmod(where.c_str(), ASt.st_mode & 07777);
  }
  PreserveTimes(ASource, where);
  Written(where);
  if (top) FTopBase = ADest;
  if (hidden.empty()) return result;
  // What arrived takes the real name, also after a cancel or a failure
  // inside, as a copy made file by file would have left it. A name taken
  // meanwhile belongs to someone else and is not replaced.
  std::string why;
  if (VtRenameNoReplace(hidden, ADest, why)) return result;
  const int e = errno;
  VtDeleteTree(hidden);
  FIncomplete = true;
  return Fail(ADest, e);
}

// Copies the entries of ASource into the folder ADest; AFresh: ADest is a new
// folder nobody else sees yet, so no entry there can exist.
bool TVtFileOps::CopyChildren(const std::string& ASource, const std::string& ADest, bool AFresh) {
  std::vector<TChild> kids;
  // An unreadable directory is a failure, not an empty copy.
  if (!ListChildren(TVtFd(open(ASource.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)), kids))
    return Fail(ASource, errno);
  bool result = true;
  std::string src = ASource.back() == '/' ? ASource : ASource + "/";
  std::string dst = ADest.back() == '/' ? ADest : ADest + "/";
  for (const TChild& c : kids) {
    if (FCancelled) {
      FIncomplete = true;
      return false;
    }
    std::string cs = src + c.Name, cd = dst + c.Name;
    bool isDir = c.Type == DT_DIR || (c.Type == DT_UNKNOWN && VtFsKindOf(cs) == fkDir);
    if (isDir) {
      if (!CopyEntry(cs, cd)) {
        FIncomplete = true;
        result = false;
        if (FCancelled) return false;
      }
      continue;
    }
    std::string reason;
    struct stat cds, css;
    if (!AFresh && lstat(cd.c_str(), &cds) == 0) {
      if (lstat(cs.c_str(), &css) == 0 && SameObject(css, cds)) {
        reason = kSame;
      } else if (!AskOverwrite(cs, cd)) {
        FIncomplete = true;
        if (FCancelled) return false;
        ++FResult.Skipped;
        continue;
      } else if (!S_ISDIR(cds.st_mode) && !S_ISREG(cds.st_mode)) {
        unlink(cd.c_str());
      }
    }
    if (!reason.empty()) {
      // Nothing to repeat: source and target are one file.
      ++FResult.Failed;
      FIncomplete = true;
      if (!ContinueAfterError(cs, reason)) return false;
      continue;
    }
    for (;;) {
      FReason.clear();
      if (CopyEntry(cs, cd, c.Type)) {
        ++FResult.Copied;
        break;
      }
      FIncomplete = true;
      if (FCancelled) return false;
      if (AskRetry(cs, FReason.empty() ? kCopyFailed : FReason)) continue;
      ++FResult.Failed;
      if (FCancelled) return false;
      break;
    }
  }
  return result;
}

bool TVtFileOps::CopyFileEx(const std::string& ASource, const std::string& ADest) {
  TVtFd in(open(ASource.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!in) return Fail(ASource, errno);
  struct stat st;
  if (fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    FReason = kSpecial;
    return Fail(ASource, EINVAL);
  }
  // Owner may read and write; group and others get at most what the source
  // grants them. No executable bits; the umask applies on top.
  mode_t mode = FKeepModes ? st.st_mode & 0777 : 0600 | (st.st_mode & 0066);
  // A cut file never carries the real name (where a later sync would take
  // it for a newer version), whatever stops the copy: a full disk, a cancel,
  // a killed process. Inside a new folder still under its hidden name the
  // file is written under its own name; elsewhere a new file is written
  // without a name and linked in when complete, or, where the file system
  // cannot do that, under a fresh hidden name that is renamed. An existing
  // target (overwrite was agreed to) is replaced in one step, which also
  // spares its permissions and other hard links to it.
  enum { wDirect, wNameless, wTemp } way = wDirect;
  struct stat ds;
  bool exists = false;
  TVtFd out;
  std::string temp;
  if (FInFresh) {
    out.Reset(open(ADest.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!out) return Fail(ADest, errno);
  } else {
    exists = lstat(ADest.c_str(), &ds) == 0;
    if (exists && S_ISDIR(ds.st_mode)) return Fail(ADest, EISDIR);
    if (exists) {
      // The old content is going: its cached pages need not compete with the
      // new ones while the copy runs.
      if (TVtFd old{open(ADest.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)})
        posix_fadvise(old.Get(), 0, 0, POSIX_FADV_DONTNEED);
    } else if (CanLinkNameless()) {
      out.Reset(open(VtParentDir(ADest).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
      way = wNameless;
    }
    if (!out) {
      way = wTemp;
      out = VtCreateTempBeside(ADest, mode, temp);
      if (!out) return Fail(ADest, errno);
    }
  }
  int64_t copied = 0;
  int err = CopyData(in.Get(), out.Get(), st, ASource, copied);
  if (!err && !FCancelled) {
    if (FKeepModes && fchmod(out.Get(), st.st_mode & 07777) != 0) err = errno;
    VtCopyXattrs(in.Get(), out.Get());
    if (FPreserveTimes) {
      struct timespec ts[2] = {st.st_atim, st.st_mtim};
      futimens(out.Get(), ts);
    }
  }
  struct stat written;
  if (OnWritten && !err && !FCancelled && fstat(out.Get(), &written) != 0) err = errno;
  // A name that was free when the copy began and is taken now belongs to
  // someone else: it is not replaced without a question.
  bool named = false;  // the copy carries ADest
  if (way == wNameless && !err && !FCancelled) {
    err = LinkNameless(out.Get(), ADest);
    named = !err;
  }
  if (int e = out.Close(); e && !err) err = e;
  if (way == wTemp && !err && !FCancelled) {
    std::string why;
    if (exists) err = ReplaceWith(temp, ADest);
    else if (!VtRenameNoReplace(temp, ADest, why)) err = errno;
  }
  if (!err && !FCancelled) {
    Written(ADest, &written);
    return true;
  }
  // What did not arrive is not counted as copied.
  FResult.Bytes -= copied;
  if (way == wTemp) unlink(temp.c_str());
  if (way == wDirect || named) unlink(ADest.c_str());
  return err ? Fail(ADest, err) : false;
}

// Copies the content from `in` to the new file `out` to the end of the
// source, also past the size it had at the start (a file still growing).
// Holes of a sparse source stay holes. Returns 0 or the errno of the failure;
// a cancel returns 0 with FCancelled set.
int TVtFileOps::CopyData(int in, int out, const struct stat& ASt, const std::string& AName, int64_t& ACopied) {
  if (ASt.st_size > off_t(kKernelChunk)) posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
  // Fewer blocks than the size needs: the file has holes, so only its data
  // extents are copied and the size set at the end.
  bool sparse = ASt.st_size > 0 && ASt.st_blocks * 512 < ASt.st_size;
  off_t pos = 0;
  for (;;) {
    off_t from = pos, to = -1;  // -1: up to the end of the file
    if (sparse) {
      from = lseek(in, pos, SEEK_DATA);
      if (from < 0 && errno == ENXIO) break;  // only a hole is left
      if (from >= 0) to = lseek(in, from, SEEK_HOLE);
      if (from < 0 || to < 0) {
        if (errno != EINVAL && errno != EOPNOTSUPP) return errno;
        sparse = false;  // the file system cannot tell; copy everything
        from = pos;
        to = -1;
      }
    }
    off_t end = from;
    if (int e = CopyRange(in, out, from, to, end, AName, ACopied)) return e;
    pos = end;
    if (FCancelled || !sparse || end < to) break;
  }
  if (sparse) {
    struct stat now;
    if (fstat(in, &now) != 0) return errno;
    if (ftruncate(out, std::max(pos, now.st_size)) != 0) return errno;
  }
  return 0;
}

// Copies the bytes [AFrom, ATo) of `in` (ATo -1: to the end) to the same
// offsets of `out`, in the kernel where the file systems allow it. AEnd is
// where the copy stopped.
int TVtFileOps::CopyRange(int in, int out, off_t AFrom, off_t ATo, off_t& AEnd, const std::string& AName,
                          int64_t& ACopied) {
  loff_t ip = AFrom, op = AFrom;
  bool kernel = true;
  std::vector<char> buf;
  while (ATo < 0 || ip < ATo) {
    size_t want = ATo < 0 ? kKernelChunk : size_t(std::min<off_t>(ATo - ip, kKernelChunk));
    ssize_t n = -1;
    if (kernel) {
      n = copy_file_range(in, &ip, out, &op, want, 0);
      if (n < 0) {
        int e = errno;
        if (e == EINTR) continue;
        // Not supported between these file systems: plain reads from here on.
        if (e != EXDEV && e != EINVAL && e != ENOSYS && e != EOPNOTSUPP && e != EBADF) return e;
        kernel = false;
        continue;
      }
    } else {
      if (buf.empty()) buf.resize(static_cast<size_t>(FBufferSize));
      n = pread(in, buf.data(), std::min(want, buf.size()), ip);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      for (ssize_t off = 0; off < n;) {
        ssize_t w = pwrite(out, buf.data() + off, size_t(n - off), op + off);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return w < 0 ? errno : EIO;
        off += w;
      }
      ip += n;
      op += n;
    }
    if (n == 0) break;
    FDone += n;
    FResult.Bytes += n;
    ACopied += n;
    DoProgress(AName);
    if (FCancelled) break;
  }
  AEnd = ip;
  return 0;
}

bool TVtFileOps::CopySymlinkEx(const std::string& ASource, const std::string& ADest) {
  char buf[4096];
  ssize_t n = readlink(ASource.c_str(), buf, sizeof buf - 1);
  if (n <= 0) return Fail(ASource, n < 0 ? errno : EINVAL);
  buf[n] = 0;
  if (symlink(buf, ADest.c_str()) != 0) return Fail(ADest, errno);
  Written(ADest);
  return true;
}

void TVtFileOps::ApplyTimes(const struct stat& ASt, const std::string& ADest) {
  if (!FPreserveTimes) return;
  struct timespec ts[2] = {ASt.st_atim, ASt.st_mtim};
  utimensat(AT_FDCWD, ADest.c_str(), ts, AT_SYMLINK_NOFOLLOW);
}

void TVtFileOps::PreserveTimes(const std::string& ASource, const std::string& ADest) {
  struct stat st;
  if (FPreserveTimes && stat(ASource.c_str(), &st) == 0) ApplyTimes(st, ADest);
}

bool TVtFileOps::DeleteEntry(const std::string& APath) {
  TVtFsKind kind = VtFsKindOf(APath);
  if (kind == fkMissing) return true;
  if (kind != fkDir) return unlink(APath.c_str()) == 0 || errno == ENOENT || Fail(APath, errno);
  if (!FRecurse && !VtDirIsEmpty(APath)) return Fail(APath, ENOTEMPTY);
  struct TEngineSink : TRemoveSink {
    TVtFileOps& Ops;
    explicit TEngineSink(TVtFileOps& o) : Ops(o) {}
    bool Stop() override { return Ops.FCancelled; }
    void Removed() override { ++Ops.FResult.Copied; }
    TVtErrorAnswer Failed(const std::string& path, const char* reason) override {
      Ops.FLastError = std::string(reason) + ": " + path;
      if (Ops.AskRetry(path, reason)) return eaRetry;
      ++Ops.FResult.Failed;
      return Ops.FCancelled ? eaCancel : eaSkip;
    }
  } sink(*this);
  std::string path = VtNormalizePath(APath);
  bool ended = false;
  TVtFd cwd(AT_FDCWD);  // the working directory: a negative number, never closed
  return RemoveTreeAt(cwd, path, DT_DIR, path, 0, sink, ended);
}

TVtFileOpsResult TVtFileOps::Finish() {
  FResult.Cancelled = FCancelled;
  // A cancelled run needs no total; a finished one reports the whole of it.
  if (FCancelled) FStopCount = true;
  EndCount();
  return FResult;
}

TVtFileOpsResult TVtFileOps::TransferItems(const std::vector<std::string>& ASources, const std::string& ADestDir,
                                           bool AMove) {
  // A move needs the byte total only when it has to copy; it is counted then.
  BeginRun(ASources, !AMove);
  for (const auto& src : ASources) {
    if (FCancelled) break;
    std::string dest, reason;
    if (!SourceDest(src, ADestDir, AMove, dest, reason)) {
      ++FResult.Failed;
      FLastError = reason + ": " + src;
      if (!ContinueAfterError(src, reason)) break;
      continue;
    }
    const bool replaced = OnItemDone && VtFsKindOf(dest) != fkMissing;
    TVtTopOutcome o = AMove ? MoveTop(src, dest) : CopyTop(src, dest);
    ++(o == toCopied ? FResult.Copied : o == toSkipped ? FResult.Skipped : FResult.Failed);
    if (o == toCopied && OnItemDone) OnItemDone(src, dest, replaced);
    if (FCancelled) break;
  }
  return Finish();
}

TVtFileOpsResult TVtFileOps::CopyItems(const std::vector<std::string>& ASources, const std::string& ADestDir) {
  return TransferItems(ASources, ADestDir, false);
}

TVtFileOpsResult TVtFileOps::MoveItems(const std::vector<std::string>& ASources, const std::string& ADestDir) {
  return TransferItems(ASources, ADestDir, true);
}

TVtFileOpsResult TVtFileOps::DeleteItems(const std::vector<std::string>& ASources) {
  // Deleting reports no progress, so no byte total is walked for it.
  BeginRun(ASources, false);
  for (const auto& src : ASources) {
    if (FCancelled) break;
    if (EndsInDot(src)) {
      ++FResult.Failed;
      FLastError = std::string(kBadSource) + ": " + src;
      if (!ContinueAfterError(src, kBadSource)) break;
      continue;
    }
    for (;;) {
      if (DeleteEntry(src)) {
        ++FResult.Copied;
        break;
      }
      if (FCancelled) break;
      if (FLastError.empty()) FLastError = std::string(kDeleteFailed) + ": " + src;
      if (AskRetry(src, kDeleteFailed)) continue;
      ++FResult.Failed;
      break;
    }
    if (FCancelled) break;
  }
  return Finish();
}

bool TVtFileOps::CopyOne(const std::string& ASource, const std::string& ADest) {
  return CopyTop(ASource, ADest) == toCopied;
}

bool TVtFileOps::MoveOne(const std::string& ASource, const std::string& ADest) {
  return MoveTop(ASource, ADest) == toCopied;
}

bool TVtFileOps::DeleteOne(const std::string& APath) {
  if (EndsInDot(APath)) {
    FLastError = std::string(kBadSource) + ": " + APath;
    return false;
  }
  return DeleteEntry(APath);
}
