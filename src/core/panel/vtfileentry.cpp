/*
 * Derives what a panel shows about an entry from its name, mode and attribute bits, without going
 * back to the disk. VtMakeDiskEntry turns the figures of a stat call into an entry, and the
 * methods answer from those fields later. Ext works on the leaf name and is blank for folders;
 * BaseName and IconKind build on it. The word lists are compared exactly, letter case included.
 */
#include "vtfileentry.h"

#include <sys/stat.h>

#include "vtmask.h"

namespace {

bool InList(const std::string& ext, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (ext == w) return true;
  return false;
}

}  // namespace

bool VtIsProgramExt(const std::string& ext) {
  return InList(ext, {"exe", "msi", "com", "run", "app", "deb", "rpm", "bin", "pl"});
}

// The tests run left to right, so an empty name is never read past its terminator.
bool VtIsHiddenName(const char* n) { return n[0] == '.' && n[1] != 0 && n[1] != '.'; }

std::unique_ptr<TVtFileEntry> VtMakeDiskEntry(std::string name, const char* leaf, uint32_t mode, int64_t size,
                                              time_t mtime, bool isDir) {
  uint32_t attrs = VtFaArchive;
  if (S_ISLNK(mode)) attrs |= VtFaSymLink;
  if (isDir) attrs |= VtFaDirectory;
  if (!(mode & S_IWUSR)) attrs |= VtFaReadOnly;
  if (VtIsHiddenName(leaf)) attrs |= VtFaHidden;
  if (S_ISSOCK(mode) || S_ISBLK(mode) || S_ISCHR(mode) || S_ISFIFO(mode)) attrs |= VtFaSysFile;
  auto e = std::make_unique<TVtFileEntry>();
  e->Name = std::move(name);
  e->IsDir = isDir;
  e->Attrs = attrs;
  e->Mode = mode;
  e->Time = VtUnixToDateTime(mtime);
  e->Size = isDir ? 0 : size;
  return e;
}

// ---- TVtFileEntry ----

std::string_view TVtFileEntry::LeafName() const {
  const size_t p = Name.rfind('/');
  return p == std::string::npos ? std::string_view(Name) : std::string_view(Name).substr(p + 1);
}

std::string TVtFileEntry::Ext() const { return (IsDir || IsParent) ? std::string() : VtExtOf(LeafName()); }

// Cuts the extension and its dot from the whole Name, so a branch-view path keeps its folders:
// "src/a.txt" with extension "txt" gives "src/a".
std::string TVtFileEntry::BaseName() const {
  const std::string ext = Ext();
  return ext.empty() ? Name : Name.substr(0, Name.size() - ext.size() - 1);
}

bool TVtFileEntry::IsHidden() const {
  const std::string_view leaf = LeafName();
  return (!leaf.empty() && leaf[0] == '.') || (Attrs & VtFaHidden);
}

TVtEntryKind TVtFileEntry::Kind() const { return IsParent ? ekParent : IsDir ? ekDir : ekFile; }

TVtEntryIcon TVtFileEntry::IconKind() const {
  if (IsParent) return eiParent;
  if (IsDir) return eiDir;
  // The order of the tests decides: a link to a file stops here whatever its extension, an archive
  // wins over the execute bit, and a script with that bit shows as a program, not as text.
  if (Attrs & VtFaSymLink) return eiOther;
  const std::string ext = Ext();
  if (VtExtIsArchive(ext)) return eiArchive;
  if (Mode & 0100) return eiExec;
  if (VtIsProgramExt(ext)) return eiExec;
  if (InList(ext, {"bmp", "jpg", "jpeg", "gif", "ico", "png", "webp", "svg", "tif", "tiff", "xpm"})) return eiImage;
  if (InList(ext, {"aac", "flac", "mp3", "m4a", "mid", "midi", "ogg", "wav"})) return eiAudio;
  if (InList(ext, {"avi", "m4v", "mkv", "mov", "mp4", "mpg", "mpeg", "webm", "wmv"})) return eiVideo;
  if (InList(ext, {"bat", "bash", "cfg", "c",    "cmd", "conf", "css", "dpr",  "h",   "html", "htm",
                   "ini", "inc",  "log", "json", "js",  "lpr",  "md",  "pas",  "php", "pp",   "py",
                   "ps1", "sql",  "sh",  "txt",  "ts",  "xml",  "yml", "yaml", "zsh"}))
    return eiText;
  if (InList(ext,
             {"azw3", "doc", "docx", "epub", "mobi", "odt", "ods", "odp", "pdf", "ppt", "pptx", "rtf", "xls", "xlsx"}))
    return eiDocument;
  return eiOther;
}

bool VtExtIsArchive(const std::string& ext) {
  return InList(ext, {"zip", "tar", "gz",   "tgz", "bz2", "tbz2", "tbz",  "xz", "txz", "7z",  "rar", "jar", "cab",
                      "lz4", "zst", "tzst", "lz",  "z",   "iso",  "cpio", "ar", "lha", "lzh", "xar", "arj"});
}

const std::string& TVtSparseText::Str() const {
  // One shared empty string, so that a reference can be returned even when FText is null.
  static const std::string none;
  return FText ? *FText : none;
}
