// File search below a start directory by name mask and, optionally, by a
// piece of text (or a regular expression) the files contain.
//
// The walk and the content test run on a pool of threads, one per processor
// (at most 16; see vttreewalk.h): each folder is read in one go, its entries
// are tested in chunks by whichever worker is free, and its sub-folders are
// entered after that. The hits are the same as those of a walk on one
// thread; only their order differs, so callers sort them. Symbolic links are
// never followed by the walk (a link to a directory is a plain entry); the
// content test opens what a link points to, but only regular files, so FIFOs
// and devices never block or stream without end. The cancel check is polled
// once per entry (one thread at a time); when it asks to stop, no further
// entry is looked at and the hits found so far stay in the result.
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
  bool IncludeDirs = false;    // matching directory names are hits too (not with a content test)
  bool SkipHidden = false;     // names starting with "." are ignored and not descended into
  bool CaseSensitive = false;  // content compared byte for byte instead of folding A-Z
  bool Regex = false;          // Content is a Perl-style regular expression ("^" and "$" at every line)
  int32_t Workers = 0;         // threads of the walk; 0 = one per processor, at most 16
};

TVtSearchOptions VtDefaultSearchOptions();
// The window's fields as options: mask parts trimmed, content trimmed.
TVtSearchOptions VtSearchOptionsFrom(const std::string& AMask, const std::string& AContent, bool ARecurse,
                                     bool ASkipHidden, bool AShowDirs);

// Appends the full paths of the hits to AResults (in no fixed order) and
// returns how many were added, at most AMaxResults (raised to 1 when
// smaller). 0 without a result list, when the normalised root is not an
// existing directory, or when a regular expression does not compile.
int32_t VtSearchFiles(const std::string& ARoot, const TVtSearchOptions& AOptions, std::vector<std::string>* AResults,
                      int32_t AMaxResults, const TVtJobCancel& ACancel = {});

// Receives hits as the walk finds them, from the walk's threads, one call at
// a time.
using TVtSearchBatch = std::function<void(std::vector<std::string>&& AHits)>;
// VtSearchFiles handing the hits over in batches while it runs (those of
// one chunk of a folder, or what a worker found in the last moments), so a
// window can show them at once. Returns the number of hits.
int32_t VtSearchFilesInBatches(const std::string& ARoot, const TVtSearchOptions& AOptions,
                               const TVtSearchBatch& AOnBatch, int32_t AMaxResults, const TVtJobCancel& ACancel = {});

// True when the file contains ANeedle (ASCII letters folded). An empty needle
// is always found; a missing file, anything but a regular file, a file larger
// than ContentMaxBytes and a file that looks binary are not.
bool FileContains(const std::string& AFileName, std::string_view ANeedle, bool ACaseSensitive = false);
