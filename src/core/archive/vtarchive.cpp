/*
 * Opens an archive by name, reads its member list once through the engine that fits its format,
 * and then browses or extracts members from that list. Open picks a kind from the name, asks a
 * small process-wide cache for a listing of the same unchanged file, and otherwise runs a loader
 * that feeds AddEntry. Listings are held by shared pointers, so archive objects and the cache can
 * use one together. Extraction runs from ExtractTo or ExtractInner through ExtractMember, which
 * opens the engine on first need and writes below a TVtExtractRoot; 7-Zip subtrees go to the
 * external program in one run instead. Open must succeed before members can be listed or
 * extracted.
 */
#include "vtarchive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <list>
#include <mutex>
#include <string_view>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "vt7zip.h"
#include "vtarchivefs.h"
#include "vtextractroot.h"
#include "vtlibarchive.h"
#include "vtpath.h"
#include "vtstrings.h"
#include "vttar.h"

// The member list of one archive file as read once; shared between the
// archive objects that opened the same unchanged file.
struct TVtArchiveListing {
  TVtArchiveKind Kind = akNone;
  // Entries, EngineIndex, Flags and Mtime run in parallel: AddEntry pushes to all four together,
  // so one position describes the same member in each. Code that adds to one must add to the
  // others.
  std::vector<TVtArchiveEntry> Entries;
  std::vector<int64_t> EngineIndex;                     // ZIP index or TAR member index
  std::vector<uint8_t> Flags;                           // fUnsafe, fLink, fHardLink
  std::vector<int64_t> Mtime;                           // Unix time of Time, 0 when unknown
  std::vector<TVtTarEntry> Tar;                         // TAR members with their data offsets
  std::vector<TVtLibArchiveEntry> Lib;                  // members of a libarchive format
  mutable std::unordered_map<std::string, int> ByName;  // built on first lookup
  std::string Damage;                                   // where a damaged TAR stops being whole
};

namespace {
constexpr uint8_t fUnsafe = 1, fLink = 2, fHardLink = 4;

// Compares whole path parts, so "a/../b" is caught while a name such as "a..b" passes.
bool HasDotDot(const std::string& name) {
  for (const auto& part : VtSplit(name, '/'))
    if (part == "..") return true;
  return false;
}

// Must see the name as stored: VtArchName strips leading slashes, so afterwards "/etc/x" would
// look like the relative "etc/x". Backslashes count as separators, which catches "..\x" too.
bool RawNameUnsafe(const std::string& raw) {
  std::string n = VtReplaceAll(raw, "\\", "/");
  return (!n.empty() && n[0] == '/') || HasDotDot(n);
}

std::string CurrentDir() {
  char buf[4096];
  // getcwd fails when the path does not fit the buffer or the folder was deleted; the root then
  // stands in.
  return getcwd(buf, sizeof buf) ? buf : "/";
}

// ---- listing cache: a few recently listed archives, keyed by identity ----
struct TCacheSlot {
  std::string Path;
  dev_t Dev;
  ino_t Ino;
  off_t Size;
  // The change time is compared as well as the modification time, because a program can set the
  // latter back after rewriting a file of the same size.
  struct timespec Mtime, Ctime;
  std::shared_ptr<TVtArchiveListing> List;
};
constexpr size_t kCacheSlots = 4;
// A function-local static is built on first use, so it does not depend on the order in which
// global objects are constructed. Callers hold gCacheLock while they use the list.
std::list<TCacheSlot>& Cache() {
  static std::list<TCacheSlot> c;
  return c;
}
// Archives are opened on workers (panel listings, the archive window's jobs)
// and on the GUI thread at once.
std::mutex gCacheLock;

bool SameStat(const TCacheSlot& s, const struct stat& st) {
  return s.Dev == st.st_dev && s.Ino == st.st_ino && s.Size == st.st_size && s.Mtime.tv_sec == st.st_mtim.tv_sec &&
         s.Mtime.tv_nsec == st.st_mtim.tv_nsec && s.Ctime.tv_sec == st.st_ctim.tv_sec &&
         s.Ctime.tv_nsec == st.st_ctim.tv_nsec;
}

// A path has at most one slot, so the first match decides. A slot whose file has changed is
// dropped and the caller reads the archive again; a hit moves to the front, which keeps the least
// recently used slot at the back for CacheStore to drop.
std::shared_ptr<TVtArchiveListing> CacheFind(const std::string& path, const struct stat& st) {
  std::lock_guard<std::mutex> lock(gCacheLock);
  auto& c = Cache();
  for (auto it = c.begin(); it != c.end(); ++it) {
    if (it->Path != path) continue;
    if (!SameStat(*it, st)) {
      c.erase(it);
      return nullptr;
    }
    // splice relinks the node without copying it, so the slot just found is the front one on the
    // next line.
    c.splice(c.begin(), c, it);
    return c.front().List;
  }
  return nullptr;
}

void CacheStore(const std::string& path, const struct stat& st, std::shared_ptr<TVtArchiveListing> list) {
  std::lock_guard<std::mutex> lock(gCacheLock);
  auto& c = Cache();
  // Removing the old slot first keeps one slot per path, which CacheFind relies on.
  c.remove_if([&path](const TCacheSlot& s) { return s.Path == path; });
  c.push_front({path, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, std::move(list)});
  while (c.size() > kCacheSlots) c.pop_back();
}
// The name a member is listed and found by. "a//b" and "a/./b" name the
// member "a/b": kept as stored, the folder listing would have no row for
// it. 7-Zip members keep their names, as the program finds them by name.
std::string MemberName(const std::string& raw, TVtArchiveKind kind) {
  std::string n = VtArchName(raw);
  if (kind == ak7z) return n;
  // Repeats until a pass changes nothing, as one clean-up can expose another. For "/./x"
  // VtArchName strips the slash and leaves "./x"; the first pass makes that "x" and the second
  // confirms it. A pass can only shorten the name, so the loop ends.
  for (;;) {
    std::string m = n;
    for (size_t p; (p = m.find("//")) != std::string::npos;) m.erase(p, 1);
    for (size_t p; (p = m.find("/./")) != std::string::npos;) m.erase(p, 2);
    m = VtArchName(m);
    if (m == n) return n;
    n = std::move(m);
  }
}

}  // namespace

