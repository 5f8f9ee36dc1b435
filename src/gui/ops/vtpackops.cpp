/*
 * Packs the selection into an archive, tests an archive and opens one in the browser. HookPack
 * gathers the selection, lets AskChoice fill a TPackOrder, settles 7-Zip and overwriting, and
 * hands the order to Write. A job's Body only fills an outcome held by a shared pointer; its
 * OnDone reads that outcome, updates the front end and returns the line that sums it up. Originals
 * are deleted only after two flags were set in order: written, then compared equal.
 */
#include "vtpackops.h"

#include <memory>

#include "vt7zip.h"
#include "vtarchive.h"
#include "vtarchiveform.h"
#include "vtarchivetest.h"
#include "vtarchivewrite.h"
#include "vtcommandroom.h"
#include "vtconfig.h"
#include "vtdrives.h"
#include "vtfiles.h"
#include "vtfsutil.h"
#include "vtjobrunner.h"
#include "vtnamebytes.h"
#include "vtopshost.h"
#include "vtpack.h"
#include "vtpath.h"
#include "vtquestions.h"
#include "vtsplit.h"
#include "vtstrings.h"
#include "vttrash.h"

struct TVtPackOps::TPackOrder {
  TVtPackOptions Options;
  bool AndDelete = false;
  bool ToTrash = false;
};

namespace {

// Volumes need 7-Zip whatever the format: a.zip with a volume size gives true, a.zip without one
// gives false.
bool Needs7z(const TVtPackOptions& AOptions) { return AOptions.Volume > 0 || VtEndsWithText(AOptions.Archive, ".7z"); }

// Deletes one original after the check: into the trash, or for good.
bool DeleteOriginal(const std::string& APath, bool AToTrash, std::string& AErr) {
  if (AToTrash) return VtTrashMove(APath, AErr, "", true);
  TVtFileOps ops;
  const TVtFileOpsResult r = ops.DeleteItems({APath});
  if (r.Failed == 0 && !r.Cancelled) return true;
  AErr = ops.LastError().empty() ? "Loeschen fehlgeschlagen: " + APath : ops.LastError();
  return false;
}

}  // namespace

// Fills AOrder.Options while checking, so they are complete only when this returns true. AItems
// must not be empty, and AOrder.ToTrash must already be set because the note depends on it.
bool TVtPackOps::AskChoice(const std::vector<std::string>& AItems, bool AAndDelete, TPackOrder& AOrder) {
  TVtFilePanelModel* m = FOps.Active();
  TVtFilePanelModel* t = FOps.Target();
  // The archive goes where a copy would go: the target panel's folder.
  const std::string dir = t && !t->InArchive() && VtIsDir(t->Path()) ? t->Path() : m->Path();
  const TVtDriveTable* drives = FOps.Ctx().Drives;
  auto shown = [drives](const std::string& APath) { return drives ? drives->ToDrivePath(APath) : APath; };
  TVtPackChoice choice;
  choice.What = AItems.size() == 1 ? "\"" + VtLastPathPart(AItems.front()) + "\" packen nach:"
                                   : VtFormat("%d Eintraege packen nach:", int(AItems.size()));
  // The byte form is kept beside the display form put into the dialog: check needs both to turn
  // the answer back into a file name.
  const std::string proposal = shown(VtDefaultPackName(AItems, m->Path(), dir, FFormat));
  choice.Archive = VtDisplayText(proposal);
  choice.Format = FFormat;
  choice.Level = FLevel;
  if (AAndDelete)
    choice.Note = std::string(
                      "Das Archiv wird nach dem Packen gelesen und mit den Originalen verglichen; erst wenn "
                      "alles uebereinstimmt, werden die Originale ") +
                  (AOrder.ToTrash ? "in den Papierkorb verschoben." : "endgueltig geloescht.");
  TVtPackOptions& o = AOrder.Options;
  // Why the answer does not hold; "" when it does.
  auto check = [&]() -> std::string {
    const std::string typed = VtTrim(VtAnswerBytes(proposal, choice.Archive));
    if (typed.empty()) return "Kein Zielarchiv angegeben.";
    o.Archive = FOps.ResolveTyped(typed);
    if (o.Archive.empty()) return "Kein gueltiger Pfad: " + typed;
    // A known extension in the typed name wins over the format picked in the dialog: with 7z
    // picked, x.zip still packs a ZIP. Only a name without one gets the picked format's extension,
    // and this has to happen before the folder test, since x may be a folder while x.zip is not.
    if (VtPackFormatOfName(o.Archive) < 0) o.Archive = VtPackNameWithFormat(o.Archive, choice.Format);
    const int format = VtPackFormatOfName(o.Archive);
    if (VtIsDir(o.Archive)) return "Ist ein Ordner: " + shown(o.Archive);
    if (!VtIsDir(VtParentDir(o.Archive))) return "Ordner nicht gefunden: " + shown(VtParentDir(o.Archive));
    const std::string volume = VtTrim(choice.Volume);
    // Reset on each round, or a size read earlier would survive after the user empties the field.
    o.Volume = 0;
    if (!volume.empty() && !VtParseChunkSize(volume, o.Volume))
      return "Bandgroesse nicht lesbar: " + volume + " (z. B. 100k, 700M, 4G, 1048576).";
    if (o.Volume > 0 && !VtPackFormatSplits(format)) return "Baender werden nur fuer 7z- und ZIP-Archive erzeugt.";
    o.Password = VtTrim(choice.Password);
    if (!o.Password.empty() && !VtPackFormatEncrypts(format))
      return "Verschluesselung wird nur fuer 7z-Archive unterstuetzt.";
    if (o.Password != VtTrim(choice.PasswordAgain)) return "Die Passwoerter stimmen nicht ueberein.";
    // Packing /d/a into /d/a/a.zip would delete the new archive along with /d/a.
    if (AAndDelete)
      for (const std::string& item : AItems)
        if (VtIsSamePath(item, o.Archive) || VtPathIsInside(item, o.Archive))
          return "Das Archiv laege in einem Ordner, der nach dem Packen geloescht wird: " + shown(o.Archive);
    o.Level = choice.Level;
    // Remembered only once the checks have passed, so a refused answer leaves the last choice as
    // it was. The format kept is the one the name led to.
    FFormat = format;
    FLevel = choice.Level;
    return "";
  };
  for (;;) {
    if (!VtQuestions().AskPack(AAndDelete ? "Packen und loeschen" : "Packen", choice)) return false;
    const std::string why = check();
    if (why.empty()) return true;
    VtQuestions().ShowMessage(why);
  }
}

