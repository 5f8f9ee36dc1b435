#include "vtsplit.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "vtfilestream.h"
#include "vtpath.h"
#include "vtstrings.h"
#include "vthandles.h"

namespace {
constexpr size_t BUFSIZE = 65536;
// Copies run in blocks of this many buffers between cancel checks and
// progress calls, inside the kernel where possible, to keep up with split/cat.
constexpr size_t kCopyBlock = 128 * BUFSIZE;
constexpr int32_t kMaxCollected = 999;

// The number behind the last "." of `name` when `name` is `prefix` + digits.
int64_t PartNumber(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() + 2 || name.compare(0, prefix.size(), prefix) != 0) return -1;
  int64_t v = 0;
  if (!VtTryStrToInt64(std::string_view(name).substr(prefix.size()), v)) return -1;
  return name[prefix.size()] >= '0' ? v : -1;
}
}  // namespace

bool VtParseChunkSize(const std::string& AText, int64_t& ABytes) {
  ABytes = 0;
  std::string t = VtUpperCase(VtTrim(AText));
  if (t.empty()) return false;
  int64_t mult = 1;
  switch (t.back()) {
    case 'K': mult = 1024; break;
    case 'M': mult = 1048576; break;
    case 'G': mult = 1073741824; break;
    case 'B': mult = 1; break;
    default: mult = 0;
  }
  if (mult) t = VtTrim(t.substr(0, t.size() - 1));
  else mult = 1;
  int64_t n = 0;
  if (!VtTryStrToInt64(t, n) || n <= 0) return false;
  if (n > INT64_MAX / mult) return false;
  ABytes = n * mult;
  return true;
}

std::string VtSplitPartName(const std::string& ABase, int32_t AIndex) { return ABase + VtFormat(".%.3d", AIndex); }

bool VtSplitFile(const std::string& ASource, const std::string& ADestDir, int64_t AChunkBytes,
                 std::vector<std::string>* AOutParts, std::string& AErr, const TVtSplitProgress& AProgress,
                 const TVtSplitCancel& ACancel) {
  AErr.clear();
  if (!VtIsFile(ASource)) {
    AErr = "Quelle nicht gefunden: " + ASource;
    return false;
  }
  if (AChunkBytes <= 0) {
    AErr = "Teilgroesse muss > 0 sein.";
    return false;
  }
  std::string dir = ADestDir;
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (!dir.empty() && !VtMakeDirs(dir)) {
    AErr = "Zielverzeichnis nicht anlegbar: " + dir;
    return false;
  }
  if (dir.empty()) dir = ".";
  if (AOutParts) AOutParts->clear();
  TVtFileReader in;
  if (!in.Open(ASource, AErr)) return false;
  std::string base = (dir == "/" ? "" : dir) + "/" + VtLastPathPart(ASource);
  std::vector<char> buf;
  const int64_t size = in.Size();
  int64_t total = 0;
  // A split that stops half-way (cancel, full disk) takes back the parts it
  // wrote: a short set would join into a cut file without a word.
  std::vector<std::string> written;
  auto giveUp = [&](std::string AWhy) {
    for (const std::string& p : written) unlink(p.c_str());
    if (AOutParts) AOutParts->clear();
    AErr = std::move(AWhy);
    return false;
  };
  for (int32_t part = 1;; ++part) {
    std::string name = VtSplitPartName(base, part);
    // Each part is written under a fresh name and renamed over its own name
    // only when complete: a link planted at a part name is replaced, never
    // written through.
    TVtOutputFile out;
    if (!out.Create(name, AErr, {ASource})) return giveUp(AErr);
    int64_t got = 0;
    bool atEnd = false;
    while (got < AChunkBytes) {
      if (VtJobCancelled(ACancel)) return giveUp("Abgebrochen.");
      int64_t n =
          VtCopyBytes(in.Fd(), out.Fd(), size_t(std::min<int64_t>(int64_t(kCopyBlock), AChunkBytes - got)), buf);
      if (n < 0) return giveUp(VtIoErrorText("Kopierfehler", ASource + " -> " + name));
      if (n == 0) {
        atEnd = true;
        break;
      }
      got += n;
      total += n;
      if (AProgress) AProgress(name, total, size);
    }
    // A source that shrank meanwhile can leave a last part without data.
    if (got == 0 && part > 1) return true;
    if (!out.Commit(AErr)) return giveUp(AErr);
    written.push_back(name);
    if (AOutParts) AOutParts->push_back(name);
    // The part that took the last byte (of the size seen at the start) is the last one.
    if (atEnd || total >= size) return true;
  }
}

bool VtCollectSplitParts(const std::string& AFirstPart, std::vector<std::string>& AOutParts, std::string* AErr) {
  AOutParts.clear();
  if (AErr) AErr->clear();
  std::string base = AFirstPart;
  if (base.size() > 3 && base[base.size() - 4] == '.') base.resize(base.size() - 4);
  for (int32_t n = 1; n <= kMaxCollected; ++n) {
    std::string p = VtSplitPartName(base, n);
    struct stat st;
    if (stat(p.c_str(), &st) != 0) break;
    AOutParts.push_back(p);
  }
  // A later part behind the stop means the set has a hole (or more than 999
  // parts): joining what was found would give a silently truncated file.
  int32_t found = int32_t(AOutParts.size());
  std::string dir = VtParentDir(base), prefix = VtLastPathPart(base) + ".";
  TVtDirPtr d(opendir(dir.c_str()));
  if (!d) return true;
  int64_t beyond = -1;
  while (dirent* e = readdir(d.get())) {
    int64_t n = PartNumber(e->d_name, prefix);
    if (n > found && (beyond < 0 || n < beyond)) beyond = n;
  }
  if (beyond < 0) return true;
  if (AErr) {
    if (found >= kMaxCollected)
      *AErr = "Mehr als 999 Teildateien: " + VtSplitPartName(base, kMaxCollected + 1) +
              " und folgende werden nicht erfasst.";
    else
      *AErr = "Teildatei fehlt: " + VtSplitPartName(base, found + 1) + " (vorhanden ist noch " +
              VtSplitPartName(base, int32_t(beyond)) + ")";
  }
  return false;
}

bool VtJoinFiles(const std::vector<std::string>& AParts, const std::string& ADest, std::string& AErr,
                 const TVtSplitProgress& AProgress, const TVtSplitCancel& ACancel) {
  AErr.clear();
  if (AParts.empty()) {
    AErr = "Keine Teildateien angegeben.";
    return false;
  }
  // The joined file is built under a temporary name and renamed at the end,
  // so the destination may even be one of the parts without losing data.
  TVtOutputFile out;
  if (!out.Create(ADest, AErr)) return false;
  std::vector<char> buf;
  int64_t total = 0, expected = 0;
  for (const std::string& p : AParts) {
    struct stat st;
    if (stat(p.c_str(), &st) == 0) expected += st.st_size;
  }
  for (size_t i = 0; i < AParts.size(); ++i) {
    TVtFileReader in;
    if (!in.Open(AParts[i], AErr)) return false;
    for (;;) {
      // Parts can be large: a cancel is also heard inside one.
      if (VtJobCancelled(ACancel)) {
        AErr = "Abgebrochen.";
        return false;
      }
      int64_t n = VtCopyBytes(in.Fd(), out.Fd(), kCopyBlock, buf);
      if (n < 0) {
        AErr = VtIoErrorText("Kopierfehler", AParts[i] + " -> " + ADest);
        return false;
      }
      if (n == 0) break;
      total += n;
      if (AProgress) AProgress(AParts[i], total, expected);
    }
  }
  return out.Commit(AErr);
}