// ---- free routines ----

std::string VtArchName(const std::string& name) {
  std::string s = VtReplaceAll(name, "\\", "/");
  // Counts the characters to cut: first each leading "./", then leading slashes. "././/a/b" gives
  // 4, then 5, and leaves "a/b". A trailing slash stays, and callers that must not have one remove
  // it.
  size_t i = 0;
  while (s.size() - i >= 2 && s[i] == '.' && s[i + 1] == '/') i += 2;
  while (s.size() - i >= 2 && s[i] == '/') ++i;
  s.erase(0, i);
  // The slash loop wants two characters left, so "//" ends as "/", which names no member.
  if (s == "/") s.clear();
  return s;
}

TVtArchiveKind VtArchiveKindOf(const std::string& fileName) {
  const std::string orig = VtLastPathPart(fileName), last = VtLowerCase(orig);
  if (TVtCompression c = VtCompressionOfName(orig); c != coNone) {
    // "a.tar.xz" and "a.txz" are TAR archives, "a.xz" a single file (unless
    // its content turns out to be a TAR, see Open). A name that is nothing
    // but the suffix (".tgz", ".tar.gz") is a hidden file, not an archive.
    const size_t n = VtCompressionSuffixLength(orig);
    const bool shortForm = last.compare(last.size() - n, 2, ".t") == 0;
    // With "a.tar.xz" and the suffix ".xz", n is 3 and the four characters from index 8 - 3 - 4 =
    // 1 are ".tar".
    const bool tarForm = last.size() >= n + 4 && last.compare(last.size() - n - 4, 4, ".tar") == 0;
    if (last.size() == n || (tarForm && last.size() == n + 4)) return akNone;
    return shortForm || tarForm ? VtTarKindOf(c) : akCompressed;
  }
  size_t dot = last.find_last_of('.');
  // A leading dot alone makes a hidden file, so ".zip" is not an archive.
  if (dot == std::string::npos || dot == 0) return akNone;
  std::string ext = last.substr(dot);
  if (ext == ".zip") return akZip;
  if (ext == ".tar") return akTar;
  for (const char* e : {".7z", ".arj", ".ace"})
    if (ext == e) return ak7z;
  for (const char* e : {".deb", ".udeb", ".iso", ".cpio", ".rpm", ".ar", ".cab", ".lha", ".lzh", ".xar", ".rar"})
    if (ext == e) return akLibArchive;
  // The first part of a split archive. The extension alone says little, so the second part must
  // lie beside it: "a.7z.001" loses four characters and is looked up as "a.7z.002". This makes the
  // answer depend on the disk, not just on the name.
  if (ext == ".001") {
    std::string second = fileName.substr(0, fileName.size() - 4) + ".002";
    return VtExists(second) ? ak7z : akNone;
  }
  return akNone;
}

bool VtArchiveIsArchive(const std::string& fileName) { return VtArchiveKindOf(fileName) != akNone; }

// Takes the first reading whose archive part has an archive's name and is an existing file.
// Without one, loc is reset so that no earlier location is left in it.
bool VtArchiveLocationOf(const std::string& path, TVtArchiveLocation& loc) {
  for (TVtArchiveLocation& reading : TVtArchiveLocation::Readings(path))
    if (VtArchiveIsArchive(reading.Archive) && VtIsFile(reading.Archive)) {
      loc = std::move(reading);
      return true;
    }
  loc = {};
  return false;
}

std::string VtArchiveKindName(TVtArchiveKind kind) {
  switch (kind) {
    case akZip: return "ZIP";
    case akTar: return "TAR";
    case akTarGz: return "TAR.GZ";
    case ak7z: return "7Z";
    case akTarXz: return "TAR.XZ";
    case akTarBz2: return "TAR.BZ2";
    case akTarZst: return "TAR.ZST";
    case akTarLz4: return "TAR.LZ4";
    case akTarLz: return "TAR.LZ";
    case akTarZ: return "TAR.Z";
    case akCompressed: return "KOMPRIMIERT";
    case akLibArchive: return "LIBARCHIVE";
    default: return "";
  }
}

bool VtArchiveIsTar(TVtArchiveKind kind) {
  // The second test relies on the enum order: a new compressed TAR kind has to lie between akTarXz
  // and akTarZ or be named here, otherwise OpenEngine makes no reader for it.
  return kind == akTar || kind == akTarGz || (kind >= akTarXz && kind <= akTarZ);
}

