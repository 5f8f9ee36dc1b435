/*
 * Reads INI text into ordered sections and keys, answers typed queries on them and writes them
 * back so that they load as the same values. The loaders funnel their bytes through LoadFromBytes,
 * which settles the encoding, into ParseText; LoadFromString goes to ParseText directly. Each key
 * is held as one "name=value" string in file order, while lower-case indexes map names to
 * positions, so the lists and their indexes must change together. The typed setters pass through
 * SetString, which refuses what would not survive a reload. Free functions at the end store list
 * items that may contain line breaks.
 */
#include "vtinifile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <iterator>
#include <ostream>
#include <utility>

#include "vtsafesave.h"
#include "vtstrings.h"
#include "vtfsutil.h"
#include "vthandles.h"

namespace {

std::string_view EntryName(std::string_view entry) { return entry.substr(0, entry.find('=')); }

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

// One pair of enclosing double quotes removed, without a copy.
std::string_view UnquoteView(std::string_view s) {
  // The size test keeps a lone quote from counting as both ends. Only the outer pair goes, so
  // inner quotes stay part of the value.
  return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr(1, s.size() - 2) : s;
}

// Trimmed as VtTrim does, without a copy.
std::string_view TrimView(std::string_view s) {
  while (!s.empty() && IsBlankOrControl(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlankOrControl(s.back())) s.remove_suffix(1);
  return s;
}

// A key name that loads back as itself: not trimmed away, not a comment, not
// a section header, and not split at an "=".
bool IsHoldableKey(std::string_view key) {
  return !key.empty() && !IsBlankOrControl(key.front()) && !IsBlankOrControl(key.back()) && key[0] != '#' &&
         key[0] != ';' && key[0] != '[' && key.find('=') == std::string_view::npos && !HasLineBreak(key);
}

// Lead byte first, then six bits per following byte: U+00E4 becomes C3 A4.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// UTF-16 code units from byte 2 on; a trailing odd byte is ignored and an
// unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::vector<uint16_t> units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    auto b0 = uint8_t(bytes[i]), b1 = uint8_t(bytes[i + 1]);
    units.push_back(bigEndian ? uint16_t(b0 << 8 | b1) : uint16_t(b1 << 8 | b0));
  }
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // Each half of a pair carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      // The second unit is consumed here, so the index steps once more.
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

// Hexadecimal digits only, at least one, no overflow of 64 bits.
bool ParseHex(std::string_view s, uint64_t& out) {
  // Sixteen digits of four bits fill 64 bits exactly, so the length limit alone rules out
  // overflow. Leading zeros count toward it.
  if (s.empty() || s.size() > 16) return false;
  uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v << 4 | uint64_t(d);
  }
  out = v;
  return true;
}

// Decimal with optional sign, or "$" and hexadecimal after the optional sign.
bool ParseInteger(std::string_view s, int64_t& out) {
  size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  if (i >= s.size() || s[i] != '$') return VtTryStrToInt64(s, out);
  const bool neg = s[0] == '-';
  uint64_t mag;
  if (!ParseHex(s.substr(i + 1), mag)) return false;
  // The negative side reaches one further: "-$8000000000000000" is the smallest int64_t, while the
  // same digits without the sign are refused. Negating in unsigned arithmetic below avoids signed
  // overflow for that value.
  if (mag > (neg ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX))) return false;
  out = neg ? int64_t(0 - mag) : int64_t(mag);
  return true;
}

}  // namespace

std::string VtUnquote(std::string_view s) { return std::string(UnquoteView(s)); }

// Quotes protect what the reader would strip: blanks at either end, and a leading quote. The value
// "a" with its own quotes is written with a second pair, of which UnquoteView removes just one. A
// quote only at the end needs no protection.
std::string VtMaybeQuote(std::string_view s) {
  if (s.empty()) return {};
  if (IsBlankOrControl(s.front()) || IsBlankOrControl(s.back()) || s.front() == '"')
    return "\"" + std::string(s) + "\"";
  return std::string(s);
}

