#include "vtdeleteops.h"

#include "vtcommandroom.h"
#include "vtconfig.h"
#include "vtfilestream.h"
#include "vtopshost.h"
#include "vtpath.h"
#include "vtquestions.h"
#include "vtselection.h"
#include "vtstrings.h"
#include "vttrash.h"

bool TVtDeleteOps::RefuseInArchive() {
  // Archive members would only be extracted copies: nothing in the archive goes.
  if (!FOps.Active()->InArchive()) return false;
  FOps.Status("Loeschen im Archiv ist nicht vorgesehen (bearbeiten nur ueber das Entpacken-Dialog-Fenster).");
  return true;
}

void TVtDeleteOps::HookDelete() {
  if (!FOps.Active() || RefuseInArchive() || FOps.Refused(FOps.SelectionPaths())) return;
  TVtFilePanelModel* m = FOps.Active();
  std::vector<TVtFileEntry*> sel = VtActionEntries(*m);
  if (sel.empty()) {
    FOps.Changed();
    return;
  }
  const TVtConfig* cfg = FOps.Config();
  bool trash = cfg ? cfg->UseRecycleBin() : true;
  int n = int(sel.size());
  if (FOps.Confirm("deleteDirs", true) &&
      VtQuestions().MessageDlg("Loeschen",
                               VtFormat(trash ? "%d Eintrag/Eintraege in den Papierkorb verschieben?"
                                              : "%d Eintrag/Eintraege wirklich loeschen?",
                                        n),
                               dkConfirmation, mbYes | mbNo) != mbYes)
    return;
  std::vector<std::string> paths;
  bool nonEmpty = false;
  for (TVtFileEntry* e : sel) {
    std::string path = VtJoinPath(m->Path(), e->Name);
    paths.push_back(path);
    if (VtFsKindOf(path) == fkDir && !VtDirIsEmpty(path)) {
      if (VtQuestions().MessageDlg("Verzeichnis loeschen",
                                   "Das Verzeichnis \"" + e->Name + "\" ist nicht leer. Mit allem Inhalt loeschen?",
                                   dkWarning, mbYes | mbNo) != mbYes)
        return;
      nonEmpty = true;
    }
  }
  if (trash) {
    int ok = 0, failed = 0;
    std::string lastErr, err;
    for (const std::string& p : paths) {
      if (VtTrashMove(p, err, "", true)) {
        ++ok;
      } else {
        ++failed;
        lastErr = err;
      }
    }
    std::string text = VtFormat("In den Papierkorb verschoben: %d", ok);
    if (failed > 0) text += VtFormat(", %d fehlgeschlagen (%s)", failed, lastErr.c_str());
    FOps.Status(text);
    m->UnmarkAll();
    FOps.Refresh(m);
    FOps.Refresh(FOps.Target());
  } else {
    FOps.RunOperation(okDelete, "", "Geloescht", nonEmpty ? " (nicht-leere Verzeichnisse)" : "");
  }
  FOps.Changed();
}

void TVtDeleteOps::HookDeleteDirect() {
  if (!FOps.Active() || RefuseInArchive() || FOps.Refused(FOps.SelectionPaths())) return;
  if (VtQuestions().MessageDlg("Endgueltig loeschen",
                               "Die markierten Eintraege werden endgueltig geloescht (kein Papierkorb). Fortfahren?",
                               dkWarning, mbYes | mbNo) != mbYes)
    return;
  FOps.RunOperation(okDelete, "", "Endgueltig geloescht");
  FOps.Changed();
}
