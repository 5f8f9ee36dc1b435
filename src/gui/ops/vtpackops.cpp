#include "vtpackops.h"

#include <memory>

#include "vt7zip.h"
#include "vtarchive.h"
#include "vtarchiveform.h"
#include "vtarchivetest.h"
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

void TVtPackOps::Write(const std::string& AArchive, const std::vector<std::string>& AItems, int64_t AVolume,
                       const std::string& APassword) {
  struct TOutcome {
    bool Ok = false;
    std::vector<std::string> Parts;
    std::string Error;
  };
  auto out = std::make_shared<TOutcome>();
  const std::string base = FOps.Active()->Path();
  TVtJobOrder job;
  job.Title = "Packen";
  job.What = VtFormat("%d Eintrag/Eintraege nach %s", int(AItems.size()), AArchive.c_str());
  job.Queue = TVtJobRunner::QueueOf(VtParentDir(AArchive));
  job.Writes = {AVolume > 0 ? AArchive + ".001" : AArchive};
  job.Body = [out, AArchive, AItems, AVolume, APassword, base](const TVtJobProgress&, const TVtJobCancel& ACancelled) {
    TVt7zCancelScope cancel(ACancelled);
    if (AVolume > 0) {
      out->Ok = Vt7zCreateVolumes(AArchive, AItems, base, AVolume, APassword, &out->Parts, out->Error);
    } else if (EndsWith7z(AArchive)) {
      // Only a name ending in ".7z" gets a 7z archive: a foreign extension
      // that 7-Zip merely reads (.rar, .cab, ...) gets a plain TAR.
      out->Ok = APassword.empty() ? Vt7zCreate(AArchive, AItems, base)
                                  : Vt7zCreateEncrypted(AArchive, AItems, base, APassword);
      if (!out->Ok) out->Error = Vt7zLastError();
    } else if (VtArchiveKindOf(AArchive) == akZip) {
      out->Ok = VtCreateZip(AArchive, AItems, base, &out->Error);
    } else {
      out->Ok = VtCreateTar(AArchive, AItems, base, VtCompressionOfName(AArchive), &out->Error);
    }
  };
  const int count = int(AItems.size());
  job.OnDone = [this, out, AArchive, AVolume, count] {
    FOps.RefreshShowing(VtParentDir(AArchive));
    std::string status;
    if (!out->Ok) {
      status = "Packen fehlgeschlagen: " + (out->Error.empty() ? AArchive : AArchive + "\n" + out->Error);
      VtQuestions().ShowMessage(status);
    } else if (AVolume > 0) {
      std::vector<std::string> partNames;
      for (const std::string& p : out->Parts) partNames.push_back(VtLastPathPart(p));
      status = VtFormat("%d Baender erzeugt: %s", int(out->Parts.size()), VtJoin(partNames, ", ").c_str());
      FOps.Status(status);
    } else {
      status = VtFormat("%d Eintrag/Eintraege gepackt: %s", count, VtLastPathPart(AArchive).c_str());
      FOps.Status(status);
    }
    FOps.Changed();
    return status;
  };
  FOps.Jobs().Start(std::move(job));
}

void TVtPackOps::HookPack() {
  std::vector<std::string> items;
  if (!FOps.SelectedLocalPaths("Packen", items) || FOps.Refused(items)) return;
  TVtFilePanelModel* m = FOps.Active();
  std::string answer = VtJoinPath(m->Path(), "archiv.zip");
  if (!VtQuestions().InputQuery("Packen", "Zielarchiv (.zip/.7z/.tar, .tar.gz/.xz/.bz2/.zst/.lz4/.lz/.Z):", answer))
    return;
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

  if (FOps.Refused({first})) return;
  Write(archive, items, volume, password);
  FOps.Changed();
}

void TVtPackOps::HookTestArchive() {
  TVtFilePanelModel* m = FOps.Active();
  if (!m) return;
  std::string path = m->InArchive() ? m->ArchiveLocation()->Archive : FOps.Ctx().ActiveEntryPath();
  if (path.empty() || !VtArchiveIsArchive(path) || !VtIsFile(path)) {
    VtQuestions().ShowMessage("Unter dem Cursor liegt kein Archiv.");
    return;
  }
  const std::string name = VtLastPathPart(path);
  auto out = std::make_shared<TVtArchiveTest>();
  TVtJobOrder job;
  job.Title = "Archiv pruefen";
  job.What = name;
  job.Queue = TVtJobRunner::QueueOf(VtParentDir(path));
  job.Body = [out, path](const TVtJobProgress&, const TVtJobCancel& ACancelled) {
    TVt7zCancelScope cancel(ACancelled);
    VtTestArchive(path, *out, ACancelled);
  };
  job.OnDone = [this, out, name] {
    const std::string summary =
        out->Errors() == 0 ? std::string("Keine Fehler gefunden.") : VtFormat("%d Fehler", out->Errors());
    FOps.Status("Archiv pruefen: " + name + ": " + summary);
    FOps.ShowReport("Archiv pruefen: " + name, VtArchiveTestReport(*out));
    FOps.Changed();
    return summary;
  };
  FOps.Jobs().Start(std::move(job));
}

void TVtPackOps::HookUnpack() {
  const std::string path = FOps.Ctx().ActiveEntryPath();
  if (path.empty() || !VtArchiveIsArchive(path)) {
    VtQuestions().ShowMessage("Unter dem Cursor liegt kein Archiv (.zip/.7z/.tar.*/.deb/.iso/...).");
    return;
  }
  HookOpenArchive();
}

void TVtPackOps::HookOpenArchive() {
  TVtFilePanelModel* m = FOps.Active();
  const std::string path = FOps.Ctx().ActiveEntryPath();
  if (!m || path.empty() || FOps.Refused({path})) return;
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
    TVtArchiveForm form(FOps.Form(), &FOps.Jobs());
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
