// Button bar files: one button per line ("button3=path,icon,tip,cmd,params,
// colour,hotkey"), fields split by commas outside double quotes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TVtBarButton {
  int32_t Index = 0;  // the number after "button" in the key; buttons keep file order
  std::string Path;
  std::string Icon;
  std::string Tip;
  std::string Cmd;  // a command name (cm_...) or a command line
  std::string Params;
  std::string BackColor;  // kept, nothing colours buttons
  std::string Hotkey;     // kept, only IndexOfHotkey looks at it
};

// The fields of a value: a comma outside quotes ends a field, "" inside quotes
// is one quote, any other quote switches quoting; always at least one field.
std::vector<std::string> VtSplitBarFields(std::string_view AValue);
// One line of a bar file; ABtn is reset first. True when the line is a button
// (it has a Path or a Cmd).
bool VtParseBarLine(std::string_view ALine, TVtBarButton& ABtn);
// Tip, else the file-name part of Path, else Cmd.
std::string VtBarButtonCaption(const TVtBarButton& ABtn);

// Where a bar file is: with a blank name veltrane.bar beside the program, one
// folder above it, or in /usr/share/veltrane; else the name itself, then the
// same three places. "" when none exists.
std::string VtFindBarFile(const std::string& AName, const std::string& AProgramDir);

class TVtButtonBarFile {
 public:
  void Clear() { FButtons.clear(); }
  int32_t Count() const { return int32_t(FButtons.size()); }
  // A copy; the empty record outside 0 .. Count-1.
  TVtBarButton Button(int32_t AIndex) const;
  // Replaces the buttons by those of the lines; no list leaves the bar empty.
  void LoadFromStrings(const std::vector<std::string>* ALines);
  // False for a blank name, a missing file, or one that is not a small
  // regular text file; the bar is empty then.
  bool LoadFromFile(const std::string& AFileName);
  // The first button whose Hotkey equals AKey ignoring ASCII case; -1 if none.
  int32_t IndexOfHotkey(std::string_view AKey) const;

 private:
  std::vector<TVtBarButton> FButtons;
};

// Bar and user-command files are the user's own few lines; more than this is
// not one of them.
constexpr int64_t VtMaxConfigListBytes = int64_t(4) << 20;
