/*
 * Keeps the table of drives and translates paths in both directions. Mount table text is split and
 * unescaped into a mount list, and Sync compares that list with FDrives by mount point, dropping
 * what is gone and giving letters to what is new. FSaved and FLabels can outlive a drive, so a
 * mount point that returns finds its letter and label again. LoadFromIni begins by clearing
 * everything, so it belongs before the first Sync. Path conversion looks up FDrives alone, by
 * longest mount point one way and by letter the other.
 */
#include "vtdrives.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "vtinifile.h"
#include "vtpath.h"
#include "vtstrings.h"
#include "vthandles.h"

namespace {

// Entries must be lower case: VtIsPseudoFs lowers the type it is given and then compares whole
// names, so "fuse.portal" is left out while "fuse.sshfs" passes.
const char* const kPseudoFs[] = {
    "proc",        "sysfs",    "devtmpfs",        "devpts",      "tmpfs",     "cgroup",  "cgroup2",    "overlay",
    "squashfs",    "ramfs",    "mqueue",          "hugetlbfs",   "debugfs",   "tracefs", "securityfs", "pstore",
    "binfmt_misc", "configfs", "fusectl",         "rpc_pipefs",  "autofs",    "nsfs",    "efivarfs",   "bpf",
    "selinuxfs",   "smackfs",  "fuse.gvfsd-fuse", "fuse.portal", "systemd-1", "none",
};

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// The zero character gives an empty string, not one holding a NUL. FSaved stores letters in this
// form, and its readers turn an empty text back into zero.
std::string LetterText(char c) { return c ? std::string(1, c) : std::string(); }

const char* const kSystemFixed = "C: ist das Systemlaufwerk und kann nicht geaendert werden.";

}  // namespace

std::string VtDriveKindName(TVtDriveKind kind) {
  switch (kind) {
    case dkSystem: return "Systemlaufwerk";
    case dkRemovable: return "Wechselmedium";
    case dkNetwork: return "Netzlaufwerk";
    default: return "Datentraeger";
  }
}

// A label that is not blank wins over the kind. Without one, a removable drive E shows as "E:
// (Wechselmedium)" and a fixed one as plain "E:".
std::string TVtDriveInfo::DisplayText() const {
  std::string s = LetterText(Letter) + ":";
  std::string label = VtTrim(VolumeLabel);
  if (!label.empty()) return s + " " + label;
  if (IsSystem()) return s + " (System)";
  if (Kind == dkRemovable) return s + " (Wechselmedium)";
  if (Kind == dkNetwork) return s + " (Netzlaufwerk)";
  return s;
}

bool VtIsDriveLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Stricter than VtLooksLikeDrivePath: after trimming, only a letter with an optional colon is
// accepted, so "d:" gives 'D' but "d:\x" gives zero. LoadFromIni uses this to pass over keys that
// are no letters.
char VtNormalizeLetter(std::string_view s) {
  std::string t = VtTrim(s);
  if (t.size() == 2 && t[1] == ':') t.resize(1);
  if (t.size() != 1) return 0;
  char c = VtUpperChar(t[0]);
  return VtIsDriveLetter(c) ? c : 0;
}

// Rests on the compare form of the root being empty; BestDriveForPath counts on the same when it
// lets an empty mount point match every path.
bool VtIsRootPath(std::string_view p) { return VtNormalizeForCompare(std::string(p)).empty(); }

bool VtLooksLikeDrivePath(std::string_view s) {
  std::string t = VtTrim(s);
  return t.size() >= 2 && t[1] == ':' && VtIsDriveLetter(VtUpperChar(t[0]));
}

// A gives 0 and Z gives 25; anything that is no letter gets 1000 and so sorts behind all drives.
int VtDriveSortRank(char c) {
  c = VtUpperChar(c);
  return VtIsDriveLetter(c) ? c - 'A' : 1000;
}

