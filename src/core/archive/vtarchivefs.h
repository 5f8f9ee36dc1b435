// File-system helpers shared by the archive engines: creating extraction
// targets without following links, private work folders, walking and
// removing trees.
#pragma once
#include <ctime>
#include <string>
#include <vector>

#include "vtfsutil.h"
#include "vthandles.h"

// Writes all n bytes; false on any error.
bool VtArchWriteAll(int fd, const void* data, size_t n);
// Writes all n bytes at offset `at` of the file.
bool VtArchWriteAllAt(int fd, const void* data, size_t n, int64_t at);
// Creates the temporary file a new version of target is written to before
// it replaces target: "<target>.vtnew", or when that name is taken (by a
// leftover or a planted link) "<target>.<random>.vtnew". Created exclusively,
// never through a link, mode 0600 until it is installed. The descriptor (empty
// on failure, errno set); name receives the path.
TVtFd VtArchCreateNew(const std::string& target, std::string& name);
// Sets the modification (and access) time of path without following links.
void VtArchSetFileTime(const std::string& path, time_t t);
// A new folder "<parent>/<prefix>XXXXXX" with mode 0700; parent empty means
// the system temporary directory. Empty result on failure.
std::string VtArchMakeTempDir(const std::string& parent, const std::string& prefix);
// Removes a file or a whole tree (links are removed, not followed).
void VtArchRemoveTree(const std::string& path);
// The system temporary directory without a trailing "/".
std::string VtArchTempDir();
// Copies a file's bytes to a new file, which must not exist yet (never
// created through a link); false (and nothing left) on any error.
bool VtArchCopyFile(const std::string& source, const std::string& dest);
// Copies a file's bytes into out and closes it; false on any error.
bool VtArchCopyInto(const std::string& source, TVtFd out);
// Moves newFile onto target in one rename; on failure newFile is deleted.
bool VtArchReplaceFile(const std::string& newFile, const std::string& target);
// Walks a disk tree without following links: folders recursively, every
// other entry (links, special files) goes to files as it is.
void VtCollect(const std::string& path, const std::string& archiveName, std::vector<std::string>& files,
               std::vector<std::string>& dirs);
