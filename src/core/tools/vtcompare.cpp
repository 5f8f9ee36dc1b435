/*
 * Compares two directory trees, or single pairs of paths, and derives sync plans, reports and
 * panel marks from the result. VtCompareDirs opens and lists both roots, refuses nested ones and
 * hands the descriptors to a TWalker, which descends relative to open directories and appends
 * entries to one flat list. CompareStats judges pairs that exist on both sides and reads file
 * contents only when type and size already agree. The plan, report and mark functions work on the
 * finished list alone and do not touch the disk.
 */
#include "vtcompare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "vtfilestream.h"
#include "vthandles.h"
#include "vtpath.h"
#include "vtstrings.h"

using namespace vtcmp;

const char* VtDiffKindName(TVtDiffKind AKind) {
  switch (AKind) {
    case dkEqual: return "gleich";
    case dkOnlyLeft: return "nur links";
    case dkOnlyRight: return "nur rechts";
    case dkDifferent: return "verschieden";
  }
  return "";
}

int32_t TVtCompareList::CountOf(TVtDiffKind AKind) const {
  return int32_t(std::count_if(FItems.begin(), FItems.end(), [&](const auto& e) { return e.Kind == AKind; }));
}

namespace {

// Opens a regular file for reading; a FIFO or device is never waited for and
// anything but a regular file is refused. The descriptor, or -1 with the
// German text in AError.
TVtFd OpenRegular(const std::string& APath, bool AFollow, std::string* AError) {
  // O_NONBLOCK lets open return at once on a FIFO without a writer, so the type can be checked on
  // the descriptor itself. With AFollow off, a symbolic link already fails here.
  TVtFd fd(open(APath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (AFollow ? 0 : O_NOFOLLOW)));
  struct stat st;
  if (fd && fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode)) return fd;
  // After a failed open, errno still holds the reason; a descriptor that opened but is refused
  // needs one set by hand.
  if (fd) errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  if (AError) *AError = VtIoErrorText("Datei nicht lesbar", APath);
  return TVtFd();
}

