// Everything that goes through /bin/sh: quoting for command lines and the two
// ways a typed command line is run (detached, or waited for with its output).
// Programs with an argument list are started through vtprocess, never here.
#pragma once
#include <string>

// POSIX single-quoted form of one word: 'text', each ' written as '\''.
std::string VtShellQuote(const std::string& AValue);
inline std::string VtQuoteShell(const std::string& AText) { return VtShellQuote(AText); }
// Double-quoted form of one word; backslash, ", $ and ` are escaped.
std::string VtQuoteShellArg(const std::string& AValue);

// Runs the trimmed command (plus a blank and the quoted argument when AArg is
// not empty) as a /bin/sh command line in the background and returns at once.
// The line is the shell's whole script, so a trailing "&", ";" or comment
// cannot change how it is started. Failures are swallowed.
void VtRunDetached(const std::string& ACommand, const std::string& AArg, const std::string& AWorkDir = "");

// Runs a command line through /bin/sh in AWorkDir (empty: the program's own)
// and waits; standard output and error together end up in AOutput, cut after
// 256 KiB with a note. False when the shell could not be started or reported
// 127 (command not found).
bool VtRunCaptured(const std::string& ALine, std::string& AOutput, const std::string& AWorkDir = "");

// Largest captured output VtRunCaptured hands back.
constexpr size_t VtCapturedOutputLimit = 262144;
