#include "vtarchivewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "vtarchive.h"
#include "vtarchivefs.h"
#include "vtstrings.h"
#include "vttar.h"

namespace {
void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// Target name of an edit: member normalisation without the trailing "/".
std::string EditTarget(const std::string& name) {
  std::string t = VtArchName(name);
  if (!t.empty() && t.back() == '/') t.pop_back();
  return t;
}

std::string ReadLink(const std::string& path) {
  std::string target(4096, '\0');
  ssize_t n = readlink(path.c_str(), target.data(), target.size());
  return n < 0 ? "" : target.substr(0, size_t(n));
}

std::string ZipErr(zip_t* z) { return z ? zip_strerror(z) : "unbekannter Fehler"; }

// libzip does not write an archive without members; an empty ZIP is just the
// end-of-directory record.
bool WriteEmptyZip(const std::string& path) {
  static const unsigned char eocd[22] = {0x50, 0x4B, 0x05, 0x06};
  TVtFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  return fd && VtArchWriteAll(fd.Get(), eocd, sizeof eocd) && fd.Close() == 0;
}

// Adds one disk file (or link) under member; false with error on failure.
// level: 0 stores the data, 1 to 9 deflate at that level, -1 at the default.
bool ZipAddDiskFile(zip_t* z, const std::string& path, const std::string& member, std::string* error,
                    bool overwrite = false, int level = -1) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return true;  // vanished meanwhile: left out
  zip_source_t* src = nullptr;
  bool link = S_ISLNK(st.st_mode);
  if (link) {
    std::string target = ReadLink(path);
    char* copy = static_cast<char*>(malloc(target.size() + 1));
    if (!copy) return false;
    memcpy(copy, target.data(), target.size());
    src = zip_source_buffer(z, copy, target.size(), 1);
    if (!src) free(copy);
  } else if (S_ISREG(st.st_mode)) {
    src = zip_source_file(z, path.c_str(), 0, -1);
  } else {
    return true;  // FIFOs, sockets, devices: no data to store, never opened
  }
  if (!src) {
    SetError(error, "Datei nicht lesbar: " + path + " (" + ZipErr(z) + ")");
    return false;
  }
  // Names are stored as the bytes they are: a name that is no UTF-8 goes in
  // without the UTF-8 flag, as zip does, and is read back unchanged.
  zip_flags_t flags = ZIP_FL_ENC_GUESS | (overwrite ? ZIP_FL_OVERWRITE : 0);
  zip_int64_t idx = zip_file_add(z, member.c_str(), src, flags);
  if (idx < 0) {
    zip_source_free(src);
    SetError(error, "Mitglied nicht hinzufuegbar: " + member + " (" + ZipErr(z) + ")");
    return false;
  }
  zip_uint32_t mode = link ? (S_IFLNK | 0777) : (S_IFREG | (st.st_mode & 07777));
  zip_file_set_external_attributes(z, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, mode << 16);
  if (link || level == 0) zip_set_file_compression(z, zip_uint64_t(idx), ZIP_CM_STORE, 0);
  else if (level > 0) zip_set_file_compression(z, zip_uint64_t(idx), ZIP_CM_DEFLATE, zip_uint32_t(std::min(level, 9)));
  zip_file_set_mtime(z, zip_uint64_t(idx), st.st_mtime, 0);
  return true;
}

// A folder member "name/" with the folder's permission bits and time.
bool ZipAddDir(zip_t* z, const std::string& path, const std::string& member, std::string* error) {
  zip_int64_t idx = zip_dir_add(z, member.c_str(), ZIP_FL_ENC_GUESS);
  if (idx < 0) {
    SetError(error, "Mitglied nicht hinzufuegbar: " + member + " (" + ZipErr(z) + ")");
    return false;
  }
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return true;
  zip_uint32_t mode = zip_uint32_t(S_IFDIR | (st.st_mode & 07777));
  zip_file_set_external_attributes(z, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, mode << 16);
  zip_file_set_mtime(z, zip_uint64_t(idx), st.st_mtime, 0);
  return true;
}

