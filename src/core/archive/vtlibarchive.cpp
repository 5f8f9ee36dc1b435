#include "vtlibarchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "vtarchivefs.h"
#include "vtextractroot.h"
#include "vtstrings.h"
#include "vttar.h"

namespace {
// libarchive turns names stored as UTF-16 (Joliet, some RAR and CAB names)
// into the multibyte form of the calling thread's locale; under a UTF-8
// locale that is UTF-8 whatever the program's locale is. Names stored as
// bytes pass unchanged either way.
class TUtf8Scope {
 public:
  TUtf8Scope() : FLocale(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
    if (FLocale) FOld = uselocale(FLocale);
  }
  ~TUtf8Scope() {
    if (!FLocale) return;
    uselocale(FOld);
    freelocale(FLocale);
  }
  TUtf8Scope(const TUtf8Scope&) = delete;
  TUtf8Scope& operator=(const TUtf8Scope&) = delete;

 private:
  locale_t FLocale;
  locale_t FOld = nullptr;
};

// The path a member is written to: "/" separators, no leading "./", no
// trailing "/"; callers refuse absolute names and ".." before.
std::string PlainName(const std::string& stored) { return VtTarNameForCompare(VtReplaceAll(stored, "\\", "/")); }

std::string ErrorOf(archive* a) {
  const char* s = archive_error_string(a);
  return s ? s : "unbekannter Fehler";
}

// The next header; ARCHIVE_OK (warnings included), ARCHIVE_EOF or ARCHIVE_FATAL.
int NextHeader(archive* a, archive_entry** e) {
  for (int tries = 0;; ++tries) {
    int rc = archive_read_next_header(a, e);
    if (rc == ARCHIVE_RETRY && tries < 10) continue;
    if (rc == ARCHIVE_OK || rc == ARCHIVE_WARN) return ARCHIVE_OK;
    return rc == ARCHIVE_EOF ? ARCHIVE_EOF : ARCHIVE_FATAL;
  }
}

TVtLibArchiveEntry EntryOf(archive_entry* e) {
  TVtLibArchiveEntry r;
  const char* name = archive_entry_pathname(e);
  if (!name) name = archive_entry_pathname_utf8(e);
  r.Name = name ? name : "";
  r.Mtime = archive_entry_mtime_is_set(e) ? int64_t(archive_entry_mtime(e)) : 0;
  const char* hard = archive_entry_hardlink(e);
  const mode_t type = archive_entry_filetype(e);
  r.Size = archive_entry_size_is_set(e) ? int64_t(archive_entry_size(e)) : 0;
  if (hard) {
    r.IsHardLink = true;
    r.LinkTarget = hard;
    r.HasData = r.Size > 0;
  } else if (type == AE_IFDIR) {
    r.IsDir = true;
    r.Size = 0;
  } else if (type == AE_IFLNK) {
    r.IsSymlink = true;
    const char* t = archive_entry_symlink(e);
    r.LinkTarget = t ? t : "";
    r.Size = 0;
  } else if (type != AE_IFREG && type != 0) {
    r.IsSpecial = true;
  }
  return r;
}
}  // namespace

void TVtLibArchiveReader::TArchiveFree::operator()(archive* a) const { archive_read_free(a); }

TVtLibArchiveReader::TVtLibArchiveReader() = default;
TVtLibArchiveReader::~TVtLibArchiveReader() = default;

bool TVtLibArchiveReader::Start() {
  FA.reset(archive_read_new());
  FAt = -1;
  if (!FA) {
    FLastError = "Nicht genug Speicher fuer " + FFileName;
    return false;
  }
  archive_read_support_filter_all(FA.get());
  archive_read_support_format_all(FA.get());
  if (archive_read_open_filename(FA.get(), FFileName.c_str(), 64 * 1024) != ARCHIVE_OK) {
    FLastError = "Archiv nicht lesbar: " + FFileName + " (" + ErrorOf(FA.get()) + ")";
    FA.reset();
    return false;
  }
  return true;
}

bool TVtLibArchiveReader::Open(const std::string& fileName, const std::vector<TVtLibArchiveEntry>* known) {
  TUtf8Scope utf8;
  FFileName = fileName;
  FEntries.clear();
  FLastError.clear();
  FDamaged = false;
  if (!Start()) return false;
  if (known) {
    FEntries = *known;
    return true;
  }
  archive_entry* e = nullptr;
  for (;;) {
    int rc = NextHeader(FA.get(), &e);
    if (rc == ARCHIVE_EOF) break;
    if (rc == ARCHIVE_FATAL) {
      if (FEntries.empty()) {
        FLastError = "Archiv nicht lesbar: " + fileName + " (" + ErrorOf(FA.get()) + ")";
        FA.reset();
        return false;
      }
      FDamaged = true;
      FLastError = "Archiv beschaedigt nach " + std::to_string(FEntries.size()) + " Eintraegen (" + ErrorOf(FA.get()) +
                   "): " + fileName;
      break;
    }
    if (FEntries.empty()) FFormat = archive_format_name(FA.get()) ? archive_format_name(FA.get()) : "";
    FEntries.push_back(EntryOf(e));
    FAt = int(FEntries.size()) - 1;
  }
  // The stream is at its end: the first extraction starts it again.
  FAt = int(FEntries.size());
  return true;
}