TVtArchiveKind VtTarKindOf(TVtCompression c) {
  switch (c) {
    case coGzip: return akTarGz;
    case coXz: return akTarXz;
    case coLzip: return akTarLz;
    case coBzip2: return akTarBz2;
    case coZstd: return akTarZst;
    case coLz4: return akTarLz4;
    case coCompress: return akTarZ;
    // No compression lands here, which is how LoadCompressed gets akTar for a plain file.
    default: return akTar;
  }
}

std::string VtCompressedMemberName(const std::string& fileName) {
  std::string last = VtLastPathPart(fileName);
  size_t n = VtCompressionSuffixLength(last);
  std::string stem = last.substr(0, last.size() - n);
  // ".tgz" and its kin stand for ".tar.gz": the member keeps the ".tar".
  if (n > 0 && last.compare(last.size() - n, 2, ".t") == 0 && VtLowerCase(last.substr(last.size() - n)) != ".tar")
    stem += ".tar";
  // A name that is nothing but a suffix leaves no stem; the full name is used then, because
  // AddEntry drops members without a name.
  return stem.empty() ? last : stem;
}

std::string VtJoinInner(const std::string& inner, const std::string& name) {
  return inner.empty() ? name : inner + "/" + name;
}

std::string VtInnerTop(const std::string& inner) {
  std::string n = VtArchName(inner);
  size_t p = n.find('/');
  return p == std::string::npos ? n : n.substr(0, p);
}

std::string VtInnerParent(const std::string& inner) {
  std::string n = VtArchName(inner);
  size_t p = n.find_last_of('/');
  return p == std::string::npos ? "" : n.substr(0, p);
}

bool VtIsDirPath(const std::string& path) { return VtIsDir(path); }

// An empty destDir returns the name unchanged, and a destDir ending in "/" gets no second slash.
std::string VtLocalPath(const std::string& destDir, const std::string& name) {
  if (destDir.empty() || destDir.back() == '/') return destDir + name;
  return destDir + "/" + name;
}

std::string VtRelName(const std::string& baseDir, const std::string& file) {
  std::string base = baseDir;
  while (!base.empty() && base.back() == '/') base.pop_back();
  // The closing slash makes the prefix end at a path part, so base "/srv/a" does not match
  // "/srv/ab/x". For "/srv/a/b/x" the result is "b/x".
  if (!base.empty()) base += '/';
  // A file outside the base, or a base that is empty or just "/", yields the last path part:
  // "/etc/hosts" becomes "hosts".
  if (base.empty() || file.compare(0, base.size(), base) != 0) {
    std::string f = file;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    size_t s = f.find_last_of('/');
    return s == std::string::npos ? f : f.substr(s + 1);
  }
  return file.substr(base.size());
}

// ---- TVtArchive ----

TVtArchive::TVtArchive() = default;
TVtArchive::~TVtArchive() { Close(); }

// Archives that are open keep their listing through their own shared pointer; just the next Open
// of a file has to read it again.
void TVtArchive::FlushCache() {
  std::lock_guard<std::mutex> lock(gCacheLock);
  Cache().clear();
}

// The engines go before the listing because OpenEngine hands the TAR and libarchive readers
// pointers to lists inside it.
void TVtArchive::Close() {
  FZip.reset();
  FTar.reset();
  FLib.reset();
  FList.reset();
  FKind = akNone;
}

int TVtArchive::Count() const { return FList ? int(FList->Entries.size()) : 0; }

// Returns null for an index out of range, including the -1 of IndexOfName, so ExtractTo can take
// that result unchecked. The pointer is good while the listing lives.
const TVtArchiveEntry* TVtArchive::Entry(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &FList->Entries[size_t(index)];
}

int TVtArchive::IndexOfName(const std::string& name) const {
  if (!FList) return -1;
  auto& map = FList->ByName;
  if (map.empty() && !FList->Entries.empty()) {
    map.reserve(FList->Entries.size());
    // emplace keeps the first of several equal names, so a lookup finds the earliest member.
    for (size_t i = 0; i < FList->Entries.size(); ++i) map.emplace(FList->Entries[i].Name, int(i));
  }
  // The name asked for is cleaned the way AddEntry cleaned the stored ones, so "./a//b" finds
  // "a/b" in a TAR. A trailing slash is not removed, and stored folder names have none, so callers
  // strip it first.
  auto it = map.find(MemberName(name, FKind));
  return it == map.end() ? -1 : it->second;
}

// Adds one member to the listing under its cleaned name, with size 0 for folders. Names that come
// out empty are skipped, so a listing position can differ from the engine's own index, which is
// why that index is stored. FKind must be set before, as MemberName treats 7-Zip names
// differently.
void TVtArchive::AddEntry(const std::string& name, int64_t size, TVtDateTime time, int64_t mtime, bool isDir,
                          int64_t engineIndex, bool unsafe, bool isLink, bool isHardLink) {
  std::string n = MemberName(name, FKind);
  if (n.empty()) return;
  if (isDir && n.back() == '/') n.pop_back();
  // "." is the archive's root itself ("tar cf a.tar -C dir ."): the target.
  if (n.empty() || n == ".") return;
  TVtArchiveListing& l = *FList;
  l.Entries.push_back({std::move(n), isDir ? 0 : size, time, isDir});
  l.EngineIndex.push_back(engineIndex);
  l.Flags.push_back(uint8_t((unsafe ? fUnsafe : 0) | (isLink ? fLink : 0) | (isHardLink ? fHardLink : 0)));
  l.Mtime.push_back(mtime);
}

