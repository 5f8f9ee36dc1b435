#include "vtclipboardops.h"

#include <unistd.h>

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

#include "vtarchive.h"
#include "vttempextract.h"
#include "vtarchivewrite.h"
#include "vtcommandroom.h"
#include "vtfilemime.h"
#include "vtfiles.h"
#include "vtfsutil.h"
#include "vtopshost.h"
#include "vtpasswordform.h"
#include "vtpath.h"
#include "vtselection.h"

namespace {

std::string Count(size_t n) { return n == 1 ? "1 Eintrag" : std::to_string(n) + " Eintraege"; }

}  // namespace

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
  const std::vector<std::string> paths = FHost.ExtractedSelection();
  if (paths.empty()) {
    if (FHost.Ctx().LastMessage.empty()) FHost.Status("Nichts ausgewaehlt.");
    return;
  }
  QGuiApplication::clipboard()->setMimeData(VtFileMimeData(paths, ACut).release());
  FHost.Status(Count(paths.size()) + (ACut ? " ausgeschnitten" : " in die Zwischenablage kopiert") +
               (paths.size() == 1 ? ": " + VtLastPathPart(paths[0]) : ""));
}

void TVtClipboardOps::StartDrag(QWidget* ASource, int AEntry) {
  TVtFilePanelModel* m = FHost.Active();
  const TVtFileEntry* e = m ? m->Entry(AEntry) : nullptr;
  if (!e || e->IsParent) return;
  std::vector<std::string> paths;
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
  if (e && e->IsDir && !APanel.InArchive())
    dest = e->IsParent ? VtParentDir(APanel.Path()) : VtJoinPath(APanel.Path(), e->Name);
  // Dropped back where it came from: nothing to do.
  bool same = true;
  for (const std::string& p : APaths) same = same && VtIsSamePath(VtParentDir(p), dest);
  if (same && !APanel.InArchive()) {
    FHost.Status("Quelle und Ziel sind derselbe Ordner.");
  } else {
    Transfer(APanel, APaths, AAction, dest, "Ziehen", false);
  }
  FHost.Changed();
}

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
  size_t added = 0;
  std::string failure;
  // An encrypted archive takes the files only with its password, asked once
  // for all of them; each is then encrypted the same way.
  const bool asked = VtRunWithArchivePassword(
      VtArchiveIsEncrypted(loc->Archive),
      [&](const std::string& APassword) {
        for (size_t i = added; i < APaths.size(); ++i) {
          const std::string& p = APaths[i];
          std::string why;
          if (!VtIsFile(p)) {
            failure = "Nur Dateien lassen sich in ein Archiv einfuegen: " + VtLastPathPart(p);
          } else if (!VtArchivePutFile(loc->Archive, p, loc->Join(VtLastPathPart(p)).Inner, &why, APassword)) {
            if (why == Vt7zWrongPasswordText) return true;
            failure =
                "Einfuegen ins Archiv fehlgeschlagen: " + VtLastPathPart(p) + (why.empty() ? "" : " (" + why + ")");
          }
          if (!failure.empty()) break;
          ++added;
        }
        return false;
      },
      "Einfuegen ins Archiv abgebrochen.");
  if (!asked && failure.empty()) failure = "Einfuegen ins Archiv abgebrochen: " + VtLastPathPart(loc->Archive);
  FHost.Refresh(&APanel);
  FHost.Status(failure.empty() ? Count(added) + " ins Archiv eingefuegt: " + VtLastPathPart(loc->Archive) : failure);
}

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
