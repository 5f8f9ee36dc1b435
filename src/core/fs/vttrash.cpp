#include "vttrash.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "vtdatetime.h"
#include "vtfileops.h"
#include "vtpath.h"
#include "vtstrings.h"
#include "vthandles.h"

namespace {

bool Exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

std::string InfoPath(const std::string& root, const std::string& stored) {
  return root + "/info/" + stored + ".trashinfo";
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> out;
  if (TVtDirPtr d{opendir(dir.c_str())}) {
    while (struct dirent* e = readdir(d.get())) {
      std::string n = e->d_name;
      if (n != "." && n != "..") out.push_back(n);
    }
  }
  return out;
}

// Writes the info file; with AExclusive an existing one is left alone and
// the call fails, which reserves the stored name before the entry moves in.
bool WriteInfo(const std::string& path, const std::string& original, bool exclusive) {
  std::string text = "[Trash Info]\nPath=" + VtTrashEncodePath(original) +
                     "\nDeletionDate=" + VtFormatDateTimePattern("yyyy-mm-ddThh:nn:ss", VtNow()) + "\n";
  TVtFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (exclusive ? O_EXCL : O_TRUNC), 0600));
  if (!fd) return false;
  bool ok = write(fd.Get(), text.data(), text.size()) == ssize_t(text.size());
  if (fd.Close() != 0) ok = false;
  if (!ok) unlink(path.c_str());
  return ok;
}

// The "Path=" and "DeletionDate=" values of an info file; the last line of
// each kind wins.
void ReadInfo(const std::string& infoPath, TVtTrashEntry& e) {
  std::ifstream f(infoPath, std::ios::binary);
  std::string line;
  while (std::getline(f, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, 5, "Path=") == 0) e.Origin = VtTrashDecodePath(line.substr(5));
    else if (line.compare(0, 13, "DeletionDate=") == 0) e.Date = line.substr(13);
  }
}

// The folder a relative "Path=" of the trash at ARoot is relative to: the
// folder that holds a ".Trash-<uid>" or ".Trash/<uid>" trash, else (the home
// trash) the mount point of the file system the trash lives on.
std::string TopDirOf(const std::string& ARoot) {
  const std::string name = VtLastPathPart(ARoot), parent = VtParentDir(ARoot);
  if (name.compare(0, 7, ".Trash-") == 0) return parent;
  if (VtLastPathPart(parent) == ".Trash") return VtParentDir(parent);
  struct stat st;
  if (stat(ARoot.c_str(), &st) != 0) return "/";
  std::string top = ARoot;
  for (std::string up = VtParentDir(top); up != top; up = VtParentDir(top)) {
    struct stat ust;
    if (stat(up.c_str(), &ust) != 0 || ust.st_dev != st.st_dev) break;
    top = up;
  }
  return top;
}

// Where an entry goes back to: an absolute "Path=" as it is, a relative one
// below the trash's top folder; empty when it would leave that folder.
std::string OriginOf(const std::string& ARoot, const std::string& APath) {
  if (APath.empty() || APath[0] == '/') return APath;
  // A ".." anywhere could climb out of the top folder: such a path is refused.
  for (size_t start = 0; start <= APath.size();) {
    const size_t end = std::min(APath.find('/', start), APath.size());
    if (APath.compare(start, end - start, "..") == 0) return "";
    start = end + 1;
  }
  const std::string top = TopDirOf(ARoot);
  const std::string full = VtNormalizePath(VtJoinPath(top, APath));
  return VtPathIsInside(top, full) && !VtIsSamePath(top, full) ? full : "";
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return path;
  return VtJoinPath(cwd, path);
}

}  // namespace

std::string VtTrashRootDir(const std::string& ARoot) {
  if (!ARoot.empty()) return VtNormalizePath(ARoot);
  const char* xdg = getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return VtNormalizeForCompare(xdg) + "/Trash";
  const char* home = getenv("HOME");
  std::string h = home && *home ? VtNormalizeForCompare(home) : "/tmp";
  return h + "/.local/share/Trash";
}

