// Split, join and checksum-file commands of the main window: they ask through
// the dialog interface, run the engines and leave a status text.
#pragma once
#include <string>
#include <vector>

#include "vtfiles.h"

// Marked files of the panel, or the cursor file when none is marked; folders
// and the parent entry are left out.
std::vector<std::string> VtCollectContextPaths(const TVtFilePanelModel& model);

// Each returns the status text for the status line (empty: none).
std::string VtToolSplitFiles(const TVtFilePanelModel& model);
std::string VtToolJoinFiles(const TVtFilePanelModel& model);
std::string VtToolWriteChecksums(const TVtFilePanelModel& model);
std::string VtToolVerifyChecksums(const TVtFilePanelModel& model);
