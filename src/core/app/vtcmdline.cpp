#include "vtcmdline.h"

#include <dirent.h>

#include <algorithm>

#include "vtfilestream.h"
#include "vtinifile.h"
#include "vtpath.h"
#include "vtstrings.h"
#include "vthandles.h"

TVtCmdKind VtClassifyCommandLine(const std::string& ALine, std::string& AArg) {
  AArg.clear();
  std::string line = VtTrim(ALine);
  if (line.empty()) return ckEmpty;
  if (line[0] == '>') {
    AArg = VtTrim(line.substr(1));
    return ckShellCapture;
  }
  size_t sp = line.find(' ');
  std::string word = VtUpperCase(line.substr(0, sp));
  if (sp != std::string::npos) AArg = VtTrim(line.substr(sp + 1));
  if (word == "CD") return ckCd;
  if (word == "MD") return ckMd;
  if (word == "RD") return ckRd;
  if (word == "UNMARK") return ckUnmark;
  if (word == "SELECT") return ckSelect;
  AArg = line;
  return ckShell;
}

std::string VtCmdKindName(TVtCmdKind AKind) {
  switch (AKind) {
    case ckEmpty: return "leer";
    case ckCd: return "CD";
    case ckMd: return "MD";
    case ckRd: return "RD";
    case ckUnmark: return "UNMARK";
    case ckSelect: return "SELECT";
    case ckShell: return "Shell";
    case ckShellCapture: return "Shell mit Ausgabe";
  }
  return "";
}

void TVtCmdHistory::Add(const std::string& ALine) {
  std::string line = VtTrim(ALine);
  if (line.empty()) return;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  if (FItems.empty() || FItems.back() != line) {
    FItems.push_back(std::move(line));
    DropOldest();
  }
  ResetPos();
}

void TVtCmdHistory::DropOldest() {
  if (Count() > FMax) FItems.erase(FItems.begin(), FItems.begin() + (Count() - FMax));
}

std::string TVtCmdHistory::Item(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return {};
  return FItems[size_t(AIndex)];
}

std::string TVtCmdHistory::Prev() {
  if (FItems.empty()) return {};
  if (FPos > Count()) FPos = Count();
  if (FPos > 0) --FPos;
  return Item(FPos);
}

std::string TVtCmdHistory::Next() {
  if (!FItems.empty() && FPos < Count() - 1) return Item(++FPos);
  FPos = Count();
  return {};
}

void TVtCmdHistory::Clear() {
  FItems.clear();
  FPos = 0;
}

void TVtCmdHistory::LoadFromIni(const TVtIniFile* AIni, const std::string& ASection) {
  if (!AIni) return;
  Clear();
  const int64_t count = AIni->GetInteger(ASection, "count", 0);
  // Only the numeric keys that exist are visited, in index order: a damaged
  // "count" of two billion must not turn start-up into hours of lookups.
  std::vector<std::pair<int64_t, std::string>> lines;
  const int keys = AIni->KeyCount(ASection);
  for (int k = 0; k < keys; ++k) {
    const std::string name = AIni->KeyName(ASection, k);
    int64_t index = 0;
    if (name.empty() || name[0] < '0' || name[0] > '9' || !VtTryStrToInt64(name, index) ||
        std::to_string(index) != name || index >= count)
      continue;
    std::string value = AIni->GetString(ASection, name);
    if (!VtTrim(value).empty()) lines.emplace_back(index, std::move(value));
  }
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  int64_t last = -1;
  for (auto& [index, value] : lines) {
    if (index == last) continue;  // the first of duplicate keys is the one a lookup finds
    last = index;
    FItems.push_back(std::move(value));
  }
  DropOldest();
  ResetPos();
}

void TVtCmdHistory::SaveToIni(TVtIniFile* AIni, const std::string& ASection) const {
  if (!AIni) return;
  AIni->DeleteSection(ASection);
  AIni->SetInteger(ASection, "count", Count());
  for (int32_t i = 0; i < Count(); ++i) AIni->SetString(ASection, std::to_string(i), FItems[size_t(i)]);
}

std::string CommonPrefix(const std::string& A, const std::string& B) {
  size_t n = 0;
  while (n < A.size() && n < B.size() && VtUpperChar(A[n]) == VtUpperChar(B[n])) ++n;
  return A.substr(0, n);
}

std::string VtCompleteFileName(const std::string& ADir, const std::string& APrefix) {
  const std::string dir = VtTrim(ADir);
  if (dir.empty()) return {};
  const std::string prefix = VtTrim(APrefix);
  TVtDirPtr d(opendir((dir.back() == '/' ? dir : dir + "/").c_str()));
  if (!d) return {};
  // One pass; only the common part is kept, so a folder of 100,000 names
  // costs no list. The single match is stat'ed once at the end.
  std::string common;
  size_t matches = 0;
  while (const dirent* e = readdir(d.get())) {
    const char* name = e->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    if (!VtStartsWithText(name, prefix)) continue;
    common = matches++ == 0 ? std::string(name) : CommonPrefix(common, name);
  }
  if (matches == 0) return {};
  if (matches == 1) return VtIsDir(VtJoinPath(dir, common)) ? common + "/" : common;
  return common.size() > prefix.size() ? common : std::string();
}

bool VtCompleteCommandWord(const std::string& AText, const std::string& ADir, std::string& ANewText,
                           std::string& ACompletion, std::string& AWord) {
  const size_t sp = AText.rfind(' ');
  const size_t wordStart = sp == std::string::npos ? 0 : sp + 1;
  AWord = AText.substr(wordStart);
  ACompletion.clear();
  ANewText = AText;
  std::string dir = ADir, prefix = AWord;
  const size_t slash = AWord.rfind('/');
  if (slash != std::string::npos) {
    const std::string part = AWord.substr(0, slash + 1);
    // An absolute folder stands for itself; joining it below the panel
    // folder would look somewhere that does not exist.
    dir = part[0] == '/' ? part : VtJoinPath(ADir, part);
    prefix = AWord.substr(slash + 1);
  }
  ACompletion = VtCompleteFileName(dir, prefix);
  if (ACompletion.empty()) return false;
  ANewText = AText.substr(0, wordStart + (slash == std::string::npos ? 0 : slash + 1)) + ACompletion;
  return true;
}
