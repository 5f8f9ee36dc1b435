/*
 * Writes and checks checksum lists with lines of the form "<digest> *<name>". Writing stores names
 * relative to a base folder through VtRel and commits the output only after the last file is
 * hashed. Verifying resolves the names against the folder the list lies in, so a list kept in its
 * base folder can move along with its files.
 */
#include "vtdigest.h"

#include "vtfilestream.h"
#include "vtstrings.h"

std::string VtDigestFileExt(TVtDigestKind AKind) { return AKind == dgSha1 ? ".sha1" : ".md5"; }

std::string VtRel(const std::string& ABaseDir, const std::string& AFile) {
  std::string base = ABaseDir;
  if (!base.empty() && base.back() == '/') base.pop_back();
  // The character after the base must be a slash: base "/a" turns "/a/b/c" into "b/c" but leaves
  // "/ab/c" whole. Base "/" has become empty by now, so the full path stays.
  if (!base.empty() && AFile.size() > base.size() + 1 && AFile.compare(0, base.size(), base) == 0 &&
      AFile[base.size()] == '/')
    return AFile.substr(base.size() + 1);
  return AFile;
}

bool VtWriteDigestFile(const std::vector<std::string>& AFiles, const std::string& ABaseDir,
                       const std::string& ADestFile, TVtDigestKind AKind, std::string& AErr) {
  AErr.clear();
  if (AFiles.empty()) {
    AErr = "Keine Dateien ausgewaehlt.";
    return false;
  }
  // Written beside the target and renamed at the end: the old checksum file
  // may itself be among the files being hashed.
  TVtOutputFile out;
  if (!out.Create(ADestFile, AErr)) return false;
  for (const auto& path : AFiles) {
    if (VtIsFolder(path)) continue;
    std::string digest = VtFileHash(path, AKind);
    if (digest.empty()) {
      AErr = "Nicht lesbar: " + path;
      // Leaving without Commit lets the destructor of `out` discard the temporary file; an
      // existing list stays as it was.
      return false;
    }
    if (!out.Write(digest + " *" + VtRel(ABaseDir, path) + "\n")) {
      AErr = out.Error();
      return false;
    }
  }
  return out.Commit(AErr);
}

int32_t VtVerifyDigestFile(const std::string& ADigestFile, std::vector<std::string>* AReport, bool& AOk,
                           std::string& AErr) {
  int32_t count = 0;
  AOk = true;
  AErr.clear();
  if (AReport) AReport->clear();
  if (!VtIsPlainFile(ADigestFile)) {
    AErr = "Datei nicht gefunden: " + ADigestFile;
    return 0;
  }
  TVtFileReader in;
  if (!in.Open(ADigestFile, AErr)) {
    AOk = false;
    return 0;
  }
  std::string base = VtFolderOf(ADigestFile);
  std::string ext = VtLowerCase(VtFileExtOf(ADigestFile));
  std::string line;
  while (in.ReadLine(line)) {
    std::string t = VtTrim(line);
    size_t blank = t.find(' ');
    if (t.empty() || blank == std::string::npos) continue;
    std::string digest = VtLowerCase(t.substr(0, blank));
    std::string name = VtTrim(t.substr(blank + 1));
    // Takes off a single asterisk, the one the writer puts there, so a file name that itself
    // begins with "*" survives.
    if (!name.empty() && name[0] == '*') name.erase(0, 1);
    // Missing and mismatching files count too: the result is the number of entries, while AOk
    // carries the verdict.
    ++count;
    // The kind follows the extension; other names (SHA1SUMS, ...) by the digest's length.
    TVtDigestKind kind = ext == ".sha1" ? dgSha1 : ext == ".md5" ? dgMd5 : digest.size() == 40 ? dgSha1 : dgMd5;
    std::string file = (base.empty() ? "" : base == "/" ? "/" : base + "/") + name;
    std::string verdict;
    if (!VtIsPlainFile(file) && !VtIsFolder(file)) {
      verdict = "FEHLT ";
      AOk = false;
    } else if (VtFileHash(file, kind) == digest) {
      verdict = "OK ";
    } else {
      verdict = "FALSCH ";
      AOk = false;
    }
    if (AReport) AReport->push_back(verdict + name);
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
