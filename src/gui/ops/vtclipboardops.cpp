/*
 * Carries files between the panels, the desktop clipboard and drag and drop. Paste and drop both
 * end in Transfer, which chooses the route: into the archive the panel shows, as symbolic links,
 * or as a copy or move run by the host. Adding to an archive is a job whose body and end share one
 * outcome on the heap, while links are made directly in the call. Texts for the user go through
 * FHost.Status, and FHost.Changed follows them.
 */
#include "vtclipboardops.h"

#include <unistd.h>

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

#include "vt7zip.h"
#include "vtarchive.h"
#include "vtarchivewrite.h"
#include "vtcommandroom.h"
#include "vtfilemime.h"
#include "vtfiles.h"
#include "vtfsutil.h"
#include "vtjobrunner.h"
#include "vtopshost.h"
#include "vtpasswordform.h"
#include "vtpath.h"
#include "vtselection.h"
#include "vttempextract.h"

namespace {

std::string Count(size_t n) { return n == 1 ? "1 Eintrag" : std::to_string(n) + " Eintraege"; }

}  // namespace

// Any AOp other than 0 and 1 pastes. The cut flag read from the clipboard is used twice: it
// selects move over copy, and it lets Transfer empty the clipboard afterwards.
void TVtClipboardOps::HookClipboard(int AOp) {
  if (AOp == 0 || AOp == 1) {
    PutSelection(AOp == 1);
    FHost.Changed();
    return;
  }
  std::vector<std::string> paths;
  bool cut = false;
  TVtFilePanelModel* m = FHost.Active();
  if (!VtFilesFromMimeData(QGuiApplication::clipboard()->mimeData(), paths, cut)) {
    FHost.Status("Die Zwischenablage enthaelt keine Dateien.");
  } else if (m) {
    Transfer(*m, paths, cut ? Qt::MoveAction : Qt::CopyAction, m->Path(), "Zwischenablage", cut);
  }
  FHost.Changed();
}

void TVtClipboardOps::PutSelection(bool ACut) {
  TVtFilePanelModel* m = FHost.Active();
  if (!m) return;
  if (ACut && m->InArchive()) {
    FHost.Status("Ausschneiden ist im Archiv nicht moeglich; STRG+C kopiert.");
    return;
  }
  // The rest happens in the callback, which therefore does its own status and Changed; code placed
  // after this call must not count on the clipboard being filled.
  FHost.WithExtractedSelection([this, ACut](const std::vector<std::string>& paths) {
    if (paths.empty()) {
      // An empty selection may already have left a message; that one is kept rather than replaced
      // by the general text.
      if (FHost.Ctx().LastMessage.empty()) FHost.Status("Nichts ausgewaehlt.");
      FHost.Changed();
      return;
    }
    // release() because the clipboard takes ownership of the mime data.
    QGuiApplication::clipboard()->setMimeData(VtFileMimeData(paths, ACut).release());
    FHost.Status(Count(paths.size()) + (ACut ? " ausgeschnitten" : " in die Zwischenablage kopiert") +
                 (paths.size() == 1 ? ": " + VtLastPathPart(paths[0]) : ""));
    FHost.Changed();
  });
}

