// The small file-system and path questions every unit asks: what a path is,
// which folder holds it, creating a folder with its parents, and the German
// text for a system error. Paths are byte strings, never re-encoded.
#pragma once
#include <sys/types.h>

#include <cerrno>
#include <string>

bool VtIsDir(const std::string& APath);   // a folder, links followed
bool VtIsFile(const std::string& APath);  // a regular file, links followed
bool VtExists(const std::string& APath);  // anything, a dangling link included (not followed)

// The folder that holds APath, by the text alone (dirname rule): trailing "/"
// are ignored, a bare name or "" lies in ".", "/x" and "/" lie in "/".
//   "a" -> ".", "a/b" -> "a", "a/b/" -> "a", "/a" -> "/", "/" -> "/"
std::string VtParentDir(const std::string& APath);
// APath when it is a folder, else the nearest folder above it that exists
// ("/" at the latest); a relative path ends at "." when nothing of it exists.
std::string VtNearestExistingDir(const std::string& APath);

// Creates APath and every missing parent (like mkdir -p, links followed);
// true when APath is a folder afterwards. errno tells why when false.
bool VtMakeDirs(const std::string& APath, mode_t AMode = 0777);

// The user's text for an errno value: German for the failures users meet,
// the system's text for the rest.
std::string VtErrnoText(int AErrno);
// "<what>: <path> (<errno text>)"
std::string VtIoErrorText(const std::string& AWhat, const std::string& APath, int AErrno = errno);

// The process's working folder, "/" when it cannot be read (deleted, too long).
std::string VtCurrentDir();
