// Finding an editor that is really installed: the one the user configured,
// else a known graphical editor, else a terminal emulator running a console
// editor; the argument list that starts the choice on a file; and the
// language name the internal editor colours a file by. Program lookup along
// the search path is VtFindExecutableIn in vtprocess; nothing here starts a
// process, detection only looks at files.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

struct TVtEditorChoice {
  std::string Cmd;   // full path of the program to start; empty when none was found
  std::string Args;  // extra arguments, blank-separated, placed before the file
  bool IsGui = false;
};

// In order of preference.
extern const std::array<const char*, 7> VtTerminalEditorNames;
extern const std::array<const char*, 10> VtGuiEditorNames;
extern const std::array<const char*, 3> VtTerminalNames;
extern const std::array<const char*, 2> VtTerminalFallback;

// The trimmed value up to its first blank.
std::string VtEditorProgramName(std::string_view AValue);
// The program's file name, lower-cased, is a console editor (also for a full
// path or a value with options).
bool VtIsTerminalEditorName(std::string_view AValue);
// A configured console editor is never started directly: it leads to the
// graphical editors first and to a terminal running nano or vim last.
TVtEditorChoice VtDetectEditorIn(std::string_view APreferIniValue, const std::string& APathList);
TVtEditorChoice VtDetectEditor(std::string_view APreferIniValue);  // along $PATH
// Appends the pieces of the trimmed Args (blank-separated; a piece opened by
// a double quote runs to its closing quote, "" inside stands for one quote),
// then AFile when not empty. The list is not cleared; nothing without a list.
void VtEditorArgs(const TVtEditorChoice& AChoice, const std::string& AFile, std::vector<std::string>* AArgs);
// "pas", "cpp", "js", "html", "xml", "php", "css", "python", "shell", "sql",
// "ini", or empty.
std::string VtEditorLangForExt(std::string_view AFileName);
