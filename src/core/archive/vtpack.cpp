/*
 * Packs disk items into a new archive and later proves, by reading that archive back, that it
 * still agrees with the disk. Packing picks one writer from the options and the archive's name.
 * Checking lists the sources afresh, records what each must look like as a member, and hands that
 * list to a verifier for ZIP, TAR or 7z. The ZIP and TAR verifiers wrap their readers in two
 * callbacks and share one comparison loop, while the 7z one compares listed sizes and CRCs. Format
 * numbers are positions in one table, which the naming functions share.
 */
#include "vtpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "vt7zip.h"
#include "vtarchive.h"
#include "vtarchivetest.h"
#include "vtarchivewrite.h"
#include "vtfsutil.h"
#include "vthandles.h"
#include "vtpath.h"
#include "vtstrings.h"
#include "vttar.h"

namespace {

// These two are positions in the table of VtPackFormats. Reordering that table without changing
// them would give the encryption and volume answers for the wrong formats.
constexpr int kFormat7z = 1;
constexpr int kFormatZip = 0;

bool Is7zName(const std::string& APath) { return VtEndsWithText(APath, ".7z"); }

// Reads a disk file alongside a member's data and tells whether both agree.
class TVtSameData {
 public:
  // O_NOFOLLOW makes the open fail if the path has become a symbolic link since ExpectedOf looked
  // at it, so the comparison never reads through a link.
  explicit TVtSameData(const std::string& APath)
      : FFd(open(APath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)), FBuf(1 << 16) {}
  bool Opened() const { return bool(FFd); }
  // The next piece of the member; false at the first difference.
  bool Take(const char* AData, size_t ALen) {
    // A piece may be larger than the buffer and is then compared in steps: 150000 bytes go as
    // 65536, 65536 and 18928.
    while (ALen > 0) {
      const size_t want = std::min(ALen, FBuf.size());
      size_t got = 0;
      // read may return less than asked for, so the step is filled completely before memcmp looks
      // at it.
      while (got < want) {
        const ssize_t r = read(FFd.Get(), FBuf.data() + got, want - got);
        if (r < 0 && errno == EINTR) continue;
        // End of file here means the disk file is shorter than the member, which counts as a
        // difference just as a read error does.
        if (r <= 0) return false;
        got += size_t(r);
      }
      if (memcmp(FBuf.data(), AData, want) != 0) return false;
      FDone += int64_t(want);
      AData += want;
      ALen -= want;
    }
    return true;
  }
  // True when the original has nothing beyond what was taken.
  bool AtEnd() {
    // One more read must return 0. A byte still there or a read error gives false, so a file that
    // grew after its size was taken does not pass.
    char c;
    ssize_t r;
    while ((r = read(FFd.Get(), &c, 1)) < 0 && errno == EINTR) {}
    return r == 0;
  }
  int64_t Done() const { return FDone; }

