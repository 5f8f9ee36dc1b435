#include "vttreewalk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "vtdirread.h"
#include "vthandles.h"
#include "vtpath.h"

namespace {

// One folder that was read: its descriptor, its path and its entries. It
// lives as long as a chunk of it waits to be visited or a sub-folder of it
// waits to be opened.
struct TNode {
  TVtFd Fd;
  std::string Path;
  std::string Names;  // every name, NUL-terminated, back to back
  std::vector<TVtWalkEntry> Entries;
  // Whether sub-folders open relative to Fd. When too many folders are held
  // open, a folder's sub-folders open by path instead, and its descriptor
  // closes as soon as its own chunks are visited.
  bool ChildrenAt = false;
  std::atomic<size_t> ChunksLeft{0};
  std::atomic<int>* Held = nullptr;  // the count this folder's descriptor is part of

  ~TNode() {
    if (Held) Held->fetch_sub(1, std::memory_order_relaxed);
  }
};
using TNodePtr = std::shared_ptr<TNode>;

// Work waiting in the queue: a folder to open and read (the parent and the
// name in it), or a chunk of a read folder to visit (Name empty).
struct TItem {
  TNodePtr Node;
  const char* Name = nullptr;
  size_t Begin = 0, End = 0;
};

constexpr int kOpenDir = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;

class TWalkRun {
 public:
  TWalkRun(const TVtTreeWalkOptions& AOptions, std::atomic<bool>& AStop, const TVtWalkVisit& AVisit)
      : FOptions(AOptions), FStop(AStop), FVisit(AVisit) {
    struct rlimit rl;
    const rlim_t soft = getrlimit(RLIMIT_NOFILE, &rl) == 0 ? rl.rlim_cur : 1024;
    // A quarter of the descriptors at most: the rest is the program's.
    FHeldBudget = soft == RLIM_INFINITY ? 4096 : int(std::min<rlim_t>(soft / 4, 4096));
  }

  // Reads the open folder and queues all its chunks.
  void Start(TVtFd AFd, std::string APath) {
    TNodePtr node = Adopt(std::move(AFd), std::move(APath));
    const size_t n = node->Entries.size();
    for (size_t at = 0; at < n; at += Chunk(n)) Push({node, nullptr, at, std::min(n, at + Chunk(n))});
  }

  void Work(int32_t AWorker) {
    std::unique_lock<std::mutex> lk(FMutex);
    for (;;) {
      ++FWaiting;
      FWake.wait(lk, [&] { return !FQueue.empty() || FPending == 0 || Stopped(); });
      --FWaiting;
      if (FQueue.empty() || Stopped()) break;
      TItem item = std::move(FQueue.back());
      FQueue.pop_back();
      lk.unlock();
      if (item.Name) Read(AWorker, std::move(item));
      else Visit(AWorker, item.Node, item.Begin, item.End);
      item = TItem();  // lets go of the folder outside the lock
      lk.lock();
      if (--FPending == 0) break;
    }
    FWake.notify_all();
  }

 private:
  const TVtTreeWalkOptions& FOptions;
  std::atomic<bool>& FStop;
  const TVtWalkVisit& FVisit;
  std::mutex FMutex;
  std::condition_variable FWake;
  std::vector<TItem> FQueue;
  size_t FPending = 0;  // queued plus being worked on
  int FWaiting = 0;
  std::atomic<int> FHeld{0};  // descriptors of folders kept open for their sub-folders
  int FHeldBudget;

  bool Stopped() const { return FStop.load(std::memory_order_relaxed); }
  size_t Chunk(size_t AEntries) const {
    return FOptions.ChunkEntries ? FOptions.ChunkEntries : std::max<size_t>(1, AEntries);
  }

  void Push(TItem AItem) {
    std::lock_guard<std::mutex> g(FMutex);
    FQueue.push_back(std::move(AItem));
    ++FPending;
    if (FWaiting) FWake.notify_one();
  }

