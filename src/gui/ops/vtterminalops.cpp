#include "vtterminalops.h"

#include <unistd.h>

#include "vtconfig.h"
#include "vtfiles.h"
#include "vtfsutil.h"
#include "vtpath.h"
#include "vtprocess.h"
#include "vtterminal.h"

namespace {

std::string Start(const TVtConfig* ACfg, const std::string& AFolder, const std::vector<std::string>& AProgram) {
  const TVtTerminalChoice term = VtDetectTerminal(ACfg ? ACfg->GetTerminal() : "");
  if (term.Cmd.empty())
    return "Kein Terminal gefunden. Bitte in der ini unter [Configuration] den Schluessel Terminal=<Programm> "
           "setzen (z.B. Terminal=xterm).";
  int err = 0;
  if (!VtStartProcess(VtTerminalArgv(term, AProgram), err, AFolder))
    return "Terminal nicht gestartet (" + VtLastPathPart(term.Cmd) + "): " + VtErrnoText(err);
  return "Terminal gestartet (" + VtLastPathPart(term.Cmd) +
         "): " + (AProgram.empty() ? AFolder : VtLastPathPart(AProgram[0]));
}

bool RefusedInArchive(const TVtFilePanelModel& APanel, std::string& AMsg) {
  if (!APanel.InArchive()) return false;
  AMsg = "Im Archiv laesst sich kein Terminal oeffnen.";
  return true;
}

}  // namespace

std::string VtOpenTerminalHere(const TVtFilePanelModel& APanel, const TVtConfig* ACfg, bool AUseCursor) {
  std::string msg;
  if (RefusedInArchive(APanel, msg)) return msg;
  std::string folder = APanel.Path();
  const TVtFileEntry* e = APanel.CursorEntry();
  if (AUseCursor && e && e->IsDir && !e->IsParent) folder = VtJoinPath(folder, e->Name);
  return Start(ACfg, folder, {});
}

std::string VtRunCursorInTerminal(const TVtFilePanelModel& APanel, const TVtConfig* ACfg) {
  std::string msg;
  if (RefusedInArchive(APanel, msg)) return msg;
  const TVtFileEntry* e = APanel.CursorEntry();
  if (!e || e->IsDir) return VtOpenTerminalHere(APanel, ACfg, true);
  const std::string path = VtJoinPath(APanel.Path(), e->Name);
  if (VtIsFile(path) && access(path.c_str(), X_OK) == 0) return Start(ACfg, APanel.Path(), {path});
  return Start(ACfg, APanel.Path(), {});
}