int VtDriveSortOrder(char a, char b) {
  int ra = VtDriveSortRank(a), rb = VtDriveSortRank(b);
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

// The mount table writes blanks and backslashes as three octal digits: "\040" becomes 0*64 + 4*8 +
// 0 = 32, a space. The text is passed over once, so a decoded backslash never starts another
// escape: "\134040" ends as the four characters "\040". A backslash without three octal digits
// behind it is copied as it is.
std::string VtUnescapeMountField(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && IsOctal(s[i + 1]) && IsOctal(s[i + 2]) && IsOctal(s[i + 3])) {
      out += char(((s[i + 1] - '0') << 6) | ((s[i + 2] - '0') << 3) | (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<std::string> VtSplitFields(std::string_view line) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) fields.emplace_back(line.substr(start, i - start));
  }
  return fields;
}

bool VtIsPseudoFs(std::string_view fsType) {
  std::string t = VtLowerCase(VtTrim(fsType));
  for (const char* p : kPseudoFs)
    if (t == p) return true;
  return false;
}

TVtMountList VtParseMounts(std::string_view text) {
  TVtMountList list;
  for (const std::string& raw : VtSplit(text, '\n')) {
    std::string line = VtTrim(raw);
    if (line.empty() || line[0] == '#') continue;
    // Splitting must come before unescaping: a space inside a mount point is still "\040" here and
    // does not break the field in two.
    std::vector<std::string> f = VtSplitFields(line);
    if (f.size() < 3) continue;
    TVtMountInfo m;
    m.Source = VtUnescapeMountField(f[0]);
    std::string mp = VtUnescapeMountField(f[1]);
    m.FsType = VtLowerCase(f[2]);
    if (m.Source.empty() || mp.empty() || VtIsPseudoFs(m.FsType)) continue;
    m.MountPoint = VtNormalizePath(mp);
    list.push_back(std::move(m));
  }
  return list;
}

TVtMountList VtParseMountsFromFile(const std::string& name) {
  TVtFd fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return {};
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd.Get(), buf, sizeof buf);
    // A read interrupted by a signal has delivered nothing and is repeated; otherwise the table
    // would be cut short.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, size_t(n));
  }
  return VtParseMounts(text);
}

// The trailing slash in the prefixes matters: "/media/stick" is removable, "/media" itself and
// "/mediathek" are not.
bool VtMountIsRemovable(std::string_view mountPoint) {
  std::string p = VtNormalizePath(std::string(mountPoint));
  return p.starts_with("/media/") || p.starts_with("/run/media/");
}

// "/run/media/user/STICK" gives "STICK"; a mount point elsewhere gives an empty label. Sync and
// SaveToIni keep the letter of an absent drive only if it has a label, so this is what lets an
// unplugged stick keep its letter without the user naming it.
std::string VtLabelFromMountPoint(std::string_view mountPoint) {
  if (!VtMountIsRemovable(mountPoint)) return {};
  std::string p = VtNormalizePath(std::string(mountPoint));
  return p.substr(p.rfind('/') + 1);
}

std::string VtToBackslashes(std::string p) {
  std::replace(p.begin(), p.end(), '/', '\\');
  return p;
}

