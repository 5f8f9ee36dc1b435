#include "vtundo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>

#include "vtfileops.h"
#include "vtfsutil.h"
#include "vthandles.h"
#include "vtpath.h"
#include "vtstrings.h"
#include "vttrash.h"

namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

void Mix(uint64_t& AHash, const void* AData, size_t ASize) {
  const auto* p = static_cast<const unsigned char*>(AData);
  for (size_t i = 0; i < ASize; ++i) AHash = (AHash ^ p[i]) * kFnvPrime;
}

uint64_t EntryHash(const std::string& ARel, const struct stat& ASt) {
  uint64_t h = kFnvOffset;
  Mix(h, ARel.data(), ARel.size());
  const uint64_t fields[] = {uint64_t(ASt.st_dev),  uint64_t(ASt.st_ino),         uint64_t(ASt.st_mode),
                             uint64_t(ASt.st_size), uint64_t(ASt.st_mtim.tv_sec), uint64_t(ASt.st_mtim.tv_nsec)};
  Mix(h, fields, sizeof fields);
  return h;
}

// The fingerprint of a tree: a sum over its entries, so the order in which
// a folder lists them (or a copy writes them) does not matter.
struct TTreeSum {
  uint64_t Sum = 0, Count = 0;
  void Add(const std::string& ARel, const struct stat& ASt) {
    Sum += EntryHash(ARel, ASt);
    ++Count;
  }
  uint64_t Value() const { return (Sum + Count * 0x9E3779B97F4A7C15ull) | 1; }  // never 0: "no fingerprint"
};

