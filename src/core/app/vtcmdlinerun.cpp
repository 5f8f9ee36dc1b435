#include "vtcmdlinerun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "vtdrives.h"
#include "vtfiles.h"
#include "vtfsutil.h"
#include "vtpath.h"
#include "vtstrings.h"

std::string VtResolveTypedPath(const std::string& ABase, const std::string& ATyped) {
  std::filesystem::path p =
      !ATyped.empty() && ATyped[0] == '/' ? std::filesystem::path(ATyped) : std::filesystem::path(ABase) / ATyped;
  return VtNormalizePath(p.lexically_normal().string());
}

bool VtEnterFolder(TVtFilePanelModel& APanel, const std::string& ADir, std::string& AWhy) {
  if (!VtIsDir(ADir)) {
    AWhy = "Kein Verzeichnis: " + ADir;
    return false;
  }
  APanel.SetPath(ADir);
  return true;
}

void VtCreateFolders(const std::string& ABase, const std::string& AList, const std::string& AFailPrefix,
                     std::string& AStatus, std::vector<std::string>* ACreated) {
  for (const std::string& raw : VtSplit(AList, '|')) {
    const std::string part = VtTrim(raw);
    if (part.empty()) continue;
    // "a/b/c" creates the missing parents too; a name that is taken already
    // is a failure, not a folder "created" a second time.
    const std::string path = VtResolveTypedPath(ABase, part);
    if (VtExists(path)) {
      AStatus = AFailPrefix + part + " (existiert bereits)";
      continue;
    }
    // The levels that are missing now are the ones this call makes.
    std::vector<std::string> missing;
    for (std::string p = path; !VtExists(p) && p != VtParentDir(p); p = VtParentDir(p)) missing.push_back(p);
    if (!VtMakeDirs(path)) {
      AStatus = AFailPrefix + part + " (" + VtErrnoText(errno) + ")";
      missing.erase(std::remove_if(missing.begin(), missing.end(), [](const std::string& p) { return !VtIsDir(p); }),
                    missing.end());
    } else {
      AStatus = "Angelegt: " + part;
    }
    if (ACreated) ACreated->insert(ACreated->end(), missing.rbegin(), missing.rend());
  }
}

namespace {

std::string HomeOrRoot() {
  const char* home = std::getenv("HOME");
  return home && *home ? std::string(home) : std::string("/");
}

}  // namespace

TVtCmdLineStep VtRunCmdLineBuiltin(const std::string& ALine, const std::string& AWorkDir, TVtFilePanelModel* APanel,
                                   const TVtDriveTable* ADrives) {
  TVtCmdLineStep r;
  r.Done = true;
  if (ADrives && VtLooksLikeDrivePath(ALine)) {
    r.Kind = ckCd;
    const std::string mapped = ADrives->FromDrivePath(ALine);
    if (mapped.empty()) r.Status = "Laufwerk " + ALine.substr(0, 2) + " ist nicht vorhanden";
    else if (APanel && VtEnterFolder(*APanel, mapped, r.Status)) r.Status = ADrives->ToDrivePath(mapped);
    else if (!APanel) r.Status = "Kein Verzeichnis: " + mapped;
    return r;
  }
  std::string arg;
  r.Kind = VtClassifyCommandLine(ALine, arg);
  switch (r.Kind) {
    case ckCd: {
      std::string dir = arg;
      if (ADrives && VtLooksLikeDrivePath(arg)) {
        const std::string mapped = ADrives->FromDrivePath(arg);
        if (!mapped.empty()) dir = mapped;
      }
      if (dir.empty()) dir = HomeOrRoot();
      // A relative folder is taken from the panel, like every typed command.
      if (APanel) VtEnterFolder(*APanel, VtResolveTypedPath(AWorkDir, dir), r.Status);
      break;
    }
    case ckMd:
      VtCreateFolders(AWorkDir, arg, "Verzeichnis nicht angelegt: ", r.Status, &r.Created);
      if (APanel) APanel->Reload();
      break;
    case ckRd:
      r.Status =
          (rmdir(VtResolveTypedPath(AWorkDir, arg).c_str()) == 0 ? "Entfernt: " : "Nicht entfernt (nicht leer?): ") +
          arg;
      if (APanel) APanel->Reload();
      break;
    case ckUnmark:
      if (APanel) APanel->UnmarkAll();
      r.Status = "Markierung aufgehoben";
      break;
    case ckSelect: {
      const std::string mask = VtTrim(arg).empty() ? "*.*" : VtTrim(arg);
      const int32_t n = APanel ? APanel->MarkByMask(mask, true) : 0;
      r.Status = VtFormat("%d Eintrag/Eintraege markiert (%s)", n, mask.c_str());
      break;
    }
    default:
      r.Done = false;
      r.Arg = r.Kind == ckShellCapture ? arg : ALine;
      break;
  }
  return r;
}