// Unrecognised words give def rather than false, so a mistyped setting falls back to the caller's
// choice.
bool VtStrToBool(std::string_view s, bool def) {
  std::string t = VtTrim(s);
  if (t.empty()) return def;
  if (t == "1" || t == "-1" || VtSameText(t, "yes") || VtSameText(t, "true") || VtSameText(t, "on") ||
      VtSameText(t, "ja"))
    return true;
  if (t == "0" || VtSameText(t, "no") || VtSameText(t, "false") || VtSameText(t, "off")) return false;
  return def;
}

std::string VtBoolToStr(bool b) { return b ? "1" : "0"; }

void TVtIniFile::Clear() {
  ClearSections();
  FFileName.clear();
}

// The index holds positions in FSections, so clearing one without the other would leave lookups
// pointing at missing sections.
void TVtIniFile::ClearSections() {
  FSections.clear();
  FSectionIndex.clear();
}

bool TVtIniFile::Fail(std::string message) {
  FLastError = std::move(message);
  return false;
}

bool TVtIniFile::LoadFromFile(const std::string& path) {
  FFileName = path;
  FLastError.clear();
  // Non-blocking, so that a FIFO under the name cannot hang the start.
  TVtFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) {
    // A missing file counts as success. This path does not reach ParseText, so sections held
    // before the call stay as they were.
    if (errno == ENOENT) return true;
    return Fail(VtFormat("Die Datei \"%s\" kann nicht gelesen werden: %s", path.c_str(), VtErrnoText(errno).c_str()));
  }
  struct stat st;
  // The check is made on the open descriptor, not the path, so what is tested is what gets read
  // even if the name is replaced meanwhile. Folders, FIFOs and devices are turned away here.
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return Fail(VtFormat("Die Datei \"%s\" kann nicht gelesen werden: keine normale Datei", path.c_str()));
  }
  const std::string tooBig = VtFormat("Die Datei \"%s\" ist zu gross (mehr als %lld MiB)", path.c_str(),
                                      static_cast<long long>(kMaxFileSize >> 20));
  if (st.st_size > kMaxFileSize) {
    return Fail(tooBig);
  }
  std::string bytes;
  bytes.reserve(size_t(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.Get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved before the message is built, since formatting may change errno.
      int err = errno;
      return Fail(VtFormat("Die Datei \"%s\" kann nicht gelesen werden: %s", path.c_str(), VtErrnoText(err).c_str()));
    }
    if (n == 0) break;
    // It may still be growing while it is read.
    if (int64_t(bytes.size()) + n > kMaxFileSize) {
      return Fail(tooBig);
    }
    bytes.append(buf, size_t(n));
  }
  return LoadFromBytes(std::move(bytes));
}

bool TVtIniFile::LoadFromStream(std::istream& in) {
  FLastError.clear();
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return Fail("Die INI-Daten koennen nicht gelesen werden");
  return LoadFromBytes(std::move(bytes));
}

bool TVtIniFile::LoadFromBytes(std::string bytes) {
  auto starts = [&](std::string_view bom) { return bytes.compare(0, bom.size(), bom) == 0; };
  // A byte-order mark selects the decoding and is dropped; bytes without one pass on unchanged.
  // The UTF-16 conversion returns a new string, complete before it replaces the bytes it was
  // reading.
  if (bytes.size() >= 2 && starts("\xFF\xFE")) bytes = Utf16ToUtf8(bytes, false);
  else if (bytes.size() >= 2 && starts("\xFE\xFF")) bytes = Utf16ToUtf8(bytes, true);
  else if (bytes.size() > 2 && starts("\xEF\xBB\xBF")) bytes.erase(0, 3);
  ParseText(bytes);
  return true;
}

void TVtIniFile::LoadFromString(std::string_view text) { ParseText(text); }

