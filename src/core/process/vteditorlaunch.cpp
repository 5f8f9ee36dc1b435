/*
 * Chooses an installed editor and prepares the arguments that start it on a file. Detection walks
 * one path list in stages (configured editor, graphical editors, terminal plus console editor) and
 * stops at the first hit, which it returns as a TVtEditorChoice. Its Args stay a single string
 * until VtEditorArgs splits them and adds the file. The extension lookup shares no state with this
 * and can be called on its own.
 */
#include "vteditorlaunch.h"

#include <cstdlib>

#include "vtpath.h"
#include "vtprocess.h"
#include "vtstrings.h"

// The array sizes are repeated in the header and must match the lists. Too few names for the size
// would leave null pointers at the end, which the loops below would use as strings.
const std::array<const char*, 7> VtTerminalEditorNames = {"nano", "vi", "vim", "emacs", "pico", "joe", "mcedit"};
const std::array<const char*, 10> VtGuiEditorNames = {"xed",   "mousepad", "pluma", "gedit", "kate",
                                                      "geany", "leafpad",  "code",  "subl",  "codium"};
const std::array<const char*, 3> VtTerminalNames = {"x-terminal-emulator", "xterm", "konsole"};
const std::array<const char*, 2> VtTerminalFallback = {"nano", "vim"};

std::string VtEditorProgramName(std::string_view AValue) {
  const std::string v = VtTrim(AValue);
  // Without a blank, find gives npos and the whole value stays. "code -w" gives "code"; a program
  // path that itself holds a blank is cut there too.
  return v.substr(0, v.find(' '));
}

bool VtIsTerminalEditorName(std::string_view AValue) {
  const std::string name = VtLowerCase(VtLastPathPart(VtEditorProgramName(AValue)));
  for (const char* t : VtTerminalEditorNames)
    if (name == t) return true;
  return false;
}

TVtEditorChoice VtDetectEditorIn(std::string_view APreferIniValue, const std::string& APathList) {
  TVtEditorChoice c;
  const std::string value = VtTrim(APreferIniValue);
  // A configured editor that is not found falls through to the lists below, with c still holding
  // no arguments.
  if (!value.empty() && !VtIsTerminalEditorName(value)) {
    const std::string program = VtEditorProgramName(value);
    c.Cmd = VtFindExecutableIn(program, APathList);
    if (!c.Cmd.empty()) {
      // For "kate -n" the program takes 4 characters, so the rest " -n" is trimmed to "-n".
      c.Args = value.size() > program.size() ? VtTrim(std::string_view(value).substr(program.size())) : "";
      c.IsGui = true;
      return c;
    }
  }
  for (const char* name : VtGuiEditorNames) {
    c.Cmd = VtFindExecutableIn(name, APathList);
    if (!c.Cmd.empty()) {
      c.IsGui = true;
      return c;
    }
  }
  for (const char* term : VtTerminalNames) {
    const std::string termPath = VtFindExecutableIn(term, APathList);
    if (termPath.empty()) continue;
    for (const char* editor : VtTerminalFallback) {
      // The editor's path is only tested for presence. Args carries the bare name, as in "-e
      // nano", so the terminal has to find it itself. IsGui stays false here.
      if (VtFindExecutableIn(editor, APathList).empty()) continue;
      c.Cmd = termPath;
      c.Args = std::string("-e ") + editor;
      return c;
    }
  }
  return {};
}

TVtEditorChoice VtDetectEditor(std::string_view APreferIniValue) {
  const char* path = std::getenv("PATH");
  // PATH may be unset, and a std::string must not be built from a null pointer.
  return VtDetectEditorIn(APreferIniValue, path ? path : "");
}

void VtEditorArgs(const TVtEditorChoice& AChoice, const std::string& AFile, std::vector<std::string>* AArgs) {
  if (!AArgs) return;
  const std::string args = VtTrim(AChoice.Args);
  size_t i = 0;
  while (i < args.size()) {
    std::string piece;
    // A quote opens a quoted piece only at its start; inside an unquoted piece it is kept as a
    // character. So "a ""b"" c"x becomes the one piece a "b" cx, and a quote that is never closed
    // runs to the end.
    if (args[i] == '"') {
      // Quoted: up to the closing quote; a doubled quote stands for one.
      for (++i; i < args.size(); ++i) {
        if (args[i] != '"') {
          piece += args[i];
        } else if (i + 1 < args.size() && args[i + 1] == '"') {
          piece += '"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
      // Whatever sticks to the closing quote belongs to the same piece.
      while (i < args.size() && args[i] != ' ') piece += args[i++];
    } else {
      while (i < args.size() && args[i] != ' ') piece += args[i++];
    }
    // Several blanks in a row, or a bare "", yield an empty piece, which is dropped. Stepping over
    // one blank per round keeps the loop moving.
    if (!piece.empty()) AArgs->push_back(piece);
    if (i < args.size() && args[i] == ' ') ++i;
  }
  if (!AFile.empty()) AArgs->push_back(AFile);
}

std::string VtEditorLangForExt(std::string_view AFileName) {
  const std::string name = VtLowerCase(VtLastPathPart(AFileName));
  const size_t dot = name.rfind('.');
  // Dot files need no special case: ".profile" has its dot at 0 and so the extension "profile".
  // Only the plain name without a dot is handled here.
  if (dot == std::string::npos) return name == "profile" ? "shell" : "";
  const std::string ext = name.substr(dot + 1);
  struct Row {
    const char* lang;
    // An initializer_list only points at its elements. They live as long as the static table
    // because it is brace-initialised in place; assigning rows later would leave dangling
    // pointers.
    std::initializer_list<const char*> exts;
  };
  static const Row table[] = {
      {"pas", {"pas", "p", "lpr", "dpr", "dpk", "inc", "pp"}},
      {"cpp", {"c", "cc", "cpp", "cxx", "h", "hh", "hpp", "hxx"}},
      {"js", {"cjs", "js", "json", "mjs"}},
      {"html", {"html", "htm", "xhtml"}},
      {"xml", {"svg", "xml", "xsd", "xsl", "xslt"}},
      {"php", {"php", "php3", "php4", "php5", "phtml"}},
      {"css", {"css"}},
      {"python", {"py", "pyw"}},
      {"shell", {"bash", "csh", "ksh", "sh", "zsh", "bashrc", "bash_profile", "profile"}},
      {"sql", {"sql"}},
      {"ini", {"cfg", "conf", "desktop", "ini", "inf"}},
  };
  for (const Row& r : table)
    for (const char* e : r.exts)
      if (ext == e) return r.lang;
  return "";
}
