// Where the manual is: a few file names looked for beside the program (and
// up to two folders above it, where a build tree keeps them) and in the
// installed documentation folder.
#pragma once
#include <string>

// The folder of the running executable, "" when it cannot be told.
std::string VtProgramDir();
// The first existing of "HANDBUCH.md", "README.md", "ANLEITUNG_MINT.md",
// "README.txt", each tried two folders above AProgramDir, one above, in it,
// and in "/usr/share/doc/veltrane/"; "" when there is none.
std::string VtFindManual(const std::string& AProgramDir);