void TVtClipboardOps::StartDrag(QWidget* ASource, int AEntry) {
  TVtFilePanelModel* m = FHost.Active();
  const TVtFileEntry* e = m ? m->Entry(AEntry) : nullptr;
  if (!e || e->IsParent) return;
  std::vector<std::string> paths;
  // A marked entry takes the whole selection along. An unmarked one travels alone, even when other
  // entries are marked.
  if (e->Marked) {
    paths = FHost.ExtractedSelection();
  } else if (!m->InArchive()) {
    paths = {VtJoinPath(m->Path(), e->Name)};
  } else {
    // Where the copy is dropped, the other program may read it later: it
    // stays until the program ends.
    TVtTempExtract copy;
    if (!VtExtractInnerToTemp(m->MemberPath(e->Name), copy)) {
      FHost.Status("Auspacken fehlgeschlagen: " + e->Name);
      FHost.Changed();
      return;
    }
    paths = {copy.Release()};
  }
  if (paths.empty()) return;
  auto* drag = new QDrag(ASource);  // Qt owns it during the drag; gone afterwards
  drag->setMimeData(VtFileMimeData(paths, false).release());
  // exec runs an event loop until the drop, so the panel may have changed by the time it returns.
  // m and e are not used after this point; the panels are asked for again below.
  const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
  drag->deleteLater();
  // Another program that moved the files leaves gaps in this panel.
  if (done == Qt::MoveAction) {
    FHost.Refresh(FHost.Active());
    FHost.Refresh(FHost.Target());
  }
  FHost.Changed();
}

void TVtClipboardOps::Drop(TVtFilePanelModel& APanel, const std::vector<std::string>& APaths, Qt::DropAction AAction,
                           int AEntry) {
  std::string dest = APanel.Path();
  const TVtFileEntry* e = APanel.Entry(AEntry);
  // Only a folder row outside an archive changes the destination. In a panel on /a/b, the row "c"
  // gives /a/b/c and the parent row gives /a; a file row or no row leaves /a/b.
  if (e && e->IsDir && !APanel.InArchive())
    dest = e->IsParent ? VtParentDir(APanel.Path()) : VtJoinPath(APanel.Path(), e->Name);
  // Dropped back where it came from: nothing to do.
  bool same = true;
  // One path from another folder is enough to let the whole drop through. Inside an archive the
  // result is ignored, since dest is then no place in the archive.
  for (const std::string& p : APaths) same = same && VtIsSamePath(VtParentDir(p), dest);
  if (same && !APanel.InArchive()) {
    FHost.Status("Quelle und Ziel sind derselbe Ordner.");
  } else {
    Transfer(APanel, APaths, AAction, dest, "Ziehen", false);
  }
  FHost.Changed();
}

// The archive test comes first, so for an archive neither AAction nor ADestDir matters: the files
// are added, whatever the action. AWhence is just the word in brackets in the operation's text.
void TVtClipboardOps::Transfer(TVtFilePanelModel& APanel, const std::vector<std::string>& APaths,
                               Qt::DropAction AAction, const std::string& ADestDir, const std::string& AWhence,
                               bool AClearWhenDone) {
  if (APanel.InArchive()) {
    AddToArchive(APanel, APaths);
    return;
  }
  if (AAction == Qt::LinkAction) {
    MakeLinks(APaths, ADestDir);
    return;
  }
  const bool move = AAction == Qt::MoveAction;
  FHost.RunOperationOn(move ? okMove : okCopy, APaths, ADestDir,
                       (move ? "Verschoben (" : "Eingefuegt (") + AWhence + ")",
                       [AClearWhenDone](const TVtFileOpsResult& r) {
                         // What was cut lives in its new place once every entry got there.
                         if (AClearWhenDone && r.Failed == 0 && r.Skipped == 0 && !r.Cancelled)
                           QGuiApplication::clipboard()->clear();
                       });
}

