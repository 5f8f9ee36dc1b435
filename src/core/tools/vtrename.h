// Renaming many files of one directory by pattern: new names from a template
// language, text or expression replacement, a counter, case and extension
// rules; a collision check; and a two-pass apply that makes swaps and
// rotations among the plan's own files work.
//
// Safety: names are byte strings and existence is judged byte-exactly, since
// Linux names are case-sensitive ("Photo.JPG" and "Photo.jpg" are two files).
// New names are checked to be plain names of one directory (no "/", not
// empty, ".", "..", no NUL, at most 255 bytes). Both passes of the apply use
// a rename that never replaces an existing name, so neither a stale
// temporary file nor a file that appeared after the check is ever lost: a
// file whose second step fails goes back to its old name.
//
// Template language: [N] name part, [E] extension, [A] whole name, [C]
// counter, [Y] [M] [D] [h] [i] [s] year (4 digits), month, day, hour,
// minute, second (2 digits) of the file's local modification time. "[["
// gives "[", a final "[" stays, "[x" with an unknown letter x comes out as
// "[x]". The closing "]" is optional; the letters are case-sensitive.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "vtdatetime.h"
#include "vtjob.h"
#include "vtpath.h"

enum TVtRenameCase { rcKeep = 0, rcUpper = 1, rcLower = 2 };
enum TVtRenameExtMode { reKeep = 0, reSet = 1, reRemove = 2 };

struct TVtRenameOptions {
  std::string Pattern;  // "" = no template
  std::string SearchText;
  std::string ReplaceText;
  bool CaseSensitive = false;  // for plain and expression replacement
  TVtRenameCase CaseMode = rcKeep;
  bool Counter = false;  // carried along; [C] works regardless
  int64_t CounterStart = 1;
  int64_t CounterStep = 1;
  int32_t CounterDigits = 3;  // minimum width, clamped to 0..255
  TVtRenameExtMode ExtMode = reKeep;
  std::string ExtValue;
  bool Regex = false;
  std::string RegexSearch;
  std::string RegexSubst;
};

TVtRenameOptions VtDefaultRenameOptions();

struct TVtRenameItem {
  std::string OldName;
  std::string NewName;
};

class TVtRenamePlan {
 public:
  void Add(std::string AOld, std::string ANew) { FItems.push_back({std::move(AOld), std::move(ANew)}); }
  const TVtRenameItem& GetItem(size_t i) const { return FItems[i]; }
  int32_t Count() const { return int32_t(FItems.size()); }
  const std::vector<TVtRenameItem>& Items() const { return FItems; }

 private:
  std::vector<TVtRenameItem> FItems;
};

// One date-time per file, parallel to the name list.
using TDateTimeArray = std::vector<TVtDateTime>;

// Every occurrence replaced, left to right, without re-scanning inserted
// text; "ignore case" folds ASCII letters. An empty search changes nothing.
std::string VtStrReplace(std::string_view AText, std::string_view ASearch, std::string_view AReplace,
                         bool ACaseSensitive);
// AIndex x CounterStep + CounterStart (saturating at the 64-bit limits),
// zero-padded after any sign to CounterDigits.
std::string VtRenameCounterText(const TVtRenameOptions& AOpts, int64_t AIndex);
// The pattern contains "[E]" or "[A]".
bool VtPatternHandlesExt(std::string_view APattern);
std::string VtRenameExpandPattern(std::string_view APattern, std::string_view ABase, std::string_view AExt,
                                  TVtDateTime ATime, const TVtRenameOptions& AOpts, int64_t AIndex);
std::string VtRenameNewName(const std::string& AOldName, TVtDateTime ATime, int64_t AIndex,
                            const TVtRenameOptions& AOpts);
// One item per name in order; a missing time counts as 0.
TVtRenamePlan VtBuildRenamePlan(const std::vector<std::string>& AOldNames, const TDateTimeArray& AOldTimes,
                                const TVtRenameOptions& AOpts);

// A new name must be a plain name in the same directory (VtIsPlainName).
// True when any item's new name is invalid; those names (each once) go to
// AInvalid when given.
bool VtRenamePlanInvalidTargets(const TVtRenamePlan& APlan, std::vector<std::string>* AInvalid);

// True on any collision; each colliding new name goes to ADupTargets once.
// A new name collides when it repeats an earlier new name (ignoring ASCII
// case), or when it is in AExisting (exact names present in the directory),
// is not the exact old name of a plan item (which moves away) and is not the
// item's own old name.
bool VtRenamePlanCollisions(const TVtRenamePlan& APlan, const std::unordered_set<std::string>* AExisting,
                            std::vector<std::string>* ADupTargets);
// The exact names in ADir ("" = the current directory) except "." and "..".
std::unordered_set<std::string> VtRenameExistingNames(const std::string& ADir);

// Renames in two passes through temporary names (".vt-ren-<pid>-<tag>-<n>.tmp")
// in ADir ("" = the current directory), all of them first written to the
// folder's rename journal (vtrenamejournal.h), which is removed when the
// plan is through; exact no-ops and invalid targets are left alone. Returns how many files got their new name; ADone receives
// exactly those items and AErrors a German line for every file that did not
// (naming the temporary name when a file could not even go back).
// A cancel (polled before every step) during the first pass puts every file
// back and renames nothing; during the second pass the files not yet done go
// back to their old names. Progress counts the steps of both passes.
int32_t VtApplyRenamePlan(const std::string& ADir, const TVtRenamePlan& APlan, TVtRenamePlan* ADone = nullptr,
                          std::vector<std::string>* AErrors = nullptr, const TVtJobProgress& AProgress = {},
                          const TVtJobCancel& ACancel = {});