void TVtIniFile::ParseText(std::string_view text) {
  ClearSections();
  // Held by name, not pointer: the unnamed section is inserted at the front.
  std::string current;
  bool haveCurrent = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = TrimView(text.substr(pos, end - pos));
    pos = end + 1;
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++pos;

    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      current = line.substr(1, line.size() - 2);
      // The section is created even if no key follows. A repeated header, in whatever case,
      // continues the section that already exists, so its later keys are merged into it.
      GetOrCreateSection(current);
      haveCurrent = true;
      continue;
    }
    size_t eq = line.find('=');
    // The first "=" splits the line, so a value may contain more of them. Trimming comes before
    // unquoting: blanks around the quotes go, blanks inside them stay. The line x = " a=b " yields
    // key x and the value a=b with a blank on each side.
    if (eq != std::string::npos) {
      std::string_view key = TrimView(line.substr(0, eq));
      if (key.empty()) continue;
      std::string_view value = TrimView(line.substr(eq + 1));
      value = UnquoteView(value);
      // Keys ahead of the first header belong to the unnamed section, which comes into being only
      // when such a key turns up.
      if (!haveCurrent) {
        current.clear();
        haveCurrent = true;
      }
      StoreKey(GetOrCreateSection(current), key, value);
    } else if (haveCurrent) {
      // A line without "=" becomes a key with an empty value and is saved as "name=" from then on.
      // Before any section has begun, such a line is dropped.
      StoreKey(GetOrCreateSection(current), line, "");
    }
  }
}

size_t TVtIniFile::FindKey(const TVtIniSection& section, std::string_view key) {
  auto it = section.Index.find(VtLowerCase(key));
  return it == section.Index.end() ? std::string::npos : it->second;
}

void TVtIniFile::StoreKey(TVtIniSection& section, std::string_view key, std::string_view value) {
  // The position stored for a new key is the size before the append below, which is where the
  // entry will land. A known key keeps its place and its first spelling: storing 20 under "SIZE"
  // turns "Size=1" into "Size=20".
  auto [it, fresh] = section.Index.try_emplace(VtLowerCase(key), section.Keys.size());
  if (!fresh) {
    std::string& entry = section.Keys[it->second];
    entry.resize(EntryName(entry).size() + 1);
    entry += value;
    return;
  }
  std::string entry(key);
  entry += '=';
  entry += value;
  section.Keys.push_back(std::move(entry));
}

// Needed after an erase, because the entries behind the removed one have moved down by a place
// while the index still holds their old positions.
void TVtIniFile::Reindex(TVtIniSection& section) {
  section.Index.clear();
  for (size_t i = 0; i < section.Keys.size(); ++i) section.Index.emplace(VtLowerCase(EntryName(section.Keys[i])), i);
}

void TVtIniFile::ReindexSections() {
  FSectionIndex.clear();
  for (size_t i = 0; i < FSections.size(); ++i) FSectionIndex.emplace(VtLowerCase(FSections[i].Name), i);
}

// Do not keep the returned pointer while sections are added or deleted, because their positions in
// FSections shift.
const TVtIniSection* TVtIniFile::FindSection(std::string_view name) const {
  auto it = FSectionIndex.find(VtLowerCase(name));
  return it == FSectionIndex.end() ? nullptr : &FSections[it->second];
}

TVtIniSection* TVtIniFile::FindSection(std::string_view name) {
  // Casting const away is allowed because this overload runs on a non-const object.
  return const_cast<TVtIniSection*>(std::as_const(*this).FindSection(name));
}

// The unnamed section always stands first: written without a header anywhere
// else, its keys would join the section before it on the next load.
TVtIniSection& TVtIniFile::GetOrCreateSection(std::string_view name) {
  if (TVtIniSection* s = FindSection(name)) return *s;
  if (name.empty()) {
    // Inserting in front moves the other sections up by one, so the whole index is rebuilt.
    // Appending a named section, as below, disturbs no position and needs only its own entry.
    FSections.insert(FSections.begin(), TVtIniSection{});
    ReindexSections();
    return FSections.front();
  }
  FSectionIndex.emplace(VtLowerCase(name), FSections.size());
  FSections.push_back(TVtIniSection{std::string(name), {}, {}});
  return FSections.back();
}