bool TVtLibArchiveReader::SeekTo(int index) {
  if (index <= FAt || !FA) {
    if (!Start()) return false;
  }
  archive_entry* e = nullptr;
  while (FAt < index) {
    if (NextHeader(FA.get(), &e) != ARCHIVE_OK) {
      FLastError = "Archiv beschaedigt oder unvollstaendig: " + FFileName + " (" + ErrorOf(FA.get()) + ")";
      FA.reset();
      return false;
    }
    ++FAt;
  }
  return true;
}

int TVtLibArchiveReader::IndexOfName(const std::string& name, int before) const {
  const std::string want = PlainName(name);
  for (int i = 0; i < before && i < int(FEntries.size()); ++i)
    if (PlainName(FEntries[size_t(i)].Name) == want) return i;
  return -1;
}

bool TVtLibArchiveReader::WriteData(const std::string& name, int64_t size, time_t mtime, TVtExtractRoot& root) {
  int fd = root.CreateFile(name);
  if (fd < 0) {
    FLastError = root.LastError();
    return false;
  }
  bool ok = true;
  for (;;) {
    const void* buf = nullptr;
    size_t n = 0;
    la_int64_t at = 0;
    int rc = archive_read_data_block(FA.get(), &buf, &n, &at);
    if (rc == ARCHIVE_EOF) break;
    if (rc < ARCHIVE_WARN) {
      FLastError = "Mitglied beschaedigt: " + name + " (" + ErrorOf(FA.get()) + ")";
      ok = false;
      break;
    }
    if (n > 0 && !VtArchWriteAllAt(fd, buf, n, int64_t(at))) {
      FLastError = "Schreibfehler: " + name + " (" + VtErrnoText(errno) + ")";
      ok = false;
      break;
    }
  }
  // Sparse members may end in a hole. The data was read: asking for this
  // member again starts the stream over.
  return VtFinishExtract(root, fd, ok, size, mtime, name, FLastError);
}

bool TVtLibArchiveReader::ExtractInto(int index, TVtExtractRoot& root, const std::unordered_set<std::string>& done) {
  TUtf8Scope utf8;
  if (index < 0 || index >= int(FEntries.size())) return false;
  const TVtLibArchiveEntry e = FEntries[size_t(index)];
  if (e.IsSpecial) return false;
  const std::string name = PlainName(e.Name);
  if (!TarNameIsSafe(name)) {
    FLastError = "Unsicherer Name im Archiv abgelehnt: " + e.Name;
    return false;
  }
  bool ok = true;
  if (e.IsDir) {
    ok = root.MakeDir(name);
  } else if (e.IsSymlink) {
    ok = root.MakeSymlink(name, e.LinkTarget, time_t(e.Mtime));
  } else if (e.IsHardLink && !e.HasData) {
    const std::string target = PlainName(e.LinkTarget);
    if (done.count(target) && TarNameIsSafe(target) && root.MakeHardLink(name, target)) return true;
    // No target to link to here: a copy of the target's data.
    int t = IndexOfName(e.LinkTarget, index);
    const TVtLibArchiveEntry* from = t >= 0 ? &FEntries[size_t(t)] : nullptr;
    if (!from || from->IsDir || from->IsSymlink || from->IsSpecial || from->IsHardLink) {
      FLastError = "Linkziel nicht im Archiv: " + e.Name + " -> " + e.LinkTarget;
      return false;
    }
    return SeekTo(t) && WriteData(name, from->Size, time_t(from->Mtime), root);
  } else {
    if (!SeekTo(index) || !WriteData(name, e.Size, time_t(e.Mtime), root)) return false;
    // cpio stores a hard-linked file's data with its last name only: the
    // names of the same file written before it came out empty and now
    // become links to this one.
    if (!e.IsHardLink) return true;
    const std::string target = PlainName(e.LinkTarget);
    for (int i = 0; i < index; ++i) {
      const TVtLibArchiveEntry& o = FEntries[size_t(i)];
      const std::string other = PlainName(o.Name);
      bool same = other == target || (o.IsHardLink && PlainName(o.LinkTarget) == target);
      if (same && done.count(other) && TarNameIsSafe(other)) root.MakeHardLink(other, name);
    }
    return true;
  }
  if (!ok) FLastError = root.LastError();
  return ok;
}
