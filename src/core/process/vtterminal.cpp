/*
 * Picks a terminal emulator by trying candidates in a fixed order and turns the choice into an
 * argument vector. The lookup settles path, options and run flag together, and VtTerminalArgv
 * later joins these parts without knowing which terminal it has. An empty Cmd carries a failed
 * lookup through to an empty vector.
 */
#include "vtterminal.h"

#include <cstdlib>

#include "vtpath.h"
#include "vtprocess.h"
#include "vtstrings.h"

const std::vector<std::string_view> VtKnownTerminals = {"gnome-terminal", "konsole", "xfce4-terminal", "mate-terminal",
                                                        "lxterminal",     "tilix",   "terminator",     "alacritty",
                                                        "kitty",          "foot",    "qterminal",      "xterm"};

namespace {

// How a terminal takes the program it should run: most want "-e" before
// the program and its arguments as separate words.
std::string RunFlagOf(const std::string& APath) {
  // A path ending in x-terminal-emulator matches none of the names below and gets "-e".
  const std::string name = VtLastPathPart(APath);
  if (name == "gnome-terminal") return "--";
  if (name == "xfce4-terminal" || name == "mate-terminal" || name == "terminator") return "-x";
  if (name == "kitty" || name == "foot") return "";
  return "-e";
}

TVtTerminalChoice Found(const std::string& APath, std::vector<std::string> AArgs = {}) {
  return {APath, std::move(AArgs), RunFlagOf(APath)};
}

}  // namespace

TVtTerminalChoice VtDetectTerminalIn(std::string_view AConfigured, std::string_view AEnvTerminal,
                                     const std::string& APathList) {
  std::vector<std::string> words;
  // Quotes have no meaning here: words break at blanks, and the empty words from repeated blanks
  // are dropped.
  for (const std::string& w : VtSplit(VtTrim(AConfigured), ' '))
    if (!w.empty()) words.push_back(w);
  if (!words.empty()) {
    // A configured program that is not found is no error; the search goes on and its options are
    // dropped with it.
    const std::string path = VtFindExecutableIn(words[0], APathList);
    if (!path.empty()) return Found(path, std::vector<std::string>(words.begin() + 1, words.end()));
  }
  if (std::string path = VtFindExecutableIn("x-terminal-emulator", APathList); !path.empty()) return Found(path);
  // Looked up as one name, unlike the configured value: nothing is split off as an option.
  const std::string env = VtTrim(AEnvTerminal);
  if (!env.empty())
    if (std::string path = VtFindExecutableIn(env, APathList); !path.empty()) return Found(path);
  for (std::string_view name : VtKnownTerminals)
    if (std::string path = VtFindExecutableIn(std::string(name), APathList); !path.empty()) return Found(path);
  return {};
}

TVtTerminalChoice VtDetectTerminal(std::string_view AConfigured) {
  const char* path = std::getenv("PATH");
  const char* term = std::getenv("TERMINAL");
  return VtDetectTerminalIn(AConfigured, term ? term : "", path ? path : "");
}

std::vector<std::string> VtTerminalArgv(const TVtTerminalChoice& AChoice, const std::vector<std::string>& AProgram) {
  if (AChoice.Cmd.empty()) return {};
  std::vector<std::string> argv{AChoice.Cmd};
  argv.insert(argv.end(), AChoice.Args.begin(), AChoice.Args.end());
  if (AProgram.empty()) return argv;
  if (!AChoice.RunFlag.empty()) argv.push_back(AChoice.RunFlag);
  // The program and its arguments are positional parameters of a fixed
  // script, so no name can turn into shell syntax.
  argv.insert(argv.end(), {"/bin/sh", "-c",
                           "\"$0\" \"$@\"; printf '\\n[Beendet mit Code %s. Eingabetaste schliesst das Fenster.]' "
                           "\"$?\"; read _"});
  // sh -c assigns the words after the script from $0 on, so AProgram's first element is the
  // command and the rest become "$@".
  argv.insert(argv.end(), AProgram.begin(), AProgram.end());
  return argv;
}
