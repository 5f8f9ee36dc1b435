// The program's INI store. It holds a whole file in memory as an ordered list
// of sections, each an ordered list of "name=value" entries, and writes it back
// in the same order. Section and key names are compared without regard to
// ASCII letter case and keep the case they were first created with. Nothing
// reaches the disk until SaveToFile.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Names are found through a hash of their case-folded form, so that lookups
// cost the same in a section of ten keys and one of a hundred thousand.
using TVtIniIndex = std::unordered_map<std::string, size_t>;

struct TVtIniSection {
  std::string Name;               // empty for the keys before the first header
  std::vector<std::string> Keys;  // each "name=value"; the name ends at the first "="
  TVtIniIndex Index;              // folded key name -> position in Keys
};

class TVtIniFile {
 public:
  TVtIniFile() = default;
  TVtIniFile(const TVtIniFile&) = delete;
  TVtIniFile& operator=(const TVtIniFile&) = delete;

  void Clear();          // all sections and the file name
  void ClearSections();  // all sections, the file name stays
  // A missing file is no error: only the path is recorded and the contents
  // stay. An unreadable file, one that is not a regular file (a FIFO, a
  // device) or one larger than kMaxFileSize gives false with LastError and
  // leaves the contents as they were.
  bool LoadFromFile(const std::string& path);
  static constexpr int64_t kMaxFileSize = int64_t(64) << 20;
  // Reads to the end of the stream, handling UTF-16 and UTF-8 byte-order marks.
  bool LoadFromStream(std::istream& in);
  void LoadFromString(std::string_view text);  // no byte-order-mark handling
  // Writes path + ".tmp" (created exclusively), syncs it and renames it over
  // path; on any failure the old file stays untouched and false is returned.
  bool SaveToFile(const std::string& path);
  bool SaveToStream(std::ostream& out) const;
  std::string AsString() const;

  const std::string& FileName() const { return FFileName; }
  const std::string& LastError() const { return FLastError; }

  bool SectionExists(std::string_view name) const;
  int SectionCount() const { return int(FSections.size()); }
  const std::string& SectionName(int index) const { return FSections.at(size_t(index)).Name; }
  void DeleteSection(std::string_view name);
  int KeyCount(std::string_view section) const;
  std::string KeyName(std::string_view section, int index) const;
  bool KeyExists(std::string_view section, std::string_view key) const;
  void DeleteKey(std::string_view section, std::string_view key);

  // Getters never create anything and return the default when section or key
  // is absent (or, for the typed ones, when the stored text is not readable).
  // Setters create the section and key at the end when absent; they refuse
  // (return false, store nothing) a name the file format cannot hold: a key
  // name that is empty, holds "=" or a line break, starts or ends with a blank
  // or control character, or starts with "#", ";" or "[". Values are quoted
  // on save where loading would trim them; only line breaks are refused.
  std::string GetString(std::string_view section, std::string_view key, std::string_view def = {}) const;
  bool SetString(std::string_view section, std::string_view key, std::string_view value);
  int64_t GetInteger(std::string_view section, std::string_view key, int64_t def) const;
  bool SetInteger(std::string_view section, std::string_view key, int64_t value);
  bool GetBool(std::string_view section, std::string_view key, bool def) const;
  bool SetBool(std::string_view section, std::string_view key, bool value);
  // Colours are 24-bit with red in the low byte, stored as "$" and six hex digits.
  int32_t GetColor(std::string_view section, std::string_view key, int32_t def) const;
  bool SetColor(std::string_view section, std::string_view key, int32_t value);

 private:
  bool LoadFromBytes(std::string bytes);
  const TVtIniSection* FindSection(std::string_view name) const;
  TVtIniSection* FindSection(std::string_view name);
  TVtIniSection& GetOrCreateSection(std::string_view name);
  void ParseText(std::string_view text);
  static void StoreKey(TVtIniSection& section, std::string_view key, std::string_view value);
  static size_t FindKey(const TVtIniSection& section, std::string_view key);
  static void Reindex(TVtIniSection& section);
  void ReindexSections();
  bool Fail(std::string message);

  std::vector<TVtIniSection> FSections;
  TVtIniIndex FSectionIndex;  // folded section name -> position in FSections
  std::string FFileName;
  std::string FLastError;
};

// Removes one pair of enclosing double quotes (no escapes).
std::string VtUnquote(std::string_view s);
// Encloses s in double quotes when it begins or ends with a blank or control
// character or begins with a double quote, so that it survives the trimming
// on load.
std::string VtMaybeQuote(std::string_view s);
// "1", "-1", yes/true/on/ja are true; "0", no/false/off are false; else def.
bool VtStrToBool(std::string_view s, bool def);
std::string VtBoolToStr(bool b);

// The number of list items a section says it holds under "count", never more
// than the keys it really has: a damaged or hand-edited count cannot make a
// loader loop or allocate beyond what the file holds. 0 for a negative count.
int VtIniListCount(const TVtIniFile& ini, std::string_view section);
// One list entry (a path, a hotlist line) as it is stored: text with a line
// break, or text that begins with the marker "\\~", becomes the marker and the
// text with "\\" doubled and CR, LF written "\\r", "\\n"; anything else is
// stored as it is, so files written before read the same. VtIniListText
// gives the text back.
std::string VtIniListValue(std::string_view text);
std::string VtIniListText(std::string_view stored);