bool TVtArchive::Open(const std::string& fileName, const std::string& password) {
  Close();
  FFileName = fileName;
  FLastError.clear();
  TVtArchiveKind kind = VtArchiveKindOf(fileName);
  struct stat st;
  if (kind == akNone) {
    FLastError = "Kein Archiv: " + fileName;
    return false;
  }
  // The state is taken before the archive is read. If the file changes during the load, the
  // listing is cached under the earlier state and the next Open does not match it. stat follows
  // links, so a link to an archive can be opened too.
  if (stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    FLastError = "Archiv nicht gefunden: " + fileName;
    return false;
  }
  if (auto cached = CacheFind(fileName, st)) {
    FList = cached;
    FKind = cached->Kind;
    // True can come with a text in FLastError: a damaged archive still opens with the members
    // found, and the text says what is wrong.
    FLastError = cached->Damage;
    return true;
  }
  FList = std::make_shared<TVtArchiveListing>();
  FList->Kind = kind;
  // Set from the name before the loaders run, since AddEntry needs it; LoadCompressed may replace
  // it after looking at the content.
  FKind = kind;
  bool ok = false;
  try {
    ok = kind == akZip          ? LoadZip()
         : kind == ak7z         ? Load7z(password)
         : kind == akLibArchive ? LoadLibArchive()
                                : LoadCompressed();
  } catch (const std::exception&) {
    FLastError = "Nicht genug Speicher fuer die Liste von " + fileName;
    ok = false;
  }
  // A failed load is not cached, so the next Open tries the file again.
  if (!ok) {
    std::string why = FLastError;
    Close();
    FLastError = why.empty() ? "Archiv nicht lesbar: " + fileName : why;
    return false;
  }
  FLastError = FList->Damage;
  CacheStore(fileName, st, FList);
  return true;
}

bool TVtArchive::LoadZip() {
  int err = 0;
  // This handle serves the listing and closes on return; OpenEngine opens another when a member is
  // extracted.
  TVtZipPtr owner(zip_open(FFileName.c_str(), ZIP_RDONLY, &err));
  zip_t* z = owner.get();
  if (!z) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    FLastError = "ZIP-Archiv nicht lesbar: " + FFileName + " (" + zip_error_strerror(&ze) + ")";
    zip_error_fini(&ze);
    return false;
  }
  zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    // Names as the bytes stored: a name without the UTF-8 flag is not
    // re-encoded, so it reaches the disk as the packer had it.
    if (zip_stat_index(z, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
    std::string name = st.name;
    // A trailing backslash marks a folder too, as VtArchName turns it into a slash and AddEntry
    // removes it from folder names.
    bool isDir = !name.empty() && (name.back() == '/' || name.back() == '\\');
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    bool link = false;
    if (zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &opsys, &attr) == 0) {
      // Archivers of MS-DOS descent mark folders only by the directory bit
      // of the attribute byte; Unix ones by the file type in the high half.
      if (opsys == ZIP_OPSYS_UNIX) {
        // The high half holds the Unix mode: attributes of 0xA1FF0000 shift to 0xA1FF, octal
        // 120777, a symbolic link.
        link = S_ISLNK(attr >> 16);
        isDir = isDir || S_ISDIR(attr >> 16);
      }
      isDir = isDir || (attr & 0x10) != 0;
    }
    time_t mt = (st.valid & ZIP_STAT_MTIME) && st.mtime > 0 ? st.mtime : 0;
    AddEntry(name, (st.valid & ZIP_STAT_SIZE) ? int64_t(st.size) : 0, VtUnixToDateTime(mt), mt, isDir, i,
             RawNameUnsafe(name), link && !isDir, false);
  }
  return true;
}

bool TVtArchive::LoadTar() {
  auto reader = std::make_unique<TVtTarReader>();
  if (!reader->Open(FFileName)) {
    FLastError = reader->LastError();
    return false;
  }
  // Damage does not fail the load: the members the reader found are listed, and Open passes the
  // reason on.
  if (reader->Damaged()) FList->Damage = reader->LastError();
  const auto& tar = reader->Entries();
  FList->Entries.reserve(tar.size());
  FList->EngineIndex.reserve(tar.size());
  FList->Flags.reserve(tar.size());
  std::unordered_map<std::string, int64_t> sizes;  // for hard links, listed with their target's size
  for (size_t i = 0; i < tar.size(); ++i) {
    const TVtTarEntry& e = tar[i];
    if (e.IsSpecial) continue;  // devices and FIFOs are not extracted
    int64_t size = e.Size;
    // A hard link carries no size of its own here. If "a" has 500 bytes and "b" links to it, "b"
    // is listed with 500; a target not recorded earlier in the archive gives 0.
    if (e.IsHardLink) {
      auto it = sizes.find(e.LinkTarget);
      size = it == sizes.end() ? 0 : it->second;
    } else if (!e.IsDir) {
      sizes[e.Name] = e.Size;
    }
    // The index is the reader's, counted with the skipped special members: in a folder, a device
    // and a file, the file is listed second but has reader index 2.
    AddEntry(e.Name, size, e.Time, e.Mtime, e.IsDir, int64_t(i), !TarNameIsSafe(e.Name), e.IsSymlink, e.IsHardLink);
  }
  // The member list (with data offsets) moves into the shared listing; the
  // reader is opened again with it when a member is extracted.
  FList->Tar = std::move(reader->TakeEntries());
  return true;
}

