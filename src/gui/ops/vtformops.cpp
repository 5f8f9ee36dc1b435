/*
 * Connects the front end's commands with the work behind them. InstallHooks puts callbacks into
 * the action context and Extra dispatches further command ids; both lead to handlers here or to
 * helper objects that call back through *this. Copy, move and delete runs meet in StartFileJob,
 * whose Body drives the file engine and whose OnDone records undo, updates the panels and sets the
 * status. Handlers that change files ask Refused first, so that they stay clear of paths a running
 * job has claimed. Status merely stores a text; Changed is what notifies the owner.
 */
#include "vtformops.h"

#include <QWidget>

#include "vtarchive.h"
#include "vtclipboardops.h"
#include "vtcmdlinerun.h"
#include "vtcodecops.h"
#include "vtcommandroom.h"
#include "vtcomparecmds.h"
#include "vtconfig.h"
#include "vtdeleteops.h"
#include "vtlinkops.h"
#include "vtdrives.h"
#include "vtfilestream.h"
#include "vtfiles.h"
#include "vtfsutil.h"
#include "vtftpqueue.h"
#include "vtftptransferform.h"
#include "vtinfoops.h"
#include "vtjoblistform.h"
#include "vtjobrunner.h"
#include "vtmarkops.h"
#include "vtmultirenameform.h"
#include "vtopenops.h"
#include "vtoutputform.h"
#include "vtpackops.h"
#include "vtpath.h"
#include "vtprocess.h"
#include "vtprogress.h"
#include "vtqtstrings.h"
#include "vtquestions.h"
#include "vtsearchform.h"
#include "vtselection.h"
#include "vtshell.h"
#include "vtstrings.h"
#include "vtterminalops.h"
#include "vtundoops.h"
#include "vtviewerform.h"

namespace {

std::string NameOf(const std::string& path) { return VtLastPathPart(path); }

// The engine of a file job: its questions go through the front end's, its
// progress to the job, whose cancel it hears at every step. Private copies
// of archive members (ACopies) are named in the questions as the members
// they are.
void WireJobEngine(TVtFileOps& AOps, bool AConfirm, int32_t ABuffer, const TVtJobProgress& AProgress,
                   const TVtJobCancel& ACancelled, const std::vector<TVtTempExtract>* ACopies = nullptr) {
  // The callbacks set below hold AOps, AProgress and ACancelled by reference and ACopies as a
  // pointer, so all of them must stay alive until the engine run is over. AProgress and ACancelled
  // are called without a test and must not be empty.
  AOps.SetBufferSize(ABuffer);
  AOps.OnOverwrite = [AConfirm, ACopies](const std::string& s, const std::string& d) {
    // When the source is a private copy or lies inside one, only that leading part is exchanged:
    // with Path "/t/d", Origin "O" and s "/t/d/sub/f" the question names "O/sub/f".
    TVtOverwriteSide side = VtOverwriteSideOf(s);
    if (ACopies)
      for (const TVtTempExtract& c : *ACopies)
        if (VtIsSamePath(c.Path(), s) || VtPathIsInside(c.Path(), s))
          side.Path = c.Origin() + s.substr(c.Path().size());
    return TVtFormOps::OpOverwrite(AConfirm, side, d);
  };
  // LastError is read when the callback runs, not when it is set, so the reason belongs to the
  // error being asked about.
  AOps.OnError = [&AOps](const std::string& n, const std::string& m) {
    return TVtFormOps::OpError(n, m, AOps.LastError());
  };
  AOps.OnProgress = [&AOps, &AProgress, &ACancelled](const std::string& n, int64_t d, int64_t t) {
    AProgress(n, d, t);
    if (ACancelled()) AOps.Cancel();
  };
}

}  // namespace

// FCompare's initializer dereferences FJobs. Members are initialised in the order the class
// declares them, not in the order of this list, so FJobs must stay declared ahead of FCompare.
TVtFormOps::TVtFormOps(QWidget* AForm, TVtConfig* ACfg, TVtActionContext& ACtx, TVtCommandRoom* ARoom)
    : FForm(AForm),
      FCfg(ACfg),
      FCtx(ACtx),
      FRoom(ARoom),
      FFtpQueue(std::make_unique<TVtFtpQueue>()),
      FJobs(std::make_unique<TVtJobRunner>(AForm)),
      FOpen(std::make_unique<TVtOpenOps>(*this)),
      FDelete(std::make_unique<TVtDeleteOps>(*this)),
      FLinks(std::make_unique<TVtLinkOps>(*this)),
      FMark(std::make_unique<TVtMarkOps>(*this)),
      FInfo(std::make_unique<TVtInfoOps>(*this)),
      FPack(std::make_unique<TVtPackOps>(*this)),
      FCodec(std::make_unique<TVtCodecOps>(*this)),
      FClipboard(std::make_unique<TVtClipboardOps>(*this)),
      FCompare(std::make_unique<TVtCompareCmds>(
          AForm, *FJobs,
          [this](const std::string& ATitle, const std::string& AText, const TVtReportAction& AAction) {
            ShowReport(ATitle, AText, AAction);
          },
          [this](const std::string& AText) {
            // An empty text, as CompareFiles sends after its window for a single pair, leaves the
            // last message standing but still notifies the owner.
            if (!AText.empty()) Status(AText);
            Changed();
          },
          [this](const std::string& ALeftRoot, const std::vector<std::string>& ALeftNames,
                 const std::string& ARightRoot, const std::vector<std::string>& ARightNames) {
            return FMark->MarkDifferences(ALeftRoot, ALeftNames, ARightRoot, ARightNames);
          })),
      FUndo(std::make_unique<TVtUndoOps>(*this)) {
  FJobs->OnAbandoned = [this](const std::string& AText) {
    Status(AText);
    Changed();
  };
}

