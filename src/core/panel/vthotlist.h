// The directory hotlist: named favourite folders shared by both panels, in
// the order the user added them. Paths are kept as given; two entries are the
// same folder when their normalised paths are byte-equal.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class TVtIniFile;

struct TVtHotEntry {
  std::string Title;
  std::string Path;
};

// The title proposed for a folder: the last part of its path, "/" for the
// root, with "|" shown as "¦" (the file keeps "title|path" per entry).
std::string VtHotTitleOf(std::string_view path);

class TVtHotlist {
 public:
  int GetCount() const { return int(FItems.size()); }
  const TVtHotEntry* Entry(int i) const;  // null out of range
  // A blank title becomes VtHotTitleOf(path); "|" in a title becomes "¦".
  // An entry for the same folder gets the new title; else one is appended.
  // Returns the entry's index.
  int Add(std::string_view title, std::string_view path);
  void Remove(int i);
  void Clear();

  // Section "DirMenu": "count", then "title|path" per entry, split at the
  // first "|" on load; a value without one is a path with an empty title.
  void LoadFromIni(const TVtIniFile* ini, std::string_view section);
  void SaveToIni(TVtIniFile* ini, std::string_view section) const;

 private:
  std::vector<TVtHotEntry> FItems;
};
