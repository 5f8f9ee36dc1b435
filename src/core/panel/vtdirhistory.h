// The folders one panel side has visited, newest first, and the position the
// panel has reached by going back and forth in them (-1: none). Items are
// compared without regard to ASCII letter case; an insertion keeps at most
// VtHistoryCapacity items.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class TVtIniFile;

constexpr int VtHistoryCapacity = 20;

class TVtDirHistory {
 public:
  // Nothing for a blank path; else Insert(path) as given and position 0.
  void Add(std::string_view path);
  // Drops the first case-insensitively equal item, puts path on top, cuts to
  // capacity.
  void Insert(std::string_view path);
  int Count() const { return int(FItems.size()); }
  std::string Item(int i) const;  // "" out of range
  int Pos() const { return FPos; }
  bool CanBack() const { return FPos >= 0 && FPos < Count() - 1; }
  bool CanForward() const { return FPos > 0; }
  std::string Back();     // an older place, "" at the end
  std::string Forward();  // a newer place, "" at the top
  void Clear();

  // Sections "LeftHistory"/"RightHistory": "count", "0".."n-1", "pos". Items
  // load exactly as stored (capacity applies from the next insertion); a
  // stored position outside the list is clamped to it.
  void LoadFromIni(const TVtIniFile* ini, std::string_view section);
  void SaveToIni(TVtIniFile* ini, std::string_view section) const;

 private:
  std::vector<std::string> FItems;
  int FPos = -1;
};