// Up to n bytes, fewer only at the end; -1 on an error.
int64_t ReadFull(int AFd, char* ABuf, size_t n) {
  size_t got = 0;
  // read may deliver less than asked before the end of the file. The loop fills the buffer so that
  // blocks from both files cover the same offsets.
  while (got < n) {
    const ssize_t r = read(AFd, ABuf + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += size_t(r);
  }
  return int64_t(got);
}

// Two files of the same size, block by block.
bool ContentEqual(const std::string& ALeft, const std::string& ARight, int64_t ASize, bool AFollow, int64_t& AFirstDiff,
                  const TVtJobProgress& AProgress, const TVtJobCancel& ACancel, std::string* AError) {
  // Stays -1 on an open or read error and on a cancel, which tells these apart from a difference
  // that was found.
  AFirstDiff = -1;
  TVtFd l = OpenRegular(ALeft, AFollow, AError);
  if (!l) return false;
  TVtFd r = OpenRegular(ARight, AFollow, AError);
  if (!r) return false;
  if (ASize > (int64_t(1) << 20)) {
    posix_fadvise(l.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    posix_fadvise(r.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  // A block one byte larger than a small file reads it whole and sees its end in one call.
  const size_t block = size_t(std::min<int64_t>(ASize + 1, VtCompareBlock));
  std::unique_ptr<char[]> lb(new char[block]), rb(new char[block]);
  int64_t done = 0;
  for (;;) {
    const int64_t nl = ReadFull(l.Get(), lb.get(), block);
    const int64_t nr = ReadFull(r.Get(), rb.get(), block);
    if (nl < 0 || nr < 0) {
      if (AError) *AError = VtIoErrorText("Lesefehler", nl < 0 ? ALeft : ARight);
      return false;
    }
    const int64_t n = std::min(nl, nr);
    if (std::memcmp(lb.get(), rb.get(), size_t(n)) != 0) {
      int64_t i = 0;
      while (lb[i] == rb[i]) ++i;
      // done counts the bytes of earlier blocks: a mismatch at index 10 of the second block is
      // reported as 65536 + 10 = 65546.
      AFirstDiff = done + i;
      return false;
    }
    // The common part was equal, so the first difference is where the shorter file ends.
    if (nl != nr) {  // one file changed its length meanwhile
      AFirstDiff = done + n;
      return false;
    }
    done += n;
    if (AProgress) AProgress(ALeft, done, ASize);
    if (VtJobCancelled(ACancel)) return false;
    // Both counts are equal here, so a short block means both files ended. A 100-byte file uses a
    // 101-byte block and finishes in one round; a 65536-byte file fills its block and needs a
    // second, empty round.
    if (size_t(n) < block) return true;
  }
}

}  // namespace

bool VtFilesByteEqual(const std::string& ALeft, const std::string& ARight, int64_t& AFirstDiff,
                      const TVtJobProgress& AProgress, const TVtJobCancel& ACancel, std::string* AError) {
  AFirstDiff = -1;
  struct stat ls, rs;
  // stat follows links, matching the AFollow = true below. A path that cannot be stat'ed gives
  // false with -1 and no message.
  if (stat(ALeft.c_str(), &ls) != 0 || stat(ARight.c_str(), &rs) != 0) return false;
  if (ls.st_size != rs.st_size) {
    AFirstDiff = 0;
    return false;
  }
  return ContentEqual(ALeft, ARight, ls.st_size, true, AFirstDiff, AProgress, ACancel, AError);
}

namespace {

bool LinkTargetsEqual(const std::string& ALeft, const std::string& ARight) {
  auto target = [](const std::string& p) {
    std::string t(PATH_MAX, '\0');
    // readlink writes no terminating zero, so the length has to come from its return value.
    ssize_t n = readlink(p.c_str(), t.data(), t.size());
    t.resize(n > 0 ? size_t(n) : 0);
    return t;
  };
  return target(ALeft) == target(ARight);
}

// The kind of a pair of existing entries (already lstat'ed).
TVtDiffKind CompareStats(const std::string& ALeft, const std::string& ARight, const struct stat& ls,
                         const struct stat& rs, const TVtCompareOptions& AOpts, const TVtJobProgress& AProgress,
                         const TVtJobCancel& ACancel, std::string* AError) {
  // The cheap test comes first: a different type or size settles the pair without opening
  // anything.
  if ((ls.st_mode & S_IFMT) != (rs.st_mode & S_IFMT) || ls.st_size != rs.st_size) return dkDifferent;
  if (AOpts.ByContent) {
    if (S_ISREG(ls.st_mode)) {
      int64_t first;
      // ContentEqual also answers false after a read error or a cancel, so dkDifferent proves a
      // difference only if AError stayed empty and the job was not cancelled.
      return ContentEqual(ALeft, ARight, ls.st_size, false, first, AProgress, ACancel, AError) ? dkEqual : dkDifferent;
    }
    // Special files are never opened: kind and size are all there is.
    if (S_ISLNK(ls.st_mode)) return LinkTargetsEqual(ALeft, ARight) ? dkEqual : dkDifferent;
    return dkEqual;
  }
  // Reached only without ByContent, which takes precedence over UseTime. Times must match to the
  // second.
  if (AOpts.UseTime) return ls.st_mtime == rs.st_mtime ? dkEqual : dkDifferent;
  return dkEqual;
}

// The later modification time wins, then the larger size. Files that differ only in content get
// nsNone, and VtBuildSyncActions then copies neither way.
TVtNewerSide NewerOf(const TVtCompareEntry& e) {
  if (e.LeftTime != e.RightTime) return e.LeftTime > e.RightTime ? nsLeft : nsRight;
  if (e.LeftSize != e.RightSize) return e.LeftSize > e.RightSize ? nsLeft : nsRight;
  return nsNone;
}

// The names of an open directory (the program's temporary files left out), sorted byte-wise so that reports come out
// in a stable order; false when it cannot be read to the end.
bool ListNames(int ADirFd, std::vector<std::string>& ANames) {
  ANames.clear();
  // closedir closes the descriptor it was given, but callers still need ADirFd for fstatat and
  // openat, so a duplicate is read. Both share one read position, so a second listing through
  // ADirFd would not start at the beginning.
  int fd = dup(ADirFd);
  if (fd < 0) return false;
  std::unique_ptr<DIR, TVtDirClose> dir(fdopendir(fd));
  if (!dir) {
    // A failed fdopendir does not take over the descriptor.
    close(fd);
    return false;
  }
  for (;;) {
    // readdir returns null both at the end and on an error; only errno, cleared before each call,
    // tells them apart after the loop.
    errno = 0;
    dirent* d = readdir(dir.get());
    if (!d) break;
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    // A temporary file of a copy in progress (or of one that was killed) is
    // no version of anything: never a difference, never copied.
    if (VtIsTempName(d->d_name)) continue;
    ANames.emplace_back(d->d_name);
  }
  if (errno != 0) return false;
  std::sort(ANames.begin(), ANames.end());
  return true;
}

// Opening relative to the parent with O_NOFOLLOW means that a directory replaced by a link since
// its fstatat fails to open instead of leading the walk out of the tree.
TVtFd OpenSubDir(int AParent, const std::string& AName) {
  return TVtFd(openat(AParent, AName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Walks two trees in step and adds to a list owned by the caller. It keeps references to the
// options, callbacks and list, so all of them must outlive it.
class TWalker {
 public:
  TWalker(const TVtCompareOptions& AOpts, const TVtJobProgress& AProgress, const TVtJobCancel& ACancel,
          TVtCompareList& AList)
      : FOpts(AOpts), FProgress(AProgress), FCancel(ACancel), FList(AList) {}

  // Filled by a failed content comparison; Stop then ends the walk before the next entry.
  std::string Error;

  // Both sides are directories whose names are already listed.
  void Pair(const std::string& ARel, int ALeftFd, int ARightFd, const std::string& ALeftPath,
            const std::string& ARightPath, const std::vector<std::string>& ALeftNames,
            const std::vector<std::string>& ARightNames);

 private:
  const TVtCompareOptions& FOpts;
  const TVtJobProgress& FProgress;
  const TVtJobCancel& FCancel;
  TVtCompareList& FList;
  bool FStopped = false;

  // Latches: once true it stays true, so the recursion unwinds without asking the cancel callback
  // again.
  bool Stop() {
    if (!FStopped && (VtJobCancelled(FCancel) || !Error.empty())) FStopped = true;
    return FStopped;
  }
  void OneSided(const std::string& ARel, int AParentFd, const std::string& AName, const std::string& APath,
                const struct stat& ASt, TVtDiffKind AKind);
  static std::string Join(const std::string& ARel, const std::string& AName) {
    return ARel.empty() ? AName : ARel + "/" + AName;
  }
};

void SetSide(TVtCompareEntry& e, bool ALeft, const struct stat& st) {
  // The st_size of a directory depends on the file system and not on its contents, so it is
  // recorded as 0.
  const int64_t size = S_ISDIR(st.st_mode) ? 0 : int64_t(st.st_size);
  (ALeft ? e.LeftSize : e.RightSize) = size;
  (ALeft ? e.LeftTime : e.RightTime) = st.st_mtime;
  (ALeft ? e.LeftChange : e.RightChange) = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

// Lists an entry that one side lacks and, with Recurse, everything below it under the same kind. A
// directory is added before its children, so parents precede them in the list.
void TWalker::OneSided(const std::string& ARel, int AParentFd, const std::string& AName, const std::string& APath,
                       const struct stat& ASt, TVtDiffKind AKind) {
  const bool left = AKind == dkOnlyLeft;
  TVtCompareEntry e;
  e.RelPath = ARel;
  e.Kind = AKind;
  e.IsDir = S_ISDIR(ASt.st_mode);
  SetSide(e, left, ASt);
  if (!e.IsDir || !FOpts.Recurse) {
    FList.Add(std::move(e));
    return;
  }
  TVtFd fd = OpenSubDir(AParentFd, AName);
  std::vector<std::string> names;
  if (!fd || !ListNames(fd.Get(), names)) {
    e.Unreadable = true;
    FList.Add(std::move(e));
    return;
  }
  FList.Add(std::move(e));
  for (const auto& n : names) {
    if (Stop()) return;
    struct stat st;
    if (fstatat(fd.Get(), n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    OneSided(Join(ARel, n), fd.Get(), n, APath + "/" + n, st, AKind);
  }
}

void TWalker::Pair(const std::string& ARel, int ALeftFd, int ARightFd, const std::string& ALeftPath,
                   const std::string& ARightPath, const std::vector<std::string>& ALeftNames,
                   const std::vector<std::string>& ARightNames) {
  // Names pair byte-exactly. A left-only name finds a right-only one that
  // differs in case only when the right file system resolves the left
  // spelling to that very entry (a case-insensitive mount).
  std::unordered_set<std::string_view> leftSet(ALeftNames.begin(), ALeftNames.end());
  // The sets, maps and pointers below refer into the two name vectors, which must not change while
  // this call runs.
  std::unordered_set<std::string_view> rightSet(ARightNames.begin(), ARightNames.end());
  std::unordered_map<std::string, std::vector<const std::string*>> rightOnlyByFold;
  for (const auto& n : ARightNames)
    if (!leftSet.count(n)) rightOnlyByFold[VtLowerCase(n)].push_back(&n);
  std::unordered_map<std::string_view, const std::string*> partner;  // left name -> right spelling
  std::unordered_set<const std::string*> consumed;
  if (!rightOnlyByFold.empty()) {
    for (const auto& n : ALeftNames) {
      if (rightSet.count(n)) continue;
      auto it = rightOnlyByFold.find(VtLowerCase(n));
      struct stat as, cs;
      // Asks the right file system for the left spelling. On a case-sensitive mount README is not
      // found where only readme exists, so the two remain separate entries.
      if (it == rightOnlyByFold.end() || fstatat(ARightFd, n.c_str(), &as, AT_SYMLINK_NOFOLLOW) != 0) continue;
      for (const std::string* cand : it->second) {
        if (consumed.count(cand) || fstatat(ARightFd, cand->c_str(), &cs, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // The same device and inode show that both spellings reach one entry. Marking it consumed
        // keeps it from pairing twice and from being listed again as right-only.
        if (cs.st_dev == as.st_dev && cs.st_ino == as.st_ino) {
          partner[n] = cand;
          consumed.insert(cand);
          break;
        }
      }
    }
  }

  // Handles one name: an empty lname stands for right-only, a null rname for left-only. Each side
  // is looked up under its own spelling, while RelPath takes the left one when there is one.
  auto one = [&](const std::string& lname, const std::string* rname) {
    const std::string& name = rname && lname.empty() ? *rname : lname;
    const std::string rel = Join(ARel, name);
    struct stat ls, rs;
    // The names come from an earlier listing, so an entry may be gone by now; it then counts as
    // missing on that side.
    const bool hasL = !lname.empty() && fstatat(ALeftFd, lname.c_str(), &ls, AT_SYMLINK_NOFOLLOW) == 0;
    const bool hasR = rname && fstatat(ARightFd, rname->c_str(), &rs, AT_SYMLINK_NOFOLLOW) == 0;
    const std::string lpath = ALeftPath + "/" + lname, rpath = rname ? ARightPath + "/" + *rname : std::string();
    const bool ldir = hasL && S_ISDIR(ls.st_mode), rdir = hasR && S_ISDIR(rs.st_mode);
    if (ldir && rdir) {
      TVtCompareEntry e;
      e.RelPath = rel;
      e.IsDir = true;
      SetSide(e, true, ls);
      SetSide(e, false, rs);
      if (!FOpts.Recurse) {
        FList.Add(std::move(e));
        return;
      }
      TVtFd lfd = OpenSubDir(ALeftFd, lname), rfd = OpenSubDir(ARightFd, *rname);
      std::vector<std::string> ln, rn;
      const bool ok = lfd && rfd && ListNames(lfd.Get(), ln) && ListNames(rfd.Get(), rn);
      // The entry keeps the kind dkEqual even if files below differ, since those get entries of
      // their own. If either side cannot be listed, neither is descended into.
      e.Unreadable = !ok;
      FList.Add(std::move(e));
      if (ok) Pair(rel, lfd.Get(), rfd.Get(), lpath, rpath, ln, rn);
      return;
    }
    // A directory facing a non-directory of the same name is reported as one-sided; the other
    // entry gets no line of its own.
    if (ldir) return OneSided(rel, ALeftFd, lname, lpath, ls, dkOnlyLeft);
    if (rdir) return OneSided(rel, ARightFd, *rname, rpath, rs, dkOnlyRight);
    if (!hasL && !hasR) return;  // vanished meanwhile
    TVtCompareEntry e;
    e.RelPath = rel;
    if (hasL) SetSide(e, true, ls);
    if (hasR) SetSide(e, false, rs);
    if (!hasR) {
      e.Kind = dkOnlyLeft;
    } else if (!hasL) {
      e.Kind = dkOnlyRight;
    } else {
      // After a read error the entry is still added, and the message in Error stops the walk at
      // the next Stop.
      e.Kind = CompareStats(lpath, rpath, ls, rs, FOpts, FProgress, FCancel, &Error);
      if (e.Kind == dkDifferent) e.Newer = NewerOf(e);
    }
    FList.Add(std::move(e));
  };

  for (const auto& n : ALeftNames) {
    if (Stop()) return;
    auto p = partner.find(n);
    // Takes the case partner if one was found, else the identical right name, else null for
    // left-only.
    one(n, p != partner.end() ? p->second : rightSet.count(n) ? &n : nullptr);
  }
  static const std::string kNone;
  for (const auto& n : ARightNames) {
    // consumed holds addresses of elements of ARightNames, so &n finds exactly the names paired
    // above.
    if (leftSet.count(n) || consumed.count(&n)) continue;
    if (Stop()) return;
    one(kNone, &n);
  }
}

std::string TrimRoot(const std::string& ARoot) {
  std::string r = ARoot;
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  return r;
}

bool OpenRoot(const std::string& ARoot, TVtFd& AFd, std::vector<std::string>& ANames, std::string* AError) {
  // Without O_NOFOLLOW, a root may itself be a link to a directory, unlike the directories below
  // it.
  AFd.Reset(open(ARoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (AFd && ListNames(AFd.Get(), ANames)) return true;
  if (AError) *AError = VtFormat("Verzeichnis nicht lesbar: %s", ARoot.c_str());
  return false;
}

// The roots as the file system resolves them, for the nesting test.
std::string RealOf(const std::string& APath) {
  // realpath allocates the result with malloc, hence free as the deleter. If it fails, the path is
  // used as given.
  std::unique_ptr<char, decltype(&free)> r(realpath(APath.c_str(), nullptr), &free);
  return r ? std::string(r.get()) : APath;
}

}  // namespace

TVtDiffKind VtComparePair(const std::string& ALeft, const std::string& ARight, const TVtCompareOptions& AOpts,
                          const TVtJobProgress& AProgress, const TVtJobCancel& ACancel, std::string* AError) {
  struct stat ls, rs;
  const bool hasL = lstat(ALeft.c_str(), &ls) == 0, hasR = lstat(ARight.c_str(), &rs) == 0;
  // Two missing paths count as equal, as there is nothing to tell apart.
  if (!hasL && !hasR) return dkEqual;
  if (!hasR) return dkOnlyLeft;
  if (!hasL) return dkOnlyRight;
  return CompareStats(ALeft, ARight, ls, rs, AOpts, AProgress, ACancel, AError);
}

TVtCompareList VtCompareDirs(const std::string& ALeft, const std::string& ARight, const TVtCompareOptions& AOpts,
                             const TVtJobProgress& AProgress, const TVtJobCancel& ACancel, std::string* AError) {
  TVtCompareList list;
  const std::string left = TrimRoot(ALeft), right = TrimRoot(ARight);
  TVtFd lfd, rfd;
  std::vector<std::string> ln, rn;
  if (!OpenRoot(left, lfd, ln, AError) || !OpenRoot(right, rfd, rn, AError)) return list;
  const std::string lreal = RealOf(left), rreal = RealOf(right);
  // Tested on the resolved paths, since a link could hide that one root lies in the other.
  if (VtPathIsInside(lreal, rreal) || VtPathIsInside(rreal, lreal)) {
    if (AError) *AError = "Ein Verzeichnis liegt im anderen.";
    return list;
  }
  TWalker walker(AOpts, AProgress, ACancel, list);
  // The root "/" is passed as an empty string because paths are built as root + "/" + name, which
  // would otherwise begin with two slashes.
  walker.Pair("", lfd.Get(), rfd.Get(), left == "/" ? "" : left, right == "/" ? "" : right, ln, rn);
  if (AError && !walker.Error.empty()) *AError = walker.Error;
  return list;
}

TVtCompareList VtBuildSyncActions(const TVtCompareList& AList, TVtSyncMode AMode) {
  TVtCompareList plan;
  const bool toRight = AMode != syRightToLeft, toLeft = AMode != syLeftToRight;
  for (const auto& src : AList.Items()) {
    if (src.IsDir) continue;
    TVtCompareEntry e = src;
    e.Action = saNone;
    // A different pair with nsNone wins on neither side and keeps saNone. With syLeftToRight and a
    // newer right file, rightWins is true but toLeft is false, so nothing is copied.
    const bool leftWins = e.Kind == dkOnlyLeft || (e.Kind == dkDifferent && e.Newer == nsLeft);
    const bool rightWins = e.Kind == dkOnlyRight || (e.Kind == dkDifferent && e.Newer == nsRight);
    if (leftWins && toRight) e.Action = saCopyLeftToRight;
    if (rightWins && toLeft) e.Action = saCopyRightToLeft;
    plan.Add(std::move(e));
  }
  return plan;
}

void VtSyncReport(const TVtCompareList& AList, std::vector<std::string>& ALines) {
  ALines.clear();
  for (const auto& e : AList.Items()) {
    // Stays null for equal files and readable directories, which get no line. An action goes
    // before the kind, so a plan prints its copies, and the kind name only where a differing file
    // is left alone.
    const char* what = nullptr;
    if (e.IsDir) {
      if (e.Unreadable) what = "nicht lesbar";
    } else if (e.Action == saCopyLeftToRight) {
      what = "-> rechts kopieren";
    } else if (e.Action == saCopyRightToLeft) {
      what = "<- links kopieren";
    } else if (e.Kind != dkEqual) {
      what = VtDiffKindName(e.Kind);
    }
    if (what) ALines.push_back(VtFormat("%-44s %s", e.RelPath.c_str(), what));
  }
}

void VtDiffMarkNames(const TVtCompareList& AList, std::vector<std::string>& ALeft, std::vector<std::string>& ARight) {
  ALeft.clear();
  ARight.clear();
  std::unordered_set<std::string> seenLeft, seenRight;
  auto add = [](std::vector<std::string>& AOut, std::unordered_set<std::string>& ASeen, const std::string& AName) {
    if (ASeen.insert(AName).second) AOut.push_back(AName);
  };
  for (const auto& e : AList.Items()) {
    // A directory present on both sides is dkEqual and passes only when unreadable; differences
    // inside it are marked through their own entries.
    if (e.Kind == dkEqual && !e.Unreadable) continue;
    // Without a slash, find gives npos and substr returns the whole name. A differing
    // "sub/a/x.txt" marks "sub" and then the full path on both sides.
    const std::string top = e.RelPath.substr(0, e.RelPath.find('/'));
    for (const bool left : {true, false}) {
      if (e.Kind == (left ? dkOnlyRight : dkOnlyLeft)) continue;
      std::vector<std::string>& out = left ? ALeft : ARight;
      std::unordered_set<std::string>& seen = left ? seenLeft : seenRight;
      add(out, seen, top);
      if (!e.IsDir && top.size() != e.RelPath.size()) add(out, seen, e.RelPath);
    }
  }
}