// Checks a freshly written ZIP by reading its whole directory back.
bool ZipLooksComplete(const std::string& path, zip_int64_t expected) {
  int err = 0;
  TVtZipPtr z(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
  return z && (expected < 0 || zip_get_num_entries(z.get(), 0) == expected);
}

// The permission bits a new file gets from the process's umask.
mode_t DefaultFileMode() {
  mode_t mask = 022;
  if (FILE* f = fopen("/proc/self/status", "re")) {
    char line[256];
    while (fgets(line, sizeof line, f))
      if (strncmp(line, "Umask:", 6) == 0) mask = mode_t(strtoul(line + 6, nullptr, 8));
    fclose(f);
  }
  return 0666 & ~mask;
}

// Puts the checked new file in place of the archive; the rewritten archive
// keeps the permission bits of the one it replaces, a new one gets the
// usual bits of a new file.
bool InstallNewArchive(const std::string& newFile, const std::string& archive, std::string* error) {
  struct stat st;
  chmod(newFile.c_str(), stat(archive.c_str(), &st) == 0 ? st.st_mode & 07777 : DefaultFileMode());
  if (!VtArchReplaceFile(newFile, archive)) {
    SetError(error, "Archiv nicht ersetzbar: " + archive + " (" + VtErrnoText(errno) + ")");
    return false;
  }
  return true;
}

// Writes the archive; a handle that could not be written is discarded with z.
bool ZipFinish(TVtZipPtr z, const std::string& newFile, const std::string& archive, zip_int64_t expected,
               std::string* error) {
  if (zip_close(z.get()) != 0) {
    SetError(error, "Archiv nicht schreibbar: " + archive + " (" + ZipErr(z.get()) + ")");
    unlink(newFile.c_str());
    return false;
  }
  z.release();  // zip_close freed it
  // libzip removes an archive left without members; an empty one is written here.
  if (expected == 0 && !VtExists(newFile) && !WriteEmptyZip(newFile)) {
    SetError(error, "Archiv nicht schreibbar: " + archive);
    return false;
  }
  if (!ZipLooksComplete(newFile, expected)) {
    SetError(error, "Neues Archiv fehlerhaft, Original unveraendert: " + archive);
    unlink(newFile.c_str());
    return false;
  }
  return InstallNewArchive(newFile, archive, error);
}

// A ZIP writer on a fresh temporary file beside archive (see VtArchCreateNew);
// libzip writes its own temporary file and renames it over that name.
TVtZipPtr OpenNewZip(const std::string& archive, std::string& newFile, std::string* error) {
  if (!VtArchCreateNew(archive, newFile)) {
    SetError(error, "Archiv nicht anlegbar: " + archive + ".vtnew (" + VtErrnoText(errno) + ")");
    return nullptr;
  }
  int err = 0;
  TVtZipPtr z(zip_open(newFile.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err));
  if (!z) {
    SetError(error, "Archiv nicht anlegbar: " + archive);
    unlink(newFile.c_str());
  }
  return z;
}
}  // namespace

bool VtPackSources(const std::vector<std::string>& files, const std::string& baseDir, const std::string& dest,
                   std::vector<TVtPackSource>& out, std::string* error) {
  struct stat destSt;
  bool haveDest = stat(dest.c_str(), &destSt) == 0;
  for (const auto& p : files) {
    struct stat st;
    if (lstat(p.c_str(), &st) != 0) {
      SetError(error, "Nicht gefunden: " + p + " (" + VtErrnoText(errno) + ")");
      return false;
    }
    std::vector<std::string> found, dirs;
    if (S_ISDIR(st.st_mode)) {
      std::string top = VtRelName(baseDir, p);
      VtCollect(p, top, found, dirs);
      // dirs holds top + "/" and below it "top/sub/": the disk path of each
      // is p followed by what comes after top, without the last "/".
      for (auto& d : dirs) out.push_back({p + d.substr(top.size(), d.size() - top.size() - 1), d, true});
    } else {
      found.push_back(p);
    }
    for (auto& f : found) {
      struct stat fs;
      if (haveDest && lstat(f.c_str(), &fs) == 0 && fs.st_dev == destSt.st_dev && fs.st_ino == destSt.st_ino) continue;
      out.push_back({f, VtRelName(baseDir, f), false});
    }
  }
  return true;
}