bool TVtArchive::LoadCompressed() {
  // The content decides: a TAR inside any compression (whatever the name
  // says) is listed as TAR, anything else compressed as one member.
  const TVtCompression c = VtCompressionOfFile(FFileName);
  // A file without known compression goes straight to LoadTar, whose reader then decides whether
  // it is a TAR.
  if (c != coNone) {
    std::string why;
    auto d = TVtDecompressor::Open(FFileName, why);
    if (!d) {
      FLastError = "Archiv nicht lesbar: " + FFileName + " (" + why + ")";
      return false;
    }
    char block[VtTarBlockSize];
    size_t got = 0;
    // A decompressor may return less than asked for, so this reads on until the block is full, the
    // stream ends or an error comes. r starts at 1 just to enter the loop.
    for (int64_t r = 1; got < sizeof block && r > 0;) {
      r = d->Read(block + got, sizeof block - got);
      if (r > 0) got += size_t(r);
    }
    // An archive without members begins with a block of zeros, the TAR end mark, which has no
    // valid header but is still a TAR.
    bool empty = got == sizeof block && std::all_of(block, block + got, [](char ch) { return ch == 0; });
    if (got < sizeof block || !(empty || VtTarIsHeader(block))) {
      FKind = FList->Kind = akCompressed;
      // The open stream is handed on with its position, so the bytes already taken are counted
      // through `got` and not decompressed twice. A TAR instead is opened anew by LoadTar, since
      // its first block has been consumed here.
      return LoadCompressedFile(std::move(d), got);
    }
  }
  FKind = FList->Kind = VtTarKindOf(c);
  return LoadTar();
}

bool TVtArchive::LoadCompressedFile(std::unique_ptr<TVtDecompressor> d, size_t alreadyRead) {
  // The size is only known once the whole stream was read: this costs one
  // pass, and the listing cache keeps the result.
  int64_t size = int64_t(alreadyRead);
  std::vector<char> buf(1 << 20);
  for (;;) {
    int64_t r = d->Read(buf.data(), buf.size());
    // A stream that breaks off still gives a listed member, with the size reached so far and the
    // damage noted.
    if (r < 0) {
      FList->Damage = "Archiv beschaedigt ab Byte " + std::to_string(size) + " (" + d->Error() + "): " + FFileName;
      break;
    }
    if (r == 0) break;
    size += r;
  }
  // The member takes the time of the compressed file itself.
  struct stat st;
  int64_t mtime = stat(FFileName.c_str(), &st) == 0 ? int64_t(st.st_mtime) : 0;
  AddEntry(VtCompressedMemberName(FFileName), size, VtUnixToDateTime(time_t(mtime)), mtime, false, 0, false, false,
           false);
  return true;
}

bool TVtArchive::LoadLibArchive() {
  auto reader = std::make_unique<TVtLibArchiveReader>();
  if (!reader->Open(FFileName)) {
    FLastError = reader->LastError();
    return false;
  }
  if (reader->Damaged()) FList->Damage = reader->LastError();
  const auto& lib = reader->Entries();
  std::unordered_map<std::string, int64_t> sizes;  // hard links are listed with their target's size
  for (size_t i = 0; i < lib.size(); ++i) {
    const TVtLibArchiveEntry& e = lib[i];
    std::string n = VtArchName(e.Name);
    if (e.IsSpecial) continue;
    int64_t size = e.Size;
    // A link that carries its own data is treated like a file, so its size is recorded and later
    // links can refer to it.
    if (e.IsHardLink && !e.HasData) {
      // Both sides are cleaned by VtArchName, so a link to "./a" finds the member "a".
      auto it = sizes.find(VtArchName(e.LinkTarget));
      size = it == sizes.end() ? 0 : it->second;
    } else if (!e.IsDir) {
      sizes[n] = e.Size;
    }
    AddEntry(e.Name, size, VtUnixToDateTime(time_t(e.Mtime)), e.Mtime, e.IsDir, int64_t(i), RawNameUnsafe(e.Name),
             e.IsSymlink, e.IsHardLink);
  }
  // Taken after the loop, because `lib` refers to the reader's own list.
  FList->Lib = std::move(reader->TakeEntries());
  return true;
}

bool TVtArchive::ExtractCompressed(int index, TVtExtractRoot& root) {
  const TVtArchiveEntry& e = FList->Entries[size_t(index)];
  std::string why;
  // Opened before the target file is created, so an unreadable archive does not touch the
  // destination.
  auto d = TVtDecompressor::Open(FFileName, why);
  if (!d) {
    FLastError = "Archiv nicht lesbar: " + FFileName + " (" + why + ")";
    return false;
  }
  int fd = root.CreateFile(e.Name);
  if (fd < 0) {
    FLastError = root.LastError();
    return false;
  }
  std::vector<char> buf(1 << 20);
  bool ok = true;
  for (;;) {
    int64_t r = d->Read(buf.data(), buf.size());
    if (r < 0) {
      FLastError = "Mitglied beschaedigt: " + e.Name + " (" + d->Error() + ")";
      ok = false;
    }
    if (r <= 0) break;
    if (!VtArchWriteAll(fd, buf.data(), size_t(r))) {
      FLastError = "Schreibfehler: " + e.Name + " (" + VtErrnoText(errno) + ")";
      ok = false;
      break;
    }
  }
  // Called after a failure as well, with ok telling the root how the write went. The test of ok
  // keeps the first error from being replaced by a later one.
  if (!root.FinishFile(ok, time_t(FList->Mtime[size_t(index)])) && ok) {
    FLastError = root.LastError();
    ok = false;
  }
  return ok;
}

