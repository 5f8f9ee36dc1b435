// The desktop's GIO/GVFS service, reached only through its command-line tool
// `gio` with an argument list (no shell). Used to learn MIME types and default
// applications, to open files, and to mount and unmount network shares.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TVtGioResult {
  int ExitCode = -1;   // -1 when gio could not be run (or was stopped by the time limit)
  std::string Output;  // standard output and error together
};

// Path of the gio program along PATH, empty when it is not installed.
std::string VtGioProgram();
// Runs gio with the arguments, standard input from /dev/null, and waits (at
// most ATimeLimitMs when it is not 0).
TVtGioResult VtRunGio(const std::vector<std::string>& AArgs, int64_t ATimeLimitMs = 0);
// The MIME type of a file on the first line and, when the desktop knows one,
// "xdg:" followed by the desktop id of its default application on the second.
// Empty without gio or when gio knows nothing about the file.
std::string VtGioMimeOutput(const std::string& APath);
// Opens a file with its default application: "gio open" returns once the
// launch is handed over, and its exit status says whether that worked. False
// with the reason in German in AError on failure (gio's own words are the
// system's language).
bool VtGioOpen(const std::string& APath, std::string& AError);
// The same through "xdg-open", for desktops without gio; an xdg-open that is
// still running after a few seconds runs the application itself and counts as
// success.
bool VtXdgOpen(const std::string& APath, std::string& AError);
// "gio mount URI" and "gio mount -u URI": true on exit status 0.
bool VtGioMount(const std::string& AUri, std::string& AOutput, int64_t ATimeLimitMs = 0);
bool VtGioUnmount(const std::string& AUri, std::string& AOutput, int64_t ATimeLimitMs = 0);