// Every entry below AFolder (an open folder whose path relative to the top
// is ARel) is added.
bool AddTree(int AFolder, const std::string& ARel, TTreeSum& ASum) {
  TVtFd dup(fcntl(AFolder, F_DUPFD_CLOEXEC, 0));
  if (!dup) return false;
  TVtDirPtr dir(fdopendir(dup.Get()));
  if (!dir) return false;
  dup.Release();
  while (const struct dirent* e = readdir(dir.get())) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (fstatat(AFolder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    const std::string rel = ARel + "/" + name;
    ASum.Add(rel, st);
    if (!S_ISDIR(st.st_mode)) continue;
    TVtFd sub(openat(AFolder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!sub || !AddTree(sub.Get(), rel, ASum)) return false;
  }
  return true;
}

bool TreeFingerprint(const std::string& APath, const struct stat& ATop, uint64_t& AOut) {
  TTreeSum sum;
  sum.Add("", ATop);
  if (S_ISDIR(ATop.st_mode)) {
    TVtFd top(open(APath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!top || !AddTree(top.Get(), "", sum)) return false;
  }
  AOut = sum.Value();
  return true;
}

std::string Quoted(const std::string& APath) { return "\"" + VtLastPathPart(APath) + "\""; }

// Empty when the item can be undone as it is; else what changed. AFreed
// holds the places the step's newer items give up before this one is undone.
std::string ChangeOf(const TVtUndoStep& AStep, const TVtUndoItem& AItem, const std::set<std::string>& AFreed) {
  const std::string& place = AItem.Path;
  // An entry in the trash is known by its original name.
  const std::string shown = Quoted(AStep.Kind == ukTrash ? AItem.Origin : place);
  TVtUndoStamp now;
  if (!VtUndoStampOf(AStep.Kind, place, now))
    return shown + (AStep.Kind == ukTrash ? " ist nicht mehr im Papierkorb" : " gibt es nicht mehr");
  if (now.Dev != AItem.Stamp.Dev || now.Ino != AItem.Stamp.Ino) return shown + " wurde seither ersetzt";
  switch (AStep.Kind) {
    case ukCopy:
      if (now.Tree != AItem.Stamp.Tree) return shown + " wurde seit dem Kopieren geaendert";
      return "";
    case ukMkDir: {
      // Folders made inside it by the same command go first.
      TVtDirPtr dir(opendir(place.c_str()));
      if (!dir) return shown + " ist nicht lesbar";
      while (const struct dirent* e = readdir(dir.get())) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && !AFreed.count(VtJoinPath(place, name)))
          return shown + " ist nicht mehr leer";
      }
      return "";
    }
    default: break;
  }
  if (!VtIsDir(VtParentDir(AItem.Origin))) return "Den Ordner " + VtParentDir(AItem.Origin) + " gibt es nicht mehr";
  if (VtExists(AItem.Origin) && !AFreed.count(AItem.Origin))
    return AStep.Kind == ukRename ? "Der alte Name " + Quoted(AItem.Origin) + " ist inzwischen vergeben"
                                  : "Am alten Ort gibt es inzwischen wieder " + Quoted(AItem.Origin);
  return "";
}

// Puts one item back; false with a German reason. A move back that has to
// copy reports its bytes and stops at a cancel (leaving the item as it was).
bool UndoItem(const TVtUndoStep& AStep, const TVtUndoItem& AItem, const TVtJobProgress& AProgress,
              const TVtJobCancel& ACancelled, std::string& AErr) {
  switch (AStep.Kind) {
    case ukRename:
    case ukMove: {
      if (VtRenameNoReplace(AItem.Path, AItem.Origin, AErr)) return true;
      if (AStep.Kind == ukRename || errno != EXDEV) return false;
      // It came from another file system: it goes back the way it came.
      TVtFileOps ops;
      ops.SetKeepModes(true);
      ops.OnOverwrite = [](const std::string&, const std::string&) { return oaSkip; };
      ops.OnProgress = [&](const std::string& AName, int64_t ADone, int64_t ATotal) {
        if (AProgress) AProgress(AName, ADone, ATotal);
        if (VtJobCancelled(ACancelled)) ops.Cancel();
      };
      if (ops.MoveOne(AItem.Path, AItem.Origin) && ops.Result().Failed == 0) return true;
      AErr = ops.LastError().empty() ? "Zurueckschieben fehlgeschlagen: " + AItem.Path : ops.LastError();
      return false;
    }
    case ukCopy:
      if (VtDeleteTree(AItem.Path)) return true;
      AErr = VtIoErrorText("Nicht geloescht", AItem.Path);
      return false;
    case ukMkDir:
      if (rmdir(AItem.Path.c_str()) == 0) return true;
      AErr = VtIoErrorText("Nicht entfernt", AItem.Path);
      return false;
    case ukTrash: return VtTrashRestore(VtLastPathPart(AItem.Path), AErr, AStep.TrashRoot);
  }
  return false;
}

const char* VerbOf(TVtUndoKind AKind) {
  switch (AKind) {
    case ukRename: return "Umbenennen";
    case ukMove: return "Verschieben";
    case ukCopy: return "Kopieren";
    case ukMkDir: return "Anlegen";
    case ukTrash: return "Loeschen";
  }
  return "";
}

}  // namespace

bool VtUndoStampOf(TVtUndoKind AKind, const std::string& APath, TVtUndoStamp& AStamp) {
  struct stat st;
  if (lstat(APath.c_str(), &st) != 0) return false;
  AStamp = TVtUndoStamp();
  AStamp.Dev = st.st_dev;
  AStamp.Ino = st.st_ino;
  return AKind != ukCopy || TreeFingerprint(APath, st, AStamp.Tree);
}

bool VtUndoItemOf(TVtUndoKind AKind, const std::string& AOrigin, const std::string& APath, TVtUndoItem& AItem) {
  AItem.Origin = AOrigin;
  AItem.Path = APath;
  return VtUndoStampOf(AKind, APath, AItem.Stamp);
}

