/*
 * Keeps an ordered list of folder paths with one active index and stores it in a section of an INI
 * file. Paths enter through Add or SetActivePath, which both normalise them. Lookups of the active
 * tab go through ActiveIndex, which repairs an index out of range. Loading empties the list and
 * refills it through Add and SetLock.
 */
#include "vttabs.h"

#include <string>
#include <utility>

#include "vtfsutil.h"
#include "vtinifile.h"
#include "vtpath.h"
#include "vtstrings.h"

std::string VtTabCaption(std::string_view path) { return VtLastPathPart(path); }

TVtTabList::TVtTabList() { Add(VtCurrentDir(), true); }

const TVtTab* TVtTabList::Tab(int i) const { return i >= 0 && i < Count() ? &FTabs[size_t(i)] : nullptr; }

int TVtTabList::ActiveIndex() {
  if (FActive < 0 || FActive >= Count()) FActive = 0;
  return FActive;
}

const TVtTab* TVtTabList::ActiveTab() { return Tab(ActiveIndex()); }

std::string TVtTabList::ActivePath() {
  const TVtTab* t = ActiveTab();
  return t ? t->Path : std::string();
}

int TVtTabList::Add(std::string_view path, bool activate) {
  FTabs.push_back({VtNormalizePath(path), false});
  const int index = Count() - 1;
  // With no active tab (-1) the first one added becomes active even when activate is false.
  if (activate || FActive < 0) FActive = index;
  return index;
}

bool TVtTabList::Close(int i) {
  if (Count() <= 1 || i < 0 || i >= Count()) return false;
  FTabs.erase(FTabs.begin() + i);
  // Closing the last of three tabs while it is active (index 2) leaves two, so the index becomes
  // 1.
  if (FActive > Count() - 1) FActive = Count() - 1;
  if (FActive < 0) FActive = 0;
  return true;
}

void TVtTabList::CloseAll() {
  // The size test keeps resize from adding a blank tab to an empty list.
  if (FTabs.size() > 1) FTabs.resize(1);
  FActive = 0;
}

void TVtTabList::Activate(int i) {
  if (i >= 0 && i < Count()) FActive = i;
  ActiveIndex();
}

int TVtTabList::Next(bool forward) {
  const int n = Count(), a = ActiveIndex();
  if (n <= 1) return a;
  // Adding n keeps the left side of % from going negative: with 3 tabs, back from 0 gives (3 + 0 -
  // 1) % 3 = 2, and forward from 2 gives 0.
  FActive = forward ? (a + 1) % n : (n + a - 1) % n;
  return FActive;
}

void TVtTabList::SetActivePath(std::string_view path) {
  if (FTabs.empty()) return;
  FTabs[size_t(ActiveIndex())].Path = VtNormalizePath(path);
}

void TVtTabList::SetLock(int i, bool value) {
  if (i >= 0 && i < Count()) FTabs[size_t(i)].Locked = value;
}

void TVtTabList::Reset(std::string_view path) {
  FTabs.clear();
  FActive = -1;
  Add(path, true);
}

void TVtTabList::SwapWith(TVtTabList* other) {
  if (!other || other == this) return;
  std::swap(FTabs, other->FTabs);
  std::swap(FActive, other->FActive);
}

void TVtTabList::LoadFromIni(const TVtIniFile* ini, std::string_view section) {
  if (!ini) return;
  const int count = VtIniListCount(*ini, section);
  if (count <= 0) return;
  FTabs.clear();
  FActive = -1;
  for (int i = 0; i < count; ++i) {
    const std::string key = std::to_string(i);
    // The store already keeps leading and trailing blanks of a value; a path
    // is blank-tested only, so "/data/x " stays that folder. Normalising can
    // leave only blanks ("\1\1/" gives "\1\1"): such a tab is skipped too,
    // so a tab dropped once stays dropped on every later load.
    std::string path = VtIniListText(ini->GetString(section, key));
    if (VtTrim(path).empty() || VtTrim(path = VtNormalizePath(path)).empty()) continue;
    const int added = Add(path, false);
    // The lock key follows the stored number, the tab its new place: if entry 0 was skipped, entry
    // 1 becomes tab 0 and takes "locked1".
    SetLock(added, ini->GetBool(section, "locked" + key, false));
  }
  if (FTabs.empty()) {
    Add(VtCurrentDir(), true);
  } else {
    const int64_t active = ini->GetInteger(section, "active", 0);
    // The range is tested on the 64-bit value, before the cast could cut a huge number down to a
    // valid index.
    FActive = active >= 0 && active < Count() ? int(active) : 0;
  }
  Activate(FActive);
}

void TVtTabList::SaveToIni(TVtIniFile* ini, std::string_view section) {
  if (!ini) return;
  // Clears the section first, or a list shrunk from 5 tabs to 3 would leave keys "3" and "4"
  // behind.
  ini->DeleteSection(section);
  ini->SetInteger(section, "count", Count());
  for (int i = 0; i < Count(); ++i) {
    const std::string key = std::to_string(i);
    ini->SetString(section, key, VtIniListValue(FTabs[size_t(i)].Path));
    ini->SetBool(section, "locked" + key, FTabs[size_t(i)].Locked);
  }
  ini->SetInteger(section, "active", ActiveIndex());
}
