// The directory tabs of one panel side: an ordered list of places, one of
// them active. A list that is not empty always has a valid active index after
// any public call returns; a new list holds one tab at the working folder.
// Tab paths are normalised (empty becomes "/", trailing "/" dropped) and are
// otherwise kept byte for byte.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class TVtIniFile;

struct TVtTab {
  std::string Path;
  bool Locked = false;  // stored and restored with the list, nothing more
};

// The caption a tab shows: the last part of its path, "/" for the root.
std::string VtTabCaption(std::string_view path);

class TVtTabList {
 public:
  TVtTabList();  // one tab at the working folder, active

  int Count() const { return int(FTabs.size()); }
  const TVtTab* Tab(int i) const;  // null out of range
  // FActive when valid; else sets it to 0 and returns 0 (also when empty).
  int ActiveIndex();
  const TVtTab* ActiveTab();
  std::string ActivePath();  // empty without tabs

  int Add(std::string_view path, bool activate);
  // False for the last remaining tab or an index out of range. The active
  // index is kept and only clamped, so the tab after a closed active one
  // becomes active (or the new last one).
  bool Close(int i);
  void CloseAll();  // keeps the first tab, which becomes active
  void Activate(int i);
  int Next(bool forward);  // wraps both ways; unchanged with one tab
  void SetActivePath(std::string_view path);
  void SetLock(int i, bool value);
  void Reset(std::string_view path);
  void SwapWith(TVtTabList* other);

  // Sections "LeftTabs"/"RightTabs": "count", "0".."n-1" paths, "locked"+i,
  // "active". A missing INI (null) does nothing; a stored count of 0 or less
  // leaves the list as it is.
  void LoadFromIni(const TVtIniFile* ini, std::string_view section);
  void SaveToIni(TVtIniFile* ini, std::string_view section);

 private:
  std::vector<TVtTab> FTabs;
  int FActive = -1;
};