void VtUndoRecordTransfers(TVtFileOps& AOps, TVtUndoStep& AStep) {
  // A copy's fingerprint is summed from what the copy wrote, as it wrote
  // it: walking a large new tree again would cost nearly as much again as
  // the copy.
  struct TWritten {
    std::string Top;
    TTreeSum Sum;
  };
  auto written = std::make_shared<TWritten>();
  if (AStep.Kind == ukCopy)
    AOps.OnWritten = [written](const std::string& ATop, const std::string& ARel, const struct stat& ASt) {
      // A new top-level item: what an item before it wrote (it failed) does not count.
      if (ATop != written->Top) *written = {ATop, {}};
      written->Sum.Add(ARel, ASt);
    };
  AOps.OnItemDone = [&AStep, written](const std::string& ASource, const std::string& ADest, bool AReplaced) {
    const TTreeSum sum = written->Top == ADest ? written->Sum : TTreeSum();
    *written = {};
    TVtUndoItem item;
    if (AStep.Kind != ukCopy) {
      if (VtUndoItemOf(AStep.Kind, ASource, ADest, item)) AStep.Items.push_back(std::move(item));
      return;
    }
    struct stat st;
    if (AReplaced || sum.Count == 0 || lstat(ADest.c_str(), &st) != 0) return;
    item.Origin = ASource;
    item.Path = ADest;
    item.Stamp.Dev = st.st_dev;
    item.Stamp.Ino = st.st_ino;
    item.Stamp.Tree = sum.Value();
    AStep.Items.push_back(std::move(item));
  };
}

std::string VtUndoCaption(const TVtUndoStep& AStep) {
  std::string what;
  if (AStep.Items.size() == 1) {
    const TVtUndoItem& item = AStep.Items[0];
    what = VtLastPathPart(AStep.Kind == ukMkDir || AStep.Kind == ukCopy ? item.Path : item.Origin);
  } else {
    what = VtFormat(AStep.Kind == ukMkDir ? "%d Ordnern" : "%d Eintraegen", int(AStep.Items.size()));
  }
  return std::string(VerbOf(AStep.Kind)) + " von " + what;
}

void TVtUndoJournal::Record(TVtUndoStep AStep) {
  if (AStep.Items.empty()) return;
  FSteps.push_back(std::move(AStep));
  while (FSteps.size() > Depth) FSteps.pop_front();
}

TVtUndoStep TVtUndoJournal::TakeLast() {
  if (FSteps.empty()) return {};
  TVtUndoStep last = std::move(FSteps.back());
  FSteps.pop_back();
  return last;
}

TVtUndoResult VtRunUndo(const TVtUndoStep& AStep, const TVtJobProgress& AProgress, const TVtJobCancel& ACancelled) {
  TVtUndoResult r;
  // Every item is checked before the first is touched, newest first as they
  // will be undone: what a newer item gives up is free for the older ones.
  std::set<std::string> freed;
  for (auto it = AStep.Items.rbegin(); it != AStep.Items.rend(); ++it) {
    const std::string change = ChangeOf(AStep, *it, freed);
    if (!change.empty()) {
      r.Refused = true;
      r.Message = "Rueckgaengig nicht moeglich: " + change + ".";
      return r;
    }
    freed.insert(it->Path);
  }
  const int64_t total = int64_t(AStep.Items.size());
  r.Rest.Kind = AStep.Kind;
  r.Rest.TrashRoot = AStep.TrashRoot;
  for (auto it = AStep.Items.rbegin(); it != AStep.Items.rend(); ++it) {
    if (VtJobCancelled(ACancelled)) {
      // What was not reached stays to be undone later, oldest first as recorded.
      r.Rest.Items.assign(AStep.Items.begin(), it.base());
      break;
    }
    if (AProgress) AProgress(it->Path, r.Done + r.Failed, total);
    std::string err;
    if (UndoItem(AStep, *it, AProgress, ACancelled, err)) {
      ++r.Done;
    } else if (VtJobCancelled(ACancelled)) {
      r.Rest.Items.assign(AStep.Items.begin(), it.base());
      break;
    } else {
      ++r.Failed;
      r.Message = err;
    }
  }
  return r;
}