std::string TVtIniFile::AsString() const {
  std::string out;
  for (const TVtIniSection& s : FSections) {
    if (!s.Name.empty()) out += "[" + s.Name + "]\n";
    for (const std::string& entry : s.Keys) {
      size_t eq = entry.find('=');
      out.append(entry, 0, eq + 1);
      std::string value = VtMaybeQuote(std::string_view(entry).substr(eq + 1));
      // A loaded key may begin with "[": its line must not end with "]",
      // or it would load back as a section header.
      if (entry[0] == '[' && !value.empty() && value.back() == ']' && value.front() != '"') value = '"' + value + '"';
      out += value;
      out += '\n';
    }
    // The blank line only separates sections for the eye; the reader skips it.
    if (!s.Name.empty()) out += '\n';
  }
  // A first key that begins with the bytes of a byte-order mark would make
  // the reader take the file for UTF-16 or drop those bytes: an empty first
  // line, which the reader skips, keeps the text as it is.
  for (std::string_view bom : {"\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"})
    if (out.compare(0, bom.size(), bom) == 0) return "\n" + out;
  return out;
}

bool TVtIniFile::SaveToStream(std::ostream& out) const {
  std::string text = AsString();
  if (!text.empty()) out.write(text.data(), std::streamsize(text.size()));
  // The result is the state of the stream, so a failure from before this call also yields false.
  return bool(out);
}

bool TVtIniFile::SaveToFile(const std::string& path) {
  FFileName = path;
  FLastError.clear();
  // A fresh temporary name for every save: two instances saving at once
  // never remove each other's half-written file.
  TVtSafeSaveOptions options;
  TVtSafeSaveError error;
  if (VtSaveFileSafely(path, AsString(), options, error)) return true;
  // The message names the path reported in the error, which need not be read as the one passed in.
  switch (error.Kind) {
    case sfNotRegular:
      return Fail(VtFormat("\"%s\" ist keine normale Datei und wird nicht ueberschrieben", error.Path.c_str()));
    case sfCreate:
      return Fail(VtFormat("Die Datei \"%s\" kann nicht angelegt werden: %s", error.Path.c_str(),
                           VtErrnoText(error.Errno).c_str()));
    default:
      return Fail(VtFormat("Die Datei \"%s\" kann nicht gespeichert werden: %s", error.Path.c_str(),
                           VtErrnoText(error.Errno).c_str()));
  }
}

bool TVtIniFile::SectionExists(std::string_view name) const { return FindSection(name) != nullptr; }

void TVtIniFile::DeleteSection(std::string_view name) {
  // An unknown name is ignored, so deleting twice does no harm.
  auto it = FSectionIndex.find(VtLowerCase(name));
  if (it == FSectionIndex.end()) return;
  FSections.erase(FSections.begin() + std::ptrdiff_t(it->second));
  ReindexSections();
}

int TVtIniFile::KeyCount(std::string_view section) const {
  const TVtIniSection* s = FindSection(section);
  return s ? int(s->Keys.size()) : 0;
}

std::string TVtIniFile::KeyName(std::string_view section, int index) const {
  const TVtIniSection* s = FindSection(section);
  // Indexes follow file order and shift when a key is deleted, so a loop that deletes while
  // counting up would skip entries.
  if (!s || index < 0 || size_t(index) >= s->Keys.size()) return {};
  return std::string(EntryName(s->Keys[size_t(index)]));
}

bool TVtIniFile::KeyExists(std::string_view section, std::string_view key) const {
  const TVtIniSection* s = FindSection(section);
  return s && FindKey(*s, key) != std::string::npos;
}

void TVtIniFile::DeleteKey(std::string_view section, std::string_view key) {
  TVtIniSection* s = FindSection(section);
  if (!s) return;
  size_t at = FindKey(*s, key);
  if (at == std::string::npos) return;
  s->Keys.erase(s->Keys.begin() + std::ptrdiff_t(at));
  Reindex(*s);
}