 private:
  TVtFd FFd;
  std::vector<char> FBuf;
  int64_t FDone = 0;
};

std::string ReadLinkText(const std::string& APath) {
  // readlink adds no terminator and returns the byte count, so the text is cut to that count. A
  // failed call gives an empty target.
  std::string target(4096, '\0');
  const ssize_t n = readlink(APath.c_str(), target.data(), target.size());
  return n < 0 ? std::string() : target.substr(0, size_t(n));
}

// What one original is on disk, and what its member must hold.
struct TVtExpected {
  // Points into the vector passed to ExpectedOf, which must therefore outlive this and must not be
  // resized meanwhile.
  const TVtPackSource* Source;
  enum { exDir, exFile, exLink } Kind;
  std::string LinkTarget;
  // For a file its size on disk, for a link the length of its target text. For folders the value
  // is not compared.
  int64_t Size = 0;
};

// The originals as packing stores them; false (with the reason) when one is
// of a kind no archive holds.
bool ExpectedOf(const std::vector<TVtPackSource>& ASources, std::vector<TVtExpected>& AOut, std::string& AError) {
  for (const TVtPackSource& s : ASources) {
    // lstat describes a link itself; stat would report the file behind it and the link branch
    // below would never be taken.
    struct stat st;
    if (lstat(s.Path.c_str(), &st) != 0) {
      AError = "Original nicht mehr vorhanden: " + s.Path;
      return false;
    }
    TVtExpected e{&s, TVtExpected::exFile, {}, int64_t(st.st_size)};
    if (S_ISDIR(st.st_mode)) {
      e.Kind = TVtExpected::exDir;
    } else if (S_ISLNK(st.st_mode)) {
      e.Kind = TVtExpected::exLink;
      e.LinkTarget = ReadLinkText(s.Path);
      e.Size = int64_t(e.LinkTarget.size());
    } else if (!S_ISREG(st.st_mode)) {
      AError = "Nicht im Archiv (Sonderdatei): " + s.Path;
      return false;
    }
    AOut.push_back(std::move(e));
  }
  return true;
}

// Drops trailing slashes, so a folder stored as "docs/" and a source named "docs" meet under one
// key. Both the archive's names and the expected ones must go through this, or members would be
// reported missing.
std::string MemberKey(const std::string& AName) {
  std::string n = VtArchName(AName);
  while (!n.empty() && n.back() == '/') n.pop_back();
  return n;
}

std::string Differs(const TVtExpected& AExp) { return "Archiv weicht vom Original ab: " + AExp.Source->Path; }

// One format's reading: the member of a name, its kind and its data.
struct TVtMemberReader {
  // -1 when missing; else 0 folder, 1 file, 2 link.
  std::function<int(const std::string& AKey, int64_t& ASize)> Kind;
  // Hands the data (a link's target) to the sink; false when unreadable.
  std::function<bool(const std::string& AKey, const std::function<bool(const char*, size_t)>& ASink)> Data;
};

// Walks the expected members and stops at the first difference. Kind is asked before Data for each
// key, and the Data callbacks rely on that order.
bool CompareAll(const std::vector<TVtExpected>& AExpected, const TVtMemberReader& AReader, std::string& AError,
                const TVtJobCancel& ACancel) {
  for (const TVtExpected& e : AExpected) {
    if (VtJobCancelled(ACancel)) {
      AError = "Abgebrochen";
      return false;
    }
    const std::string key = MemberKey(e.Source->Member);
    int64_t size = 0;
    const int kind = AReader.Kind(key, size);
    const int want = e.Kind == TVtExpected::exDir ? 0 : e.Kind == TVtExpected::exFile ? 1 : 2;
    if (kind < 0) {
      AError = "Fehlt im Archiv: " + e.Source->Member;
      return false;
    }
    // Comparing kind and size first spares reading data that cannot match. A folder's size means
    // nothing here and is left out.
    if (kind != want || (want != 0 && size != e.Size)) {
      AError = Differs(e);
      return false;
    }
    if (want == 0) continue;
    bool same = true;
    if (want == 2) {
      std::string got;
      same = AReader.Data(key, [&got](const char* p, size_t n) {
        got.append(p, n);
        return true;
      }) && got == e.LinkTarget;
    } else {
      TVtSameData original(e.Source->Path);
      if (!original.Opened()) {
        AError = "Original nicht lesbar: " + e.Source->Path;
        return false;
      }
      // Three conditions are needed. Take finds differing bytes, Done finds a member that ended
      // early (80 equal bytes of an expected 100), and AtEnd finds a disk file that is now longer.
      same = AReader.Data(key, [&original](const char* p, size_t n) { return original.Take(p, n); }) &&
             original.Done() == e.Size && original.AtEnd();
    }
    if (!same) {
      AError = Differs(e);
      return false;
    }
  }
  return true;
}

bool VerifyZip(const std::string& AArchive, const std::vector<TVtExpected>& AExpected, std::string& AError,
               const TVtJobCancel& ACancel) {
  int err = 0;
  // ZIP_CHECKCONS makes libzip apply stricter consistency checks, so an archive whose structures
  // contradict each other already fails to open.
  TVtZipPtr z(zip_open(AArchive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
  if (!z) {
    AError = "Archiv nicht lesbar: " + AArchive;
    return false;
  }
  std::unordered_map<std::string, zip_uint64_t> byName;
  // Names are taken raw, without character set conversion. When two entries share a key, the later
  // index replaces the earlier one.
  const zip_int64_t n = zip_get_num_entries(z.get(), 0);
  for (zip_int64_t i = 0; i < n; ++i)
    if (const char* name = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW)) byName[MemberKey(name)] = i;
  TVtMemberReader reader;
  reader.Kind = [&](const std::string& AKey, int64_t& ASize) {
    auto it = byName.find(AKey);
    if (it == byName.end()) return -1;
    zip_stat_t st;
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zip_stat_index(z.get(), it->second, 0, &st) != 0) return -1;
    zip_file_get_external_attributes(z.get(), it->second, 0, &opsys, &attr);
    // Unix writers keep the file mode in the upper 16 bits: 0xA1FF0000 gives 0xA1FF, octal
    // 0120777, a symbolic link. If the attributes could not be read, both values stay 0 and the
    // member is not taken for a link.
    const mode_t mode = mode_t(attr >> 16);
    ASize = int64_t(st.size);
    const std::string name = st.name ? st.name : "";
    if (!name.empty() && name.back() == '/') return 0;
    return opsys == ZIP_OPSYS_UNIX && S_ISLNK(mode) ? 2 : 1;
  };
  reader.Data = [&](const std::string& AKey, const std::function<bool(const char*, size_t)>& ASink) {
    // The key must exist, which Kind has established before; operator[] would otherwise insert it
    // with index 0 and read the wrong member.
    TVtZipFilePtr f(zip_fopen_index(z.get(), byName[AKey], 0));
    if (!f) return false;
    std::vector<char> buf(1 << 16);
    zip_int64_t r;
    // The loop ends with 0 at the end of the data and below 0 on an error. Releasing the handle
    // lets the result of zip_fclose be seen, which the smart pointer's own closing could not
    // report.
    while ((r = zip_fread(f.get(), buf.data(), buf.size())) > 0)
      if (!ASink(buf.data(), size_t(r))) return false;
    // The CRC is checked when the member is closed.
    return r == 0 && zip_fclose(f.release()) == 0;
  };
  return CompareAll(AExpected, reader, AError, ACancel);
}

bool VerifyTar(const std::string& AArchive, const std::vector<TVtExpected>& AExpected, std::string& AError,
               const TVtJobCancel& ACancel) {
  TVtTarReader tar;
  if (!tar.Open(AArchive) || tar.Damaged()) {
    AError = tar.LastError().empty() ? "Archiv nicht lesbar: " + AArchive : tar.LastError();
    return false;
  }
  // The compressed stream's own checksum sits at its end, past the members.
  std::string why;
  if (!VtCompressedStreamIsSound(AArchive, why, ACancel)) {
    // A failure that comes without a reason is reported as a cancel.
    AError = why.empty() ? "Abgebrochen" : why;
    return false;
  }
  std::unordered_map<std::string, int> byName;
  // With repeated names the last entry wins, which is also what unpacking a TAR from front to back
  // leaves on disk.
  for (int i = 0; i < tar.Count(); ++i) byName[MemberKey(tar.Entry(i)->Name)] = i;
  TVtMemberReader reader;
  reader.Kind = [&](const std::string& AKey, int64_t& ASize) {
    auto it = byName.find(AKey);
    if (it == byName.end()) return -1;
    const TVtTarEntry* e = tar.Entry(it->second);
    if (e->IsDir) return 0;
    if (e->IsSymlink) {
      ASize = int64_t(e->LinkTarget.size());
      return 2;
    }
    ASize = e->Size;
    // 3 equals none of the kinds CompareAll asks for, so a hard link, special or sparse member is
    // reported as a difference.
    return e->IsHardLink || e->IsSpecial || e->IsSparse ? 3 : 1;
  };
  reader.Data = [&](const std::string& AKey, const std::function<bool(const char*, size_t)>& ASink) {
    const TVtTarEntry* e = tar.Entry(byName[AKey]);
    if (e->IsSymlink) return ASink(e->LinkTarget.data(), e->LinkTarget.size());
    int64_t next = 0;
    return tar.CopyData(byName[AKey], [&](int64_t AAt, const char* p, size_t n) {
      if (AAt != next) return false;  // the writer stores no holes
      next += int64_t(n);
      return ASink(p, n);
    });
  };
  return CompareAll(AExpected, reader, AError, ACancel);
}

// AOk turns false when the file cannot be opened or a read fails, and the returned value must then
// be ignored. An empty file gives 0 with AOk true.
uint32_t Crc32Of(const std::string& APath, bool& AOk) {
  TVtFd fd(open(APath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  AOk = bool(fd);
  uLong crc = crc32(0L, Z_NULL, 0);
  std::vector<unsigned char> buf(1 << 16);
  ssize_t r = 0;
  while (AOk && (r = read(fd.Get(), buf.data(), buf.size())) != 0) {
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) AOk = false;
    else crc = crc32(crc, buf.data(), uInt(r));
  }
  return uint32_t(crc);
}

bool Verify7z(const std::string& AArchive, const std::vector<TVtExpected>& AExpected, const std::string& APassword,
              std::string& AError, const TVtJobCancel& ACancel) {
  int checked = 0;
  std::vector<std::string> damaged;
  std::string whole;
  if (!Vt7zTest(AArchive, checked, damaged, whole, APassword)) {
    // Names the first damaged member if there is one, then the error for the whole archive, then a
    // general text.
    AError = !damaged.empty() ? damaged.front() : !whole.empty() ? whole : "7-Zip meldet einen Fehler.";
    return false;
  }
  std::vector<TVt7zEntry> list;
  if (!Vt7zList(AArchive, list, APassword)) {
    AError = "Archiv nicht lesbar: " + AArchive;
    return false;
  }
  std::unordered_map<std::string, const TVt7zEntry*> byName;
  // The map keeps pointers into list, so list must stay unchanged while the map is in use.
  for (const TVt7zEntry& e : list) byName[MemberKey(e.Name)] = &e;
  for (const TVtExpected& e : AExpected) {
    if (VtJobCancelled(ACancel)) {
      AError = "Abgebrochen";
      return false;
    }
    auto it = byName.find(MemberKey(e.Source->Member));
    if (it == byName.end()) {
      AError = "Fehlt im Archiv: " + e.Source->Member;
      return false;
    }
    const TVt7zEntry& m = *it->second;
    bool same = false;
    if (e.Kind == TVtExpected::exDir) {
      same = m.IsDir;
    } else if (e.Kind == TVtExpected::exLink) {
      // 7-Zip stores a link with its target text as the data.
      same = m.IsSymlink && m.Size == e.Size && m.HasCrc &&
             m.Crc == uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(e.LinkTarget.data()),
                                     uInt(e.LinkTarget.size())));
    } else {
      bool readable = false;
      // The disk file is read only when kind and size already agree. Otherwise readable stays
      // false, and that alone makes the result a difference.
      const uint32_t crc = m.IsDir || m.IsSymlink || m.Size != e.Size ? 0 : Crc32Of(e.Source->Path, readable);
      // An empty file has no CRC in the listing.
      same = readable && !m.IsDir && !m.IsSymlink && m.Size == e.Size && (m.HasCrc ? m.Crc == crc : e.Size == 0);
    }
    if (!same) {
      AError = Differs(e);
      return false;
    }
  }
  return true;
}

}  // namespace