TVtFormOps::~TVtFormOps() {
  // The window kills a running curl; its close notice must not reach a half-destroyed front end.
  if (FFtpForm) FFtpForm->OnClosed = nullptr;
  // The form was given a reference to the queue in FFtpQueue, so it is destroyed here, while the
  // members are still alive.
  FFtpForm.reset();
}

void TVtFormOps::InstallHooks() {
  // Wraps a member function as a context callback. The result holds this, so FCtx must not call
  // the hooks once this object is gone.
  auto bind = [this](void (TVtFormOps::*m)(TVtActionContext&)) {
    return [this, m](TVtActionContext& c) { (this->*m)(c); };
  };
  FCtx.OnViewFile = bind(&TVtFormOps::HookViewFile);
  FCtx.OnEditFile = bind(&TVtFormOps::HookEditFile);
  FCtx.OnCreateFile = bind(&TVtFormOps::HookCreateFile);
  FCtx.OnCopy = bind(&TVtFormOps::HookCopy);
  FCtx.OnCopySameDir = bind(&TVtFormOps::HookCopySameDir);
  FCtx.OnMove = bind(&TVtFormOps::HookMove);
  FCtx.OnRename = bind(&TVtFormOps::HookRename);
  FCtx.OnMkDir = bind(&TVtFormOps::HookMkdir);
  FCtx.OnDelete = bind(&TVtFormOps::HookDelete);
  FCtx.OnDeleteDirect = bind(&TVtFormOps::HookDeleteDirect);
  FCtx.OnOpenExternal = bind(&TVtFormOps::HookOpenExternal);
  FCtx.OnManual = bind(&TVtFormOps::HookManual);
  FCtx.OnFind = bind(&TVtFormOps::HookFind);
  FCtx.OnFindByContent = bind(&TVtFormOps::HookFindByContent);
  FCtx.OnSelectGroup = [this](bool ASelect) { FMark->SelectGroup(ASelect); };
  FCtx.OnMarkBySize = [this](TVtActionContext&) { FMark->HookMarkBySize(); };
  FCtx.OnQuickFilter = [this](TVtActionContext&) { FMark->HookQuickFilter(); };
  FCtx.OnHelp = [this](TVtActionContext&) { FInfo->HookHelp(); };
  FCtx.OnAbout = [this](TVtActionContext&) { FInfo->HookAbout(); };
  FCtx.OnClipboard = [this](int32_t AOp) { FClipboard->HookClipboard(AOp); };
}

void TVtFormOps::Changed() {
  if (OnChanged) OnChanged();
}

// Only stores the text. A handler that wants the owner to take notice calls Changed afterwards.
void TVtFormOps::Status(const std::string& AText) { FCtx.LastMessage = AText; }

bool TVtFormOps::OperationRunning() const { return FJobs->Busy(); }
TVtProgressForm* TVtFormOps::Progress() const { return FJobs->Progress(); }

// ConflictWith answers the name of the job that stands in the way, or an empty string when the
// paths are free. On true the caller just returns: the message is set and the owner notified.
bool TVtFormOps::Refused(const std::vector<std::string>& APaths) {
  const std::string job = FJobs->ConflictWith(APaths);
  if (job.empty()) return false;
  Status("Gesperrt durch den laufenden Auftrag " + job + ".");
  Changed();
  return true;
}

// The paths to be checked for conflicts, not the ones to work on. Inside an archive three marked
// members give one path, that of the archive; SelectionSources is what lists the members.
std::vector<std::string> TVtFormOps::SelectionPaths() const {
  std::vector<std::string> out;
  TVtFilePanelModel* m = Active();
  if (!m) return out;
  // Inside an archive the command touches the archive file itself.
  if (const auto& loc = m->ArchiveLocation()) return {loc->Archive};
  for (TVtFileEntry* e : VtActionEntries(*m)) out.push_back(VtJoinPath(m->Path(), e->Name));
  return out;
}

bool TVtFormOps::Confirm(const char* AKey, bool ADefault) const {
  return FCfg ? FCfg->GetConfirm(AKey, ADefault) : ADefault;
}

// The setting is in KB, so 64 becomes 65536 bytes. The product has to fit in int32_t, which limits
// the setting to 2097151.
int32_t TVtFormOps::CopyBufferBytes() const { return (FCfg ? FCfg->GetCopyBufferKB() : VtDefCopyBufferKB) * 1024; }

TVtFilePanelModel* TVtFormOps::Active() const { return FCtx.ActiveModel(); }
TVtFilePanelModel* TVtFormOps::Target() const { return FCtx.TargetModel(); }

void TVtFormOps::Refresh(TVtFilePanelModel* AModel) {
  if (AModel) AModel->Refresh();
}

// A typed drive path is translated only when a drive table is present; everything else is resolved
// against WorkDir.
std::string TVtFormOps::ResolveTyped(const std::string& ATyped) const {
  if (FCtx.Drives && VtLooksLikeDrivePath(ATyped)) return FCtx.Drives->FromDrivePath(ATyped);
  return VtResolveTypedPath(WorkDir(), ATyped);
}

// Matches by folder rather than by role, so both panels are read again when both show ADir. A
// panel inside an archive is left alone.
void TVtFormOps::RefreshShowing(const std::string& ADir) {
  for (TVtFilePanelModel* m : {Active(), Target()})
    if (m && !m->InArchive() && VtIsSamePath(m->Path(), ADir)) m->Refresh();
}

void TVtFormOps::SaveFtpQueue() {
  if (FCfg && FFtpQueue) VtFtpQueueSaveToIni(*FFtpQueue, FCfg->Ini());
}