std::string VtToSlashes(std::string p) {
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

// ---- TVtDriveTable ----

void TVtDriveTable::Clear() {
  FDrives.clear();
  FSaved.clear();
  FLabels.clear();
}

const TVtDriveInfo* TVtDriveTable::Drive(int i) const {
  return i >= 0 && i < Count() ? FDrives[size_t(i)].get() : nullptr;
}

const TVtDriveInfo* TVtDriveTable::ByLetter(char c) const {
  c = VtUpperChar(c);
  for (const auto& d : FDrives)
    if (d->Letter == c) return d.get();
  return nullptr;
}

TVtDriveInfo* TVtDriveTable::Find(char c) { return const_cast<TVtDriveInfo*>(ByLetter(c)); }

const TVtDriveInfo* TVtDriveTable::ByMount(std::string_view path) const {
  std::string p(path);
  for (const auto& d : FDrives)
    if (VtIsSamePath(d->MountPoint, p)) return d.get();
  return nullptr;
}

// C is missing from the candidates on purpose, as it belongs to the root. That leaves 25 letters;
// zero means that none of them is both unused and allowed.
char TVtDriveTable::FirstLetter(const std::function<bool(char)>& allowed) const {
  for (char c : std::string_view("DEFGHIJKLMNOPQRSTUVWXYZAB"))
    if (!IsLetterUsed(c) && allowed(c)) return c;
  return 0;
}

char TVtDriveTable::FirstFreeLetter() const {
  return FirstLetter([](char) { return true; });
}

// A letter another mount point still has reserved is handed out only when no
// other one is left, so that a stick plugged in again gets its old letter.
char TVtDriveTable::FreeUnreservedLetter() const {
  char c = FirstLetter([&](char candidate) {
    return std::none_of(FSaved.begin(), FSaved.end(),
                        [&](const auto& kv) { return kv.second == LetterText(candidate); });
  });
  return c ? c : FirstFreeLetter();
}

char TVtDriveTable::SavedLetterFor(const std::string& mountPoint) const {
  for (const auto& [mp, letter] : FSaved)
    if (VtIsSamePath(mp, mountPoint)) return letter.empty() ? 0 : letter[0];
  return 0;
}

// A label the user set wins over the one derived from the mount point.
std::string TVtDriveTable::LabelFor(const std::string& mountPoint) const {
  for (const auto& [mp, label] : FLabels)
    if (VtIsSamePath(mp, mountPoint)) return label;
  return VtLabelFromMountPoint(mountPoint);
}

// Holds one entry per mount point and changes it in place, so the order of FSaved stays stable;
// LoadFromIni depends on that order when two entries claim one letter. Nothing here stops two
// mount points from sharing a letter.
void TVtDriveTable::Remember(const std::string& mountPoint, char letter) {
  std::string mp = VtNormalizePath(mountPoint);
  for (auto& [key, value] : FSaved)
    if (VtIsSamePath(key, mp)) {
      value = LetterText(letter);
      return;
    }
  FSaved.emplace_back(mp, LetterText(letter));
}

// `mountPoint` must not refer to a string inside FSaved or FLabels: erasing moves their entries
// while the comparison still reads it.
void TVtDriveTable::Forget(const std::string& mountPoint) {
  auto same = [&](const auto& kv) { return VtIsSamePath(kv.first, mountPoint); };
  std::erase_if(FSaved, same);
  std::erase_if(FLabels, same);
}

// Only the owning pointers change places, so a TVtDriveInfo pointer taken earlier stays valid
// after sorting.
void TVtDriveTable::SortByLetter() {
  std::stable_sort(FDrives.begin(), FDrives.end(), [](const auto& a, const auto& b) {
    return VtDriveSortRank(a->Letter) < VtDriveSortRank(b->Letter);
  });
}

// Checks nothing and appends at the end: the caller makes sure that letter and mount point are
// free, and calls SortByLetter afterwards. FSaved is left alone as well.
void TVtDriveTable::AddDrive(char letter, const std::string& mountPoint, const std::string& source, TVtDriveKind kind) {
  auto d = std::make_unique<TVtDriveInfo>();
  d->Letter = letter;
  d->MountPoint = VtNormalizePath(mountPoint);
  d->Source = source;
  d->VolumeLabel = LabelFor(d->MountPoint);
  d->Kind = kind;
  FDrives.push_back(std::move(d));
}

// All refusals come before the first change, so a false result leaves the table as it was. A mount
// point that already has another letter moves: with "/mnt/data" on D:, assigning F: drops the D:
// entry, creates F: and rewrites the remembered letter. Assigning the letter it already has just
// updates kind and label.
bool TVtDriveTable::AssignLetter(char letter, const std::string& mountPoint, const std::string& label,
                                 TVtDriveKind kind, std::string& err) {
  err.clear();
  letter = VtUpperChar(letter);
  if (!VtIsDriveLetter(letter)) {
    err = "Kein gueltiger Laufwerksbuchstabe: " + LetterText(letter);
    return false;
  }
  if (VtTrim(mountPoint).empty()) {
    err = "Kein Pfad angegeben.";
    return false;
  }
  std::string mp = VtNormalizePath(mountPoint);
  bool isRoot = VtIsRootPath(mp);
  if (letter == VtSystemLetter && !isRoot) {
    err = kSystemFixed;
    return false;
  }
  if (letter != VtSystemLetter && isRoot) {
    err = "Das Systemlaufwerk (/) ist fest C: zugeordnet.";
    return false;
  }
  TVtDriveInfo* holder = Find(letter);
  if (holder && !VtIsSamePath(holder->MountPoint, mp)) {
    err = VtFormat("Laufwerksbuchstabe %s: ist bereits belegt (%s).", LetterText(letter).c_str(),
                   holder->MountPoint.c_str());
    return false;
  }
  if (const TVtDriveInfo* other = ByMount(mp); other && other->Letter != letter) {
    if (other->Letter == VtSystemLetter) {
      err = kSystemFixed;
      return false;
    }
    std::erase_if(FDrives, [&](const auto& d) { return d.get() == other; });
  }
  TVtDriveInfo* d = Find(letter);
  if (!d) {
    auto nd = std::make_unique<TVtDriveInfo>();
    nd->Letter = letter;
    nd->MountPoint = mp;
    d = nd.get();
    FDrives.push_back(std::move(nd));
  }
  d->Kind = kind;
  std::string newLabel = VtTrim(label);
  if (!newLabel.empty()) d->VolumeLabel = newLabel;
  else if (VtTrim(d->VolumeLabel).empty()) d->VolumeLabel = LabelFor(mp);
  Remember(mp, letter);
  // Called only for a real label, since SetLabel with an empty one would erase the label stored
  // for this mount point.
  if (!newLabel.empty()) SetLabel(letter, newLabel);
  SortByLetter();
  return true;
}

bool TVtDriveTable::ChangeLetter(char oldLetter, char newLetter, std::string& err) {
  err.clear();
  oldLetter = VtUpperChar(oldLetter);
  newLetter = VtUpperChar(newLetter);
  TVtDriveInfo* d = Find(oldLetter);
  if (!d) {
    err = "Laufwerk " + LetterText(oldLetter) + ": gibt es nicht.";
    return false;
  }
  if (oldLetter == VtSystemLetter) {
    err = kSystemFixed;
    return false;
  }
  if (!VtIsDriveLetter(newLetter)) {
    err = "Kein gueltiger Laufwerksbuchstabe: " + LetterText(newLetter);
    return false;
  }
  if (newLetter == VtSystemLetter) {
    err = "C: ist fuer das Systemlaufwerk reserviert.";
    return false;
  }
  // Changing a letter to itself is let through and succeeds.
  if (const TVtDriveInfo* other = ByLetter(newLetter); other && other != d) {
    err = VtFormat("Laufwerksbuchstabe %s: ist bereits belegt.", LetterText(newLetter).c_str());
    return false;
  }
  d->Letter = newLetter;
  Remember(d->MountPoint, newLetter);
  SortByLetter();
  return true;
}

bool TVtDriveTable::RemoveLetter(char letter) {
  letter = VtUpperChar(letter);
  const TVtDriveInfo* d = ByLetter(letter);
  if (!d || letter == VtSystemLetter) return false;
  // Has to run before the drive is erased, because the mount point it reads lives in that drive.
  Forget(d->MountPoint);
  std::erase_if(FDrives, [&](const auto& x) { return x.get() == d; });
  return true;
}

// The old entry is erased before the new one is added, so a mount point never has two labels. An
// empty label removes the stored one, and DisplayText then falls back to the kind.
void TVtDriveTable::SetLabel(char letter, const std::string& label) {
  TVtDriveInfo* d = Find(letter);
  if (!d) return;
  d->VolumeLabel = VtTrim(label);
  std::erase_if(FLabels, [&](const auto& kv) { return VtIsSamePath(kv.first, d->MountPoint); });
  if (!d->VolumeLabel.empty()) FLabels.emplace_back(VtNormalizePath(d->MountPoint), d->VolumeLabel);
}

// Works in two passes, first dropping and then adding, so a letter freed by a vanished drive can
// be given out in the same call. Network drives are not judged by the mount list and stay until
// RemoveLetter or Clear.
bool TVtDriveTable::Sync(const TVtMountList& mounts, std::vector<std::string>* newLetters,
                         std::vector<std::string>* goneLetters) {
  bool changed = false;
  auto mounted = [&](const std::string& mp) {
    return std::any_of(mounts.begin(), mounts.end(),
                       [&](const TVtMountInfo& m) { return VtIsSamePath(m.MountPoint, mp); });
  };
  // Runs backwards because erasing shifts only the entries behind `i`, which have been visited
  // already.
  for (size_t i = FDrives.size(); i-- > 0;) {
    TVtDriveInfo& d = *FDrives[i];
    // The root stays C: even when its file system is not listed (an overlay root).
    if (d.Kind == dkNetwork || d.IsSystem() || mounted(d.MountPoint)) continue;
    if (goneLetters) goneLetters->push_back(LetterText(d.Letter));
    // Without a label nothing is worth reserving, and the letter becomes free for others. With
    // one, the entry in FSaved stays and SavedLetterFor finds it when the mount returns.
    if (VtTrim(d.VolumeLabel).empty()) Forget(d.MountPoint);
    FDrives.erase(FDrives.begin() + long(i));
    changed = true;
  }
  for (const TVtMountInfo& m : mounts) {
    // Also skips a mount point listed twice, since the first occurrence is in the table by then.
    if (ByMount(m.MountPoint)) continue;
    bool isRoot = VtIsRootPath(m.MountPoint);
    char letter = VtSystemLetter;
    if (!isRoot) {
      letter = SavedLetterFor(m.MountPoint);
      // A remembered letter counts only while nobody uses it. If it is taken, the mount gets
      // another one, and Remember below replaces the old reservation.
      if (!letter || letter == VtSystemLetter || IsLetterUsed(letter)) letter = FreeUnreservedLetter();
      if (!letter) continue;
    } else if (IsLetterUsed(VtSystemLetter)) {
      continue;  // C: is taken by a drive restored for the root already
    }
    TVtDriveKind kind = isRoot ? dkSystem : (VtMountIsRemovable(m.MountPoint) ? dkRemovable : dkFixed);
    AddDrive(letter, m.MountPoint, m.Source, kind);
    Remember(m.MountPoint, letter);
    if (newLetters) newLetters->push_back(LetterText(letter));
    changed = true;
  }
  if (changed) SortByLetter();
  return changed;
}

bool TVtDriveTable::SyncFromProc(std::vector<std::string>* newLetters, std::vector<std::string>* goneLetters) {
  TVtMountList mounts = VtParseMountsFromFile(FMountsFile);
  // An unreadable mount table is no reason to drop every drive and forget its letter.
  if (mounts.empty()) return false;
  return Sync(mounts, newLetters, goneLetters);
}

const TVtDriveInfo* TVtDriveTable::BestDriveForPath(const std::string& path) const {
  std::string p = VtNormalizePath(path);
  const TVtDriveInfo* best = nullptr;
  size_t bestLen = 0;
  for (const auto& d : FDrives) {
    std::string mp = VtNormalizeForCompare(d->MountPoint);
    bool match = mp.empty() || VtIsSamePath(d->MountPoint, p) || VtPathIsInside(d->MountPoint, p);
    // The longest mount point wins: for "/mnt/a/x" the root has length 0 and "/mnt/a" has 6, so
    // the latter is chosen. The test for `!best` is needed because the root's length 0 never
    // exceeds the starting value.
    if (match && (!best || mp.size() > bestLen)) {
      best = d.get();
      bestLen = mp.size();
    }
  }
  return best ? best : ByLetter(VtSystemLetter);
}

std::string TVtDriveTable::ToDrivePath(const std::string& path) const {
  if (path.empty() || FShowLinuxPaths) return path;
  // Only the archive's own place maps to a drive; the inside keeps its
  // syntax. Read by the text alone: a real folder with "::" in its name comes
  // out the same either way.
  TVtArchiveLocation loc;
  bool pseudo = TVtArchiveLocation::Parse(path, loc);
  // No archive holds a mount point: below one whose name has "::" the path
  // is a plain one.
  if (pseudo) {
    const TVtDriveInfo* whole = BestDriveForPath(VtNormalizePath(path));
    TVtArchiveLocation mount;
    if (whole && TVtArchiveLocation::Parse(whole->MountPoint, mount)) pseudo = false;
  }
  const std::string outer = VtNormalizePath(pseudo ? loc.Archive : path);
  const TVtDriveInfo* d = BestDriveForPath(outer);
  if (!d) return path;
  // With D: on "/mnt/data", the path "/mnt/data/docs/a.txt" loses its first 9 characters, leaving
  // "/docs/a.txt" and in the end "D:\docs\a.txt". For the mount point itself the rest is "/",
  // which gives "D:\".
  std::string rest;
  if (VtIsRootPath(d->MountPoint)) rest = outer;
  else if (VtIsSamePath(d->MountPoint, outer)) rest = "/";
  else rest = outer.substr(VtNormalizeForCompare(d->MountPoint).size());
  if (rest.empty()) rest = "/";
  const std::string result = LetterText(d->Letter) + ":" + VtToBackslashes(rest);
  return pseudo ? TVtArchiveLocation{result, VtToBackslashes(loc.Inner)}.Format() : result;
}

// An empty result means that the text is not in drive form or that no drive has the letter.
std::string TVtDriveTable::FromDrivePath(const std::string& drivePath) const {
  TVtArchiveLocation loc;
  const bool pseudo = TVtArchiveLocation::Parse(drivePath, loc);
  const std::string outer = VtTrim(pseudo ? loc.Archive : drivePath);
  if (!VtLooksLikeDrivePath(outer)) return {};
  const TVtDriveInfo* d = ByLetter(outer[0]);
  if (!d) return {};
  std::string rest = VtToSlashes(outer.substr(2));
  // "D:docs" is read from the top of the drive, just like "D:\docs"; there is no current folder
  // per drive.
  if (rest.empty() || rest[0] != '/') rest.insert(0, "/");
  std::string result = VtIsRootPath(d->MountPoint) ? rest : d->MountPoint + rest;
  result = VtNormalizePath(result);
  return pseudo ? TVtArchiveLocation{result, VtToSlashes(loc.Inner)}.Format() : result;
}

// Only text that is not in drive form comes back unchanged; a drive path with an unknown letter
// still gives an empty string.
std::string TVtDriveTable::FromDrivePathOrSame(const std::string& path) const {
  TVtArchiveLocation loc;
  const std::string outer = TVtArchiveLocation::Parse(path, loc) ? loc.Archive : path;
  return VtLooksLikeDrivePath(outer) ? FromDrivePath(path) : path;
}

// Fills FSaved first, then the labels, then the drives. Labels are keyed by letter in the file but
// by mount point in memory, so they can be matched only once the letters are known, and AddDrive
// needs the labels in place.
void TVtDriveTable::LoadFromIni(const TVtIniFile* ini) {
  Clear();
  if (!ini) return;
  std::vector<char> accepted;
  for (int i = 0; i < ini->KeyCount(VtSecDrives); ++i) {
    std::string key = ini->KeyName(VtSecDrives, i);
    char letter = VtNormalizeLetter(key);
    std::string mp = ini->GetString(VtSecDrives, key, "");
    // The root is accepted only under C, and C only for the root; any other pairing is dropped.
    if (!letter || mp.empty() || (letter == VtSystemLetter) != VtIsRootPath(mp)) continue;
    Remember(mp, letter);
    accepted.push_back(letter);
  }
  for (int i = 0; i < ini->KeyCount(VtSecDriveLabels); ++i) {
    std::string key = ini->KeyName(VtSecDriveLabels, i);
    char letter = VtNormalizeLetter(key);
    std::string label = VtTrim(ini->GetString(VtSecDriveLabels, key, ""));
    if (!letter || label.empty() || std::find(accepted.begin(), accepted.end(), letter) == accepted.end()) continue;
    for (const auto& saved : FSaved)
      if (saved.second == LetterText(letter)) {
        std::erase_if(FLabels, [&](const auto& kv) { return VtIsSamePath(kv.first, saved.first); });
        FLabels.emplace_back(saved.first, label);
      }
  }
  for (const auto& [mp, saved] : FSaved) {
    char letter = saved.empty() ? 0 : saved[0];
    // Two mount points saved under one letter: the first one keeps it.
    if (!letter || ByMount(mp) || IsLetterUsed(letter)) continue;
    TVtDriveKind kind = (letter == VtSystemLetter || VtIsRootPath(mp)) ? dkSystem
                        : VtMountIsRemovable(mp)                       ? dkRemovable
                                                                       : dkFixed;
    // Drives are created without asking whether they are mounted; the next Sync with a mount list
    // removes those that are not. AddDrive does not touch FSaved, which this loop is walking.
    AddDrive(letter, mp, "", kind);
  }
  SortByLetter();
}

void TVtDriveTable::SaveToIni(TVtIniFile& ini) const {
  ini.DeleteSection(VtSecDrives);
  ini.DeleteSection(VtSecDriveLabels);
  for (const auto& d : FDrives) {
    ini.SetString(VtSecDrives, LetterText(d->Letter), d->MountPoint);
    std::string label = VtTrim(d->VolumeLabel);
    if (!label.empty()) ini.SetString(VtSecDriveLabels, LetterText(d->Letter), label);
  }
  // Letters of absent drives are written too, as long as no present drive uses the letter and the
  // mount point has a label, the same condition under which Sync keeps a reservation.
  for (const auto& [mp, saved] : FSaved) {
    char letter = saved.empty() ? 0 : saved[0];
    if (!letter || IsLetterUsed(letter) || LabelFor(mp).empty()) continue;
    ini.SetString(VtSecDrives, saved, VtNormalizePath(mp));
  }
}
