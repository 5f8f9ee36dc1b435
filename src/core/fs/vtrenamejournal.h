// The journal of a multi-rename: before the first file of a plan leaves its
// name, every step (temporary name, old name, new name) is written to a
// hidden file in the folder and synced together with the folder, so a run
// that is killed half-way loses no name. The running apply holds a lock on
// its journal; recovery leaves a locked journal alone and finishes the plan
// of any other one: each file still under its temporary name gets its new
// name, or its old name back when the new one is taken meanwhile. A journal
// is removed once none of its temporary names is left.
// The journal also records when every file of the plan has left its old
// name: a plan killed before that is undone (every file back to its old
// name), one killed after it is finished (every file to its new name), so a
// recovered folder never holds half a plan.
//
// Journal file: ".vt-ren-<pid>-<tag>.journal", the line "VTRENJ1" ("VTRENJ2"
// once the first pass is through) and then per step the three names, each
// ended by a NUL byte (names never hold one).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vthandles.h"

struct TVtRenameStep {
  std::string Temp, Old, New;  // plain names in the folder
};

// True for the name of a rename journal.
bool VtIsRenameJournalName(std::string_view AName);

// An open, locked journal of a running plan.
class TVtRenameJournal {
 public:
  TVtRenameJournal() = default;
  ~TVtRenameJournal();  // unlocks; the file stays unless Remove was called
  TVtRenameJournal(const TVtRenameJournal&) = delete;
  TVtRenameJournal& operator=(const TVtRenameJournal&) = delete;

  // A fresh prefix for the temporary names of one plan in this process
  // (".vt-ren-<pid>-<tag>-"), also the stem of the journal's name.
  static std::string NewPrefix();
  // Writes and syncs the journal in ADir under the name made from APrefix;
  // false with a German reason (then nothing may be renamed).
  bool Write(const std::string& ADir, const std::string& APrefix, const std::vector<TVtRenameStep>& ASteps,
             std::string& AErr);
  // Records (synced) that every file has its temporary name: from here on a
  // recovery finishes the plan instead of undoing it.
  bool MarkSecondPass();
  // Deletes the journal (and syncs the folder): the plan is complete.
  void Remove();

 private:
  TVtFd FFd;
  std::string FPath;
};

struct TVtRenameRecovery {
  int32_t Journals = 0;  // journals found and not locked by a running plan
  int32_t Finished = 0;  // files that got their new name
  int32_t Restored = 0;  // files that went back to their old name
  int32_t Failed = 0;    // files left under their temporary name
  std::vector<std::string> Errors;
};

// Finishes every interrupted plan whose journal lies in ADir.
TVtRenameRecovery VtRecoverRenames(const std::string& ADir);
// "N umbenannt, M zurueckbenannt, K fehlgeschlagen".
std::string VtRenameRecoveryText(const TVtRenameRecovery& ARecovery);