// Builds the job and starts it. The outcome begins as not written and not checked, so a body that
// stops early reads as a failure.
void TVtPackOps::Write(const TPackOrder& AOrder, const std::vector<std::string>& AItems) {
  struct TOutcome {
    bool Ok = false;       // written
    bool Checked = false;  // read back and found equal to the originals
    std::vector<std::string> Parts;
    std::string Error;
    int Deleted = 0, NotDeleted = 0;
    std::string DeleteError;
  };
  auto out = std::make_shared<TOutcome>();
  // Taken now because the panel may show another folder by the time the job ends.
  const std::string base = FOps.Active()->Path();
  const std::string& archive = AOrder.Options.Archive;
  TVtJobOrder job;
  job.Title = AOrder.AndDelete ? "Packen und loeschen" : "Packen";
  job.What = VtFormat("%d Eintrag/Eintraege nach %s", int(AItems.size()), archive.c_str());
  job.Queue = TVtJobRunner::QueueOf(VtParentDir(archive));
  // With volumes, a.7z appears on disk as a.7z.001, so that name is announced. Originals that will
  // be deleted are announced too, which lets Refused turn down commands on them meanwhile.
  job.Writes = {AOrder.Options.Volume > 0 ? archive + ".001" : archive};
  if (AOrder.AndDelete) job.Writes.insert(job.Writes.end(), AItems.begin(), AItems.end());
  job.Body = [out, AOrder, AItems, base](const TVtJobProgress& AProgress, const TVtJobCancel& ACancelled) {
    TVt7zCancelScope cancel(ACancelled);
    const std::string name = VtLastPathPart(AOrder.Options.Archive);
    if (AProgress) AProgress(name, 0, 3);
    out->Ok = VtPackItems(AOrder.Options, AItems, base, out->Parts, out->Error);
    if (!out->Ok || !AOrder.AndDelete) return;
    if (AProgress) AProgress("Pruefen: " + name, 1, 3);
    // A cancel before the comparison leaves Checked false, the same as a mismatch, and the return
    // below then keeps the originals. The first part stands for the whole archive, so a successful
    // pack must have listed at least one.
    out->Checked = !VtJobCancelled(ACancelled) &&
                   VtVerifyPacked(out->Parts.front(), AItems, base, AOrder.Options.Password, out->Error, ACancelled);
    if (!out->Checked) return;
    // The cancel is looked at before each item; originals already deleted stay deleted. A failed
    // item does not stop the loop, and only the last error text is kept: with five items and the
    // third failing, Deleted ends at 4 and NotDeleted at 1.
    for (size_t i = 0; i < AItems.size() && !VtJobCancelled(ACancelled); ++i) {
      if (AProgress) AProgress(AItems[i], 2, 3);
      std::string err;
      if (DeleteOriginal(AItems[i], AOrder.ToTrash, err)) {
        ++out->Deleted;
      } else {
        ++out->NotDeleted;
        out->DeleteError = err;
      }
    }
  };
  const int count = int(AItems.size());
  // Re-reads the target folder whatever the outcome. The two failures are shown as a message,
  // success as status text; either text is also returned to the runner.
  job.OnDone = [this, out, AOrder, count, base] {
    const std::string& arc = AOrder.Options.Archive;
    FOps.RefreshShowing(VtParentDir(arc));
    std::string status;
    if (!out->Ok) {
      status = "Packen fehlgeschlagen: " + (out->Error.empty() ? arc : arc + "\n" + out->Error);
      VtQuestions().ShowMessage(status);
    } else if (AOrder.AndDelete && !out->Checked) {
      status = "Pruefen fehlgeschlagen, nichts geloescht: " + arc + (out->Error.empty() ? "" : "\n" + out->Error);
      VtQuestions().ShowMessage(status);
    } else {
      std::vector<std::string> partNames;
      for (const std::string& p : out->Parts) partNames.push_back(VtLastPathPart(p));
      status = AOrder.Options.Volume > 0
                   ? VtFormat("%d Baender erzeugt: %s", int(out->Parts.size()), VtJoin(partNames, ", ").c_str())
                   : VtFormat("%d Eintrag/Eintraege gepackt: %s", count, VtLastPathPart(arc).c_str());
      if (AOrder.AndDelete) {
        status += VtFormat(AOrder.ToTrash ? ", geprueft, %d in den Papierkorb verschoben" : ", geprueft, %d geloescht",
                           out->Deleted);
        if (out->NotDeleted > 0)
          status += VtFormat(", %d nicht geloescht (%s)", out->NotDeleted, out->DeleteError.c_str());
        // Marks are dropped only in panels that still show the originals' folder; elsewhere they
        // belong to other entries.
        for (TVtFilePanelModel* panel : {FOps.Active(), FOps.Target()})
          if (panel && VtIsSamePath(panel->Path(), base)) panel->UnmarkAll();
        FOps.RefreshShowing(base);
      }
      FOps.Status(status);
    }
    FOps.Changed();
    return status;
  };
  FOps.Jobs().Start(std::move(job));
}

