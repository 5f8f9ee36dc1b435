/*
 * Keeps the favourite folders in one vector, whose positions serve both as the callers' indexes
 * and as the numbered keys of the ini section. Add recognises a known folder by its normalised
 * path. Saving joins title and path with the bar that SafeTitle keeps out of titles, which is why
 * loading can split at the first one.
 */
#include "vthotlist.h"

#include "vtinifile.h"
#include "vtpath.h"
#include "vtstrings.h"

namespace {

// A "|" in a title would end the title early when the list is read back and
// send the entry to a wrong folder; the broken bar looks the same to users.
std::string SafeTitle(std::string_view title) { return VtReplaceAll(std::string(title), "|", "\xC2\xA6"); }

}  // namespace

std::string VtHotTitleOf(std::string_view path) { return SafeTitle(VtLastPathPart(path)); }

const TVtHotEntry* TVtHotlist::Entry(int i) const { return i >= 0 && i < GetCount() ? &FItems[size_t(i)] : nullptr; }

int TVtHotlist::Add(std::string_view title, std::string_view path) {
  const std::string t = VtTrim(title).empty() ? VtHotTitleOf(path) : SafeTitle(title);
  const std::string norm = VtNormalizePath(path);
  for (int i = 0; i < GetCount(); ++i) {
    // A hit changes the title alone, so the entry keeps its position and its first path spelling.
    if (VtNormalizePath(FItems[size_t(i)].Path) == norm) {
      FItems[size_t(i)].Title = t;
      return i;
    }
  }
  FItems.push_back({t, std::string(path)});
  return GetCount() - 1;
}

void TVtHotlist::Remove(int i) {
  if (i >= 0 && i < GetCount()) FItems.erase(FItems.begin() + i);
}

void TVtHotlist::Clear() { FItems.clear(); }

void TVtHotlist::LoadFromIni(const TVtIniFile* ini, std::string_view section) {
  Clear();
  if (!ini) return;
  const int count = VtIniListCount(*ini, section);
  for (int i = 0; i < count; ++i) {
    const std::string v = VtIniListText(ini->GetString(section, std::to_string(i)));
    // An empty value adds no entry, so the entries after it move up and their indexes differ from
    // their keys.
    if (v.empty()) continue;
    const size_t bar = v.find('|');
    if (bar == std::string::npos) FItems.push_back({std::string(), v});
    else FItems.push_back({v.substr(0, bar), v.substr(bar + 1)});
  }
}

void TVtHotlist::SaveToIni(TVtIniFile* ini, std::string_view section) const {
  if (!ini) return;
  // Removes keys beyond the new count, such as 3 and 4 when five entries have shrunk to three.
  ini->DeleteSection(section);
  ini->SetInteger(section, "count", GetCount());
  for (int i = 0; i < GetCount(); ++i)
    ini->SetString(section, std::to_string(i), VtIniListValue(FItems[size_t(i)].Title + "|" + FItems[size_t(i)].Path));
}
