#include "vtsearch.h"

#include <dirent.h>
#include <sys/stat.h>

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

struct TEntry {
  std::string Name;
  bool IsDir;
};

struct TFrame {
  std::string Dir;
  std::vector<TEntry> Entries;
  size_t Next = 0;
};

// A symbolic link never counts as a directory; the type from the listing
// saves an lstat per entry on every common file system.
bool ReadDir(const std::string& ADir, bool ASkipHidden, std::vector<TEntry>& AOut) {
  TVtDirPtr d(opendir(ADir.c_str()));
  if (!d) return false;
  while (dirent* e = readdir(d.get())) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    if (ASkipHidden && n[0] == '.') continue;
    bool isDir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN) {
      struct stat st;
      std::string p = VtJoinPath(ADir, n);
      isDir = lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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
bool ContentHit(const std::string& AFileName, std::string_view ANeedle, bool ACaseSensitive, std::string& ABuf) {
  if (ANeedle.empty()) return true;
  TVtFileReader in;
  std::string err;
  if (!in.Open(AFileName, err) || in.Size() > ContentMaxBytes) return false;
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
  return ContentHit(AFileName, needle, ACaseSensitive, buf);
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
  auto enter = [&](std::string ADir) {
    TFrame f;
    f.Dir = std::move(ADir);
    // An unreadable directory is skipped silently: its frame stays empty.
    ReadDir(f.Dir, AOptions.SkipHidden, f.Entries);
    stack.push_back(std::move(f));
  };
  enter(root);
  while (!stack.empty() && AResults->size() < limit) {
    TFrame& f = stack.back();
    if (f.Next >= f.Entries.size()) {
      stack.pop_back();
      continue;
    }
    if (VtJobCancelled(ACancel)) break;
    const TEntry& e = f.Entries[f.Next++];
    std::string path = VtJoinPath(f.Dir, e.Name);
    if (e.IsDir) {
      if (AOptions.IncludeDirs && mask.Matches(e.Name)) AResults->push_back(path);
      // `f` is not used after this point: entering may move the frames.
      if (AOptions.Recurse && AResults->size() < limit) enter(std::move(path));
    } else if (mask.Matches(e.Name) && ContentHit(path, needle, AOptions.CaseSensitive, buf)) {
      AResults->push_back(std::move(path));
    }
  }
  return int32_t(AResults->size() - before);
}