std::string VtTrashEncodePath(const std::string& APath) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : APath) {
    if (isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string VtTrashDecodePath(const std::string& AText) {
  auto val = [](char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
  };
  std::string out;
  for (size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] == '%' && i + 2 < AText.size() && val(AText[i + 1]) >= 0 && val(AText[i + 2]) >= 0) {
      out += char(val(AText[i + 1]) * 16 + val(AText[i + 2]));
      i += 2;
    } else {
      out += AText[i];
    }
  }
  return out;
}

std::string VtTrashUniqueName(const std::string& AFilesDir, const std::string& AName) {
  // A leftover info file of another program also makes a name taken.
  std::string infoDir = AFilesDir.substr(0, AFilesDir.rfind('/') + 1) + "info/";
  auto taken = [&](const std::string& n) { return Exists(AFilesDir + "/" + n) || Exists(infoDir + n + ".trashinfo"); };
  // The info file adds ".trashinfo" to the stored name, which must still fit
  // a file name; a longer name is cut and numbered, its origin stays whole in
  // the info file.
  constexpr size_t kInfoExt = 10, kRoom = 6;  // ".trashinfo", "~" and up to five digits
  if (AName.size() + kInfoExt > NAME_MAX) {
    size_t cut = NAME_MAX - kInfoExt - kRoom;
    while (cut > 0 && (static_cast<unsigned char>(AName[cut]) & 0xC0) == 0x80) --cut;
    std::string base = AName.substr(0, cut) + "~";
    for (int n = 1; n <= 10000; ++n)
      if (!taken(base + std::to_string(n))) return base + std::to_string(n);
    return "";
  }
  if (!taken(AName)) return AName;
  size_t dot = AName.rfind('.');
  std::string base = dot == std::string::npos ? AName : AName.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : AName.substr(dot);
  for (int n = 2; n <= 10000; ++n) {
    std::string cand = base + "_" + std::to_string(n) + ext;
    if (!taken(cand)) return cand;
  }
  return "";
}

bool VtTrashWriteInfo(const std::string& AInfoDir, const std::string& AStoredName, const std::string& AOriginalPath) {
  return WriteInfo(AInfoDir + "/" + AStoredName + ".trashinfo", AOriginalPath, false);
}

bool VtTrashMove(const std::string& APath, std::string& AErr, const std::string& ARoot, bool ACopyFallback,
                 std::string* AStoredName) {
  AErr.clear();
  if (VtFsKindOf(APath) == fkMissing) {
    AErr = "Nicht gefunden: " + APath;
    return false;
  }
  std::string source = Absolute(VtNormalizePath(APath));
  std::string root = VtTrashRootDir(ARoot);
  std::string files = root + "/files", info = root + "/info";
  std::error_code ec;
  std::filesystem::create_directories(files, ec);
  std::filesystem::create_directories(info, ec);
  if (VtFsKindOf(files) != fkDir || VtFsKindOf(info) != fkDir) {
    AErr = "Papierkorb nicht anlegbar: " + files;
    return false;
  }
  std::string name = VtLastPathPart(source);
  if (name.empty() || name == "/" || name == "." || name == "..") {
    AErr = "Kein Dateiname ermittelbar.";
    return false;
  }
  std::string stored = VtTrashUniqueName(files, name);
  if (stored.empty()) {
    AErr = "Papierkorb voll (Namenskonflikte).";
    return false;
  }
  // The info file comes first, as other trash programs expect: it claims the
  // name, and an entry never sits in the trash without its origin.
  std::string infoFile = InfoPath(root, stored);
  bool haveInfo = WriteInfo(infoFile, source, true);
  std::string dest = files + "/" + stored, err;
  if (VtRenameNoReplace(source, dest, err)) {
    if (!haveInfo) VtTrashWriteInfo(info, stored, source);
    if (AStoredName) *AStoredName = stored;
    return true;
  }
  if (!ACopyFallback) {
    if (haveInfo) unlink(infoFile.c_str());
    AErr = "Verschieben in den Papierkorb fehlgeschlagen.";
    return false;
  }
  TVtFileOps ops;
  // Moving out and back is not a copy the user makes: modes stay as they are.
  ops.SetKeepModes(true);
  if (ops.MoveOne(source, dest) && ops.Result().Failed == 0) {
    if (!haveInfo) VtTrashWriteInfo(info, stored, source);
    if (AStoredName) *AStoredName = stored;
    return true;
  }
  // A copy that did not complete is dropped (the source is whole). When the
  // copy completed but the source could only partly be removed, the trash
  // keeps the entry, as it holds the only copy of what is gone.
  if (!ops.PartlyMoved()) {
    if (VtFsKindOf(dest) != fkMissing) VtDeleteTree(dest);
    if (haveInfo) unlink(infoFile.c_str());
  }
  AErr = "Verschieben fehlgeschlagen: " + source;
  return false;
}

