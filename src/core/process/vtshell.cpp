/*
 * Quotes words for a POSIX shell and runs command lines as the script of /bin/sh -c, detached or
 * captured.
 */
#include "vtshell.h"

#include "vtprocess.h"
#include "vtstrings.h"

// it's becomes 'it'\''s', as nothing can be escaped inside single quotes.
std::string VtShellQuote(const std::string& AValue) { return "'" + VtReplaceAll(AValue, "'", "'\\''") + "'"; }

std::string VtQuoteShellArg(const std::string& AValue) {
  std::string out = "\"";
  for (char c : AValue) {
    if (c == '\\' || c == '"' || c == '$' || c == '`') out += '\\';
    out += c;
  }
  return out + "\"";
}

void VtRunDetached(const std::string& ACommand, const std::string& AArg, const std::string& AWorkDir) {
  std::string line = VtTrim(ACommand);
  if (line.empty()) return;
  // ACommand stays unquoted so its own options and pipes work.
  if (!AArg.empty()) line += " " + VtQuoteShellArg(AArg);
  VtRunDetachedArgs({"/bin/sh", "-c", line}, AWorkDir);
}

bool VtRunCaptured(const std::string& ALine, std::string& AOutput, const std::string& AWorkDir) {
  AOutput.clear();
  TVtProcessOptions opt;
  opt.WorkDir = AWorkDir;
  opt.MaxOutput = VtCapturedOutputLimit;
  TVtProcessResult r = VtRunProcess({"/bin/sh", "-c", ALine}, opt);
  // The note follows the cut, so AOutput can slightly exceed VtCapturedOutputLimit.
  AOutput = std::move(r.Output);
  if (r.OutputTruncated) AOutput += "\n*** Ausgabe gekuerzt (mehr als 256 KB) ***";
  return r.Started && r.ExitCode != 127;
}
