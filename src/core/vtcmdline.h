// The command line below the panels: what a typed line asks for.
#pragma once
#include <string>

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