const std::vector<TVtPackFormat>& VtPackFormats() {
  // Built on the first call and kept for the program's lifetime, so references to it stay valid.
  // The order matters, since callers use the position as the format number.
  static const std::vector<TVtPackFormat> formats = {
      {"ZIP (.zip)", ".zip"},
      {"7z (.7z)", ".7z"},
      {"TAR (.tar)", ".tar"},
      {"TAR mit gzip (.tar.gz)", ".tar.gz"},
      {"TAR mit xz (.tar.xz)", ".tar.xz"},
      {"TAR mit bzip2 (.tar.bz2)", ".tar.bz2"},
      {"TAR mit zstd (.tar.zst)", ".tar.zst"},
      {"TAR mit lz4 (.tar.lz4)", ".tar.lz4"},
      {"TAR mit lzip (.tar.lz)", ".tar.lz"},
      {"TAR mit compress (.tar.Z)", ".tar.Z"},
  };
  return formats;
}

int VtPackFormatOfName(const std::string& AName) {
  // ".tgz" is not in the table; 3 is the position of ".tar.gz".
  if (VtEndsWithText(AName, ".tgz")) return 3;
  int best = -1;
  size_t bestLen = 0;
  const auto& formats = VtPackFormats();
  for (size_t i = 0; i < formats.size(); ++i) {
    const size_t len = strlen(formats[i].Ext);
    // The longest matching extension wins, whatever the order of the table.
    if (len > bestLen && VtEndsWithText(AName, formats[i].Ext)) {
      best = int(i);
      bestLen = len;
    }
  }
  return best;
}

