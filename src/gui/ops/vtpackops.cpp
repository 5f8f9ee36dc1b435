#include "vtpackops.h"

#include "vt7zip.h"
#include "vtarchive.h"
#include "vtarchiveform.h"
#include "vtarchivewrite.h"
#include "vtcommandroom.h"
#include "vtfiles.h"
#include "vtfsutil.h"
#include "vtjobrunner.h"
#include "vtopshost.h"
#include "vtpath.h"
#include "vtquestions.h"
#include "vtsplit.h"
#include "vtstrings.h"

namespace {

bool EndsWith7z(const std::string& APath) {
  const std::string lower = VtLowerCase(APath);
  return lower.size() >= 3 && lower.compare(lower.size() - 3, 3, ".7z") == 0;
}

}  // namespace

bool TVtPackOps::Write(const std::string& AArchive, const std::vector<std::string>& AItems, int64_t AVolume,
                       const std::string& APassword, std::vector<std::string>& AParts, std::string& AError) {
  const std::string base = FOps.Active()->Path();
  bool ok = false;
  FOps.Jobs().Run("Packen", [&](const auto&, const auto& ACancelled) {
    TVt7zCancelScope cancel(ACancelled);
    if (AVolume > 0) {
      ok = Vt7zCreateVolumes(AArchive, AItems, base, AVolume, APassword, &AParts, AError);
    } else if (EndsWith7z(AArchive)) {
      // Only a name ending in ".7z" gets a 7z archive: a foreign extension
      // that 7-Zip merely reads (.rar, .cab, ...) gets a plain TAR.
      ok = APassword.empty() ? Vt7zCreate(AArchive, AItems, base)
                             : Vt7zCreateEncrypted(AArchive, AItems, base, APassword);
      if (!ok) AError = Vt7zLastError();
    } else if (VtArchiveKindOf(AArchive) == akZip) {
      ok = VtCreateZip(AArchive, AItems, base, &AError);
    } else {
      ok = VtCreateTar(AArchive, AItems, base, VtArchiveKindOf(AArchive) == akTarGz, &AError);
    }
  });
  return ok;
}

void TVtPackOps::HookPack() {
  std::vector<std::string> items;
  if (FOps.Busy() || !FOps.SelectedLocalPaths("Packen", items)) return;
  TVtFilePanelModel* m = FOps.Active();
  std::string answer = VtJoinPath(m->Path(), "archiv.zip");
  if (!VtQuestions().InputQuery("Packen", "Zielarchiv (.zip/.tar/.tar.gz/.7z):", answer)) return;
  answer = VtTrim(answer);
  if (answer.empty()) return;
  const std::string archive = FOps.ResolveTyped(answer);
  if (archive.empty()) {
    VtQuestions().ShowMessage("Kein gueltiger Pfad: " + answer);
    return;
  }

  std::string volText;
  if (!VtQuestions().InputQuery("Packen", "Bandgroesse (leer = ein Band, z. B. 100k, 700M):", volText)) return;
  volText = VtTrim(volText);
  int64_t volume = 0;
  if (!volText.empty() && !VtParseChunkSize(volText, volume)) {
    VtQuestions().ShowMessage("Bandgroesse nicht lesbar: " + volText + " (z. B. 100k, 700M, 4G, 1048576).");
    return;
  }

  std::string password;
  if (!VtQuestions().InputQuery("Packen", "Passwort (leer = ohne; nur .7z):", password, true)) return;
  if (!VtTrim(password).empty()) {
    if (!EndsWith7z(archive)) {
      VtQuestions().ShowMessage("Verschluesselung wird nur fuer 7z-Archive unterstuetzt.");
      return;
    }
    std::string again;
    if (!VtQuestions().InputQuery("Packen", "Passwort wiederholen:", again, true)) return;
    if (again != password) {
      VtQuestions().ShowMessage("Die Passwoerter stimmen nicht ueberein.");
      return;
    }
  }
  password = VtTrim(password);

  if (volume > 0 && !Vt7zAvailable()) {
    VtQuestions().ShowMessage("7-Zip ist nicht installiert; Baender koennen nicht erzeugt werden.");
    return;
  }
  if (volume == 0 && EndsWith7z(archive) && !Vt7zAvailable()) {
    VtQuestions().ShowMessage("7-Zip ist nicht installiert; 7z-Archive koennen nicht erzeugt werden.");
    return;
  }
  // The engines replace an existing archive; its contents would be gone
  // without a word.
  const std::string first = volume > 0 ? archive + ".001" : archive;
  if (VtExists(first) && FOps.Confirm("OverwriteFiles", true) &&
      VtQuestions().MessageDlg("Ziel existiert bereits", first + "\n\nUeberschreiben?", dkConfirmation, mbYes | mbNo) !=
          mbYes)
    return;

  std::vector<std::string> parts;
  std::string err;
  const bool ok = Write(archive, items, volume, password, parts, err);
  FOps.RefreshShowing(VtParentDir(archive));
  if (!ok) {
    VtQuestions().ShowMessage("Packen fehlgeschlagen: " + (err.empty() ? archive : archive + "\n" + err));
  } else if (volume > 0) {
    std::vector<std::string> partNames;
    for (const std::string& p : parts) partNames.push_back(VtLastPathPart(p));
    FOps.Status(VtFormat("%d Baender erzeugt: %s", int(parts.size()), VtJoin(partNames, ", ").c_str()));
  } else {
    FOps.Status(VtFormat("%d Eintrag/Eintraege gepackt: %s", int(items.size()), VtLastPathPart(archive).c_str()));
  }
  FOps.Changed();
}

void TVtPackOps::HookUnpack() {
  const std::string path = FOps.Ctx().ActiveEntryPath();
  if (path.empty() || !VtArchiveIsArchive(path)) {
    VtQuestions().ShowMessage("Unter dem Cursor liegt kein Archiv (.zip/.tar/.tar.gz).");
    return;
  }
  HookOpenArchive();
}

void TVtPackOps::HookOpenArchive() {
  TVtFilePanelModel* m = FOps.Active();
  const std::string path = FOps.Ctx().ActiveEntryPath();
  if (FOps.Busy() || !m || path.empty()) return;
  const std::string name = VtLastPathPart(path);
  if (m->InArchive()) {
    FOps.Status("Archiv durchsuchen ist im Archiv nicht verfuegbar.");
    FOps.Changed();
    return;
  }
  if (!VtArchiveIsArchive(path)) {
    FOps.Status("Kein Archiv: " + name);
    FOps.Changed();
    return;
  }
  {
    TVtArchiveForm form(FOps.Form());
    if (!form.OpenArchive(path)) {
      VtQuestions().ShowMessage("Archiv nicht lesbar: " + path);
      return;
    }
    form.exec();
  }
  // Extracted files may land in a folder a panel shows, and edits change the
  // archive a panel may show.
  FOps.Refresh(FOps.Active());
  FOps.Refresh(FOps.Target());
  FOps.Status("Archiv angesehen: " + name);
  FOps.Changed();
}
