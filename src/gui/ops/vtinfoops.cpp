#include "vtinfoops.h"

#include <memory>

#include "vtcommandroom.h"
#include "vtconfig.h"
#include "vtfiles.h"
#include "vtfsutil.h"
#include "vtinifile.h"
#include "vtjobrunner.h"
#include "vtopshost.h"
#include "vtpath.h"
#include "vtpropsform.h"
#include "vtquestions.h"
#include "vtspace.h"
#include "vtstrings.h"

namespace {
const char* kProduct = "Veltrane 0.30 (M4h)";
}  // namespace

std::string VtHelpText() {
  return std::string(kProduct) +
         "\n\n"
         "Funktionstasten: F2 Menue, F3 Ansehen, F4 Bearbeiten, F5 Kopieren, F6 Verschieben/Umbenennen, "
         "F7 Verzeichnis anlegen, F8 Loeschen (in den Papierkorb), Strg+Entf (STRG+ENTF) endgueltig loeschen.\n"
         "Enter oeffnet Verzeichnisse, Archive und Dateien; Backspace wechselt eine Ebene hoch.\n"
         "Tab wechselt das Fenster; Einfg, Leertaste und Num+/Num- markieren, Shift+Alt+Num+ markiert nach Groesse; "
         "Strg+H zeigt versteckte Dateien.\n"
         "Strg+T neuer Tab, Strg+W Tab schliessen, Strg+Tab naechster Tab; Alt+F10 Verzeichnisbaum, Strg+Q "
         "Schnellansicht; Strg+F / Strg+S Schnellfilter; Alt+F7 Suchen, Shift+Alt+F7 Suchen nach Inhalt; "
         "Buchstaben tippen startet die Schnellsuche; die Kommandozeile ergaenzt Namen mit Tab und hat einen "
         "Verlauf (Strg+E, Pfeil hoch).\n"
         "Alt+Enter Eigenschaften, Strg+M Mehrfach umbenennen, Shift+F2 Verzeichnisse vergleichen, Alt+F5 Packen, "
         "Alt+F6/Alt+F9 Archiv durchsuchen und entpacken, Shift+Alt+F9 Archiv testen, Strg+L Speicherbedarf, "
         "Strg+F12 Dateifilter, Strg+D Hotlist, Alt+Pfeil runter Verlauf, Miniaturansicht im Menue Ansicht.\n"
         "Laufwerksbuchstaben: das Systemlaufwerk ist C:, weitere Datentraeger bekommen eigene Buchstaben; "
         "ein getippter Pfad wie D:\\unter wechselt das Fenster dorthin; Netzlaufwerke ueber das virtuelle "
         "Dateisystem des Desktops (GVFS).\n"
         "Die Spalten Name, Erweiterung, Groesse und Datum sortieren per Klick; markierte Eintraege sind farbig, "
         "Rechtsklick markiert.\n"
         "Netzlaufwerk verbinden: SMB, NFS, WebDAV, SFTP und FTP; ein schon eingehaengtes Laufwerk laesst sich mit "
         "dem Protokoll eines lokalen Pfades einbinden.\n"
         "F8 verschiebt in den Papierkorb, Strg+Entf loescht endgueltig; Kontextmenue mit der Menuetaste oder "
         "Shift+F10, per Rechtsklick mit RightClickMenu=1 im Abschnitt [Layout]; Dateikommentare mit Strg+Z; "
         "Kommandoverlauf, Tab-Liste, Markierung wiederherstellen, letzten Schnellfilter wiederholen; Dateien "
         "teilen und zusammenfuegen, Pruefsummen-Dateien schreiben und pruefen; Archive bearbeiten (Dateien "
         "hinzufuegen und loeschen); FTP/SFTP ueber denselben Weg wie Netzlaufwerke.\n"
         "Dekodieren: MIME, UUE, XXE, yEnc und BinHex.\n"
         "FTP-Warteschlange: grosse Uebertragungen fuer ftp:// und sftp:// Adressen laufen ueber curl.\n\n"
         "Mehr im Handbuch: Hilfe > Handbuch.";
}

std::string VtAboutText(const std::string& AIniFile) {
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

void TVtInfoOps::HookHelp() { VtQuestions().ShowMessage(VtHelpText()); }

void TVtInfoOps::HookAbout() {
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
  const std::string path = !e || e->IsParent ? m->Path() : VtJoinPath(m->Path(), e->Name);
  if (!VtExists(path)) {
    FOps.Status("Nicht gefunden: " + path);
    FOps.Changed();
    return;
  }
  {
    TVtPropertiesForm form(FOps.Form(), &FOps.Jobs());
    form.ShowPath(path);
  }
  m->Reload();  // the read-only switch may have changed the entry
  FOps.Status("Eigenschaften: " + VtLastPathPart(path));
  FOps.Changed();
}

void TVtInfoOps::HookCalcSpace() {
  std::vector<std::string> paths;
  if (!FOps.SelectedLocalPaths("Speicherbedarf", paths)) return;
  auto r = std::make_shared<TVtSpaceResult>();
  TVtJobSpec job;
  job.Title = "Speicherbedarf";
  job.What = paths.size() == 1 ? paths[0] : VtFormat("%d Eintraege", int(paths.size()));
  job.Body = [r, paths](const TVtJobProgress& AProgress, const TVtJobCancel& ACancelled) {
    *r = VtCalcSpace(paths, AProgress, ACancelled);
  };
  job.OnDone = [this, r] {
    const std::string status = r->Cancelled ? "Speicherbedarf abgebrochen." : VtSpaceStatus(*r);
    if (!r->Cancelled) FOps.ShowReport("Speicherbedarf", VtSpaceReport(*r));
    FOps.Status(status);
    FOps.Changed();
    return status;
  };
  FOps.Jobs().Start(std::move(job));
}