  TNodePtr Adopt(TVtFd AFd, std::string APath) {
    auto node = std::make_shared<TNode>();
    node->Fd = std::move(AFd);
    node->Path = std::move(APath);
    struct TAt {
      size_t Offset;
      uint32_t Len;
      unsigned char Type;
    };
    std::vector<TAt> at;
    bool subdirs = false;
    TVtDirReader dir(node->Fd.Get());
    TVtDirEntry e;
    while (dir.Next(e)) {
      if (FOptions.SkipHidden && e.Name[0] == '.') continue;
      const unsigned char type = e.Type == DT_UNKNOWN ? TVtDirReader::ResolveType(node->Fd.Get(), e.Name) : e.Type;
      subdirs |= type == DT_DIR;
      at.push_back({node->Names.size(), uint32_t(e.NameLen), type});
      node->Names.append(e.Name, e.NameLen + 1);
    }
    node->Entries.reserve(at.size());
    for (const TAt& a : at) node->Entries.push_back({node->Names.data() + a.Offset, a.Len, a.Type});
    const size_t n = node->Entries.size();
    node->ChunksLeft = (n + Chunk(n) - 1) / Chunk(n);
    if (subdirs && FOptions.Recurse && FHeld.fetch_add(1, std::memory_order_relaxed) < FHeldBudget) {
      node->ChildrenAt = true;
      node->Held = &FHeld;
    } else if (subdirs && FOptions.Recurse) {
      FHeld.fetch_sub(1, std::memory_order_relaxed);
    }
    if (n == 0) node->Fd.Reset();
    return node;
  }

  void Read(int32_t AWorker, TItem AItem) {
    if (Stopped()) return;
    const TNode& parent = *AItem.Node;
    std::string path = VtJoinPath(parent.Path, AItem.Name);
    TVtFd fd(parent.ChildrenAt ? openat(parent.Fd.Get(), AItem.Name, kOpenDir | O_NOFOLLOW)
                               : openat(AT_FDCWD, path.c_str(), kOpenDir | O_NOFOLLOW));
    AItem = TItem();  // the parent's descriptor may close now
    if (!fd) return;  // unreadable: passed over
    TNodePtr node = Adopt(std::move(fd), std::move(path));
    const size_t n = node->Entries.size();
    for (size_t at = Chunk(n); at < n; at += Chunk(n)) Push({node, nullptr, at, std::min(n, at + Chunk(n))});
    if (n) Visit(AWorker, node, 0, std::min(n, Chunk(n)));
  }

  void Visit(int32_t AWorker, const TNodePtr& ANode, size_t ABegin, size_t AEnd) {
    if (Stopped()) return;
    const TVtWalkFolder folder{ANode->Fd.Get(), ANode->Path};
    if (!FVisit(AWorker, folder, ANode->Entries.data() + ABegin, AEnd - ABegin)) Stop();
    if (FOptions.Recurse && !Stopped())
      for (size_t i = ABegin; i < AEnd; ++i)
        if (ANode->Entries[i].Type == DT_DIR) Push({ANode, ANode->Entries[i].Name, 0, 0});
    if (ANode->ChunksLeft.fetch_sub(1) == 1 && !ANode->ChildrenAt) ANode->Fd.Reset();
  }

  void Stop() {
    FStop.store(true, std::memory_order_relaxed);
    std::lock_guard<std::mutex> g(FMutex);
    FWake.notify_all();
  }
};

}  // namespace

int32_t VtWalkWorkers(int32_t ARequested) {
  int32_t n = ARequested;
  if (n <= 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    n = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : int32_t(std::thread::hardware_concurrency());
  }
  return std::max<int32_t>(1, std::min<int32_t>(n, TVtTreeWalk::kMaxWorkers));
}

TVtTreeWalk::TVtTreeWalk(const TVtTreeWalkOptions& AOptions)
    : FOptions(AOptions), FWorkers(VtWalkWorkers(AOptions.Workers)) {}

bool TVtTreeWalk::Run(const std::string& ARoot, const TVtWalkVisit& AVisit) {
  FStop.store(false);
  // The root may be reached through a link; below it no link is followed.
  std::string root = VtNormalizePath(ARoot);
  TVtFd fd(openat(AT_FDCWD, root.c_str(), kOpenDir));
  if (!fd) return false;
  TWalkRun run(FOptions, FStop, AVisit);
  run.Start(std::move(fd), std::move(root));
  std::vector<std::thread> helpers;
  for (int32_t w = 1; w < FWorkers; ++w) {
    try {
      helpers.emplace_back([&run, w] { run.Work(w); });
    } catch (const std::system_error&) {
      break;  // fewer threads than asked for: the walk still ends
    }
  }
  run.Work(0);
  for (auto& t : helpers) t.join();
  return true;
}
