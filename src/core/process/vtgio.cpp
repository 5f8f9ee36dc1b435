/*
 * Runs the desktop's launch and query tools and turns their answers into values the program can
 * use. Queries and mounts go through VtRunGio, which waits and collects the output, and exit
 * status 0 is what its callers take as success. Opening goes through OpenThrough instead, which
 * waits for a launcher only for a limited time and translates a failure into a German reason. No
 * state is kept between calls, so gio is looked up anew each time.
 */
#include "vtgio.h"

#include "vtpath.h"
#include "vtprocess.h"
#include "vtstrings.h"

namespace {

// The value after "key: " on the first line that starts with the key (after blanks).
std::string LineValue(const std::string& text, const std::string& key) {
  // The key has to include its colon. An indented "standard::content-type: text/plain" gives
  // "text/plain"; a missing line and a line without a value both give "".
  for (const std::string& raw : VtSplit(text, '\n')) {
    std::string line = VtTrim(raw);
    if (line.compare(0, key.size(), key) == 0) return VtTrim(line.substr(key.size()));
  }
  return "";
}

}  // namespace

std::string VtGioProgram() { return VtFindExecutable("gio"); }

TVtGioResult VtRunGio(const std::vector<std::string>& AArgs, int64_t ATimeLimitMs) {
  TVtGioResult res;
  std::string prog = VtGioProgram();
  if (prog.empty()) return res;
  std::vector<std::string> argv = {prog};
  argv.insert(argv.end(), AArgs.begin(), AArgs.end());
  TVtProcessOptions opt;
  opt.TimeLimitMs = ATimeLimitMs;
  TVtProcessResult r = VtRunProcess(argv, opt);
  res.Output = std::move(r.Output);
  // After a time-out Output may hold a partial answer while ExitCode stays -1, so callers must
  // test ExitCode before they trust the text.
  if (r.Started && !r.TimedOut) res.ExitCode = r.ExitCode;
  return res;
}

// Makes up to two gio calls in turn, each limited to 10 seconds, so a caller can be held for about
// 20. The second call only adds a line; its failure still leaves the type usable.
std::string VtGioMimeOutput(const std::string& APath) {
  // "gio mime" answers for a MIME type, not a file: the file's type comes
  // from "gio info", its default application from "gio mime TYPE".
  TVtGioResult info = VtRunGio({"info", "-a", "standard::content-type", "--", APath}, 10000);
  if (info.ExitCode != 0) return "";
  std::string mime = LineValue(info.Output, "standard::content-type:");
  // Anything without a slash or with a blank inside is no MIME type and must not reach the second
  // call as its argument.
  if (mime.empty() || mime.find('/') == std::string::npos || mime.find(' ') != std::string::npos) return "";
  std::string out = mime + "\n";
  TVtGioResult app = VtRunGio({"mime", mime}, 10000);
  if (app.ExitCode == 0) {
    // "Default application for “text/plain”: org.example.Editor.desktop"
    for (const std::string& line : VtSplit(app.Output, '\n')) {
      // Matches the English wording only; a reply worded otherwise leaves the answer with the type
      // line alone.
      if (line.rfind("Default application", 0) != 0) continue;
      // The last ": " is taken because the id stands at the end of the line, after the quoted
      // type.
      size_t colon = line.rfind(": ");
      std::string id = colon == std::string::npos ? "" : VtTrim(line.substr(colon + 2));
      if (!id.empty() && id.find(' ') == std::string::npos) out += "xdg:" + id + "\n";
      break;
    }
  }
  return out;
}

namespace {

constexpr int64_t kLauncherWaitMs = 5000;

// The launchers answer in the system's language, mostly English: the user
// reads the reason in German, told apart by the launcher's words (gio) or
// its documented exit status (xdg-open).
std::string LauncherErrorText(const std::string& AProgram, const TVtProcessResult& AResult) {
  if (!AResult.Started) return AResult.Error;
  const std::string said = VtLowerCase(AResult.Output);
  // The first match wins, so a message that names both a terminal and a default application is
  // reported as the missing terminal.
  if (said.find("terminal") != std::string::npos)
    return "Die Standardanwendung laeuft nur in einem Terminal, und es ist keines installiert.";
  if (said.find("no application") != std::string::npos || said.find("default application") != std::string::npos ||
      (VtLastPathPart(AProgram) == "xdg-open" && AResult.ExitCode == 3))
    return "Fuer diesen Dateityp ist keine Anwendung eingetragen.";
  if (said.find("no such file") != std::string::npos || said.find("does not exist") != std::string::npos ||
      (VtLastPathPart(AProgram) == "xdg-open" && AResult.ExitCode == 2))
    return "Datei nicht gefunden.";
  return VtFormat("Die Anwendung liess sich nicht starten (%s, Exit-Status %d).", VtLastPathPart(AProgram).c_str(),
                  AResult.ExitCode);
}

bool OpenThrough(const std::vector<std::string>& AArgv, std::string& AError) {
  const TVtProcessResult r = VtRunLauncher(AArgv, kLauncherWaitMs);
  if (r.Ok()) return true;
  // AArgv must not be empty: its first element names the launcher in the message. On success
  // AError is left as it was.
  AError = LauncherErrorText(AArgv[0], r);
  return false;
}

}  // namespace

bool VtGioOpen(const std::string& APath, std::string& AError) {
  const std::string prog = VtGioProgram();
  if (prog.empty()) {
    AError = "gio ist nicht installiert";
    return false;
  }
  return OpenThrough({prog, "open", "--", APath}, AError);
}

bool VtXdgOpen(const std::string& APath, std::string& AError) { return OpenThrough({"xdg-open", APath}, AError); }

bool VtGioMount(const std::string& AUri, std::string& AOutput, int64_t ATimeLimitMs) {
  TVtGioResult r = VtRunGio({"mount", AUri}, ATimeLimitMs);
  // The output is handed over on failure too, so the caller can show gio's own reason. Without gio
  // it is empty and the result false.
  AOutput = r.Output;
  return r.ExitCode == 0;
}

bool VtGioUnmount(const std::string& AUri, std::string& AOutput, int64_t ATimeLimitMs) {
  TVtGioResult r = VtRunGio({"mount", "-u", AUri}, ATimeLimitMs);
  AOutput = r.Output;
  return r.ExitCode == 0;
}
