// What a command acts on in a panel, and where typed names are taken from.
#pragma once
#include <string>
#include <vector>

class TVtFilePanelModel;
struct TVtFileEntry;

// The marked entries, else the entry under the cursor unless it is "..".
std::vector<TVtFileEntry*> VtActionEntries(const TVtFilePanelModel& APanel);

// The folder in which typed commands act: the panel's folder, or the folder
// that holds the archive it shows.
std::string VtPanelWorkDir(const std::string& APanelPath);

// The pseudo-path of the member AName of the archive folder APanelPath.
std::string VtInnerPathOf(const std::string& APanelPath, const std::string& AName);
