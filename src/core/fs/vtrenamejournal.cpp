/*
 * Keeps the on-disk plan of a multi-rename and repairs folders where such a plan was cut short. A
 * running plan takes a prefix from NewPrefix, calls Write before the first rename, MarkSecondPass
 * once every file has its temporary name, and Remove at the end. VtRecoverRenames finds leftover
 * journals by name, and their header decides whether files go forward or back. The lock on the
 * open journal separates the two sides, and the shared prefix ties temporary names to their
 * journal.
 */
#include "vtrenamejournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "vtfileops.h"
#include "vtfsutil.h"
#include "vtpath.h"

namespace {
const char kMagic[] = "VTRENJ1\n";
// Must be as long as kMagic: MarkSecondPass overwrites the header in place, and ReadSteps skips
// the same number of bytes for both.
const char kMagicSecond[] = "VTRENJ2\n";
const char kPrefix[] = ".vt-ren-";
const char kSuffix[] = ".journal";

// Syncing a file does not by itself make its directory entry durable; the folder needs its own
// fsync. This is best effort, as failures are not reported.
void SyncDir(const std::string& ADir) {
  TVtFd d(open(ADir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d) fsync(d.Get());
}

bool WriteAll(int AFd, const std::string& AData) {
  // write may take only part of the data, so the rest is sent from off. A result of 0 counts as
  // failure, since retrying it could loop forever.
  for (size_t off = 0; off < AData.size();) {
    const ssize_t w = write(AFd, AData.data() + off, AData.size() - off);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    off += size_t(w);
  }
  return true;
}

// The complete steps of a journal; a step cut off by a crash while the
// journal was written is left out (no file had moved then).
bool ReadSteps(int AFd, std::vector<TVtRenameStep>& ASteps, bool& ASecondPass) {
  std::string data;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(AFd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    data.append(buf, size_t(n));
  }
  // A file shorter than the header matches neither magic and is refused below.
  ASecondPass = data.compare(0, sizeof kMagicSecond - 1, kMagicSecond) == 0;
  if (!ASecondPass && data.compare(0, sizeof kMagic - 1, kMagic) != 0) return false;
  std::vector<std::string> fields;
  for (size_t pos = sizeof kMagic - 1; pos < data.size();) {
    const size_t end = data.find('\0', pos);
    // A last name without its NUL was cut off and is dropped.
    if (end == std::string::npos) break;
    fields.push_back(data.substr(pos, end - pos));
    pos = end + 1;
  }
  // Only whole groups of three count: seven complete fields give two steps, and the seventh is
  // ignored.
  for (size_t i = 0; i + 3 <= fields.size(); i += 3) ASteps.push_back({fields[i], fields[i + 1], fields[i + 2]});
  return true;
}
}  // namespace

bool VtIsRenameJournalName(std::string_view AName) {
  const std::string_view p(kPrefix), s(kSuffix);
  // The size must exceed both parts together, so ".vt-ren-.journal" with nothing between them is
  // refused.
  return AName.size() > p.size() + s.size() && AName.substr(0, p.size()) == p &&
         AName.substr(AName.size() - s.size()) == s;
}

TVtRenameJournal::~TVtRenameJournal() = default;

std::string TVtRenameJournal::NewPrefix() {
  // One generator per thread, seeded once, so threads need no lock here.
  thread_local std::minstd_rand rnd{std::random_device{}()};
  char tag[64];
  std::snprintf(tag, sizeof tag, "%s%d-%08x-", kPrefix, int(getpid()), unsigned(rnd()));
  return tag;
}

bool TVtRenameJournal::Write(const std::string& ADir, const std::string& APrefix,
                             const std::vector<TVtRenameStep>& ASteps, std::string& AErr) {
  // APrefix must not be empty and should come from NewPrefix: ".vt-ren-12-0000abcd-" turns into
  // ".vt-ren-12-0000abcd.journal". VtRecoverRenames reverses this to find the prefix again.
  std::string name = APrefix;
  name.back() = '.';  // "...-<tag>." + "journal"
  name += kSuffix + 1;
  FPath = VtJoinPath(ADir, name);
  // O_EXCL refuses a name that exists already, so another plan's journal is not overwritten.
  FFd.Reset(open(FPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  // After a failure FFd is empty, which turns MarkSecondPass and Remove into calls without effect.
  if (!FFd || flock(FFd.Get(), LOCK_EX | LOCK_NB) != 0) {
    AErr = VtIoErrorText("Umbenennungsprotokoll nicht anlegbar", FPath);
    if (FFd) unlink(FPath.c_str());
    FFd.Reset();
    return false;
  }
  std::string data = kMagic;
  for (const TVtRenameStep& s : ASteps) {
    for (const std::string* f : {&s.Temp, &s.Old, &s.New}) {
      data += *f;
      data += '\0';
    }
  }
  // The steps must be on disk before any file moves, else a crash could leave temporary names
  // whose old names are lost.
  if (!WriteAll(FFd.Get(), data) || fsync(FFd.Get()) != 0) {
    AErr = VtIoErrorText("Umbenennungsprotokoll nicht schreibbar", FPath);
    unlink(FPath.c_str());
    FFd.Reset();
    return false;
  }
  SyncDir(ADir);
  return true;
}

bool TVtRenameJournal::MarkSecondPass() {
  // Writing at offset 0 replaces only the header; the steps behind it stay as they are.
  return FFd && pwrite(FFd.Get(), kMagicSecond, sizeof kMagicSecond - 1, 0) == ssize_t(sizeof kMagicSecond - 1) &&
         fsync(FFd.Get()) == 0;
}

void TVtRenameJournal::Remove() {
  if (!FFd) return;
  // The name goes before the descriptor is closed, so the lock holds until recovery can no longer
  // find the journal.
  unlink(FPath.c_str());
  SyncDir(VtParentDir(FPath));
  FFd.Reset();
}

TVtRenameRecovery VtRecoverRenames(const std::string& ADir) {
  TVtRenameRecovery res;
  // Names are collected first, because the work below renames and deletes entries in the same
  // folder.
  std::vector<std::string> journals;
  {
    TVtDirPtr d(opendir(ADir.c_str()));
    if (!d) return res;
    while (dirent* e = readdir(d.get()))
      if (VtIsRenameJournalName(e->d_name)) journals.emplace_back(e->d_name);
  }
  for (const std::string& j : journals) {
    const std::string path = VtJoinPath(ADir, j);
    TVtFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    // A plan that is still running holds its journal locked.
    if (!fd || flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    std::vector<TVtRenameStep> steps;
    bool second = false;
    // A file without a valid header stays where it is and is not counted.
    if (!ReadSteps(fd.Get(), steps, second)) continue;
    ++res.Journals;
    // Rebuilds the prefix of the temporary names: ".vt-ren-12-0000abcd.journal" gives
    // ".vt-ren-12-0000abcd-".
    const std::string stem = j.substr(0, j.size() - (sizeof kSuffix - 1)) + "-";
    bool left = false;
    for (const TVtRenameStep& s : steps) {
      // Only the plan's own temporary names are ever moved, and only to
      // plain names of this folder, whatever the journal says.
      if (!VtIsPlainName(s.Temp) || s.Temp.compare(0, stem.size(), stem) != 0) continue;
      const std::string temp = VtJoinPath(ADir, s.Temp);
      struct stat st;
      // This also lets recovery run again after being interrupted itself: files already moved are
      // skipped.
      if (lstat(temp.c_str(), &st) != 0) continue;  // never moved, or through
      // Killed in the first pass: undo (the old names are still free);
      // in the second: finish, and a new name taken meanwhile sends the
      // file back to its old one.
      std::string err;
      // With old name "a" and new name "b", a second-pass file becomes "b"; if that fails, the
      // next branch tries "a" and counts it as restored.
      if (second && VtIsPlainName(s.New) && VtRenameNoReplace(temp, VtJoinPath(ADir, s.New), err)) {
        ++res.Finished;
      } else if (VtIsPlainName(s.Old) && VtRenameNoReplace(temp, VtJoinPath(ADir, s.Old), err)) {
        ++res.Restored;
      } else {
        ++res.Failed;
        left = true;
        res.Errors.push_back(s.Old + " -> " + s.New + ": die Datei liegt weiter unter " + s.Temp);
      }
    }
    // While a file is stuck under its temporary name the journal is kept, as it holds the real
    // names and a later call can try again.
    if (!left) {
      unlink(path.c_str());
      SyncDir(ADir);
    }
  }
  return res;
}

std::string VtRenameRecoveryText(const TVtRenameRecovery& ARecovery) {
  return std::to_string(ARecovery.Finished) + " umbenannt, " + std::to_string(ARecovery.Restored) +
         " zurueckbenannt, " + std::to_string(ARecovery.Failed) + " fehlgeschlagen";
}