void TVtFormOps::LoadFtpQueue() {
  if (FCfg && FFtpQueue) VtFtpQueueLoadFromIni(*FFtpQueue, FCfg->Ini());
}

void TVtFormOps::HookFtpTransfer() {
  // The window is created on first use and kept, so later calls show the same one. Closing it
  // saves the queue through OnClosed.
  if (!FFtpForm) {
    FFtpForm = std::make_unique<TVtFtpTransferForm>(FForm, *FFtpQueue);
    FFtpForm->OnClosed = [this] { FtpFormClosed(); };
  }
  FFtpForm->ShowTransfers();
}

void TVtFormOps::FtpFormClosed() { SaveFtpQueue(); }

void TVtFormOps::HookJobList() {
  if (!FJobList) FJobList = std::make_unique<TVtJobListForm>(FForm, *FJobs);
  FJobList->show();
  FJobList->raise();
  FJobList->activateWindow();
}

std::string TVtFormOps::WorkDir() const { return Active() ? Active()->VolumePath() : std::string(); }

namespace {
// A null panel gives an empty list, which lets callers loop over the result without a test of
// their own.
std::vector<TVtFileEntry*> Selection(TVtFilePanelModel* m) {
  return m ? VtActionEntries(*m) : std::vector<TVtFileEntry*>();
}
}  // namespace

// Fills one list at most: a panel inside an archive gives members, any other gives paths. Without
// an active panel both stay empty, and the loop body, which dereferences m, is not entered.
void TVtFormOps::SelectionSources(std::vector<std::string>& APaths, std::vector<std::string>& AMembers) const {
  APaths.clear();
  AMembers.clear();
  TVtFilePanelModel* m = Active();
  for (TVtFileEntry* e : Selection(m)) {
    if (m->InArchive()) AMembers.push_back(m->MemberPath(e->Name));
    else APaths.push_back(VtJoinPath(m->Path(), e->Name));
  }
}

// Appends one path per member to APaths, in the same order, and leaves what is already there. The
// files belong to ACopies: a path is good only as long as its copy lives or has been released.
// After false, APaths may hold some of the paths and must not be used as a full result.
bool TVtFormOps::ExtractMembers(const std::vector<std::string>& AMembers, std::vector<TVtTempExtract>& ACopies,
                                std::vector<std::string>& APaths, const TVtJobProgress& AProgress,
                                const TVtJobCancel& ACancelled) {
  for (size_t i = 0; i < AMembers.size(); ++i) {
    // A cancel returns false without a message, a failed extraction shows one first. Callers that
    // need to know which it was ask ACancelled again.
    if (VtJobCancelled(ACancelled)) return false;
    TVtArchiveLocation loc;
    const std::string name = VtArchiveLocationOf(AMembers[i], loc) ? VtLastPathPart(loc.Inner) : AMembers[i];
    if (AProgress) AProgress(name, 0, 0);
    // A member that cannot be extracted stops the whole command: copying the
    // rest would report a success that is not one.
    std::string why;
    TVtTempExtract copy;
    if (!VtExtractInnerToTemp(AMembers[i], copy, &why)) {
      VtQuestions().ShowMessage("Auspacken fehlgeschlagen: " + name + (why.empty() ? "" : "\n\n" + why));
      return false;  // the copies made so far go with ACopies
    }
    // The path is taken before the move, because copy is no longer usable as a source afterwards.
    APaths.push_back(copy.Path());
    ACopies.push_back(std::move(copy));
  }
  return true;
}

// Extracts directly in the caller, with no progress and no way to cancel; WithExtractedSelection
// does the same as a job. Entries outside an archive are returned as they are. An empty result
// means nothing was selected or the extraction failed.
std::vector<std::string> TVtFormOps::ExtractedSelection() {
  std::vector<std::string> paths, members;
  SelectionSources(paths, members);
  std::vector<TVtTempExtract> copies;
  if (!ExtractMembers(members, copies, paths, {}, {})) return {};
  // Where they go, another program may read them later: they stay until the program ends.
  for (TVtTempExtract& c : copies) c.Release();
  return paths;
}

// AThen runs before this method returns when nothing needs extracting, otherwise from the job's
// OnDone. What it captures must therefore live until the job has ended, and it must cope with an
// empty list, which it gets after a failure or a cancel.
void TVtFormOps::WithExtractedSelection(std::function<void(const std::vector<std::string>&)> AThen) {
  std::vector<std::string> paths, members;
  SelectionSources(paths, members);
  if (members.empty()) {
    AThen(paths);
    return;
  }
  auto out = std::make_shared<std::vector<std::string>>();
  TVtJobOrder job;
  job.Title = "Auspacken";
  job.What = VtFormat("%d Eintraege", int(members.size()));
  job.Body = [out, members](const TVtJobProgress& AProgress, const TVtJobCancel& ACancelled) {
    std::vector<TVtTempExtract> copies;
    if (!ExtractMembers(members, copies, *out, AProgress, ACancelled)) {
      // The paths gathered so far point to copies that are removed when this vector goes out of
      // scope, so none may reach AThen.
      out->clear();
      return;
    }
    for (TVtTempExtract& c : copies) c.Release();
  };
  job.OnDone = [out, then = std::move(AThen)] {
    then(*out);
    return std::string();
  };
  FJobs->Start(std::move(job));
}

void TVtFormOps::CollectSelectedNames(std::vector<std::string>& ANames) {
  ANames.clear();
  for (TVtFileEntry* e : Selection(Active())) ANames.push_back(e->Name);
}