bool VtCreateZip(const std::string& destZip, const std::vector<std::string>& files, const std::string& baseDir,
                 std::string* error, int level) {
  std::vector<TVtPackSource> sources;
  if (!VtPackSources(files, baseDir, destZip, sources, error)) return false;
  std::string newFile;
  TVtZipPtr z = OpenNewZip(destZip, newFile, error);
  if (!z) return false;
  std::unordered_set<std::string> seen;
  for (const auto& s : sources) {
    bool ok = seen.insert(s.Member).second;
    if (!ok) SetError(error, "Doppelter Name im Archiv: " + s.Member);
    else
      ok = s.IsDir ? ZipAddDir(z.get(), s.Path, s.Member, error)
                   : ZipAddDiskFile(z.get(), s.Path, s.Member, error, false, level);
    if (!ok) {
      unlink(newFile.c_str());
      return false;
    }
  }
  const zip_int64_t count = zip_get_num_entries(z.get(), 0);
  return ZipFinish(std::move(z), newFile, destZip, count, error);
}

bool VtCreateTar(const std::string& destTar, const std::vector<std::string>& files, const std::string& baseDir,
                 TVtCompression compression, std::string* error, int level) {
  std::vector<TVtPackSource> sources;
  if (!VtPackSources(files, baseDir, destTar, sources, error)) return false;
  std::string newFile;
  TVtFd fd = VtArchCreateNew(destTar, newFile);
  if (!fd) {
    SetError(error, "Archiv nicht anlegbar: " + destTar + ".vtnew (" + VtErrnoText(errno) + ")");
    return false;
  }
  TVtTarWriter w;
  // The streams know no "stored": level 0 is their fastest.
  if (!w.Attach(std::move(fd), compression, level < 0 ? 0 : std::clamp(level, 1, 9))) {
    SetError(error, w.LastError());
    unlink(newFile.c_str());
    return false;
  }
  bool ok = true;
  for (const auto& s : sources) {
    struct stat st;
    if (s.IsDir) ok = w.AddDirectory(s.Member);
    else if (lstat(s.Path.c_str(), &st) != 0) continue;  // vanished meanwhile: left out
    else if (S_ISLNK(st.st_mode)) ok = w.AddSymlink(s.Member, ReadLink(s.Path));
    else if (S_ISREG(st.st_mode)) ok = w.AddFile(s.Path, s.Member) || w.LastError().empty();
    if (!ok) break;
  }
  std::string why = w.LastError();
  ok = w.Finish() && ok;
  if (!ok) {
    SetError(error, why.empty() ? w.LastError() : why);
    unlink(newFile.c_str());
    return false;
  }
  return InstallNewArchive(newFile, destTar, error);
}

namespace {
// The encryption of the members of an open ZIP: ZIP_EM_NONE when none is
// encrypted, else the method of the first encrypted one, whose index goes
// to `sample` (the smallest such member, cheap to check a password on).
zip_uint16_t ZipEncryption(zip_t* z, zip_uint64_t& sample) {
  zip_uint16_t method = ZIP_EM_NONE;
  zip_uint64_t smallest = UINT64_MAX;
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_ENCRYPTION_METHOD) ||
        st.encryption_method == ZIP_EM_NONE)
      continue;
    if (method == ZIP_EM_NONE) method = st.encryption_method;
    if ((st.valid & ZIP_STAT_SIZE) && st.size < smallest) {
      smallest = st.size;
      sample = zip_uint64_t(i);
    }
    if (smallest == UINT64_MAX) sample = zip_uint64_t(i);
  }
  return method;
}

