// A folder tree walked by a pool of threads, one per processor the process
// may run on (at most 16), for the walks whose work per entry is worth
// sharing out (the file search by name and by content).
//
// How the work is shared:
//   1. A folder is opened relative to its parent's descriptor (so trees
//      deeper than PATH_MAX are walked to the bottom) and read in one go with
//      getdents64; entries whose type the file system does not report cost
//      one lstat each. Symbolic links are never followed below the root, so
//      a link loop is just an entry.
//   2. Its entries are visited in chunks of `ChunkEntries`: the worker that
//      read the folder visits the first chunk itself, the other chunks wait
//      in the shared queue for any worker, so one huge folder still keeps
//      every worker busy.
//   3. After a chunk's visit, its sub-folders join the queue. The queue is a
//      stack, so the walk stays close to depth-first and holds few folders
//      open at a time.
//   4. Stop() (or a visit returning false) ends the walk soon: no further
//      folder is read and no further chunk visited; Run returns once every
//      worker is back.
// An unreadable folder is passed over silently. Visits run on several
// threads at once; AWorker (0 .. Workers()-1) lets a visitor keep state per
// worker without locking.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct TVtWalkEntry {
  const char* Name;  // NUL-terminated, valid during the visit
  uint32_t NameLen;
  unsigned char Type;  // DT_DIR, DT_REG, DT_LNK, ...; DT_UNKNOWN only when even an lstat failed
};

// The folder whose entries a visit sees: names open relative to Fd.
struct TVtWalkFolder {
  int Fd;
  const std::string& Path;
};

struct TVtTreeWalkOptions {
  int32_t Workers = 0;        // 0: one per processor this process may run on, at most 16
  bool Recurse = true;        // enter sub-folders
  bool SkipHidden = false;    // names starting with "." are neither visited nor entered
  size_t ChunkEntries = 256;  // entries per visit
};

// False ends the whole walk.
using TVtWalkVisit =
    std::function<bool(int32_t AWorker, const TVtWalkFolder& AFolder, const TVtWalkEntry* AEntries, size_t ACount)>;

class TVtTreeWalk {
 public:
  static constexpr int32_t kMaxWorkers = 16;

  explicit TVtTreeWalk(const TVtTreeWalkOptions& AOptions = {});
  int32_t Workers() const { return FWorkers; }
  // Walks the folder ARoot (reached through a link, if it is one). False,
  // without a visit, when ARoot cannot be opened as a folder.
  bool Run(const std::string& ARoot, const TVtWalkVisit& AVisit);
  // From any thread, also from inside a visit.
  void Stop() { FStop.store(true, std::memory_order_relaxed); }
  bool Stopped() const { return FStop.load(std::memory_order_relaxed); }

 private:
  TVtTreeWalkOptions FOptions;
  int32_t FWorkers;
  std::atomic<bool> FStop{false};
};

// The number of workers a walk asking for ARequested gets (0 = one per
// processor this process may run on); between 1 and 16.
int32_t VtWalkWorkers(int32_t ARequested);
