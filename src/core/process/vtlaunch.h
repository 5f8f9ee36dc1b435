// Handing files to the desktop: MIME types (gio, else the extension table),
// desktop-entry files and the applications they declare, the user's default
// applications in mimeapps.list, and detached starts. No desktop library is
// linked; everything goes through plain files and the programs gio and
// xdg-open. Applications are started from an argument vector, never through a
// shell, so no file name is ever parsed as a command. Nothing here waits for
// an application it started.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TVtAppInfo {
  std::string DesktopFile;  // file name without folder: the desktop id
  std::string Name;         // first "Name", else the file name without extension
  std::string Exec;         // last "Exec": the command template with field codes
  std::string MimeTypes;    // last "MimeType": types separated by ";"
  bool NoDisplay = false;
  bool Terminal = false;  // "Terminal=true": the program runs in a terminal
};

// A desktop id without its ".desktop" (for status texts).
std::string VtAppIdShort(const std::string& AId);

// $HOME/.local/share/applications (with HOME set), /usr/share/applications,
// /var/lib/snapd/desktop/applications.
std::vector<std::string> VtDefaultAppDirs();
// $HOME/.config/mimeapps.list, "" without HOME.
std::string VtUserMimeAppsFile();

// MIME type for an extension (with or without its dot, any case);
// "application/octet-stream" when the table does not know it.
std::string VtExtMimeFallback(const std::string& AExt);

// Reads the "[Desktop Entry]" group of a desktop file; true when it has Exec.
bool VtParseDesktopFile(const std::string& AFile, TVtAppInfo& AInfo);
// The Exec template expanded for one file as a /bin/sh line: %f/%F the quoted
// path, %u/%U the quoted "file://" URI, display-only codes removed. For
// showing what will run; starting uses VtBuildExecArgs.
std::string VtBuildExecLine(const std::string& AExec, const std::string& APath);
// The Exec template split into arguments by the desktop-entry quoting rules.
// A field code that is a whole argument becomes the path (or its URI) as it
// is; one inside a larger argument (quoted, escaped or joined to other text,
// as in `sh -c "cat '%f'"`) becomes a plain alias of the file, a link in a
// private temporary folder whose path needs no quoting anywhere, so no name
// can turn into a command. Empty when no alias could be made.
std::vector<std::string> VtBuildExecArgs(const std::string& AExec, const std::string& APath);
// "file://" + the path with every byte but unreserved characters and "/"
// percent-encoded.
std::string VtFileUri(const std::string& APath);
// The local path of a "file:" URI ("file:///p", "file://localhost/p", with
// percent escapes for any byte); empty for another scheme, a remote host or
// a path that is not absolute.
std::string VtPathFromFileUri(std::string_view AUri);

// Runs a program with an argument list (no shell) and returns its output and
// errors together, each line ended by LF; the exit status is ignored.
std::string VtCaptureCommand(const std::string& AProg, const std::vector<std::string>& AArgs);
// The MIME type from an answer of VtGioMimeOutput, with the extension table
// as fallback; never empty.
std::string VtMimeFromGioOutput(const std::string& AGioOutput, const std::string& APath);
// The desktop id after "xdg:" in an answer of VtGioMimeOutput, else "".
std::string VtDefaultAppFromGioOutput(const std::string& AGioOutput);
// The same, asking gio once each.
std::string VtMimeForFile(const std::string& APath);
std::string VtDefaultAppForFile(const std::string& APath);

// Whether a "MimeType" value covers the type ("image/*" covers image/png).
bool VtAppHandlesMime(const std::string& AAppMimeTypes, const std::string& AMime);
// One line "desktop id TAB name" per visible application for the type, in
// folder order (an id found earlier hides later ones); empty ADirs means the
// default folders. Returns the number of lines.
int32_t VtListAppsForMime(const std::string& AMime, std::vector<std::string>* AOut,
                          const std::vector<std::string>& ADirs = {});
// The desktop file of the first application for the type (in the order of
// VtListAppsForMime) that needs no terminal, other than the desktop id
// AExcept; "" when there is none.
std::string VtWindowedAppForMime(const std::string& AMime, const std::string& AExcept = "");
// Records the default application for a type in the "[Default Applications]"
// group of ADestFile (empty: the user's mimeapps.list), keeping every other
// line. The file is replaced as a whole, never half-written; a file that
// exists but cannot be read is left alone (false).
bool VtSetDefaultApp(const std::string& AMime, const std::string& ADesktopFile, const std::string& ADestFile = "");

// Opens a file or folder with its default application (gio open, else
// xdg-open). A default application that runs in a terminal (a console
// editor for text) cannot start where no terminal is installed: then the
// first other application for the type that needs none opens the file, and
// without one AErr says so. Every AErr is German.
bool VtOpenWithDefault(const std::string& APath, std::string& AErr);
// Opens a file with the application of a desktop id (or desktop-file path).
bool VtOpenWithApp(const std::string& ADesktopFile, const std::string& APath, std::string& AErr);
// Starts a program file: only a regular file the user may execute that is a
// real program (ELF) or a script ("#!"). False with AErr empty when the file
// is no program (open it instead); with AErr set when it could not be found
// or started.
bool VtRunExecutable(const std::string& APath, std::string& AErr, const std::string& AWorkDir = "");