bool TVtArchive::Load7z(const std::string& password) {
  if (!Vt7zAvailable()) {
    FLastError = "7-Zip ist nicht installiert.";
    return false;
  }
  std::vector<TVt7zEntry> list;
  if (!Vt7zList(FFileName, list, password)) {
    FLastError = "7z-Archiv nicht lesbar: " + FFileName;
    return false;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const TVt7zEntry& e = list[i];
    AddEntry(e.Name, e.Size, e.Time, 0, e.IsDir, int64_t(i), e.Unsafe, e.IsSymlink, false);
  }
  return true;
}

// Adds one row per direct child of `inner` to the rows already in the list, then sorts them all.
// Folders need no member of their own: for "a", the member "a/b/c" gives folder "b" and "a/x"
// gives file "x". Names differing only in case share a row with the first spelling, and the row
// becomes a folder as soon as one member needs that.
void TVtArchive::ListDir(const std::string& inner, TVtArchiveEntryList* list) const {
  if (!list) return;
  std::string prefix = VtArchName(inner);
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  // Rows are found by their case-folded name, so a folder with many members
  // costs one pass and one sort, not a search per member.
  std::vector<std::string> keys;
  keys.reserve(list->size());
  std::unordered_map<std::string_view, size_t> rows;
  for (size_t i = 0; i < list->size(); ++i) keys.push_back(VtLowerCase((*list)[i].Name));
  const size_t members = FList ? FList->Entries.size() : 0;
  // Room for one key per present row and at most one per member, the most the loop can add.
  keys.reserve(keys.size() + members);
  list->reserve(list->size() + members);
  rows.reserve(keys.capacity());
  // The views are taken after the last reserve: moving the strings would leave them pointing at
  // freed memory.
  for (size_t i = 0; i < keys.size(); ++i) rows.emplace(keys[i], i);
  for (size_t k = 0; k < members; ++k) {
    const TVtArchiveEntry& m = FList->Entries[k];
    const std::string& n = m.Name;
    if (n.size() <= prefix.size() || n.compare(0, prefix.size(), prefix) != 0) continue;
    size_t slash = n.find('/', prefix.size());
    bool childIsDir = slash != std::string::npos || m.IsDir;
    std::string child = n.substr(prefix.size(), slash == std::string::npos ? std::string::npos : slash - prefix.size());
    if (child.empty()) continue;
    std::string key = VtLowerCase(child);
    auto it = rows.find(key);
    if (it == rows.end()) {
      // keys never reallocates (reserved above), so the views stay valid.
      keys.push_back(std::move(key));
      // The row's position is the list size before push_back. Keys and rows thus keep the same
      // index, which the sort below relies on.
      rows.emplace(keys.back(), list->size());
      TVtArchiveEntry row;
      row.Name = std::move(child);
      row.IsDir = childIsDir;
      if (!childIsDir) {
        row.Size = m.Size;
        row.Time = m.Time;
      }
      list->push_back(std::move(row));
    } else if (childIsDir) {
      (*list)[it->second].IsDir = true;
    }
  }
  // Folders first, then files, each by case-folded name; equal names keep
  // their order. Sorting an index over the folded keys compares each name
  // without folding it again.
  std::vector<uint32_t> order(list->size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    bool da = (*list)[a].IsDir, db = (*list)[b].IsDir;
    if (da != db) return da;
    return keys[a] < keys[b];
  });
  TVtArchiveEntryList sorted;
  sorted.reserve(list->size());
  for (uint32_t i : order) sorted.push_back(std::move((*list)[i]));
  list->swap(sorted);
}

// Opens the engine once per archive object and keeps it for later members. The readers get the
// member list already read. They are stored after a successful open, so a failure leaves none
// behind. 7-Zip archives and single compressed files need no engine and return true.
bool TVtArchive::OpenEngine() {
  if (FKind == akZip && !FZip) {
    int err = 0;
    FZip.reset(zip_open(FFileName.c_str(), ZIP_RDONLY, &err));
    if (!FZip) FLastError = "ZIP-Archiv nicht lesbar: " + FFileName;
    return FZip != nullptr;
  }
  if (FKind == akLibArchive && !FLib) {
    auto reader = std::make_unique<TVtLibArchiveReader>();
    if (!reader->Open(FFileName, &FList->Lib)) {
      FLastError = reader->LastError();
      return false;
    }
    FLib = std::move(reader);
  }
  if (VtArchiveIsTar(FKind) && !FTar) {
    auto reader = std::make_unique<TVtTarReader>();
    if (!reader->Open(FFileName, &FList->Tar)) {
      FLastError = reader->LastError();
      return false;
    }
    FTar = std::move(reader);
  }
  return true;
}

// True means the member must not be written. The flag keeps the verdict on the stored name, since
// the listed name of an absolute path has lost its leading slash; the second test covers the
// cleaned name.
bool TVtArchive::Refuse(int index) {
  const TVtArchiveEntry& e = FList->Entries[size_t(index)];
  if ((FList->Flags[size_t(index)] & fUnsafe) || HasDotDot(e.Name)) {
    FLastError = "Unsicherer Name im Archiv abgelehnt: " + e.Name;
    return true;
  }
  return false;
}