std::string VtPackNameWithFormat(const std::string& AName, int AFormat) {
  const auto& formats = VtPackFormats();
  if (AFormat < 0 || size_t(AFormat) >= formats.size()) return AName;
  std::string stem = AName;
  const int now = VtPackFormatOfName(AName);
  // The length removed must be that of the extension actually present. "a.tgz" loses 4 characters
  // and becomes "a.zip" for format 0; taking the 7 of ".tar.gz" would run past the start of the
  // name.
  if (now >= 0) stem.resize(AName.size() - (VtEndsWithText(AName, ".tgz") ? 4 : strlen(formats[size_t(now)].Ext)));
  return stem + formats[size_t(AFormat)].Ext;
}

bool VtPackFormatEncrypts(int AFormat) { return AFormat == kFormat7z; }
bool VtPackFormatSplits(int AFormat) { return AFormat == kFormat7z || AFormat == kFormatZip; }

std::string VtDefaultPackName(const std::vector<std::string>& AItems, const std::string& ASourceDir,
                              const std::string& ADir, int AFormat, bool AVolumes) {
  std::string stem;
  if (AItems.size() == 1) {
    stem = VtLastPathPart(AItems.front());
    const size_t dot = stem.rfind('.');
    // Only a file's last extension goes, so "notes.tar.gz" gives "notes.tar". Folders such as
    // "v1.2" keep their dots, and so does a name like ".profile", whose dot comes first.
    if (!VtIsDir(AItems.front()) && dot != std::string::npos && dot > 0) stem.resize(dot);
  } else {
    stem = VtLastPathPart(ASourceDir);
  }
  if (stem.empty() || stem == "/") stem = "archiv";
  // An empty name has no extension to replace, so this yields the bare extension, or nothing for
  // an unknown format number.
  const std::string ext = VtPackNameWithFormat("", AFormat);
  auto taken = [AVolumes](const std::string& APath) {
    return VtExists(APath) || (AVolumes && VtExists(APath + ".001"));
  };
  std::string name = VtJoinPath(ADir, stem + ext);
  for (int n = 2; taken(name) && n < 10000; ++n) name = VtJoinPath(ADir, VtFormat("%s (%d)", stem.c_str(), n) + ext);
  return name;
}

