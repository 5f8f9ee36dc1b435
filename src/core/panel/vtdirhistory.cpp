#include "vtdirhistory.h"

#include <algorithm>

#include "vtinifile.h"
#include "vtstrings.h"

void TVtDirHistory::Add(std::string_view path) {
  if (VtTrim(path).empty()) return;
  Insert(path);
  FPos = 0;
}

void TVtDirHistory::Insert(std::string_view path) {
  auto same = std::find_if(FItems.begin(), FItems.end(), [&](const std::string& s) { return VtSameText(s, path); });
  if (same != FItems.end()) FItems.erase(same);
  FItems.insert(FItems.begin(), std::string(path));
  if (FItems.size() > size_t(VtHistoryCapacity)) FItems.resize(size_t(VtHistoryCapacity));
}

std::string TVtDirHistory::Item(int i) const { return i >= 0 && i < Count() ? FItems[size_t(i)] : std::string(); }

std::string TVtDirHistory::Back() {
  if (!CanBack()) return {};
  return FItems[size_t(++FPos)];
}

std::string TVtDirHistory::Forward() {
  if (!CanForward()) return {};
  return FItems[size_t(--FPos)];
}

void TVtDirHistory::Clear() {
  FItems.clear();
  FPos = -1;
}

void TVtDirHistory::LoadFromIni(const TVtIniFile* ini, std::string_view section) {
  Clear();
  if (!ini) return;
  const int count = VtIniListCount(*ini, section);
  FItems.reserve(size_t(count));
  for (int i = 0; i < count; ++i) FItems.push_back(VtIniListText(ini->GetString(section, std::to_string(i))));
  const int64_t pos = ini->GetInteger(section, "pos", -1);
  FPos = int(std::clamp<int64_t>(pos, -1, Count() - 1));
}

void TVtDirHistory::SaveToIni(TVtIniFile* ini, std::string_view section) const {
  if (!ini) return;
  ini->DeleteSection(section);
  ini->SetInteger(section, "count", Count());
  for (int i = 0; i < Count(); ++i) ini->SetString(section, std::to_string(i), VtIniListValue(FItems[size_t(i)]));
  ini->SetInteger(section, "pos", FPos);
}