// On false the reason has been put into the status and APaths is empty, so the caller can simply
// return.
bool TVtFormOps::SelectedLocalPaths(const std::string& ACommand, std::vector<std::string>& APaths) {
  APaths.clear();
  TVtFilePanelModel* m = Active();
  std::vector<std::string> names;
  CollectSelectedNames(names);
  if (!m || names.empty()) {
    Status("Nichts ausgewaehlt.");
    return false;
  }
  if (m->InArchive()) {
    Status(ACommand + " ist im Archiv nicht verfuegbar.");
    Changed();
    return false;
  }
  for (const std::string& n : names) APaths.push_back(VtJoinPath(m->Path(), n));
  return true;
}

// The first figure is R.Copied whatever the verb. With 3 copied, 1 skipped, 0 failed and a cancel,
// "Kopiert" gives "Kopiert: 3 erledigt, 1 uebersprungen, 0 Fehler - abgebrochen".
std::string TVtOpsHost::ResultText(const std::string& AVerb, const TVtFileOpsResult& R) {
  return VtFormat("%s: %d erledigt, %d uebersprungen, %d Fehler", AVerb.c_str(), R.Copied, R.Skipped, R.Failed) +
         (R.Cancelled ? " - abgebrochen" : "");
}

void TVtFormOps::ShowReport(const std::string& ATitle, const std::string& AText) { ShowReport(ATitle, AText, {}); }

void TVtFormOps::ShowReport(const std::string& ATitle, const std::string& AText, const TVtReportAction& AAction) {
  // An installed OnShowReport takes the report over completely: the window is not opened and
  // AAction is not passed on.
  if (OnShowReport) {
    OnShowReport(ATitle, AText);
    return;
  }
  TVtTextOutputForm output(FForm);
  output.SetOutput(ATitle, AText);
  output.SetAction(AAction.Caption);
  // exec blocks until the window is closed, so Run has finished before ShowReport returns. The
  // directory compare relies on this when it reads its status text right afterwards.
  if (output.exec() == QDialog::Accepted && AAction.Run) AAction.Run();
}

// ---- engine runs ----

bool TVtFormOps::RunOperation(TVtOpKind AKind, const std::string& ADestDir, const std::string& AVerb,
                              const std::string& ASuffix) {
  TVtFilePanelModel* m = Active();
  // True from this method means that a job was started, not that it succeeded; the outcome comes
  // later through the status.
  if (!m || Refused(SelectionPaths())) return false;
  std::vector<std::string> sources, members;
  SelectionSources(sources, members);
  if (sources.empty() && members.empty()) {
    Status(ResultText(AVerb, TVtFileOpsResult()));
    return false;
  }
  // Inside an archive the source folder is passed as empty, which makes StartFileJob leave out
  // unmarking and refreshing on the source side.
  return StartFileJob(AKind, sources, members, m->InArchive() ? std::string() : m->Path(), ADestDir, AVerb, ASuffix,
                      {});
}

bool TVtFormOps::RunOperationOn(TVtOpKind AKind, const std::vector<std::string>& ASources, const std::string& ADestDir,
                                const std::string& AVerb, std::function<void(const TVtFileOpsResult&)> AAfter) {
  // The empty test also protects ASources.front() below. The result is not known on return, so a
  // caller that needs it passes AAfter.
  if (ASources.empty() || Refused(ASources)) return false;
  // Pasted or dropped files come from one folder, as a file manager hands them over.
  return StartFileJob(AKind, ASources, {}, VtParentDir(ASources.front()), ADestDir, AVerb, "", std::move(AAfter));
}