bool VtPackItems(const TVtPackOptions& AOptions, const std::vector<std::string>& AItems, const std::string& ABase,
                 std::vector<std::string>& AParts, std::string& AError) {
  const std::string& arc = AOptions.Archive;
  AParts.clear();
  AError.clear();
  bool ok = false;
  // The volume size is looked at before the name, so split archives go to the 7-Zip writer
  // whatever their extension is.
  if (AOptions.Volume > 0) {
    ok = Vt7zCreateVolumes(arc, AItems, ABase, AOptions.Volume, AOptions.Password, &AParts, AError, AOptions.Level);
  } else if (Is7zName(arc)) {
    // Only a name ending in ".7z" gets a 7z archive: a foreign extension
    // that 7-Zip merely reads (.rar, .cab, ...) gets a plain TAR.
    ok = AOptions.Password.empty() ? Vt7zCreate(arc, AItems, ABase, AOptions.Level)
                                   : Vt7zCreateEncrypted(arc, AItems, ABase, AOptions.Password, AOptions.Level);
    if (!ok) AError = Vt7zLastError();
  } else if (!AOptions.Password.empty()) {
    // ok stays false here: a password with another format is refused instead of being dropped and
    // the files written unencrypted.
    AError = "Verschluesselung wird nur fuer 7z-Archive unterstuetzt.";
  } else if (VtArchiveKindOf(arc) == akZip) {
    ok = VtCreateZip(arc, AItems, ABase, &AError, AOptions.Level);
  } else {
    ok = VtCreateTar(arc, AItems, ABase, VtCompressionOfName(arc), &AError, AOptions.Level);
  }
  // The volume writer fills AParts itself; a single archive is entered here, and only after
  // success.
  if (ok && AOptions.Volume <= 0) AParts = {arc};
  return ok;
}

bool VtVerifyPacked(const std::string& AFirst, const std::vector<std::string>& AItems, const std::string& ABase,
                    const std::string& APassword, std::string& AError, const TVtJobCancel& ACancel) {
  AError.clear();
  std::vector<TVtPackSource> sources;
  std::vector<TVtExpected> expected;
  // The disk is examined now, not at packing time, so a file changed in between shows as a
  // difference. sources must be complete before ExpectedOf runs, which stores the addresses of its
  // elements.
  if (!VtPackSources(AItems, ABase, AFirst, sources, &AError) || !ExpectedOf(sources, expected, AError)) return false;
  // Volumes and 7z archives are read by 7-Zip, the rest by the program itself.
  const bool volumes = VtEndsWithText(AFirst, ".001");
  if (volumes || Is7zName(AFirst)) return Verify7z(AFirst, expected, APassword, AError, ACancel);
  if (VtArchiveKindOf(AFirst) == akZip) return VerifyZip(AFirst, expected, AError, ACancel);
  return VerifyTar(AFirst, expected, AError, ACancel);
}
