// Carries one direction of a synchronisation plan out: every planned file is
// copied to the same relative path below the other root through the file
// operation engine (overwriting without a question, skipping errors, keeping
// the source's times so that the next comparison finds the pair equal).
//
// Two checks guard against a plan that has gone stale since the comparison:
// a target that is now newer than its source is left alone and counted as a
// failure, so a one-way sync never overwrites the newer file; and folders a
// file needs on the target side are created first.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vtjob.h"

class TVtFileOps;

struct TVtSyncRunResult {
  int32_t Done = 0;
  int32_t Failed = 0;
};

// ARelPaths are "/"-joined paths relative to both roots. Cancel is asked
// before every file; what is left then counts as neither done nor failed.
TVtSyncRunResult VtSyncCopyFiles(const std::vector<std::string>& ARelPaths, const std::string& AFromRoot,
                                 const std::string& AToRoot, TVtFileOps& AOps, const TVtJobCancel& ACancel = {});

// A root with exactly one trailing "/" and the relative path after it.
std::string VtSyncPath(const std::string& ARoot, const std::string& ARelPath);