// The common end of RunOperation and RunOperationOn. It names the job, claims the paths it will
// change, and starts it; false means a running job holds one of these paths and nothing was
// started. Sources and members may both be given: the members are extracted first and then treated
// like files.
bool TVtFormOps::StartFileJob(TVtOpKind AKind, const std::vector<std::string>& sources,
                              const std::vector<std::string>& members, const std::string& sourceDir,
                              const std::string& ADestDir, const std::string& AVerb, const std::string& ASuffix,
                              std::function<void(const TVtFileOpsResult&)> AAfter) {
  TVtJobOrder job;
  job.Title = AKind == okCopy ? "Kopieren" : AKind == okMove ? "Verschieben" : "Loeschen";
  // What the job writes is named after its sources: files, or the members
  // whose extracted copies go.
  std::vector<std::string> names;
  for (const std::string& src : sources) names.push_back(NameOf(src));
  for (const std::string& member : members) {
    TVtArchiveLocation loc;
    // An archive member is known by the last part of its inner path: "docs/a.txt" is written as
    // "a.txt".
    names.push_back(VtArchiveLocationOf(member, loc) ? VtLastPathPart(loc.Inner) : NameOf(member));
  }
  const std::string what = names.size() == 1 ? "\"" + names[0] + "\"" : VtFormat("%d Eintraege", int(names.size()));
  if (AKind == okDelete) {
    // A delete is queued by the folder it empties, a copy or move by the folder it fills.
    job.What = what + " in " + sourceDir;
    job.Queue = TVtJobRunner::QueueOf(sourceDir);
  } else {
    job.What = what + " nach " + ADestDir;
    job.Queue = TVtJobRunner::QueueOf(ADestDir);
    // Claims the entries to be written, not the whole folder: copying x and y to /b claims /b/x
    // and /b/y, so another job may still write /b/z.
    for (const std::string& name : names) job.Writes.push_back(VtJoinPath(ADestDir, name));
  }
  // A move or delete also makes its sources disappear, so they are claimed as well. A copy only
  // reads them.
  if (AKind != okCopy) job.Writes.insert(job.Writes.end(), sources.begin(), sources.end());
  // Checked again although the callers have asked already: they knew the sources only, and the
  // destination paths were worked out just now.
  if (Refused(job.Writes)) return false;
  auto result = std::make_shared<TVtFileOpsResult>();
  // What arrived is recorded for undo; a delete has nothing to put back.
  auto undo = std::make_shared<TVtUndoStep>();
  // A delete gets ukMove here too, but its step stays without items, because Body attaches the
  // undo recording only for copy and move.
  undo->Kind = AKind == okCopy ? ukCopy : ukMove;
  // Both settings are read now and captured by value, so a change of the configuration does not
  // affect a job already started.
  const bool confirm = Confirm("OverwriteFiles", true);
  const int32_t buffer = CopyBufferBytes();
  job.Body = [AKind, sources, members, ADestDir, confirm, buffer, result, undo](const TVtJobProgress& AProgress,
                                                                                const TVtJobCancel& ACancelled) {
    // Archive members are extracted to private copies first, which go when the job has run.
    std::vector<std::string> from = sources;
    // Must outlive the engine run: from holds the paths of these copies, and the overwrite
    // question looks up their origins here.
    std::vector<TVtTempExtract> copies;
    if (!ExtractMembers(members, copies, from, AProgress, ACancelled)) {
      // If extraction failed without a cancel, the result keeps its initial values; the user has
      // already seen the reason in a message.
      result->Cancelled = VtJobCancelled(ACancelled);
      return;
    }
    TVtFileOps ops;
    WireJobEngine(ops, confirm, buffer, AProgress, ACancelled, &copies);
    if (AKind != okDelete) VtUndoRecordTransfers(ops, *undo);
    switch (AKind) {
      case okCopy: *result = ops.CopyItems(from, ADestDir); break;
      case okMove: *result = ops.MoveItems(from, ADestDir); break;
      case okDelete: *result = ops.DeleteItems(from); break;
    }
    // The runner's cancel is decisive even if the engine did not report one itself.
    if (ACancelled()) result->Cancelled = true;
  };
  job.OnDone = [this, result, undo, sourceDir, ADestDir, AVerb, ASuffix, AAfter] {
    // The step may be moved out, since Body is through with it by now.
    FUndoJournal.Record(std::move(*undo));
    // The panels are looked up when the job ends, not when it started. One that has moved on to
    // another folder keeps its marks.
    for (TVtFilePanelModel* panel : {Active(), Target()})
      if (panel && !sourceDir.empty() && VtIsSamePath(panel->Path(), sourceDir)) panel->UnmarkAll();
    if (!sourceDir.empty()) RefreshShowing(sourceDir);
    if (!ADestDir.empty()) RefreshShowing(ADestDir);
    const std::string text = ResultText(AVerb, *result) + ASuffix;
    Status(text);
    // Called between Status and Changed: AAfter sees the stored status and may replace it, and the
    // owner is notified after that.
    if (AAfter) AAfter(*result);
    Changed();
    return text;
  };
  FJobs->Start(std::move(job));
  return true;
}

TVtOverwriteAnswer TVtFormOps::OpOverwrite(bool AConfirm, const TVtOverwriteSide& ASource, const std::string& ADest) {
  // With the question switched off, existing files are replaced without asking.
  if (!AConfirm) return oaOverwrite;
  return VtAskOverwrite(ASource, ADest);
}

TVtErrorAnswer TVtFormOps::OpError(const std::string& AName, const std::string& AMessage, const std::string& AReason) {
  // A reason that begins with AMessage is left out, so that the same sentence does not appear
  // twice; rfind with position 0 is a test for a prefix.
  std::string text = AMessage + "\n\n" + AName;
  // The system's reason (disk full, no permission) when the engine knows it.
  if (!AReason.empty() && AReason.rfind(AMessage, 0) != 0) text += "\n\n(" + AReason + ")";
  switch (VtQuestions().MessageDlg("Fehler bei der Dateioperation", text, dkError, mbAbort | mbRetry | mbIgnore)) {
    case mbRetry: return eaRetry;
    case mbIgnore: return eaSkip;
    // Abort and anything else that is neither Retry nor Ignore ends the whole operation, not just
    // this entry.
    default: return eaCancel;
  }
}

// ---- file commands ----

void TVtFormOps::HookCopy(TVtActionContext&) {
  if (!Active() || !Target() || Refused(SelectionPaths())) return;
  if (Target()->InArchive()) {
    Status("Ziel ist ein Archiv \xe2\x80\x94 dorthin kann nicht kopiert werden.");
    return;
  }
  std::string dir;
  if (!AskTarget("Kopieren", "kopieren", "", dir)) return;
  // An answer left empty means the target panel's folder; the same answer makes HookMove rename.
  if (dir.empty()) dir = Target()->Path();
  if (!VtIsDir(dir)) {
    VtQuestions().ShowMessage("Kein Verzeichnis: " + dir);
    return;
  }
  RunOperation(okCopy, dir, "Kopiert");
  Changed();
}

// True with an empty ADir means the user cleared the field, and the caller decides what that
// stands for. False means Cancel or a drive path that leads nowhere. Target() is dereferenced
// here, so callers must have checked it.
bool TVtFormOps::AskTarget(const std::string& ACaption, const std::string& AVerb, const std::string& AHint,
                           std::string& ADir) {
  const std::vector<TVtFileEntry*> selection = Selection(Active());
  const std::string what =
      selection.size() == 1 ? "\"" + selection[0]->Name + "\"" : VtFormat("%d Eintraege", int(selection.size()));
  const TVtDriveTable* drives = FCtx.Drives;
  std::string typed = drives ? drives->ToDrivePath(Target()->Path()) : Target()->Path();
  if (!VtQuestions().InputQuery(ACaption, what + " " + AVerb + " nach:" + AHint, typed)) return false;
  typed = VtTrim(typed);
  if (typed.empty()) {
    ADir.clear();
    return true;
  }
  // FromDrivePathOrSame gives an empty string for a drive path it cannot place; the message then
  // shows what was typed, as ADir has nothing to show.
  ADir = drives ? drives->FromDrivePathOrSame(typed) : typed;
  if (ADir.empty()) {
    VtQuestions().ShowMessage("Kein Verzeichnis: " + typed);
    return false;
  }
  ADir = VtResolveTypedPath(WorkDir(), ADir);
  return true;
}

