/*
 * Trims the line, then sorts it by a leading ">" or by its first word in upper case; what matches
 * no built-in goes whole to the shell.
 */
#include "vtcmdline.h"

#include "vtstrings.h"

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
  // Overwrites the split-off argument: "ls -l" had left only "-l" here.
  AArg = line;
  return ckShell;
}
