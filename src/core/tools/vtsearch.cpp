#include "vtsearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

#include "vthandles.h"
#include "vtlister.h"
#include "vtmask.h"
#include "vtpath.h"
#include "vtregex.h"
#include "vtstrings.h"
#include "vtsubstring.h"
#include "vttreewalk.h"

namespace {

// A worker's read buffer, kept across the files of one walk; allocated
// without zero-filling, since every byte used was read first.
struct TBuffer {
  std::unique_ptr<char[]> Data;
  size_t Cap = 0;
  void Reserve(size_t ANeed) {
    if (ANeed <= Cap) return;
    Cap = std::max(ANeed, Cap * 2);
    Data.reset(new char[Cap]);
  }
  // A buffer grown for one large file is given back afterwards.
  void Trim() {
    if (Cap > (size_t(1) << 20)) {
      Data.reset();
      Cap = 0;
    }
  }
};

// The content test: a substring (ASCII letters folded unless case counts) or
// a regular expression, against the whole of every regular file up to
// ContentMaxBytes; a file that looks binary is no hit.
class TContentTest {
 public:
  explicit TContentTest(const TVtSearchOptions& AOptions) {
    if (AOptions.Content.empty()) return;
    if (AOptions.Regex) FRegex = std::make_unique<TVtRegexSearcher>(AOptions.Content, AOptions.CaseSensitive);
    else FLiteral.emplace(AOptions.Content, !AOptions.CaseSensitive);
  }
  bool Empty() const { return !FRegex && !FLiteral; }
  bool Valid() const { return !FRegex || FRegex->Valid(); }