void TVtFormOps::HookCopySameDir(TVtActionContext&) {
  if (!Active() || Refused(SelectionPaths())) return;
  if (Active()->InArchive()) {
    // The copy would have to go into the archive itself.
    Status("Im gleichen Ordner kopieren ist im Archiv nicht verfuegbar.");
    Changed();
    return;
  }
  std::vector<std::string> src, members;
  SelectionSources(src, members);
  // Exactly one source is accepted, because the dialog asks for a single new name.
  if (src.size() != 1) {
    VtQuestions().ShowMessage("Im gleichen Ordner kopieren gilt fuer genau eine Quelle.");
    return;
  }
  std::string name = NameOf(src[0]);
  if (!VtQuestions().InputQuery("Im gleichen Ordner kopieren", "Neuer Name:", name)) return;
  name = VtTrim(name);
  if (name.empty()) return;
  // An existing name is only replaced after the overwrite question.
  const std::string dir = Active()->Path();
  const std::string dest = VtJoinPath(dir, name);
  // The first check covered the selection; the name to be written is known only now.
  if (Refused({dest})) return;
  TVtJobOrder job;
  job.Title = "Kopieren";
  job.What = "\"" + NameOf(src[0]) + "\" nach \"" + name + "\"";
  job.Queue = TVtJobRunner::QueueOf(dir);
  job.Writes = {dest};
  const bool confirm = Confirm("OverwriteFiles", true);
  struct TOutcome {
    bool Ok = false;
    bool Undoable = false;
    TVtUndoStep Step;
  };
  auto out = std::make_shared<TOutcome>();
  job.Body = [out, from = src[0], dest, confirm, buffer = CopyBufferBytes()](const TVtJobProgress& AProgress,
                                                                             const TVtJobCancel& ACancelled) {
    TVtFileOps ops;
    WireJobEngine(ops, confirm, buffer, AProgress, ACancelled);
    // Has to be asked before the copy: afterwards dest exists in either case, and a replaced entry
    // could not be told from a new one.
    const bool fresh = !VtExists(dest);
    out->Ok = ops.CopyOne(from, dest);
    out->Step.Kind = ukCopy;
    // Makes room for the one item that VtUndoItemOf fills in below; the step is recorded only if
    // Undoable ends up true.
    out->Step.Items.resize(1);
    // A copy that replaced an entry cannot be taken back: the old one is gone.
    out->Undoable = out->Ok && fresh && VtUndoItemOf(ukCopy, from, dest, out->Step.Items[0]);
  };
  job.OnDone = [this, out, dir, name] {
    if (out->Undoable) FUndoJournal.Record(std::move(out->Step));
    const std::string text = (out->Ok ? "Kopiert nach " : "Kopieren fehlgeschlagen: ") + name;
    Status(text);
    RefreshShowing(dir);
    Changed();
    return text;
  };
  FJobs->Start(std::move(job));
}

// Renames at once, without a job, inside the active panel's folder. Callers must have made sure
// that there is an active panel and that it is not in an archive. An empty new name ends in
// AFailText, so callers may pass a trimmed answer unchecked. Calling Changed is left to them.
void TVtFormOps::RenameTo(const std::string& AFrom, const std::string& ANewName, const std::string& AOkPrefix,
                          const std::string& AFailText) {
  std::string err;
  const std::string to = VtJoinPath(Active()->Path(), ANewName);
  // Never replaces an entry that already has the new name.
  if (!ANewName.empty() && VtRenameNoReplace(AFrom, to, err)) {
    TVtUndoStep step;
    step.Kind = ukRename;
    step.Items.resize(1);
    // The rename stands even if no undo item can be made for it; it then just cannot be undone.
    if (VtUndoItemOf(ukRename, AFrom, to, step.Items[0])) FUndoJournal.Record(std::move(step));
    Status(AOkPrefix + ANewName);
    Refresh(Active());
    // Must follow the refresh, since the list holds the new name only after the folder has been
    // read again.
    Active()->SelectName(ANewName);
  } else {
    Status(AFailText);
  }
}

void TVtFormOps::HookMove(TVtActionContext&) {
  if (!Active() || !Target() || Refused(SelectionPaths())) return;
  if (Active()->InArchive()) {
    Status("Verschieben/Umbenennen ist im Archiv nicht verfuegbar.");
    return;
  }
  if (Target()->InArchive()) {
    Status("Ziel ist ein Archiv \xe2\x80\x94 Verschieben geht nicht.");
    return;
  }
  std::string dir;
  if (!AskTarget("Verschieben/Umbenennen", "verschieben", "\n(leer = umbenennen)", dir)) return;
  // The empty answer renames the entry under the cursor, even when others are marked.
  if (dir.empty()) {
    std::string path = FCtx.ActiveEntryPath();
    if (path.empty()) return;
    std::string name = NameOf(path);
    if (!VtQuestions().InputQuery("Umbenennen", "Neuer Name:", name)) return;
    RenameTo(path, VtTrim(name), "Umbenannt in ", "Umbenennen fehlgeschlagen");
    Refresh(Active());
    Changed();
    return;
  }
  // Moving into the folder the entries are already in starts no job: a single source is offered a
  // rename, several only get a message.
  if (VtIsSamePath(dir, Active()->Path())) {
    std::vector<std::string> src, members;
    SelectionSources(src, members);
    if (src.size() == 1) {
      std::string name = NameOf(src[0]);
      if (VtQuestions().InputQuery("Umbenennen", "Neuer Name:", name))
        RenameTo(src[0], VtTrim(name), "Umbenannt in ", "Umbenennen fehlgeschlagen");
    } else {
      Status("Ziel ist das Quellverzeichnis");
    }
    Refresh(Active());
    Changed();
    return;
  }
  if (!VtIsDir(dir)) {
    VtQuestions().ShowMessage("Kein Verzeichnis: " + dir);
    return;
  }
  RunOperation(okMove, dir, "Verschoben");
  Changed();
}