bool TVtArchive::ExtractZipMember(int index, TVtExtractRoot& root, const std::string& password) {
  const TVtArchiveEntry& e = FList->Entries[size_t(index)];
  zip_t* z = FZip.get();
  zip_uint64_t zi = zip_uint64_t(FList->EngineIndex[size_t(index)]);
  TVtZipFilePtr zf(password.empty() ? zip_fopen_index(z, zi, 0)
                                    : zip_fopen_index_encrypted(z, zi, 0, password.c_str()));
  if (!zf) {
    FLastError = "Mitglied nicht lesbar: " + e.Name + " (" + zip_strerror(z) + ")";
    return false;
  }
  // A ZIP stores the target of a symbolic link as the member's data, so it is collected as text
  // and no file is created for it.
  const bool link = FList->Flags[size_t(index)] & fLink;
  int fd = link ? -1 : root.CreateFile(e.Name);
  if (!link && fd < 0) {
    FLastError = root.LastError();
    return false;
  }
  std::vector<char> buf(link ? 4096 : 1 << 20);
  std::string linkTarget;
  bool ok = true;
  for (;;) {
    zip_int64_t r = zip_fread(zf.get(), buf.data(), buf.size());
    if (r < 0) {
      FLastError = "Mitglied beschaedigt: " + e.Name + " (" + zip_file_strerror(zf.get()) + ")";
      ok = false;
    }
    if (r <= 0) break;
    if (link) {
      linkTarget.append(buf.data(), size_t(r));
      // A target of 4096 bytes passes; one more byte arrives with the next read and is refused.
      if (linkTarget.size() > 4096) {
        FLastError = "Verknuepfungsziel zu lang: " + e.Name;
        ok = false;
        break;
      }
    } else if (!VtArchWriteAll(fd, buf.data(), size_t(r))) {
      FLastError = "Schreibfehler: " + e.Name + " (" + VtErrnoText(errno) + ")";
      ok = false;
      break;
    }
  }
  // A CRC mismatch is only reported when the member is closed.
  if (zip_fclose(zf.release()) != 0 && ok) {
    FLastError = "Pruefsummenfehler: " + e.Name;
    ok = false;
  }
  time_t mtime = time_t(FList->Mtime[size_t(index)]);
  // The link is made after the data was read whole and its checksum matched. A file is finished in
  // either case, with ok passed along.
  if (link) ok = ok && root.MakeSymlink(e.Name, linkTarget, mtime);
  else if (!root.FinishFile(ok, mtime) && ok) ok = false;
  // Works because ExtractMember cleared the error before: an empty text means the failure came
  // from the root, which knows the reason.
  if (!ok && FLastError.empty()) FLastError = root.LastError();
  return ok;
}

const char* const VtExtractCancelledText = "Entpacken abgebrochen";

// True means the file on disk stays and the member is skipped. Answers given "for all" are
// remembered in the flags until the next extraction resets them; after a cancel every further
// member is kept without a question.
bool TVtArchive::KeepsExisting(const std::string& destRoot, const std::string& name) {
  if (FAskCancelled) return true;
  if (!OnOverwrite || FReplaceAll) return false;
  const std::string path = VtJoinPath(destRoot, name);
  struct stat st;
  // lstat also finds a link whose target is missing. Folders are not asked about, as extraction
  // merges into them.
  if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  if (FKeepAll) return true;
  // The member's time against the file's, to the second the archives keep.
  const int index = IndexOfName(name);
  const int64_t memberTime = index >= 0 ? FList->Mtime[size_t(index)] : 0;
  // A file from second 1000 is older than a member from 1001 and may be replaced; at equal times
  // it stays. An unknown member time counts as 0, so a file dated after 1970 is not older.
  const bool older = int64_t(st.st_mtim.tv_sec) < memberTime;
  if (FOlderAll) return !older;
  switch (OnOverwrite(TVtArchiveLocation{FFileName, name}.Format(), path)) {
    case oaOverwrite: return false;
    case oaOverwriteAll: FReplaceAll = true; return false;
    case oaSkip: return true;
    case oaSkipAll: FKeepAll = true; return true;
    case oaOverwriteAllOlder: FOlderAll = true; return !older;
    case oaOverwriteOlder: return !older;
    case oaCancel: break;
  }
  FAskCancelled = true;
  return true;
}

bool TVtArchive::ExtractTo(int index, const std::string& destDir, const std::string& password) {
  const TVtArchiveEntry* e = Entry(index);
  if (!e) return false;
  TVtExtractRoot root;
  if (!root.Open(destDir.empty() ? CurrentDir() : destDir)) {
    FLastError = root.LastError();
    return false;
  }
  // Each call starts afresh, so neither answers nor extracted names from an earlier extraction
  // carry over.
  FDone.clear();
  FReplaceAll = FKeepAll = FOlderAll = FAskCancelled = false;
  if (!e->IsDir && KeepsExisting(root.Path(), e->Name)) {
    FLastError = FAskCancelled ? VtExtractCancelledText : "";
    // A file the user chose to keep is a success with no error text; just a cancel makes the call
    // fail.
    return !FAskCancelled;
  }
  return ExtractMember(index, root, password);
}

