#include "vtbranch.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "vtdirread.h"
#include "vtfsutil.h"
#include "vthandles.h"
#include "vtparallel.h"

namespace {

// One folder of the branch: read by whichever thread takes it; its files and
// its subfolders stay with it, so the merge afterwards is in a fixed order.
struct TDirJob {
  std::string Rel;  // relative to the root, "" for the root itself
  TVtEntryList Files;
  std::vector<std::unique_ptr<TDirJob>> Subs;
  std::string Error;
};

class TBranchWalk {
 public:
  TBranchWalk(int ARootFd, const TVtBranchOptions& AOptions) : FRootFd(ARootFd), FOptions(AOptions) {}

  void Run(TDirJob& ARoot) {
    FPending.push_back(&ARoot);
    const int extra = std::max(0, std::min(FOptions.Threads, VtUsableCpus()) - 1);
    std::vector<std::thread> helpers;
    helpers.reserve(size_t(extra));
    for (int i = 0; i < extra; ++i) helpers.emplace_back([this] { Work(false); });
    Work(true);
    for (auto& t : helpers) t.join();
  }

 private:
  void Work(bool ACaller) {
    for (;;) {
      TDirJob* job = nullptr;
      {
        std::unique_lock lock(FMutex);
        FWake.wait(lock, [this] { return !FPending.empty() || FActive == 0 || FStopped; });
        if (FPending.empty() || FStopped) return;  // nothing queued and nobody reading: done
        job = FPending.front();
        FPending.pop_front();
        ++FActive;
      }
      Read(*job);
      {
        std::lock_guard lock(FMutex);
        for (auto& sub : job->Subs) FPending.push_back(sub.get());
        --FActive;
      }
      FWake.notify_all();
      if (ACaller && FOptions.Cancelled && FOptions.Cancelled()) Stop();
    }
  }

  void Stop() {
    {
      std::lock_guard lock(FMutex);
      FStopped = true;
    }
    FWake.notify_all();
  }

  void Read(TDirJob& AJob) {
    const char* where = AJob.Rel.empty() ? "." : AJob.Rel.c_str();
    const TVtFd fd(openat(FRootFd, where, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
    const int dfd = fd.Get();
    const std::string prefix = AJob.Rel.empty() ? std::string() : AJob.Rel + "/";
    TVtDirReader dir(dfd);
    TVtDirEntry e;
    while (fd && dir.Next(e)) {
      const char* n = e.Name;
      const bool hidden = n[0] == '.';
      if (hidden && !FOptions.ShowHidden) continue;
      if (e.Type == DT_DIR) {
        AddSub(AJob, prefix + n);
        continue;
      }
      struct stat st;
      if (fstatat(dfd, n, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // vanished meanwhile
      if (S_ISDIR(st.st_mode)) {                                     // a file system without entry types
        AddSub(AJob, prefix + n);
        continue;
      }
      if (FOptions.Accept && !FOptions.Accept(n, hidden, st.st_mode)) continue;
      AJob.Files.push_back(VtMakeDiskEntry(prefix + n, n, st.st_mode, st.st_size, st.st_mtime, false));
    }
    const bool read = fd && !dir.Failed();
    if (!read) AJob.Error = VtIoErrorText("Nicht lesbar", AJob.Rel.empty() ? "." : AJob.Rel);
  }

  static void AddSub(TDirJob& AJob, std::string ARel) {
    auto sub = std::make_unique<TDirJob>();
    sub->Rel = std::move(ARel);
    AJob.Subs.push_back(std::move(sub));
  }

  int FRootFd;
  const TVtBranchOptions& FOptions;
  std::mutex FMutex;
  std::condition_variable FWake;
  std::deque<TDirJob*> FPending;
  int FActive = 0;
  bool FStopped = false;
};

size_t CountFiles(const TDirJob& AJob) {
  size_t n = AJob.Files.size();
  for (const auto& sub : AJob.Subs) n += CountFiles(*sub);
  return n;
}

// Depth first: a folder's files, then each subfolder's branch in turn.
void Merge(TDirJob& AJob, TVtEntryList& AOut, std::string& AError) {
  if (AError.empty() && !AJob.Error.empty()) AError = AJob.Error;
  for (auto& e : AJob.Files) AOut.push_back(std::move(e));
  AJob.Files.clear();
  for (auto& sub : AJob.Subs) Merge(*sub, AOut, AError);
}

}  // namespace

bool VtListBranch(const std::string& ARoot, const TVtBranchOptions& AOptions, TVtEntryList& AOut, std::string& AError) {
  AError.clear();
  TVtFd root(open(ARoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root) {
    AError = VtErrnoText(errno);
    return false;
  }
  TDirJob top;
  TBranchWalk(root.Get(), AOptions).Run(top);
  AOut.reserve(AOut.size() + CountFiles(top));
  Merge(top, AOut, AError);
  return true;
}
