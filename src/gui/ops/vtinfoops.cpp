/*
 * Answers the informing commands by reading the active panel or the configuration through the host
 * and showing the result in a report, message box or dialog. Properties run modally and re-read
 * the panel afterwards, while the space calculation is handed to the job runner and reports from
 * its completion callback. Where a command leaves a status text, it sets the text first and then
 * calls Changed, so the redraw picks it up.
 */
#include "vtinfoops.h"

#include <memory>

#include "vtcommandroom.h"
#include "vtconfig.h"
#include "vtfiles.h"
#include "vtfsutil.h"
#include "vtinifile.h"
#include "vtjobrunner.h"
#include "vtkeyhelp.h"
#include "vtopshost.h"
#include "vtpath.h"
#include "vtpropsform.h"
#include "vtquestions.h"
#include "vtspace.h"
#include "vtstrings.h"

namespace {
const char* kProduct = "Veltrane 0.30 (M4h)";
}  // namespace

std::string VtAboutText(const std::string& AIniFile) {
  // The literal is split after \x9c because "b" and "e" are hex digits and would otherwise be read
  // as part of the escape.
  return "\xc3\x9c"
         "ber die Software\n\n" +
         std::string(kProduct) +
         "\n\n"
         "Zwei Dateifenster mit eigener Dateiliste, Dateioperationen (Kopieren, Verschieben, Loeschen), Tabs, "
         "Verzeichnisbaum, Buttonleiste, Schnellansicht und Lister, Kommandozeile mit Verlauf, Suche, ZIP- und "
         "TAR-Archive, Mehrfach umbenennen, Vergleichen und Synchronisieren, Eigenschaften mit Pruefsummen, "
         "Dateifilter, Verlauf und Hotlist, Benutzerkommandos, Miniaturansicht, Laufwerksbuchstaben mit C: als "
         "Systemlaufwerk, Netzlaufwerke ueber das virtuelle Dateisystem des Desktops, Wahl zwischen internem und "
         "externem Editor, FTP/SFTP als Netzlaufwerk und die Uebertragungs-Warteschlange als Extra fuer grosse "
         "Dateien.\n\n"
         "Dieses Programm ist eine eigenstaendige Umsetzung der Bedienlogik eines Dateimanagers mit zwei "
         "Fenstern, mit eigenem Quelltext, eigenen Symbolen und eigenen Hilfetexten.\n\n"
         "Konfiguration: " +
         AIniFile;
}

void TVtInfoOps::HookHelp() { FOps.ShowReport("Tastenbelegung", VtKeyHelpText()); }

void TVtInfoOps::HookAbout() {
  // Config() may be null; the text then ends after "Konfiguration: ".
  VtQuestions().ShowMessage(VtAboutText(FOps.Config() ? FOps.Config()->Ini().FileName() : std::string()));
}

void TVtInfoOps::HookProperties() {
  TVtFilePanelModel* m = FOps.Active();
  if (!m) return;
  if (m->InArchive()) {
    FOps.Status("Eigenschaften sind im Archiv nicht verfuegbar.");
    FOps.Changed();
    return;
  }
  const TVtFileEntry* e = m->CursorEntry();
  // With no entry or on "..", the panel's own folder is meant: in /home/x the cursor on a.txt
  // gives /home/x/a.txt, on ".." it gives /home/x.
  const std::string path = !e || e->IsParent ? m->Path() : VtJoinPath(m->Path(), e->Name);
  if (!VtExists(path)) {
    FOps.Status("Nicht gefunden: " + path);
    FOps.Changed();
    return;
  }
  {
    TVtPropertiesForm form(FOps.Form(), &FOps.Jobs());
    form.LoadPath(path);
    // Permissions and owner go to every marked entry when there are marks.
    std::vector<std::string> marked;
    // The marks are collected independently of the cursor, so the entry shown need not be among
    // the targets.
    for (int32_t i = 0; i < m->Count(); ++i)
      if (const TVtFileEntry* me = m->Entry(i); me->Marked && !me->IsParent)
        marked.push_back(VtJoinPath(m->Path(), me->Name));
    if (!marked.empty()) form.SetTargets(marked);
    form.exec();
  }
  m->Reload();  // the read-only switch may have changed the entry
  FOps.Status("Eigenschaften: " + VtLastPathPart(path));
  FOps.Changed();
}

void TVtInfoOps::HookCalcSpace() {
  std::vector<std::string> paths;
  if (!FOps.SelectedLocalPaths("Speicherbedarf", paths)) return;
  // Shared by both callbacks, since the result must outlive this function, which returns once the
  // job is handed over.
  auto r = std::make_shared<TVtSpaceResult>();
  TVtJobOrder job;
  job.Title = "Speicherbedarf";
  job.What = paths.size() == 1 ? paths[0] : VtFormat("%d Eintraege", int(paths.size()));
  job.Body = [r, paths](const TVtJobProgress& AProgress, const TVtJobCancel& ACancelled) {
    *r = VtCalcSpace(paths, AProgress, ACancelled);
  };
  // A cancelled run opens no report, as its totals would be incomplete; only the status says so.
  job.OnDone = [this, r] {
    const std::string status = r->Cancelled ? "Speicherbedarf abgebrochen." : VtSpaceStatus(*r);
    if (!r->Cancelled) FOps.ShowReport("Speicherbedarf", VtSpaceReport(*r));
    FOps.Status(status);
    FOps.Changed();
    return status;
  };
  FOps.Jobs().Start(std::move(job));
}
