/*
 * Deletes the active panel's chosen entries after asking, by one of two routes. With the trash in
 * use, HookDelete starts its own job, which moves entry by entry and gathers an undo step that
 * OnDone records. Otherwise it hands over to RunOperation with okDelete, as HookDeleteDirect does
 * in every case. The questions come before the work starts, so a No leaves the entries untouched.
 */
#include "vtdeleteops.h"

#include <memory>

#include "vtcommandroom.h"
#include "vtconfig.h"
#include "vtfilestream.h"
#include "vtjobrunner.h"
#include "vtopshost.h"
#include "vtpath.h"
#include "vtquestions.h"
#include "vtselection.h"
#include "vtstrings.h"
#include "vttrash.h"
#include "vtundo.h"

// Dereferences Active() without a check; both callers test it first, in the same || chain.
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
  // Without a configuration the trash is used, the choice that can be taken back.
  bool trash = cfg ? cfg->UseRecycleBin() : true;
  int n = int(sel.size());
  // Switching off "deleteDirs" skips only this question; the one about non-empty directories below
  // is asked regardless.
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
      // One No ends the whole command, not just this directory. Nothing has been moved yet,
      // because this loop only collects paths.
      if (VtQuestions().MessageDlg("Verzeichnis loeschen",
                                   "Das Verzeichnis \"" + e->Name + "\" ist nicht leer. Mit allem Inhalt loeschen?",
                                   dkWarning, mbYes | mbNo) != mbYes)
        return;
      nonEmpty = true;
    }
  }
  if (trash) {
    // Moving into the trash may copy across disks: a job of its own.
    struct TOutcome {
      int Ok = 0, Failed = 0;
      std::string LastErr;
    };
    auto out = std::make_shared<TOutcome>();
    auto undo = std::make_shared<TVtUndoStep>();
    undo->Kind = ukTrash;
    // Fixed once before the job, so the moves and the undo paths built from them refer to the same
    // trash root.
    undo->TrashRoot = VtTrashRootDir();
    TVtJobOrder job;
    job.Title = "In den Papierkorb";
    job.What = VtFormat("%d Eintrag/Eintraege in %s", n, m->Path().c_str());
    job.Queue = TVtJobRunner::QueueOf(m->Path());
    job.Writes = paths;
    job.Body = [out, paths, undo](const TVtJobProgress& AProgress, const TVtJobCancel& ACancelled) {
      std::string err, stored;
      // A cancel takes effect between entries; what was moved before it stays in the trash and in
      // the undo step.
      for (size_t i = 0; i < paths.size() && !VtJobCancelled(ACancelled); ++i) {
        // Progress counts entries, not bytes: the second of five is announced as 1 of 5.
        if (AProgress) AProgress(paths[i], int64_t(i), int64_t(paths.size()));
        if (VtTrashMove(paths[i], err, undo->TrashRoot, true, &stored)) {
          ++out->Ok;
          TVtUndoItem item;
          // The undo path uses the name the trash chose: root R and stored name "a.txt" give
          // "R/files/a.txt". If no undo item can be made, the move still counts as done.
          if (VtUndoItemOf(ukTrash, paths[i], undo->TrashRoot + "/files/" + stored, item))
            undo->Items.push_back(std::move(item));
        } else {
          ++out->Failed;
          out->LastErr = err;
        }
      }
    };
    // Copied now, because the panel may show another folder by the time the job ends; only panels
    // still showing this one lose their marks.
    const std::string folder = m->Path();
    job.OnDone = [this, out, undo, folder] {
      FOps.Undo().Record(std::move(*undo));
      std::string text = VtFormat("In den Papierkorb verschoben: %d", out->Ok);
      if (out->Failed > 0) text += VtFormat(", %d fehlgeschlagen (%s)", out->Failed, out->LastErr.c_str());
      FOps.Status(text);
      for (TVtFilePanelModel* panel : {FOps.Active(), FOps.Target()})
        if (panel && VtIsSamePath(panel->Path(), folder)) panel->UnmarkAll();
      FOps.RefreshShowing(folder);
      FOps.Refresh(FOps.Target());
      FOps.Changed();
      return text;
    };
    FOps.Jobs().Start(std::move(job));
  } else {
    // RunOperation reads the selection again itself, so the collected paths serve only the trash
    // route.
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