// True when the password decrypts the member completely (its CRC agrees).
bool ZipPasswordFits(zip_t* z, zip_uint64_t index, const std::string& password) {
  TVtZipFilePtr f(zip_fopen_index_encrypted(z, index, 0, password.c_str()));
  if (!f) return false;
  char buf[65536];
  zip_int64_t r;
  while ((r = zip_fread(f.get(), buf, sizeof buf)) > 0) {}
  return r == 0 && zip_fclose(f.release()) == 0;
}
}  // namespace

bool VtArchiveIsEncrypted(const std::string& archive) {
  switch (VtArchiveKindOf(archive)) {
    case akZip: {
      int err = 0;
      TVtZipPtr z(zip_open(archive.c_str(), ZIP_RDONLY, &err));
      zip_uint64_t sample = 0;
      return z && ZipEncryption(z.get(), sample) != ZIP_EM_NONE;
    }
    case ak7z: return Vt7zIsEncrypted(archive);
    default: return false;
  }
}

bool VtZipReplaceEntry(const std::string& archive, const std::string& name, const std::string& replaceFile,
                       bool deleteOnly, std::string* error, const std::string& password) {
  if (VtArchiveKindOf(archive) != akZip || !VtIsFile(archive)) {
    SetError(error, "Kein ZIP-Archiv: " + archive);
    return false;
  }
  if (!deleteOnly && !VtIsFile(replaceFile)) {
    SetError(error, "Datei nicht gefunden: " + replaceFile);
    return false;
  }
  std::string target = EditTarget(name);
  if (target.empty()) return false;
  // Work on a copy beside the archive: members that stay are carried over
  // byte for byte (never extracted and packed again), so none can be lost.
  std::string newFile;
  TVtFd fd = VtArchCreateNew(archive, newFile);
  const bool created = bool(fd);
  if (!created || !VtArchCopyInto(archive, std::move(fd))) {
    SetError(error, "Kopie nicht anlegbar: " + archive + ".vtnew (" + VtErrnoText(errno) + ")");
    if (created) unlink(newFile.c_str());
    return false;
  }
  int err = 0;
  TVtZipPtr owner(zip_open(newFile.c_str(), 0, &err));
  zip_t* z = owner.get();
  if (!z) {
    SetError(error, "ZIP-Archiv nicht lesbar: " + archive);
    unlink(newFile.c_str());
    return false;
  }
  // A new member of an encrypted archive is encrypted the same way, with a
  // password that opens the members already there; without one nothing is added.
  zip_uint64_t sample = 0;
  const zip_uint16_t method = deleteOnly ? zip_uint16_t(ZIP_EM_NONE) : ZipEncryption(z, sample);
  if (method != ZIP_EM_NONE && (password.empty() || !ZipPasswordFits(z, sample, password))) {
    SetError(error, password.empty() ? VtArchivePasswordNeededText : Vt7zWrongPasswordText);
    unlink(newFile.c_str());
    return false;
  }
  // Only the member of exactly this name (and what lies below it) goes;
  // names differing in case are other members.
  zip_int64_t n = zip_get_num_entries(z, 0), kept = 0;
  bool ok = true;
  for (zip_int64_t i = 0; i < n && ok; ++i) {
    const char* raw = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_RAW);
    const std::string member = VtArchName(raw ? raw : "");
    bool match = member == target || member.compare(0, target.size() + 1, target + "/") == 0;
    if (!match) ++kept;
    else if (zip_delete(z, zip_uint64_t(i)) != 0) ok = false;
  }
  if (ok && !deleteOnly) {
    ok = ZipAddDiskFile(z, replaceFile, target, error, true);
    ++kept;
    const zip_int64_t idx = ok && method != ZIP_EM_NONE ? zip_name_locate(z, target.c_str(), ZIP_FL_ENC_RAW) : -1;
    if (idx >= 0 && zip_file_set_encryption(z, zip_uint64_t(idx), method, password.c_str()) != 0) {
      SetError(error, "Verschluesselung nicht moeglich: " + target + " (" + ZipErr(z) + ")");
      ok = false;
    }
  }
  if (!ok) {
    if (error && error->empty()) *error = "Archiv nicht bearbeitbar: " + archive + " (" + ZipErr(z) + ")";
    unlink(newFile.c_str());
    return false;
  }
  return ZipFinish(std::move(owner), newFile, archive, kept, error);
}

