// Split, join and checksum-file commands of the main window: they ask through
// the dialog interface, run the engines and leave a status text. They work on
// a snapshot of the panel, so that a command can run whole as a job on a
// worker (its questions then go to the GUI thread).
#pragma once
#include <string>
#include <vector>

#include "vtfiles.h"
#include "vtjob.h"

struct TVtToolSelection {
  std::string Folder;
  // Marked files of the panel, or the cursor file when none is marked;
  // folders and the parent entry are left out.
  std::vector<std::string> Files;
  std::string CursorFile;  // empty when the cursor is on no file
};
TVtToolSelection VtToolSelectionOf(const TVtFilePanelModel& model);

// Each returns the status text for the status line (empty: none). The
// job's progress and cancel go to the engine; a cancelled command ends with
// "Abgebrochen" in its status and leaves no partial output.
struct TVtToolJob {
  TVtJobProgress Progress;
  TVtJobCancel Cancel;
};
using TVtToolCommand = std::string (*)(const TVtToolSelection& sel, const TVtToolJob& job);
std::string VtToolSplitFiles(const TVtToolSelection& sel, const TVtToolJob& job = {});
std::string VtToolJoinFiles(const TVtToolSelection& sel, const TVtToolJob& job = {});
std::string VtToolWriteChecksums(const TVtToolSelection& sel, const TVtToolJob& job = {});
std::string VtToolVerifyChecksums(const TVtToolSelection& sel, const TVtToolJob& job = {});
