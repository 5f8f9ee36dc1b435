#include "vtbuttonbar.h"

#include "vtfilestream.h"
#include "vtfsutil.h"
#include "vtpath.h"
#include "vtstrings.h"

std::vector<std::string> VtSplitBarFields(std::string_view AValue) { return VtSplitQuoted(AValue, true); }

bool VtParseBarLine(std::string_view ALine, TVtBarButton& ABtn) {
  ABtn = TVtBarButton();
  const std::string line = VtTrim(ALine);
  if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[') return false;
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  const std::string key = VtTrim(std::string_view(line).substr(0, eq));
  if (!VtStartsWithText(key, "button")) return false;
  if (key.size() > 6 && !VtTryStrToInt(std::string_view(key).substr(6), ABtn.Index)) {
    ABtn.Index = 0;
    return false;
  }
  const std::vector<std::string> f = VtSplitBarFields(std::string_view(line).substr(eq + 1));
  std::string* targets[] = {&ABtn.Path, &ABtn.Icon, &ABtn.Tip, &ABtn.Cmd, &ABtn.Params, &ABtn.BackColor, &ABtn.Hotkey};
  for (size_t i = 0; i < f.size() && i < std::size(targets); ++i) *targets[i] = VtTrim(f[i]);
  return !ABtn.Path.empty() || !ABtn.Cmd.empty();
}

std::string VtBarButtonCaption(const TVtBarButton& ABtn) {
  if (!ABtn.Tip.empty()) return ABtn.Tip;
  if (!ABtn.Path.empty()) return VtLastPathPart(ABtn.Path);
  return ABtn.Cmd;
}

std::string VtFindBarFile(const std::string& AName, const std::string& AProgramDir) {
  const std::string name = VtTrim(AName);
  std::vector<std::string> candidates;
  if (!name.empty()) candidates.push_back(name);
  const std::string file = name.empty() ? std::string("veltrane.bar") : name;
  if (!AProgramDir.empty()) {
    candidates.push_back(VtJoinPath(AProgramDir, file));
    candidates.push_back(VtJoinPath(VtJoinPath(AProgramDir, ".."), file));
  }
  candidates.push_back("/usr/share/veltrane/" + file);
  for (const std::string& c : candidates)
    if (VtIsFile(c)) return c;
  return "";
}

TVtBarButton TVtButtonBarFile::Button(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return TVtBarButton();
  return FButtons[size_t(AIndex)];
}

void TVtButtonBarFile::LoadFromStrings(const std::vector<std::string>* ALines) {
  Clear();
  if (!ALines) return;
  TVtBarButton b;
  for (const std::string& line : *ALines)
    if (VtParseBarLine(line, b)) FButtons.push_back(std::move(b));
}

bool TVtButtonBarFile::LoadFromFile(const std::string& AFileName) {
  Clear();
  std::vector<std::string> lines;
  if (VtTrim(AFileName).empty() || !VtReadSmallTextFile(AFileName, VtMaxConfigListBytes, lines)) return false;
  LoadFromStrings(&lines);
  return true;
}

int32_t TVtButtonBarFile::IndexOfHotkey(std::string_view AKey) const {
  for (size_t i = 0; i < FButtons.size(); ++i)
    if (!FButtons[i].Hotkey.empty() && VtSameText(FButtons[i].Hotkey, AKey)) return int32_t(i);
  return -1;
}