  // ADirFd and AName name the entry, AType is its type in the folder
  // (DT_UNKNOWN: look it up).
  bool Hit(int ADirFd, const char* AName, unsigned char AType, TBuffer& ABuf) const {
    if (Empty()) return true;
    int fd = -1;
    if (AType == DT_REG) {
      // O_NOFOLLOW and O_NONBLOCK: an entry replaced by a link or a FIFO
      // since the folder was read neither leads elsewhere nor blocks.
      fd = openat(ADirFd, AName, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    } else if (AType == DT_LNK || AType == DT_UNKNOWN) {
      // What a link points to counts, but only a regular file is opened at
      // all (opening a device can have effects of its own).
      struct stat st;
      if (fstatat(ADirFd, AName, &st, 0) != 0 || !S_ISREG(st.st_mode)) return false;
      fd = openat(ADirFd, AName, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    }
    if (fd < 0) return false;
    const TVtFd f(fd);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > ContentMaxBytes) return false;
    const bool hit = Test(fd, size_t(st.st_size), ABuf);
    ABuf.Trim();
    return hit;
  }

 private:
  std::optional<TVtSubstringFinder> FLiteral;
  std::unique_ptr<TVtRegexSearcher> FRegex;

  bool Test(int AFd, size_t ASize, TBuffer& ABuf) const {
    // One read takes a file that kept its size; one that grew since is read
    // on to its end, but never more than one byte past the limit.
    size_t len = 0;
    size_t want = ASize + 1;
    for (;;) {
      ABuf.Reserve(len + want);
      const ssize_t got = read(AFd, ABuf.Data.get() + len, want);
      if (got < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      len += size_t(got);
      if (len > size_t(ContentMaxBytes)) return false;
      if (got == 0 || (size_t(got) < want && len >= ASize)) break;
      want = std::min<size_t>(size_t(1) << 20, size_t(ContentMaxBytes) + 1 - len);
    }
    const std::string_view text(ABuf.Data.get(), len);
    if (FRegex ? !FRegex->Matches(text) : !FLiteral->Occurs(text)) return false;
    return !VtLooksBinary(text);
  }
};

// The state of one search shared by the walk's workers.
class TSearchRun {
 public:
  TSearchRun(const TVtSearchOptions& AOptions, const TVtSearchBatch& AOnBatch, int32_t AMaxResults,
             const TVtJobCancel& ACancel, int32_t AWorkers)
      : FOptions(AOptions),
        FMask(AOptions.Mask),
        FContent(AOptions),
        FOnBatch(AOnBatch),
        FMax(size_t(AMaxResults < 1 ? 1 : AMaxResults)),
        FCancel(ACancel),
        FWorkers(size_t(AWorkers)) {}

  bool Valid() const { return FContent.Valid(); }
  size_t Count() const { return std::min(FCount.load(), FMax); }

  // Hits go to the receiver at the end of every visit; during a visit of
  // files whose contents are read (any of which may take long, or hang on a
  // share that stopped answering) also before the next read once they have
  // waited kHeldAtMost.
  bool Visit(int32_t AWorker, const TVtWalkFolder& AFolder, const TVtWalkEntry* AEntries, size_t ACount) {
    TWorker& w = FWorkers[size_t(AWorker)];
    bool more = true;
    for (size_t i = 0; i < ACount && more; ++i) {
      if (FStop.load(std::memory_order_relaxed) || Cancelled()) {
        more = false;
        break;
      }
      const TVtWalkEntry& e = AEntries[i];
      const std::string_view name(e.Name, e.NameLen);
      bool hit;
      if (e.Type == DT_DIR) {
        // A folder holds no text of its own: with a content test it is never a hit.
        hit = FOptions.IncludeDirs && FContent.Empty() && FMask.Matches(name);
      } else if (!FMask.Matches(name)) {
        hit = false;
      } else {
        if (!FContent.Empty() && !w.Hits.empty() && std::chrono::steady_clock::now() - w.Since >= kHeldAtMost) Flush(w);
        hit = FContent.Hit(AFolder.Fd, e.Name, e.Type, w.Buf);
      }
      if (hit) more = Add(w, VtJoinPath(AFolder.Path, name));
    }
    if (!w.Hits.empty()) Flush(w);
    return more && !FStop.load(std::memory_order_relaxed);
  }

 private:
  static constexpr std::chrono::milliseconds kHeldAtMost{30};

  struct TWorker {
    std::vector<std::string> Hits;
    std::chrono::steady_clock::time_point Since;  // when the oldest of Hits was found
    TBuffer Buf;
  };

  const TVtSearchOptions& FOptions;
  const TVtMaskList FMask;
  const TContentTest FContent;
  const TVtSearchBatch& FOnBatch;
  const size_t FMax;
  const TVtJobCancel& FCancel;
  std::vector<TWorker> FWorkers;
  std::atomic<size_t> FCount{0};
  std::atomic<bool> FStop{false};
  std::mutex FCancelMutex;  // the cancel check is polled by one thread at a time
  std::mutex FBatchMutex;

  bool Cancelled() {
    if (!FCancel) return false;
    std::lock_guard<std::mutex> g(FCancelMutex);
    if (!FStop.load(std::memory_order_relaxed) && FCancel()) FStop.store(true);
    return FStop.load(std::memory_order_relaxed);
  }

  // Takes the hit while there is room; false once the list is full.
  bool Add(TWorker& AWorker, std::string APath) {
    const size_t slot = FCount.fetch_add(1);
    if (slot < FMax) {
      if (AWorker.Hits.empty() && !FContent.Empty()) AWorker.Since = std::chrono::steady_clock::now();
      AWorker.Hits.push_back(std::move(APath));
    }
    if (slot + 1 >= FMax) FStop.store(true);
    return slot + 1 < FMax;
  }

  void Flush(TWorker& AWorker) {
    std::vector<std::string> batch;
    batch.swap(AWorker.Hits);
    std::lock_guard<std::mutex> g(FBatchMutex);
    if (FOnBatch) FOnBatch(std::move(batch));
  }
};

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
  TVtSearchOptions o;
  o.Content = ANeedle;
  o.CaseSensitive = ACaseSensitive;
  TBuffer buf;
  return TContentTest(o).Hit(AT_FDCWD, AFileName.c_str(), DT_UNKNOWN, buf);
}

int32_t VtSearchFilesInBatches(const std::string& ARoot, const TVtSearchOptions& AOptions,
                               const TVtSearchBatch& AOnBatch, int32_t AMaxResults, const TVtJobCancel& ACancel) {
  TVtTreeWalkOptions w;
  w.Workers = AOptions.Workers;
  w.Recurse = AOptions.Recurse;
  w.SkipHidden = AOptions.SkipHidden;
  // Testing contents costs a file read per entry, so a folder is shared
  // out in small chunks; names alone are cheap to test.
  w.ChunkEntries = AOptions.Content.empty() ? 1024 : 32;
  TVtTreeWalk walk(w);
  TSearchRun run(AOptions, AOnBatch, AMaxResults, ACancel, walk.Workers());
  if (!run.Valid()) return 0;
  walk.Run(ARoot, [&run](int32_t AWorker, const TVtWalkFolder& AFolder, const TVtWalkEntry* AEntries, size_t ACount) {
    return run.Visit(AWorker, AFolder, AEntries, ACount);
  });
  return int32_t(run.Count());
}

int32_t VtSearchFiles(const std::string& ARoot, const TVtSearchOptions& AOptions, std::vector<std::string>* AResults,
                      int32_t AMaxResults, const TVtJobCancel& ACancel) {
  if (!AResults) return 0;
  return VtSearchFilesInBatches(
      ARoot, AOptions,
      [AResults](std::vector<std::string>&& AHits) {
        for (std::string& h : AHits) AResults->push_back(std::move(h));
      },
      AMaxResults, ACancel);
}
