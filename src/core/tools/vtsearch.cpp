#include "vtsearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "vtfilestream.h"
#include "vtlister.h"
#include "vtmask.h"
#include "vtpath.h"
#include "vtstrings.h"
#include "vthandles.h"

namespace {

// The walk, one directory at a time:
//   1. read the whole directory (name and type of every entry) and close it;
//   2. go through its entries in that order: hidden ones are dropped when
//      asked, a directory is a hit when directories count and its name
//      matches, and with recursion its own entries follow right after it;
//      anything else is a hit when its name matches and the content test
//      passes;
//   3. stop when the result list is full or the cancel check asks to.
// An explicit stack of read directories replaces recursion, so the depth of
// the tree never threatens the stack of the thread that runs the walk.
// Every folder and file is opened relative to its folder's descriptor, so a
// tree deeper than PATH_MAX is searched to the bottom; only the topmost
// levels keep their descriptor open, a deeper level finds its parent again
// through "..", and any depth needs a bounded number of descriptors.

struct TEntry {
  std::string Name;
  bool IsDir;
};

struct TFrame {
  std::string Dir;
  TVtFd Fd;       // empty while released (deep down) or unreadable
  dev_t Dev = 0;  // identity of the folder, to find it again
  ino_t Ino = 0;
  std::vector<TEntry> Entries;
  size_t Next = 0;
};

constexpr size_t kHeldLevels = 64;

// A symbolic link never counts as a directory; the type from the listing
// saves an lstat per entry on every common file system.
bool ReadDir(int AFd, bool ASkipHidden, std::vector<TEntry>& AOut) {
  TVtDirPtr d(fdopendir(dup(AFd)));
  if (!d) return false;
  while (dirent* e = readdir(d.get())) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    if (ASkipHidden && n[0] == '.') continue;
    bool isDir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN) {
      struct stat st;
      isDir = fstatat(AFd, n, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    }
    AOut.push_back({n, isDir});
  }
  return true;
}

// ASCII letters to lower case in place; written without a table so that the
// compiler turns it into vector code.
void FoldAscii(char* p, size_t n) {
  auto* u = reinterpret_cast<unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) u[i] = (unsigned char)(u[i] + ((unsigned char)(u[i] - 'A') < 26u ? 32 : 0));
}

// The content test with a buffer that lives across the files of one walk.
// ANeedle is already folded when the test ignores case.
bool ContentHit(int ADirFd, const std::string& AName, const std::string& AFileName, std::string_view ANeedle,
                bool ACaseSensitive, std::string& ABuf) {
  if (ANeedle.empty()) return true;
  TVtFileReader in;
  std::string err;
  if (!in.OpenAt(ADirFd, AName, AFileName, err) || in.Size() > ContentMaxBytes) return false;
  // Read to the end even when the file grew since its size was taken, but
  // never more than one byte past the limit.
  size_t len = 0;
  size_t want = size_t(in.Size()) + 1;
  for (;;) {
    if (ABuf.size() < len + want) ABuf.resize(len + want);
    int64_t got = in.Read(ABuf.data() + len, want);
    if (got < 0) return false;
    len += size_t(got);
    if (len > size_t(ContentMaxBytes)) return false;
    if (size_t(got) < want) break;  // Read fills the request unless the file ended
    want = std::min<size_t>(65536, size_t(ContentMaxBytes) + 1 - len);
  }
  char* p = ABuf.data();
  if (!ACaseSensitive) FoldAscii(p, len);
  if (!memmem(p, len, ANeedle.data(), ANeedle.size())) return false;
  // Case folding touches letters only, so the binary test sees the same
  // zero and control bytes as in the file.
  return !VtLooksBinary(std::string_view(p, len));
}

}  // namespace

TVtSearchOptions VtDefaultSearchOptions() { return {}; }

