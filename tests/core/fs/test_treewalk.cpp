#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "vttesttree.h"
#include "vttreewalk.h"

namespace {

struct TVisits {
  std::mutex Mutex;
  std::map<std::string, int> Entries;          // path -> times visited
  std::map<std::string, size_t> FirstVisitAt;  // folder -> sequence number of its first visit
  size_t Seq = 0;
  size_t LargestChunk = 0;
};

TVtWalkVisit Recorder(TVisits& AV) {
  return [&AV](int32_t, const TVtWalkFolder& AFolder, const TVtWalkEntry* AEntries, size_t ACount) {
    std::lock_guard<std::mutex> g(AV.Mutex);
    AV.FirstVisitAt.emplace(AFolder.Path, AV.Seq++);
    AV.LargestChunk = std::max(AV.LargestChunk, ACount);
    for (size_t i = 0; i < ACount; ++i) ++AV.Entries[AFolder.Path + "/" + AEntries[i].Name];
    return true;
  };
}

// Every entry is visited exactly once, a big folder in chunks, and a folder is
// entered only after the chunk naming it was visited.
TEST(TreeWalk, VisitsEveryEntryOnceAndParentsFirst) {
  TVtTestTree t({"a/b/c/d.txt=x", "a/e.txt=x", "f/", "link->a", ".hid/g=x"});
  t.Add("big/");
  VtTestMakeFlatFiles(t.Path("big"), 1000);
  for (int i = 0; i < 30; ++i) t.Add("big/sub" + std::to_string(i) + "/x=1");
  TVtTreeWalkOptions o;
  o.Workers = 8;
  o.ChunkEntries = 50;
  TVtTreeWalk walk(o);
  EXPECT_EQ(walk.Workers(), 8);
  TVisits v;
  ASSERT_TRUE(walk.Run(t.Root(), Recorder(v)));
  EXPECT_EQ(v.Entries.size(), size_t(10 + 1000 + 30 + 30));
  for (const auto& [path, times] : v.Entries) EXPECT_EQ(times, 1) << path;
  EXPECT_EQ(v.LargestChunk, 50u);
  EXPECT_EQ(v.Entries.count(t.Path("link/e.txt")), 0u);  // links are never followed
  for (const auto& [folder, at] : v.FirstVisitAt) {
    if (folder == t.Root()) continue;
    EXPECT_LT(v.FirstVisitAt.at(folder.substr(0, folder.rfind('/'))), at) << folder;
  }

  // Without recursion only the root; hidden names left out when asked.
  TVtTreeWalkOptions flat;
  flat.Recurse = false;
  flat.SkipHidden = true;
  TVisits w;
  ASSERT_TRUE(TVtTreeWalk(flat).Run(t.Root() + "/", Recorder(w)));
  EXPECT_EQ(w.Entries.size(), 4u);  // a, f, link, big
  EXPECT_FALSE(TVtTreeWalk().Run(t.Path("a/e.txt"), Recorder(w)));
  EXPECT_FALSE(TVtTreeWalk().Run(t.Path("missing"), Recorder(w)));
}

TEST(TreeWalk, AVisitCanStopTheWalk) {
  TVtTestTree t;
  for (int i = 0; i < 50; ++i) t.Add("d" + std::to_string(i) + "/sub/x=1");
  TVtTreeWalkOptions o;
  o.Workers = 4;
  TVtTreeWalk walk(o);
  std::atomic<int> visits{0};
  ASSERT_TRUE(walk.Run(t.Root(), [&](int32_t AWorker, const TVtWalkFolder&, const TVtWalkEntry*, size_t) {
    EXPECT_LT(AWorker, 4);
    return ++visits < 5;
  }));
  EXPECT_TRUE(walk.Stopped());
  EXPECT_LT(visits.load(), 5 + 4);  // those already under way end their visit
}

// With few descriptors to spare, folders are opened by path instead of
// being held open for their sub-folders: the walk is still complete.
TEST(TreeWalk, CompleteWhenDescriptorsAreScarce) {
  TVtTestTree t;
  std::string deep = "top";
  for (int level = 0; level < 60; ++level) {
    for (int leaf = 0; leaf < 3; ++leaf) t.Add(deep + "/leaf" + std::to_string(leaf) + "/f=1");
    deep += "/n";
  }
  t.Add(deep + "/end=1");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    struct rlimit rl = {40, 40};
    if (setrlimit(RLIMIT_NOFILE, &rl) != 0) _exit(3);
    TVtTreeWalkOptions o;
    o.Workers = 4;
    TVisits v;
    TVtTreeWalk(o).Run(t.Root(), Recorder(v));
    // 60 levels of three leaf folders with a file each, "n" and the end.
    _exit(v.Entries.size() == size_t(60 * (3 + 3 + 1) + 1 + 1) ? 0 : 4);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
