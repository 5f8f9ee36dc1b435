/*
 * Copies the files of one direction of a comparison plan, with a separate engine call for each, so
 * that every target is checked right before its own copy. VtSyncCopyPlan builds both full paths
 * with VtSyncPath, holds the target's current state against the plan entry, lets MakeFoldersBelow
 * prepare the folders and then calls CopyItems. A file that fails a step is counted with its
 * reason and the loop goes on; only a cancel ends it early.
 */
#include "vtsyncrun.h"

#include <sys/stat.h>

#include <cerrno>

#include "vtfileops.h"
#include "vtfilestream.h"
#include "vtfsutil.h"

namespace {
// Creates the folders of ARelDir below ARoot one by one; a part that exists
// must be a real folder, so a link on the target side never takes the copy
// elsewhere.
bool MakeFoldersBelow(const std::string& ARoot, const std::string& ARelDir) {
  // With the trailing slashes gone, each round adds "/" and one part: "/r/" with "a/b" handles
  // "/r/a", then "/r/a/b". The root itself is not created.
  std::string path = ARoot;
  while (!path.empty() && path.back() == '/') path.pop_back();
  size_t start = 0;
  while (start < ARelDir.size()) {
    size_t end = ARelDir.find('/', start);
    if (end == std::string::npos) end = ARelDir.size();
    path += "/" + ARelDir.substr(start, end - start);
    start = end + 1;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return false;
    } else if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
      return false;
    }
  }
  return true;
}
}  // namespace

const char* const VtSyncChangedText = "seit dem Vergleich geaendert";

std::string VtSyncPath(const std::string& ARoot, const std::string& ARelPath) {
  // A root of "/" shrinks to nothing here, so "a/b" still becomes "/a/b".
  std::string r = ARoot;
  while (!r.empty() && r.back() == '/') r.pop_back();
  return r + "/" + ARelPath;
}

TVtSyncRunResult VtSyncCopyPlan(const TVtCompareList& APlan, TVtSyncAction ADirection, const std::string& ALeft,
                                const std::string& ARight, TVtFileOps& AOps, const TVtJobCancel& ACancel) {
  TVtSyncRunResult res;
  const bool toRight = ADirection == saCopyLeftToRight;
  const std::string& from = toRight ? ALeft : ARight;
  const std::string& to = toRight ? ARight : ALeft;
  auto problem = [&](int32_t& ACounter, const std::string& ARel, const std::string& AWhy) {
    ++ACounter;
    res.Problems.push_back(ARel + ": " + AWhy);
  };
  for (const TVtCompareEntry& e : APlan.Items()) {
    if (e.Action != ADirection || e.IsDir) continue;
    if (VtJobCancelled(ACancel) || AOps.Cancelled()) break;
    const std::string& rel = e.RelPath;
    const std::string source = VtSyncPath(from, rel), target = VtSyncPath(to, rel);
    struct stat ss, ts;
    if (lstat(source.c_str(), &ss) != 0) {
      problem(res.Failed, rel, "Quelle nicht gefunden");
      continue;
    }
    // What the comparison saw of the target side.
    const bool hadTarget = toRight ? e.Kind != vtcmp::dkOnlyLeft : e.Kind != vtcmp::dkOnlyRight;
    // lstat sees a link itself, so even a dangling link counts as an existing target.
    const bool hasTarget = lstat(target.c_str(), &ts) == 0;
    // ts is read only when the target exists. The change time is compared in nanoseconds: 2 s and
    // 5 ns give 2000000005.
    if (hadTarget != hasTarget || (hasTarget && (int64_t(ts.st_size) != (toRight ? e.RightSize : e.LeftSize) ||
                                                 ts.st_mtime != (toRight ? e.RightTime : e.LeftTime) ||
                                                 int64_t(ts.st_ctim.tv_sec) * 1000000000 + ts.st_ctim.tv_nsec !=
                                                     (toRight ? e.RightChange : e.LeftChange)))) {
      problem(res.Skipped, rel, VtSyncChangedText);
      continue;
    }
    const size_t slash = rel.rfind('/');
    if (slash != std::string::npos && !MakeFoldersBelow(to, rel.substr(0, slash))) {
      problem(res.Failed, rel, "Zielordner nicht anlegbar");
      continue;
    }
    // The parent folder is enough, since source and target both end in rel and share their last
    // name.
    const TVtFileOpsResult r = AOps.CopyItems({source}, VtParentDir(target));
    res.Done += r.Copied;
    if (r.Failed > 0) problem(res.Failed, rel, AOps.LastError().empty() ? "Kopieren fehlgeschlagen" : AOps.LastError());
  }
  return res;
}