bool VtZipDeleteEntry(const std::string& archive, const std::string& name, std::string* error) {
  return VtZipReplaceEntry(archive, name, "", true, error);
}

bool VtTarReplaceEntry(const std::string& archive, const std::string& name, const std::string& replaceFile,
                       bool deleteOnly, std::string* error) {
  if (!VtIsFile(archive)) {
    SetError(error, "Archiv nicht gefunden: " + archive);
    return false;
  }
  if (!deleteOnly && !VtIsFile(replaceFile)) {
    SetError(error, "Datei nicht gefunden: " + replaceFile);
    return false;
  }
  std::string target = EditTarget(name);
  if (target.empty()) return false;
  // The name promises a TAR with a compression, and the content must keep it.
  const TVtCompression compression = VtCompressionOfName(archive);
  if (!VtArchiveIsTar(VtArchiveKindOf(archive)) || VtCompressionOfFile(archive) != compression) {
    SetError(error, "Kein passendes TAR-Archiv: " + archive);
    return false;
  }
  TVtTarReader r;
  if (!r.Open(archive)) {
    SetError(error, r.LastError());
    return false;
  }
  // Rewriting a damaged archive would keep only what could be read: the
  // rest would be gone for good.
  if (r.Damaged()) {
    SetError(error, r.LastError() + " - nicht bearbeitet");
    return false;
  }
  struct stat st;
  if (r.Count() == 0 && (stat(archive.c_str(), &st) != 0 || st.st_size < 2 * VtTarBlockSize)) {
    SetError(error, "Kein vollstaendiges TAR-Archiv: " + archive);
    return false;
  }
  auto matches = [&target](const std::string& n) {
    return n == target || (n.size() > target.size() && n.compare(0, target.size() + 1, target + "/") == 0);
  };
  bool any = false;
  for (int i = 0; i < r.Count(); ++i) any = any || matches(r.Entry(i)->Name);
  if (deleteOnly && !any) {
    SetError(error, "Nicht im Archiv: " + target);
    return false;
  }
  std::string newFile;
  TVtFd fd = VtArchCreateNew(archive, newFile);
  if (!fd) {
    SetError(error, "Archiv nicht anlegbar: " + archive + ".vtnew (" + VtErrnoText(errno) + ")");
    return false;
  }
  // Members that stay are copied record for record, whatever their kind
  // (hard links, FIFOs, sparse files, pax attributes): nothing is lost.
  TVtTarWriter w;
  bool ok = w.Attach(std::move(fd), compression);
  for (int i = 0; ok && i < r.Count(); ++i)
    if (!matches(r.Entry(i)->Name)) ok = w.AddRecord(r, i);
  if (ok && !deleteOnly) ok = w.AddFile(replaceFile, target);
  std::string why = w.LastError();
  ok = w.Finish() && ok;
  if (!ok) {
    SetError(error, why.empty() ? "Archiv nicht schreibbar: " + archive : why);
    unlink(newFile.c_str());
    return false;
  }
  return InstallNewArchive(newFile, archive, error);
}

bool VtTarDeleteEntry(const std::string& archive, const std::string& name, std::string* error) {
  return VtTarReplaceEntry(archive, name, "", true, error);
}

bool VtArchivePutFile(const std::string& archive, const std::string& file, const std::string& member,
                      std::string* error, const std::string& password) {
  const TVtArchiveKind kind = VtArchiveKindOf(archive);
  if (VtArchiveIsTar(kind)) return VtTarReplaceEntry(archive, member, file, false, error);
  switch (kind) {
    case akZip: return VtZipReplaceEntry(archive, member, file, false, error, password);
    case ak7z:
      if (Vt7zAddFile(archive, file, member, password)) return true;
      SetError(error, Vt7zLastError().empty() ? "Archiv nicht bearbeitbar: " + archive : Vt7zLastError());
      return false;
    default:
      if (error) *error = "Dieses Archivformat laesst sich nicht bearbeiten.";
      return false;
  }
}
