#include "vttempextract.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <csignal>
#include <mutex>
#include <string_view>
#include <utility>

#include "vtarchive.h"
#include "vtarchivefs.h"
#include "vtfsutil.h"
#include "vthandles.h"
#include "vtpath.h"
#include "vtstrings.h"

namespace {

constexpr const char* kPrefix = "veltrane-open-";

// The one private folder of the process and who still uses it.
struct TArea {
  std::mutex Lock;
  std::string Folder;
  pid_t Owner = 0;  // the process that made Folder
  int Uses = 0;

  // Called with Lock held.
  void Remove() {
    // A forked child that exits normally must not take its parent's folder.
    if (!Folder.empty() && Owner == getpid()) VtArchRemoveTree(Folder);
    Folder.clear();
  }
  ~TArea() { Remove(); }
};

TArea& Area() {
  static TArea area;
  return area;
}

// Reads the digits at `p` up to a "-"; false when there are none or no "-".
bool ReadNumber(const char*& p, unsigned long& value) {
  value = 0;
  const char* start = p;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (value > UINT32_MAX) return false;  // no uid or pid is that large
    value = value * 10 + unsigned(*p - '0');
  }
  return p != start && *p++ == '-';
}

// "veltrane-open-<uid>-<pid>-<random>"
bool ParseFolderName(const char* name, unsigned long& uid, unsigned long& pid) {
  const std::string_view prefix(kPrefix);
  if (std::string_view(name).substr(0, prefix.size()) != prefix) return false;
  const char* p = name + prefix.size();
  return ReadNumber(p, uid) && ReadNumber(p, pid);
}

}  // namespace

// ---- TVtTempExtract ----

TVtTempExtract::TVtTempExtract(TVtTempExtract&& other) noexcept
    : FPath(std::exchange(other.FPath, {})),
      FFolder(std::exchange(other.FFolder, {})),
      FOrigin(std::exchange(other.FOrigin, {})) {}

TVtTempExtract& TVtTempExtract::operator=(TVtTempExtract&& other) noexcept {
  if (this != &other) {
    Reset();
    FPath = std::exchange(other.FPath, {});
    FFolder = std::exchange(other.FFolder, {});
    FOrigin = std::exchange(other.FOrigin, {});
  }
  return *this;
}

void TVtTempExtract::Reset() {
  if (!FFolder.empty()) VtArchRemoveTree(FFolder);
  FFolder.clear();
  FPath.clear();
  FOrigin.clear();
}

std::string TVtTempExtract::Release() {
  FFolder.clear();
  return std::exchange(FPath, {});
}

// ---- the private folder ----

std::string VtArchiveTempFolder() {
  TArea& a = Area();
  std::lock_guard<std::mutex> hold(a.Lock);
  if (a.Folder.empty() || !VtIsDir(a.Folder)) {
    a.Folder = VtArchMakeTempDir("", VtFormat("%s%u-%d-", kPrefix, unsigned(getuid()), int(getpid())));
    a.Owner = getpid();
  }
  return a.Folder;
}

TVtTempFolderUse::TVtTempFolderUse() {
  TArea& a = Area();
  std::lock_guard<std::mutex> hold(a.Lock);
  ++a.Uses;
}

TVtTempFolderUse::~TVtTempFolderUse() {
  TArea& a = Area();
  std::lock_guard<std::mutex> hold(a.Lock);
  if (--a.Uses == 0) a.Remove();
}

int VtSweepStaleTempFolders(const std::string& dir) {
  const std::string base = dir.empty() ? VtArchTempDir() : dir;
  TVtDirPtr d(opendir(base.c_str()));
  if (!d) return 0;
  const uid_t me = getuid();
  int removed = 0;
  while (dirent* de = readdir(d.get())) {
    unsigned long uid = 0, pid = 0;
    if (!ParseFolderName(de->d_name, uid, pid)) continue;
    if (uid != me || pid == 0 || pid > INT32_MAX || pid_t(pid) == getpid()) continue;
    const std::string path = VtJoinPath(base, de->d_name);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != me) continue;
    // EPERM: the process runs, under another user.
    if (kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
    VtArchRemoveTree(path);
    ++removed;
  }
  return removed;
}

// ---- extracting ----

bool VtExtractInnerToTemp(const std::string& pseudoPath, TVtTempExtract& extract, std::string* error) {
  extract.Reset();
  TVtArchiveLocation loc;
  if (!VtArchiveLocationOf(pseudoPath, loc)) return false;
  std::string inner = VtArchName(loc.Inner);
  while (!inner.empty() && inner.back() == '/') inner.pop_back();
  if (inner.empty()) return false;
  const std::string base = VtArchiveTempFolder();
  if (base.empty()) return false;
  TVtArchive a;
  if (!a.Open(loc.Archive)) {
    if (error) *error = a.LastError();
    return false;
  }
  // A fresh folder for every extraction: two folders "docs" of two archives
  // (or of one archive at two times) never mix.
  TVtTempExtract made;
  made.FFolder = VtArchMakeTempDir(base, "x-");
  if (made.FFolder.empty()) {
    if (error) *error = "Temporaerer Ordner nicht anlegbar in " + base;
    return false;
  }
  const int n = a.ExtractInner(inner, made.FFolder);
  if (error) *error = a.LastError();
  a.Close();
  made.FPath = VtJoinPath(made.FFolder, inner);
  made.FOrigin = pseudoPath;
  if (n < 0 || !VtExists(made.FPath)) return false;  // `made` takes its folder along
  extract = std::move(made);
  return true;
}