void TVtFormOps::HookRename(TVtActionContext&) {
  if (!Active() || Refused(SelectionPaths())) return;
  TVtFileEntry* e = Active()->CursorEntry();
  if (!e || e->IsParent) return;
  if (Active()->InArchive()) {
    Status("Umbenennen ist im Archiv nicht verfuegbar.");
    return;
  }
  // The name is copied, because the refresh in RenameTo may invalidate e. An unchanged or blank
  // answer ends the command without a message.
  std::string old = e->Name, name = old;
  if (!VtQuestions().InputQuery("Umbenennen", "Neuer Name:", name)) return;
  name = VtTrim(name);
  if (name.empty() || name == old) return;
  RenameTo(VtJoinPath(Active()->Path(), old), name, "Umbenannt in ", "Umbenennen fehlgeschlagen: " + old);
  Changed();
}

void TVtFormOps::HookMkdir(TVtActionContext&) {
  // Shift+F7 shares the hook and makes the folder in the target panel.
  const bool inTarget = FRoom && FRoom->LastCommand() == cmdMkDirTarget;
  TVtFilePanelModel* panel = inTarget ? Target() : Active();
  if (!panel) return;
  if (panel->InArchive()) {
    Status("Im Archiv kann man keine Verzeichnisse anlegen.");
    return;
  }
  std::string names;
  if (!VtQuestions().InputQuery(inTarget ? "Verzeichnis im Ziel anlegen" : "Verzeichnis anlegen",
                                "Name (mehrere mit | trennen):", names))
    return;
  // Starts from the last message, so that this one survives if VtCreateFolders has nothing to say.
  std::string status = FCtx.LastMessage;
  std::vector<std::string> folders;
  VtCreateFolders(panel->Path(), names, "Fehlgeschlagen: ", status, &folders);
  // Recorded before the outcome is looked at, so folders that were made can be undone even if a
  // later name failed.
  RecordFolders(folders);
  Status(status);
  Refresh(panel);
  // The cursor goes to the (first level of the) last folder made.
  if (status.starts_with("Angelegt: ")) {
    // The prefix "Angelegt: " is 10 characters long. "Angelegt: a/b" leaves "a/b", and cutting at
    // the slash gives "a", the part this panel lists. Without a slash, find gives npos and the
    // whole name is kept. The text of VtCreateFolders and this number must be changed together.
    const std::string made = status.substr(10);
    const int32_t i = panel->IndexOfName(made.substr(0, made.find('/')));
    if (i >= 0) panel->SetCursor(i);
  }
  Changed();
}

// Puts the folders of one command into one step, so they are undone together. Folders for which no
// undo item can be made are left out.
void TVtFormOps::RecordFolders(const std::vector<std::string>& AMade) {
  TVtUndoStep step;
  step.Kind = ukMkDir;
  for (const std::string& dir : AMade) {
    TVtUndoItem item;
    if (VtUndoItemOf(ukMkDir, "", dir, item)) step.Items.push_back(std::move(item));
  }
  FUndoJournal.Record(std::move(step));
}

void TVtFormOps::HookCreateFile(TVtActionContext&) {
  if (!Active()) return;
  if (Active()->InArchive()) {
    Status("Im Archiv kann man keine Dateien anlegen.");
    return;
  }
  std::string names;
  if (!VtQuestions().InputQuery("Neue Datei", "Name (mehrere mit | trennen):", names)) return;
  std::string last, err;
  // "a.txt| b.txt |" creates a.txt and b.txt, since names are trimmed and blank parts skipped. The
  // first failure stops the loop; files made before it stay, and the last of them is opened in the
  // editor.
  for (const std::string& raw : VtSplit(names, '|')) {
    std::string part = VtTrim(raw);
    if (part.empty()) continue;
    std::string path = VtResolveTypedPath(Active()->Path(), part);
    // An existing file is never truncated: creation is exclusive.
    if (!VtCreateFileExclusive(path, err)) {
      VtQuestions().ShowMessage(err);
      break;
    }
    last = path;
  }
  Refresh(Active());
  Changed();
  if (last.empty()) return;
  FOpen->OpenInEditor(last);
}

void TVtFormOps::HookDelete(TVtActionContext&) { FDelete->HookDelete(); }
void TVtFormOps::HookDeleteDirect(TVtActionContext&) { FDelete->HookDeleteDirect(); }
void TVtFormOps::HookViewFile(TVtActionContext&) { FOpen->HookViewFile(); }
void TVtFormOps::HookEditFile(TVtActionContext&) { FOpen->HookEditFile(); }
void TVtFormOps::HookOpenExternal(TVtActionContext&) { FOpen->HookOpenExternal(); }
void TVtFormOps::HookManual(TVtActionContext&) { FOpen->HookManual(); }

// ---- command line ----

