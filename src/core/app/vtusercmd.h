// User commands: "command1=Title,command line,params,path,hotkey" lines of the
// user's "user.cmd", with hot keys such as "Strg+Umsch+F5".
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vtcommands.h"

struct TVtUserCommand {
  std::string Title;
  std::string Command;  // required
  std::string Params;
  std::string Path;  // kept, nothing sets a working folder from it
  std::string Hotkey;
  // The hot key as parsed when loaded, so a key press needs no parsing.
  bool HotkeyValid = false;
  uint16_t Key = 0;
  TVtModifiers Mods = hmsNone;
};

// Fields split at commas outside double quotes; every quote switches quoting
// and is dropped. An empty text gives one empty field.
void VtSplitCsv(std::string_view ALine, std::vector<std::string>& AParts);
// "ctrl"/"strg", "alt", "shift"/"umsch" and one key (F1..F12, A..Z, 0..9),
// joined by "+" in any order; false for anything else or modifiers alone.
bool VtParseHotkey(std::string_view AText, uint16_t& AKey, TVtModifiers& AMods);
// One line of the file; every output is emptied first. True when it is a
// command (its command field is not empty).
bool VtParseUserCommandLine(std::string_view ALine, std::string& ATitle, std::string& ACommand, std::string& AParams,
                            std::string& APath, std::string& AHotkey);

class TVtUserCommandFile {
 public:
  int32_t Count() const { return int32_t(FItems.size()); }
  // Null outside 0 .. Count-1.
  const TVtUserCommand* Cmd(int32_t AIndex) const;
  void Clear() { FItems.clear(); }
  // Appends the commands of the lines (no Clear first); nothing without a list.
  void LoadFromStrings(const std::vector<std::string>* ALines);
  // Clears; false for a missing file or one that is not a small regular text
  // file.
  bool LoadFromFile(const std::string& AFileName);
  // The first command whose hot key gives exactly this key and modifier set;
  // -1 when none.
  int32_t IndexOfHotkey(uint16_t AKey, TVtModifiers AMods) const;

 private:
  std::vector<TVtUserCommand> FItems;
};