std::string TVtIniFile::GetString(std::string_view section, std::string_view key, std::string_view def) const {
  if (const TVtIniSection* s = FindSection(section)) {
    size_t at = FindKey(*s, key);
    if (at != std::string::npos) {
      const std::string& entry = s->Keys[at];
      // The offset skips the name and its "=", which StoreKey puts into each entry. A key that
      // exists with an empty value returns empty text, not def.
      return entry.substr(EntryName(entry).size() + 1);
    }
  }
  return std::string(def);
}

// A line break would split the entry into separate lines on the next load
// (a folder name could then plant settings of its own); a key name that is
// not holdable would come back as another key, a comment, a section header
// or not at all.
bool TVtIniFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
  // The test comes before GetOrCreateSection, so a refused call leaves no empty section behind.
  if (HasLineBreak(section) || HasLineBreak(value) || !IsHoldableKey(key)) return false;
  StoreKey(GetOrCreateSection(section), key, value);
  return true;
}

// Empty or unparsable text gives def. "$1F" reads as 31 and "-$10" as -16.
int64_t TVtIniFile::GetInteger(std::string_view section, std::string_view key, int64_t def) const {
  std::string t = VtTrim(GetString(section, key));
  int64_t v;
  return (!t.empty() && ParseInteger(t, v)) ? v : def;
}

bool TVtIniFile::SetInteger(std::string_view section, std::string_view key, int64_t value) {
  return SetString(section, key, std::to_string(value));
}

bool TVtIniFile::GetBool(std::string_view section, std::string_view key, bool def) const {
  return VtStrToBool(GetString(section, key), def);
}

bool TVtIniFile::SetBool(std::string_view section, std::string_view key, bool value) {
  return SetString(section, key, VtBoolToStr(value));
}

int32_t TVtIniFile::GetColor(std::string_view section, std::string_view key, int32_t def) const {
  std::string t = VtTrim(GetString(section, key));
  uint64_t v;
  // Unlike GetInteger, this insists on the "$" and accepts no sign, so a plain decimal number
  // gives def. Bits above the lowest 24 are cut off: "$FF102030" yields 0x102030.
  if (t.empty() || t[0] != '$' || !ParseHex(std::string_view(t).substr(1), v)) return def;
  return int32_t(v & 0xFFFFFF);
}

bool TVtIniFile::SetColor(std::string_view section, std::string_view key, int32_t value) {
  // The mask keeps the text at six digits whatever the upper byte holds; -1 is written as
  // "$ffffff".
  return SetString(section, key, VtFormat("$%06x", unsigned(value) & 0xFFFFFFu));
}

int VtIniListCount(const TVtIniFile& ini, std::string_view section) {
  const int64_t stored = ini.GetInteger(section, "count", 0);
  if (stored <= 0) return 0;
  // The cap keeps a damaged count from sending callers through millions of missing items. The
  // "count" key is itself among the keys, so with three items beside it a stored 1000000 still
  // gives 4, and a caller may meet an absent item.
  return int(std::min<int64_t>(stored, ini.KeyCount(section)));
}

namespace {
constexpr std::string_view kEscapedMark = "\\~";
}

// Plain text is stored as it is. Text with a line break is marked and escaped, since SetString
// would refuse it. Text that already begins with the mark is escaped too, or the reader would take
// it for encoded: \~x is stored as \~\\~x.
std::string VtIniListValue(std::string_view text) {
  if (text.find_first_of("\r\n") == std::string_view::npos && text.substr(0, kEscapedMark.size()) != kEscapedMark)
    return std::string(text);
  std::string out(kEscapedMark);
  for (const char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::string VtIniListText(std::string_view stored) {
  if (stored.substr(0, kEscapedMark.size()) != kEscapedMark) return std::string(stored);
  std::string out;
  for (size_t i = kEscapedMark.size(); i < stored.size(); ++i) {
    // A backslash at the very end has no partner and is kept as a character; the size test also
    // stops the read below from passing the end.
    if (stored[i] != '\\' || i + 1 == stored.size()) {
      out += stored[i];
      continue;
    }
    const char n = stored[++i];
    // An escape other than n or r stands for the character itself, which is how a doubled
    // backslash turns back into one.
    out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
  }
  return out;
}
