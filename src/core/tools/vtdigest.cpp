#include "vtdigest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <linux/magic.h>

#include "vtfilestream.h"
#include "vtstrings.h"

namespace {

// Report lines show a name at most this long: a hostile checksum file can
// name anything, and the report ends up in a message box.
constexpr size_t kShownName = 300;

std::string Shown(const std::string& name) {
  if (name.size() <= kShownName) return name;
  size_t cut = kShownName;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut) + "...";
}

// A name holding a line break, a carriage return or a backslash is written
// as the common tools do, so that it cannot end its line early: the line
// starts with a backslash, a line break in the name becomes backslash and
// "n", a carriage return backslash and "r", a backslash two.
std::string EscapedLine(const std::string& digest, const std::string& name) {
  if (name.find_first_of("\n\r\\") == std::string::npos) return digest + " *" + name + "\n";
  std::string out = "\\" + digest + " *";
  for (char c : name) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out + "\n";
}

bool Unescape(std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] != '\\') {
      out += name[i];
      continue;
    }
    if (++i == name.size()) return false;
    if (name[i] == 'n') out += '\n';
    else if (name[i] == 'r') out += '\r';
    else if (name[i] == '\\') out += '\\';
    else return false;
  }
  name = std::move(out);
  return true;
}

// Only plain files on a real file system are hashed: devices and FIFOs can
// block or never end, and files of /proc or /sys claim to be regular while
// some of them are endless.
bool IsHashable(const std::string& path) {
  TVtFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return true;  // the hash reports why it cannot read it
  struct stat st;
  struct statfs fs;
  return fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) && fstatfs(fd.Get(), &fs) == 0 &&
         fs.f_type != PROC_SUPER_MAGIC && fs.f_type != SYSFS_MAGIC && fs.f_type != DEBUGFS_MAGIC &&
         fs.f_type != TRACEFS_MAGIC;
}

}  // namespace

std::string VtDigestFileExt(TVtDigestKind AKind) { return "." + VtLowerCase(VtDigestName(AKind)); }

bool VtDigestKindOfFile(const std::string& AName, TVtDigestKind& AKind) {
  const std::string ext = VtLowerCase(VtFileExtOf(AName));
  for (int k = 0; k < VtDigestKindCount; ++k)
    if (ext == VtDigestFileExt(TVtDigestKind(k))) {
      AKind = TVtDigestKind(k);
      return true;
    }
  return false;
}

std::string VtRel(const std::string& ABaseDir, const std::string& AFile) {
  std::string base = ABaseDir;
  if (!base.empty() && base.back() == '/') base.pop_back();
  if (!base.empty() && AFile.size() > base.size() + 1 && AFile.compare(0, base.size(), base) == 0 &&
      AFile[base.size()] == '/')
    return AFile.substr(base.size() + 1);
  return AFile;
}

bool VtWriteDigestFile(const std::vector<std::string>& AFiles, const std::string& ABaseDir,
                       const std::string& ADestFile, TVtDigestKind AKind, std::string& AErr,
                       const TVtJobProgress& AProgress, const TVtJobCancel& ACancel) {
  AErr.clear();
  if (AFiles.empty()) {
    AErr = "Keine Dateien ausgewaehlt.";
    return false;
  }
  // Written beside the target and renamed at the end: the old checksum file
  // may itself be among the files being hashed.
  TVtOutputFile out;
  if (!out.Create(ADestFile, AErr)) return false;
  int64_t total = 0, before = 0;
  for (const auto& path : AFiles) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) total += st.st_size;
  }
  const TVtJobProgress inFile = [&](const std::string& AName, int64_t ADone, int64_t) {
    if (AProgress) AProgress(AName, before + ADone, total);
  };
  for (const auto& path : AFiles) {
    if (VtIsDir(path)) continue;
    std::string digest = VtFileHash(path, AKind, inFile, ACancel);
    if (VtJobCancelled(ACancel)) {
      AErr = "Abgebrochen.";
      return false;
    }
    if (digest.empty()) {
      AErr = "Nicht lesbar: " + path;
      return false;
    }
    struct stat st;
    if (stat(path.c_str(), &st) == 0) before += st.st_size;
    if (!out.Write(EscapedLine(digest, VtRel(ABaseDir, path)))) {
      AErr = out.Error();
      return false;
    }
  }
  return out.Commit(AErr);
}

int32_t VtVerifyDigestFile(const std::string& ADigestFile, std::vector<std::string>* AReport, bool& AOk,
                           std::string& AErr, const TVtJobProgress& AProgress, const TVtJobCancel& ACancel) {
  int32_t count = 0;
  AOk = true;
  AErr.clear();
  if (AReport) AReport->clear();
  if (!VtIsFile(ADigestFile)) {
    AErr = "Datei nicht gefunden: " + ADigestFile;
    return 0;
  }
  TVtFileReader in;
  if (!in.Open(ADigestFile, AErr)) {
    AOk = false;
    return 0;
  }
  std::string base = VtParentDir(ADigestFile);
  std::string line;
  while (in.ReadLine(line)) {
    if (VtJobCancelled(ACancel)) {
      AErr = "Abgebrochen.";
      AOk = false;
      return count;
    }
    // The name is everything after the digest and its two-character
    // separator ("  " or " *"), blanks at either end included, as md5sum
    // reads it; only a CR of a CR LF line end goes.
    std::string t = VtTrim(line).empty() ? std::string() : line.substr(line.find_first_not_of(" \t"));
    if (!t.empty() && t.back() == '\r') t.pop_back();
    bool escaped = !t.empty() && t[0] == '\\';
    if (escaped) t.erase(0, 1);
    size_t blank = t.find(' ');
    if (t.empty() || blank == std::string::npos) continue;
    std::string digest = VtLowerCase(t.substr(0, blank));
    std::string name = t.substr(blank + 1);
    if (!name.empty() && (name[0] == '*' || name[0] == ' ')) name.erase(0, 1);
    if (escaped && !Unescape(name)) continue;
    ++count;
    // The kind follows the digest's length, whatever the file is called (SHA256SUMS, x.md5).
    TVtDigestKind kind = dgMd5;
    const bool known = VtDigestKindOfLength(digest.size(), kind);
    std::string file = (base == "/" ? "/" : base + "/") + name;
    std::string verdict, why;
    struct stat st;
    if (!known) {
      verdict = "FALSCH ";
      why = " (unbekannte Pruefsummenlaenge)";
    } else if (stat(file.c_str(), &st) != 0) {
      verdict = "FEHLT ";
    } else if (!IsHashable(file)) {
      verdict = "FALSCH ";
      why = " (keine regulaere Datei)";
    } else if (VtFileHash(file, kind, AProgress, ACancel) == digest) {
      verdict = "OK ";
    } else if (VtJobCancelled(ACancel)) {
      --count;  // not examined after all; the cancel is said at the top of the loop
      continue;
    } else {
      verdict = "FALSCH ";
    }
    if (verdict != "OK ") AOk = false;
    if (AReport) AReport->push_back(verdict + Shown(name) + why);
  }
  if (!in.Error().empty()) {
    AErr = in.Error();
    AOk = false;
  } else if (count == 0) {
    AOk = false;
    AErr = "Keine Pruefsummen-Zeilen gefunden.";
  }
  return count;
}
