// The command line below the panels: what a typed line asks for, the
// history of lines that were run (bounded, with a browse cursor, kept in the
// INI file) and file-name completion for the Tab key.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TVtIniFile;

enum TVtCmdKind {
  ckEmpty = 0,
  ckCd = 1,
  ckMd = 2,
  ckRd = 3,
  ckUnmark = 4,
  ckSelect = 5,
  ckShell = 6,
  ckShellCapture = 7
};

// Attribute mask with which a directory enumeration admits every entry.
constexpr int VtFindAllMask = 1535;

// Sorts a line into a built-in command (CD, MD, RD, UNMARK, SELECT, in any
// letter case, followed by a blank and the argument), a shell command (AArg
// is the whole trimmed line) or, with a leading ">", a shell command whose
// output is to be shown (AArg is the rest of the line).
TVtCmdKind VtClassifyCommandLine(const std::string& ALine, std::string& AArg);

// "leer", "CD", "MD", "RD", "UNMARK", "SELECT", "Shell", "Shell mit Ausgabe".
std::string VtCmdKindName(TVtCmdKind AKind);

// The lines that were run, oldest first. The browse cursor is an index into
// the list, or Count() for the fresh line after the newest.
class TVtCmdHistory {
 public:
  explicit TVtCmdHistory(int32_t AMax) : FMax(AMax < 1 ? 1 : AMax) {}

  // Trims the line; a blank one changes nothing, not even the cursor. A line
  // equal to the newest is not stored twice; the oldest lines go when the
  // list grows beyond Max. Line breaks (pasted text) become blanks, since a
  // stored line must survive the INI file.
  void Add(const std::string& ALine);
  int32_t Count() const { return int32_t(FItems.size()); }
  int32_t Max() const { return FMax; }
  int32_t Pos() const { return FPos; }
  std::string Item(int32_t AIndex) const;
  void ResetPos() { FPos = Count(); }
  // One step older; sticks at the oldest line, "" on an empty list.
  std::string Prev();
  // One step newer; past the newest the fresh line "".
  std::string Next();
  void Clear();
  // Section layout: "count" and the lines as "0".."count-1", oldest first.
  void LoadFromIni(const TVtIniFile* AIni, const std::string& ASection);
  void SaveToIni(TVtIniFile* AIni, const std::string& ASection) const;

 private:
  std::vector<std::string> FItems;
  int32_t FPos = 0;
  int32_t FMax;
  void DropOldest();
};

// The leading run of A that equals B after ASCII case folding, in A's spelling.
std::string CommonPrefix(const std::string& A, const std::string& B);
// Completes APrefix against the entries of ADir (hidden ones and links too,
// case-insensitively): one match gives the name (+ "/" for a folder), several
// their common part when that adds something, else "".
std::string VtCompleteFileName(const std::string& ADir, const std::string& APrefix);

// Completion of the last blank-separated word of a command line, looked up
// below ADir, or in the word's own folder when it names one ("sub/fi",
// "/etc/pa"). True when something completed; ANewText is the line with the
// word's name part replaced, ACompletion the completed name, AWord the word.
bool VtCompleteCommandWord(const std::string& AText, const std::string& ADir, std::string& ANewText,
                           std::string& ACompletion, std::string& AWord);
