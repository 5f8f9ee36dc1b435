/*
 * Turns lines of a command list into records and finds the record that belongs to a pressed key. A
 * line is split into up to five fields, and its hot key text is parsed once while loading, so the
 * later lookup compares only key codes and modifier sets. Loading from a file replaces the
 * records, while loading from lines adds to them.
 */
#include "vtusercmd.h"

#include "vtbuttonbar.h"
#include "vtfilestream.h"
#include "vtstrings.h"

void VtSplitCsv(std::string_view ALine, std::vector<std::string>& AParts) { AParts = VtSplitQuoted(ALine, false); }

bool VtParseHotkey(std::string_view AText, uint16_t& AKey, TVtModifiers& AMods) {
  AKey = 0;
  AMods = hmsNone;
  if (VtTrim(AText).empty()) return false;
  for (const std::string& raw : VtSplit(AText, '+')) {
    const std::string token = VtLowerCase(VtTrim(raw));
    if (token == "ctrl" || token == "strg") {
      AMods |= hmsCtrl;
    } else if (token == "alt") {
      AMods |= hmsAlt;
    } else if (token == "shift" || token == "umsch") {
      AMods |= hmsShift;
    } else if (token.size() == 1 && ((token[0] >= 'a' && token[0] <= 'z') || (token[0] >= '0' && token[0] <= '9'))) {
      AKey = uint16_t(VtUpperChar(token[0]));
    } else {
      int32_t n = 0;
      // On false the outputs can hold what was read so far: "Ctrl+Foo" leaves hmsCtrl in AMods.
      // Callers must go by the result.
      if (token.size() < 2 || token[0] != 'f' || !VtTryStrToInt(std::string_view(token).substr(1), n) || n < 1 ||
          n > 12 || token[1] < '0' || token[1] > '9')
        return false;
      // F1 gives 112 and F12 gives 123.
      AKey = uint16_t(111 + n);
    }
  }
  return AKey != 0;
}

bool VtParseUserCommandLine(std::string_view ALine, std::string& ATitle, std::string& ACommand, std::string& AParams,
                            std::string& APath, std::string& AHotkey) {
  ATitle.clear();
  ACommand.clear();
  AParams.clear();
  APath.clear();
  AHotkey.clear();
  if (VtTrim(ALine).empty() || ALine[0] == '#' || ALine[0] == ';') return false;
  const size_t eq = ALine.find('=');
  // Only the start of the name is compared, so the number after "command" has no effect and the
  // order of the lines decides.
  if (eq == std::string_view::npos || !VtStartsWithText(VtTrim(ALine.substr(0, eq)), "command")) return false;
  std::vector<std::string> f;
  VtSplitCsv(VtTrim(ALine.substr(eq + 1)), f);
  std::string* targets[] = {&ATitle, &ACommand, &AParams, &APath, &AHotkey};
  // Missing fields stay empty, and fields after the fifth are dropped.
  for (size_t i = 0; i < f.size() && i < std::size(targets); ++i) *targets[i] = VtTrim(f[i]);
  return !ACommand.empty();
}

const TVtUserCommand* TVtUserCommandFile::Cmd(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < Count() ? &FItems[size_t(AIndex)] : nullptr;
}

void TVtUserCommandFile::LoadFromStrings(const std::vector<std::string>* ALines) {
  if (!ALines) return;
  TVtUserCommand c;
  for (const std::string& line : *ALines) {
    // The record is reused for each line. Nothing carries over, because parsing empties the five
    // texts and the next line sets the key, modifiers and flag anew.
    if (!VtParseUserCommandLine(line, c.Title, c.Command, c.Params, c.Path, c.Hotkey)) continue;
    c.HotkeyValid = VtParseHotkey(c.Hotkey, c.Key, c.Mods);
    FItems.push_back(c);
  }
}

bool TVtUserCommandFile::LoadFromFile(const std::string& AFileName) {
  Clear();
  std::vector<std::string> lines;
  if (!VtReadSmallTextFile(AFileName, VtMaxConfigListBytes, lines)) return false;
  LoadFromStrings(&lines);
  return true;
}

int32_t TVtUserCommandFile::IndexOfHotkey(uint16_t AKey, TVtModifiers AMods) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].HotkeyValid && FItems[i].Key == AKey && FItems[i].Mods == AMods) return int32_t(i);
  return -1;
}
