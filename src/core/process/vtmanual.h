// Where the manual is: beside the program (and up to two folders above it,
// where a build tree keeps its sources) and in the installed documentation
// folder.
#pragma once
#include <string>

// The folder of the running executable, "" when it cannot be told.
std::string VtProgramDir();
// The German manual "HANDBUCH.md": in "data/" of a folder two above
// AProgramDir, one above or AProgramDir itself (a build tree beside its
// sources), in those folders, then where it is installed
// ("/usr/share/doc/veltrane/"); "" when there is none.
std::string VtFindManual(const std::string& AProgramDir);
