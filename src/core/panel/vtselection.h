// What a command acts on in a panel.
#pragma once
#include <string>
#include <vector>

class TVtFilePanelModel;
struct TVtFileEntry;

// The marked entries, else the entry under the cursor unless it is "..".
std::vector<TVtFileEntry*> VtActionEntries(const TVtFilePanelModel& APanel);
