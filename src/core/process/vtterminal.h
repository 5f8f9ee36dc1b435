// Finding the desktop's terminal emulator and the argument list that opens
// it in a folder or runs a program in it. Detection only looks at files;
// starting is the caller's (with the folder as working directory).
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct TVtTerminalChoice {
  std::string Cmd;                // full path; empty when no terminal was found
  std::vector<std::string> Args;  // the configured value's options, before the run flag
  std::string RunFlag;            // what precedes a program to run ("-e", "-x", "--", or none)
};

// The known terminals in order of preference after the system's choice.
extern const std::vector<std::string_view> VtKnownTerminals;

// The configured value (a program name or path, options after a blank) when
// it is installed; else "x-terminal-emulator" (the system's alternative);
// else the program named by AEnvTerminal (the TERMINAL variable); else the
// first known terminal found along APathList.
TVtTerminalChoice VtDetectTerminalIn(std::string_view AConfigured, std::string_view AEnvTerminal,
                                     const std::string& APathList);
TVtTerminalChoice VtDetectTerminal(std::string_view AConfigured);  // $TERMINAL, $PATH

// The argument vector that starts the terminal; with AProgram it runs that
// program (path and arguments as they are, never through a line a shell
// parses) and stays open after it ends until Enter is pressed, so its output
// can be read. Empty without a terminal.
std::vector<std::string> VtTerminalArgv(const TVtTerminalChoice& AChoice,
                                        const std::vector<std::string>& AProgram = {});