// Originals in use by a job are refused before the dialog, while the need for 7-Zip and the
// target's name are known only after it. No return before Write has started a job.
void TVtPackOps::HookPack(bool AAndDelete) {
  std::vector<std::string> items;
  const char* command = AAndDelete ? "Packen und loeschen" : "Packen";
  if (!FOps.SelectedLocalPaths(command, items) || FOps.Refused(items)) return;
  TPackOrder order;
  order.AndDelete = AAndDelete;
  const TVtConfig* cfg = FOps.Config();
  order.ToTrash = cfg ? cfg->UseRecycleBin() : true;
  if (!AskChoice(items, AAndDelete, order)) return;
  if (Needs7z(order.Options) && !Vt7zAvailable()) {
    VtQuestions().ShowMessage(order.Options.Volume > 0
                                  ? "7-Zip ist nicht installiert; Baender koennen nicht erzeugt werden."
                                  : "7-Zip ist nicht installiert; 7z-Archive koennen nicht erzeugt werden.");
    return;
  }
  // The engines replace an existing archive; its contents would be gone
  // without a word.
  const std::string& archive = order.Options.Archive;
  const std::string first = order.Options.Volume > 0 ? archive + ".001" : archive;
  if (VtExists(first) && FOps.Confirm("OverwriteFiles", true) &&
      VtQuestions().MessageDlg("Ziel existiert bereits", VtShownPath(first) + "\n\nUeberschreiben?", dkConfirmation,
                               mbYes | mbNo) != mbYes)
    return;

  if (FOps.Refused({first})) return;
  Write(order, items);
  FOps.Changed();
}

// Inside an archive the shown archive itself is tested, whatever member is under the cursor. The
// file test also refuses a folder that is merely named like an archive.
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
  // Nothing is listed in Writes, since the body only tests. The path is a copy because the cursor
  // may move on.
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

// Repeats the archive test of HookOpenArchive to answer with a message box, where that one leaves
// only a status text.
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
