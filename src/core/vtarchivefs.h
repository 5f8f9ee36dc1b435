// File-system helpers shared by the archive engines: creating extraction
// targets without following links, private work folders, removing trees.
#pragma once
#include <ctime>
#include <string>

// Creates path and all missing parents (mode 0755 before umask).
bool VtArchForceDirs(const std::string& path);
// Creates (or truncates) a regular file for writing. A symbolic link at the
// path is removed first and never followed. Returns the descriptor or -1.
int VtArchCreateFile(const std::string& path);
// Writes all n bytes; false on any error.
bool VtArchWriteAll(int fd, const void* data, size_t n);
// Sets the modification (and access) time of path without following links.
void VtArchSetFileTime(const std::string& path, time_t t);
bool VtArchIsDir(const std::string& path);   // stat, links followed
bool VtArchIsFile(const std::string& path);  // stat, links followed
bool VtArchExists(const std::string& path);  // lstat
// A new folder "<parent>/<prefix>XXXXXX" with mode 0700; parent empty means
// the system temporary directory. Empty result on failure.
std::string VtArchMakeTempDir(const std::string& parent, const std::string& prefix);
// Removes a file or a whole tree (links are removed, not followed).
void VtArchRemoveTree(const std::string& path);
// The system temporary directory without a trailing "/".
std::string VtArchTempDir();
// Copies a file's bytes to a new file; false (and nothing left) on any error.
bool VtArchCopyFile(const std::string& source, const std::string& dest);
// Moves newFile onto target in one rename; on failure newFile is deleted.
bool VtArchReplaceFile(const std::string& newFile, const std::string& target);
// The system's text for an errno value.
std::string VtArchErrno(int err);
