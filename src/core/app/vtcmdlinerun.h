// What the command line and the folder commands carry out without a shell:
// a typed drive path, CD, MD, RD, SELECT and UNMARK, and moving a panel to a
// typed folder. Each leaves a German status text and touches no window; the
// window only asks its questions, shows the text and refreshes.
#pragma once
#include <string>
#include <vector>

#include "vtcmdline.h"

class TVtDriveTable;
class TVtFilePanelModel;

// A path typed relative to ABase, with "." and ".." resolved by the text.
std::string VtResolveTypedPath(const std::string& ABase, const std::string& ATyped);

// Moves the panel to ADir when that is a folder; else the panel stays, the
// result is false and AWhy says why ("Kein Verzeichnis: ...").
bool VtEnterFolder(TVtFilePanelModel& APanel, const std::string& ADir, std::string& AWhy);

// Creates each folder of a "|"-separated list, typed relative to ABase, with
// its missing parents. AStatus: "Angelegt: name", or AFailPrefix, the name
// and the reason in brackets, for the last one. ACreated (may be null) gets
// every folder that was made, each before the folders made inside it.
void VtCreateFolders(const std::string& ABase, const std::string& AList, const std::string& AFailPrefix,
                     std::string& AStatus, std::vector<std::string>* ACreated = nullptr);

struct TVtCmdLineStep {
  TVtCmdKind Kind = ckEmpty;
  bool Done = false;                 // carried out here; false: a shell command for the caller to run
  std::string Arg;                   // the shell command when not Done
  std::string Status;                // empty: leave the status line as it is
  std::vector<std::string> Created;  // MD: the folders made, outer ones first
};

// Carries out a trimmed, non-empty command-line entry when it is a drive path
// or a built-in; folders typed relative to AWorkDir. CD without a folder goes
// to HOME ("/" without one). APanel and ADrives may be null.
TVtCmdLineStep VtRunCmdLineBuiltin(const std::string& ALine, const std::string& AWorkDir, TVtFilePanelModel* APanel,
                                   const TVtDriveTable* ADrives);
