// The small file-system and path questions every unit asks: what a path is,
// which folder holds it, creating a folder with its parents, the German
// text for a system error, renaming without replacing, and the hidden
// temporary names written beside a file. Paths are byte strings, never
// re-encoded.
#pragma once
#include <sys/types.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "vthandles.h"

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

// Renames without ever replacing an existing entry. False with a German reason
// (and errno set).
bool VtRenameNoReplace(const std::string& AFrom, const std::string& ATo, std::string& AErr);

// A fresh hidden name in the folder of `path` ending in `suffix`; nothing is
// created, so the caller claims it exclusively and asks again on a collision.
std::string VtTempNameBeside(const std::string& path, const char* suffix);
// True for a name the program gives its temporary files and folders (".vt-…",
// ".vtpart-…", ".vt7z-…", "….vtnew", "….vtold"), also those a killed run left
// behind: compare and sync never take such a file for the user's data.
bool VtIsTempName(std::string_view name);
// Creates a file beside `path` (in its folder) under a fresh hidden name,
// exclusively and without following links, trying further names while one is
// taken. Returns the descriptor and the name in `temp`, or an empty owner with
// errno set.
TVtFd VtCreateTempBeside(const std::string& path, mode_t mode, std::string& temp);
