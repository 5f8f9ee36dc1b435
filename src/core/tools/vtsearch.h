// File search below a start directory by name mask and, optionally, by a
// piece of text the files contain.
//
// The walk is depth-first in the order the file system returns entries; each
// directory is read completely and closed before its sub-directories are
// entered, so a deep tree holds one directory handle at a time. Symbolic
// links are never followed by the walk (a link to a directory is a plain
// entry); the content test opens what a link points to, but only regular
// files, so FIFOs and devices never block or stream without end. The walk
// polls the cancel check once per entry and stops early when it asks to; the
// hits found so far stay in the result list.
//
// Content matching folds ASCII letters only (unless asked to match case);
// every other byte, UTF-8 included, compares exactly. A file that looks
// binary is never a hit, whatever it contains.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vtjob.h"

// The largest file the content test reads.
constexpr int64_t ContentMaxBytes = 8388608;

struct TVtSearchOptions {
  std::string Mask;            // ";"-separated groups, each with "|" alternatives; "" matches every name
  std::string Content;         // "" = no content test
  bool Recurse = true;         // descend into sub-directories
  bool IncludeDirs = false;    // matching directory names are hits too
  bool SkipHidden = false;     // names starting with "." are ignored and not descended into
  bool CaseSensitive = false;  // content compared byte for byte instead of folding A-Z
};

TVtSearchOptions VtDefaultSearchOptions();
// The window's fields as options: mask parts trimmed, content trimmed.
TVtSearchOptions VtSearchOptionsFrom(const std::string& AMask, const std::string& AContent, bool ARecurse,
                                     bool ASkipHidden, bool AShowDirs);

// Appends the full paths of the hits to AResults and returns how many were
// added, at most AMaxResults (raised to 1 when smaller). 0 without a result
// list or when the normalised root is not an existing directory.
int32_t VtSearchFiles(const std::string& ARoot, const TVtSearchOptions& AOptions, std::vector<std::string>* AResults,
                      int32_t AMaxResults, const TVtJobCancel& ACancel = {});

// True when the file contains ANeedle (ASCII letters folded). An empty needle
// is always found; a missing file, anything but a regular file, a file larger
// than ContentMaxBytes and a file that looks binary are not.
bool FileContains(const std::string& AFileName, std::string_view ANeedle, bool ACaseSensitive = false);