int32_t VtTrashCount(const std::string& ARoot) { return int32_t(Names(VtTrashRootDir(ARoot) + "/files").size()); }

std::vector<TVtTrashEntry> VtTrashEntries(const std::string& ARoot) {
  std::string root = VtTrashRootDir(ARoot);
  std::vector<TVtTrashEntry> out;
  for (const std::string& n : Names(root + "/files")) {
    TVtTrashEntry e;
    e.Name = n;
    e.InfoFile = InfoPath(root, n);
    ReadInfo(e.InfoFile, e);
    e.Origin = OriginOf(root, e.Origin);
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(),
            [](const TVtTrashEntry& a, const TVtTrashEntry& b) { return VtCompareText(a.Name, b.Name) < 0; });
  return out;
}

bool VtTrashRestore(const std::string& AStoredName, std::string& AErr, const std::string& ARoot) {
  AErr.clear();
  std::string root = VtTrashRootDir(ARoot);
  std::string entry = root + "/files/" + AStoredName, infoFile = InfoPath(root, AStoredName);
  if (AStoredName.empty() || AStoredName.find('/') != std::string::npos || !Exists(entry)) {
    AErr = "Eintrag nicht im Papierkorb: " + AStoredName;
    return false;
  }
  TVtTrashEntry e;
  ReadInfo(infoFile, e);
  std::string original = OriginOf(root, e.Origin);
  if (original.empty() && !e.Origin.empty()) {
    AErr = "Ursprungsort liegt ausserhalb des Papierkorb-Laufwerks: " + e.Origin;
    return false;
  }
  if (original.empty()) {
    const char* home = getenv("HOME");
    original = VtNormalizeForCompare(home ? home : "") + "/" + AStoredName;
  }
  if (Exists(original)) {
    AErr = "Ziel existiert bereits: " + original;
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(original).parent_path(), ec);
  std::string err;
  bool ok = VtRenameNoReplace(entry, original, err);
  if (!ok) {
    // Entries that came from another file system go back the way they came.
    TVtFileOps ops;
    ops.SetKeepModes(true);
    ok = ops.MoveOne(entry, original) && ops.Result().Failed == 0;
  }
  if (!ok) {
    AErr = "Zurueckschieben fehlgeschlagen (anderes Dateisystem?).";
    return false;
  }
  unlink(infoFile.c_str());
  return true;
}

bool VtTrashRemoveEntry(const std::string& AStoredName, const std::string& ARoot) {
  if (AStoredName.empty() || AStoredName.find('/') != std::string::npos) return false;
  std::string root = VtTrashRootDir(ARoot);
  bool ok = VtDeleteTree(root + "/files/" + AStoredName);
  unlink(InfoPath(root, AStoredName).c_str());
  return ok;
}

int32_t VtTrashEmpty(std::string& AErr, const std::string& ARoot) {
  AErr.clear();
  std::string root = VtTrashRootDir(ARoot);
  int32_t count = VtTrashCount(ARoot);
  bool ok = true;
  for (const std::string& n : Names(root + "/files")) ok = VtDeleteTree(root + "/files/" + n) && ok;
  for (const std::string& n : Names(root + "/info")) ok = VtDeleteTree(root + "/info/" + n) && ok;
  if (!ok) AErr = "Einzelne Eintraege liessen sich nicht loeschen.";
  return count;
}