TVtSearchOptions VtSearchOptionsFrom(const std::string& AMask, const std::string& AContent, bool ARecurse,
                                     bool ASkipHidden, bool AShowDirs) {
  TVtSearchOptions o;
  std::vector<std::string> parts = VtSplit(AMask, ';');
  for (auto& p : parts) p = VtTrim(p);
  o.Mask = VtJoin(parts, ";");
  o.Content = VtTrim(AContent);
  o.Recurse = ARecurse;
  o.SkipHidden = ASkipHidden;
  o.IncludeDirs = AShowDirs;
  return o;
}

bool FileContains(const std::string& AFileName, std::string_view ANeedle, bool ACaseSensitive) {
  std::string buf;
  std::string needle = ACaseSensitive ? std::string(ANeedle) : VtLowerCase(ANeedle);
  return ContentHit(AT_FDCWD, AFileName, AFileName, needle, ACaseSensitive, buf);
}

int32_t VtSearchFiles(const std::string& ARoot, const TVtSearchOptions& AOptions, std::vector<std::string>* AResults,
                      int32_t AMaxResults, const TVtJobCancel& ACancel) {
  if (!AResults) return 0;
  const std::string root = VtNormalizePath(ARoot);
  if (!VtIsDir(root)) return 0;
  const size_t maxResults = size_t(AMaxResults < 1 ? 1 : AMaxResults);
  const size_t before = AResults->size();
  const size_t limit = before + maxResults;
  const TVtMaskList mask(AOptions.Mask);
  const std::string needle = AOptions.CaseSensitive ? AOptions.Content : VtLowerCase(AOptions.Content);
  std::string buf;

  std::vector<TFrame> stack;
  // An unreadable directory is skipped silently: its frame stays empty.
  auto enter = [&](int AParentFd, const std::string& AName, std::string APath) {
    TFrame f;
    f.Dir = std::move(APath);
    // The root may be reached through a link; below it no link is followed.
    const int follow = AParentFd == AT_FDCWD ? 0 : O_NOFOLLOW;
    f.Fd.Reset(openat(AParentFd, AName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | follow));
    struct stat st;
    if (f.Fd && fstat(f.Fd.Get(), &st) == 0) {
      f.Dev = st.st_dev;
      f.Ino = st.st_ino;
      ReadDir(f.Fd.Get(), AOptions.SkipHidden, f.Entries);
    }
    stack.push_back(std::move(f));
    if (stack.size() > kHeldLevels) stack[stack.size() - kHeldLevels - 1].Fd.Reset();
  };
  enter(AT_FDCWD, root, root);
  while (!stack.empty() && AResults->size() < limit) {
    if (stack.back().Next >= stack.back().Entries.size()) {
      // Back to the parent; one released deep down is opened again through
      // "..", and only when it is still the same folder.
      TFrame done = std::move(stack.back());
      stack.pop_back();
      if (!stack.empty() && !stack.back().Fd && done.Fd) {
        TFrame& parent = stack.back();
        parent.Fd.Reset(openat(done.Fd.Get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st;
        if (parent.Fd && (fstat(parent.Fd.Get(), &st) != 0 || st.st_dev != parent.Dev || st.st_ino != parent.Ino))
          parent.Fd.Reset();
        if (!parent.Fd) parent.Next = parent.Entries.size();  // moved away meanwhile: nothing more below it
      }
      continue;
    }
    if (VtJobCancelled(ACancel)) break;
    TFrame& f = stack.back();
    const TEntry& e = f.Entries[f.Next++];
    std::string path = VtJoinPath(f.Dir, e.Name);
    if (e.IsDir) {
      if (AOptions.IncludeDirs && mask.Matches(e.Name)) AResults->push_back(path);
      // `f` is not used after this point: entering may move the frames.
      if (AOptions.Recurse && AResults->size() < limit) enter(f.Fd.Get(), e.Name, std::move(path));
    } else if (mask.Matches(e.Name) && ContentHit(f.Fd.Get(), e.Name, path, needle, AOptions.CaseSensitive, buf)) {
      AResults->push_back(std::move(path));
    }
  }
  return int32_t(AResults->size() - before);
}