void TVtClipboardOps::AddToArchive(TVtFilePanelModel& APanel, const std::vector<std::string>& APaths) {
  const auto& loc = APanel.ArchiveLocation();
  if (!loc) return;
  struct TOutcome {
    size_t Added = 0;
    std::string Failure;
  };
  // Shared, because the body and OnDone both outlive this call.
  auto out = std::make_shared<TOutcome>();
  // A copy, because loc refers to the panel's own location and the panel may show something else
  // before the job ends. The body captures neither the panel nor this.
  const TVtArchiveLocation where = *loc;
  TVtJobOrder job;
  job.Title = "Ins Archiv einfuegen";
  job.What = Count(APaths.size()) + " nach " + VtLastPathPart(where.Archive);
  job.Queue = TVtJobRunner::QueueOf(VtParentDir(where.Archive));
  job.Writes = {where.Archive};
  // Asked before the job is started, so a refusal leaves nothing to undo.
  if (FHost.Refused(job.Writes)) return;
  job.Body = [out, where, APaths](const TVtJobProgress& AProgress, const TVtJobCancel& ACancelled) {
    TVt7zCancelScope cancel(ACancelled);
    // An encrypted archive takes the files only with its password, asked once
    // for all of them; each is then encrypted the same way.
    const bool asked = VtRunWithArchivePassword(
        VtArchiveIsEncrypted(where.Archive),
        [&](const std::string& APassword) {
          // Resumes at the first file not yet added: if two of five went in before the password
          // was rejected, the next call begins at index 2 and does not add the first two again.
          for (size_t i = out->Added; i < APaths.size(); ++i) {
            if (VtJobCancelled(ACancelled)) break;
            const std::string& p = APaths[i];
            // Reported before the file is written, so the number is that of the files done: the
            // first of four shows 0 of 4.
            if (AProgress) AProgress(p, int64_t(i), int64_t(APaths.size()));
            std::string why;
            if (!VtIsFile(p)) {
              out->Failure = "Nur Dateien lassen sich in ein Archiv einfuegen: " + VtLastPathPart(p);
            } else if (!VtArchivePutFile(where.Archive, p, where.Join(VtLastPathPart(p)).Inner, &why, APassword)) {
              // True reports a wrong password. Added and Failure are untouched, so a call with
              // another password can carry on with the same file.
              if (why == Vt7zWrongPasswordText) return true;
              out->Failure =
                  "Einfuegen ins Archiv fehlgeschlagen: " + VtLastPathPart(p) + (why.empty() ? "" : " (" + why + ")");
            }
            // The first failure ends the run. Files added before it stay in the archive.
            if (!out->Failure.empty()) break;
            ++out->Added;
          }
          return false;
        },
        "Einfuegen ins Archiv abgebrochen.");
    // The general text stands in only when there is no specific one, so a real error is not hidden
    // by a cancellation that came with it.
    if ((!asked || VtJobCancelled(ACancelled)) && out->Failure.empty())
      out->Failure = "Einfuegen ins Archiv abgebrochen: " + VtLastPathPart(where.Archive);
  };
  job.OnDone = [this, out, where] {
    const std::string text = out->Failure.empty()
                                 ? Count(out->Added) + " ins Archiv eingefuegt: " + VtLastPathPart(where.Archive)
                                 : out->Failure;
    // Goes by what the panels show now, not by the panel the files were dropped on; both may show
    // this archive.
    for (TVtFilePanelModel* m : {FHost.Active(), FHost.Target()})
      if (m && m->ArchiveLocation() && m->ArchiveLocation()->Archive == where.Archive) FHost.Refresh(m);
    FHost.Status(text);
    FHost.Changed();
    return text;
  };
  FHost.Jobs().Start(std::move(job));
}

// Each link stores the path exactly as given. symlink does not replace an existing name, so that
// counts as a failure. The loop goes on after failures but names just the first: three paths with
// one name taken give two links and one error text.
void TVtClipboardOps::MakeLinks(const std::vector<std::string>& APaths, const std::string& ADestDir) {
  size_t made = 0;
  std::string failed;
  for (const std::string& p : APaths) {
    const std::string link = VtJoinPath(ADestDir, VtLastPathPart(p));
    if (symlink(p.c_str(), link.c_str()) == 0) ++made;
    else if (failed.empty()) failed = VtLastPathPart(p) + ": " + VtErrnoText(errno);
  }
  FHost.RefreshShowing(ADestDir);
  FHost.Status("Verknuepft: " + Count(made) + (failed.empty() ? "" : ", Fehler bei " + failed));
}