bool TVtFormOps::RunCommandLine(const std::string& ALine) {
  // Returns false only for a blank line. True means the line was dealt with, even if the user
  // declined it or the start failed.
  std::string line = VtTrim(ALine);
  if (line.empty()) return false;
  TVtFilePanelModel* m = Active();
  const std::string work = WorkDir();
  // Built-in commands get the line first. If Done is not set, Kind and Arg tell how the rest is to
  // be run.
  const TVtCmdLineStep step = VtRunCmdLineBuiltin(line, work, m, FCtx.Drives);
  RecordFolders(step.Created);
  if (!step.Status.empty()) Status(step.Status);
  if (step.Done) {
    Changed();
    return true;
  }
  if (step.Kind == ckShellCapture) {
    // Only captured commands are asked about; the detached start below goes ahead without a
    // question.
    if (Confirm("shellCommands", true) &&
        VtQuestions().MessageDlg("Kommando ausfuehren", "Dieses Shell-Kommando ausfuehren?\n\n" + step.Arg,
                                 dkConfirmation, mbYes | mbNo) != mbYes) {
      Status("Abgebrochen: " + step.Arg);
      return true;
    }
    std::string output;
    // Runs right here and not as a job, so the report can be shown as soon as the call returns.
    if (VtRunCaptured(step.Arg, output, work)) {
      ShowReport("Ausgabe: " + step.Arg, output);
      Status("Ausgefuehrt: " + step.Arg);
    } else {
      Status("Start fehlgeschlagen: " + step.Arg);
    }
    // The command may have changed the folder, so the panel is read again; Refresh accepts a null
    // model.
    Refresh(m);
  } else {
    VtRunDetached(step.Arg, "", work);
    Status("Gestartet: " + step.Arg);
  }
  Changed();
  return true;
}

void TVtFormOps::HookFind(TVtActionContext&) { DoFindDialog(false); }

void TVtFormOps::HookFindByContent(TVtActionContext&) { DoFindDialog(true); }

void TVtFormOps::DoFindDialog(bool AWithContent) {
  {
    // The inner block destroys the search window before Changed notifies the owner.
    TVtSearchForm form(FForm, FCtx);
    form.Run(AWithContent);
  }
  Changed();
}

void TVtFormOps::HookMultiRename(TVtActionContext&) {
  if (Refused(SelectionPaths())) return;
  {
    // The window gets the job runner as a plain pointer, which is fine because it is gone before
    // this method returns.
    TVtMultiRenameForm form(FForm, FCtx, FJobs.get());
    form.LoadSelection();
    form.exec();
  }
  Refresh(Active());
  Status("Mehrfach umbenennen beendet");
  Changed();
}

void TVtFormOps::HookCompareDirs(TVtActionContext&) {
  if (!Active() || !Target()) return;
  FCompare->CompareDirs(Active()->Path(), Target()->Path());
}

void TVtFormOps::HookCompareFiles(TVtActionContext&) {
  if (!Active() || !Target()) return;
  std::vector<std::string> names;
  CollectSelectedNames(names);
  // The active panel is passed first and thus becomes "links" in the report, unlike in
  // CompareTimes, which goes by screen position.
  FCompare->CompareFiles(Active()->Path(), Target()->Path(), names);
}

void TVtFormOps::HookCompareTimes(TVtActionContext&) {
  if (!Active() || !Target()) return;
  std::vector<std::string> names;
  CollectSelectedNames(names);
  // "links" and "rechts" in the report are the panels as the screen shows them.
  FCompare->CompareTimes(FCtx.Left->Path(), FCtx.Right->Path(), names);
}

void TVtFormOps::HookSyncDirs(TVtActionContext&) {
  // Both folders are checked as a whole, because the entries that will change are not known before
  // the window opens.
  if (!Active() || !Target() || Refused({Active()->Path(), Target()->Path()})) return;
  // The window's "links" and "rechts" are the panels as the screen shows
  // them, whichever of the two is active.
  FCompare->SyncDirs(FCtx.Left->Path(), FCtx.Right->Path());
  Refresh(Active());
  Refresh(Target());
}

// Every case returns by itself, so the code after the switch is reached only by ids that have no
// case. A new command needs its own return, or the message below appears as well.
void TVtFormOps::Extra(int32_t AId) {
  switch (AId) {
    case cmdMultiRename: HookMultiRename(FCtx); return;
    case cmdCalcSpace: FInfo->HookCalcSpace(); return;
    case cmdProperties: FInfo->HookProperties(); return;
    case cmdUserFilter: FMark->HookUserFilter(); return;
    case cmdPack: FPack->HookPack(); return;
    case cmdPackMove: FPack->HookPack(true); return;
    case cmdUnpack: FPack->HookUnpack(); return;
    case cmdTestArchive: FPack->HookTestArchive(); return;
    case cmdEncode: FCodec->HookEncode(); return;
    case cmdSymLink: FLinks->HookSymLink(); return;
    case cmdHardLink: FLinks->HookHardLink(); return;
    case cmdUndo: FUndo->HookUndo(); return;
    case cmdDecode: FCodec->HookDecode(); return;
    case cmdCompareDirs: HookCompareDirs(FCtx); return;
    case cmdCompareFiles: HookCompareFiles(FCtx); return;
    case cmdCompareTimes: HookCompareTimes(FCtx); return;
    case cmdSyncDirs: HookSyncDirs(FCtx); return;
    case cmdOpenEntryShell:
      // The helper returns the status text, so success and failure are reported the same way.
      if (Active()) Status(VtRunCursorInTerminal(*Active(), Config()));
      Changed();
      return;
    case cmdOpenTerminal:
      if (Active()) Status(VtOpenTerminalHere(*Active(), Config(), false));
      Changed();
      return;
    default: break;
  }
  const TVtCommandId cmd = TVtCommandId(AId);
  // Without a command room the number stands in for the caption and the name stays empty: id 500
  // gives "500 () ist noch nicht umgesetzt."
  const std::string caption = FRoom ? FRoom->Registry().CaptionOf(cmd) : std::to_string(AId);
  const std::string name = FRoom ? FRoom->Registry().NameOf(cmd) : "";
  VtQuestions().ShowMessage(VtFormat("%s (%s) ist noch nicht umgesetzt.", caption.c_str(), name.c_str()));
}
