// Carries one direction of a synchronisation plan out: every planned file is
// copied to the same relative path below the other root through the file
// operation engine (overwriting without a question, skipping errors, keeping
// the source's times so that the next comparison finds the pair equal).
//
// A plan can go stale between the comparison and the copy. Before each file
// its target is checked against what the comparison saw (there or not, size,
// modification and status change time): a target created or changed since
// then is left alone and reported as skipped with the reason "seit dem
// Vergleich geaendert". Folders a file needs on the target side are created
// first; a link where a folder is needed stops that file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vtcompare.h"
#include "vtjob.h"

class TVtFileOps;

extern const char* const VtSyncChangedText;  // "seit dem Vergleich geaendert"

struct TVtSyncRunResult {
  int32_t Done = 0;
  int32_t Failed = 0;
  int32_t Skipped = 0;
  // One line per file not copied: "<relative path>: <reason>".
  std::vector<std::string> Problems;
};

// What the synchronise window compares with: times count (newer wins),
// content only when asked.
inline TVtCompareOptions VtSyncCompareOptions(bool ARecurse, bool AByContent) {
  TVtCompareOptions o;
  o.Recurse = ARecurse;
  o.UseTime = true;
  o.ByContent = AByContent;
  return o;
}

// Runs the entries of APlan whose action is ADirection (saCopyLeftToRight
// copies from ALeft to ARight, saCopyRightToLeft the other way). Cancel is
// asked before every file; what is left then counts as neither done nor failed.
TVtSyncRunResult VtSyncCopyPlan(const TVtCompareList& APlan, TVtSyncAction ADirection, const std::string& ALeft,
                                const std::string& ARight, TVtFileOps& AOps, const TVtJobCancel& ACancel = {});

// A root with exactly one trailing "/" and the relative path after it.
std::string VtSyncPath(const std::string& ARoot, const std::string& ARelPath);