// Writes one member for both ExtractTo and ExtractInner, which ask about existing files and reset
// FDone first. A refused name stops here before a folder or file is made.
bool TVtArchive::ExtractMember(int index, TVtExtractRoot& root, const std::string& password) {
  const TVtArchiveEntry* e = Entry(index);
  if (!e || Refuse(index)) return false;
  FLastError.clear();
  if (e->IsDir) {
    if (root.MakeDir(e->Name)) return true;
    FLastError = root.LastError();
    return false;
  }
  if (!OpenEngine()) return false;
  bool ok = false;
  if (FKind == akZip) {
    ok = ExtractZipMember(index, root, password);
  } else if (FKind == ak7z) {
    ok = Vt7zExtractOne(FFileName, e->Name, root.Path(), password);
    if (!ok) FLastError = Vt7zLastError();
  } else if (FKind == akCompressed) {
    ok = ExtractCompressed(index, root);
  } else if (FKind == akLibArchive) {
    int li = int(FList->EngineIndex[size_t(index)]);
    // FDone tells the reader which members this extraction has already written.
    ok = FLib->ExtractInto(li, root, FDone);
    if (!ok) FLastError = FLib->LastError();
  } else {
    int ti = int(FList->EngineIndex[size_t(index)]);
    // Looked up for the hard link test below, which is true if the link's target was written in
    // this same extraction. FDone holds cleaned names, so the target is cleaned before the search.
    const TVtTarEntry* t = FTar->Entry(ti);
    // A member stored as "./x" was listed as "x", which is also where the
    // reader writes it.
    ok = FTar->ExtractInto(ti, root, t && t->IsHardLink && FDone.count(VtArchName(t->LinkTarget)));
    if (!ok) FLastError = FTar->LastError();
  }
  if (ok) FDone.insert(e->Name);
  return ok;
}

bool TVtArchive::ExtractNamed(const std::string& name, const std::string& destDir, const std::string& password) {
  return ExtractTo(IndexOfName(name), destDir, password);
}

int TVtArchive::Extract7zSubtree(const std::string& inner, const std::string& dest, const std::string& password) {
  // Every question is asked before 7-Zip runs once for the whole subtree.
  std::unordered_set<std::string> keep;
  // With an empty inner the prefix is empty too and matches every member; otherwise the slash
  // keeps "ab/x" out of "a".
  const std::string prefix = inner.empty() ? "" : inner + "/";
  for (const TVtArchiveEntry& e : FList->Entries)
    if (!e.IsDir && (e.Name == inner || e.Name.compare(0, prefix.size(), prefix) == 0) && KeepsExisting(dest, e.Name))
      keep.insert(e.Name);
  // A cancel at this point leaves the destination without any member written.
  if (FAskCancelled) {
    FLastError = VtExtractCancelledText;
    return -1;
  }
  int n = Vt7zExtractAll(FFileName, dest, password, inner,
                         [&](const std::string& AName) { return keep.count(VtArchName(AName)) > 0; });
  FLastError = Vt7zLastError();
  return n;
}

// Extracts one file, a folder's subtree or, for an empty name, everything. Returns the number of
// files written or -1 on failure.
int TVtArchive::ExtractInner(const std::string& inner, const std::string& destDir, const std::string& password) {
  if (!FList) return -1;
  std::string dest = destDir.empty() ? CurrentDir() : destDir;
  std::string target = VtArchName(inner);
  while (!target.empty() && target.back() == '/') target.pop_back();
  // A folder known just from its members' paths has no index; it gets -1 and is found by prefix in
  // the loop.
  int idx = target.empty() ? -1 : IndexOfName(target);
  if (idx >= 0 && !FList->Entries[size_t(idx)].IsDir) return ExtractTo(idx, dest, password) ? 1 : -1;
  TVtExtractRoot root;
  if (!root.Open(dest)) {
    FLastError = root.LastError();
    return -1;
  }
  // Reset once for the whole run, so an answer for all files holds across its members.
  FReplaceAll = FKeepAll = FOlderAll = FAskCancelled = false;
  if (FKind == ak7z) return Extract7zSubtree(target, root.Path(), password);
  // Every member asked for is accounted for: one that fails makes the whole
  // extraction fail with the first reason, after the others were written.
  std::string prefix = target.empty() ? "" : target + "/";
  FDone.clear();
  int count = 0;
  bool any = false;
  std::string firstError;
  for (int i = 0; i < Count(); ++i) {
    const TVtArchiveEntry& e = FList->Entries[size_t(i)];
    if (e.Name != target && e.Name.compare(0, prefix.size(), prefix) != 0) continue;
    any = true;
    if (!e.IsDir && KeepsExisting(root.Path(), e.Name)) {
      if (!FAskCancelled) continue;
      firstError = VtExtractCancelledText;
      // Files written before the cancel stay on disk, but the result is -1.
      break;
    }
    if (!ExtractMember(i, root, password)) {
      if (firstError.empty()) firstError = FLastError.empty() ? "Entpacken fehlgeschlagen: " + e.Name : FLastError;
    } else if (!e.IsDir && !(FList->Flags[size_t(i)] & fLink)) {
      // Folders and symbolic links are written but not counted: a folder, two files and a link
      // give 2.
      ++count;
    }
  }
  // Just a named target can be missing; extracting all of an empty archive succeeds with 0.
  if (!any && !target.empty()) firstError = "Nicht im Archiv: " + target;
  FLastError = firstError;
  return firstError.empty() ? count : -1;
}

int TVtArchive::ExtractAll(const std::string& destDir, const std::string& password) {
  return ExtractInner("", destDir, password);
}
