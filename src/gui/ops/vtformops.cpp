#include "vtformops.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QWidget>

#include "vtarchive.h"
#include "vtcmdlinerun.h"
#include "vtcommandroom.h"
#include "vtconfig.h"
#include "vtdrives.h"
#include "vteditorform.h"
#include "vteditorlaunch.h"
#include "vtfilestream.h"
#include "vtfiles.h"
#include "vtftpqueue.h"
#include "vtjobrunner.h"
#include "vtlaunch.h"
#include "vtmanual.h"
#include "vtmask.h"
#include "vtmultirenameform.h"
#include "vtoutputform.h"
#include "vtprocess.h"
#include "vtprogress.h"
#include "vtqtstrings.h"
#include "vtquestions.h"
#include "vtsearchform.h"
#include "vtselection.h"
#include "vtshell.h"
#include "vtstrings.h"
#include "vttrash.h"
#include "vtviewerform.h"

namespace {

bool IsDirectory(const std::string& p) {
  struct stat st;
  return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string NameOf(const std::string& path) { return VtLastPathPart(path); }

}  // namespace

TVtFormOps::TVtFormOps(QWidget* AForm, TVtConfig* ACfg, TVtActionContext& ACtx, TVtCommandRoom* ARoom)
    : FForm(AForm),
      FCfg(ACfg),
      FCtx(ACtx),
      FRoom(ARoom),
      FFtpQueue(std::make_unique<TVtFtpQueue>()),
      FJobs(std::make_unique<TVtJobRunner>(AForm)) {}

TVtFormOps::~TVtFormOps() = default;

void TVtFormOps::InstallHooks() {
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
}

void TVtFormOps::Changed() {
  if (OnChanged) OnChanged();
}

void TVtFormOps::Status(const std::string& AText) { FCtx.LastMessage = AText; }

bool TVtFormOps::OperationRunning() const { return FJobs->Busy(); }
TVtProgressForm* TVtFormOps::Progress() const { return FJobs->Progress(); }

bool TVtFormOps::Busy() {
  if (!FJobs->Busy()) return false;
  Status(VtJobBusyText);
  return true;
}

bool TVtFormOps::Confirm(const char* AKey, bool ADefault) const {
  return FCfg ? FCfg->GetConfirm(AKey, ADefault) : ADefault;
}

TVtFilePanelModel* TVtFormOps::Active() const { return FCtx.ActiveModel(); }
TVtFilePanelModel* TVtFormOps::Target() const { return FCtx.TargetModel(); }

void TVtFormOps::Refresh(TVtFilePanelModel* AModel) {
  if (AModel) AModel->Refresh();
}

std::string TVtFormOps::WorkDir() const { return Active() ? VtPanelWorkDir(Active()->Path()) : std::string(); }

namespace {
std::vector<TVtFileEntry*> Selection(TVtFilePanelModel* m) {
  return m ? VtActionEntries(*m) : std::vector<TVtFileEntry*>();
}
}  // namespace

std::vector<std::string> TVtFormOps::SourcePaths(std::vector<std::string>* AExtracted) {
  std::vector<std::string> out;
  TVtFilePanelModel* m = Active();
  for (TVtFileEntry* e : Selection(m)) {
    if (!m->InArchive()) {
      out.push_back(VtJoinPath(m->Path(), e->Name));
      continue;
    }
    // A member that cannot be extracted stops the whole command: copying the
    // rest would report a success that is not one.
    std::string real, why;
    if (!VtExtractInnerToTemp(VtInnerPathOf(m->Path(), e->Name), real, &why)) {
      VtQuestions().ShowMessage("Auspacken fehlgeschlagen: " + e->Name + (why.empty() ? "" : "\n\n" + why));
      for (const auto& done : out) VtReleaseTempExtract(done);
      return {};
    }
    out.push_back(real);
  }
  if (AExtracted && m->InArchive()) *AExtracted = out;
  return out;
}

void TVtFormOps::CollectSelectedNames(std::vector<std::string>& ANames) {
  ANames.clear();
  for (TVtFileEntry* e : Selection(Active())) ANames.push_back(e->Name);
}

std::string TVtFormOps::ResultText(const std::string& AVerb, const TVtFileOpsResult& R) {
  return VtFormat("%s: %d erledigt, %d uebersprungen, %d Fehler", AVerb.c_str(), R.Copied, R.Skipped, R.Failed) +
         (R.Cancelled ? " - abgebrochen" : "");
}

void TVtFormOps::ShowReport(const std::string& ATitle, const std::string& AText) {
  if (OnShowReport) {
    OnShowReport(ATitle, AText);
    return;
  }
  TVtTextOutputForm output(FForm);
  output.SetOutput(ATitle, AText);
  output.exec();
}

// ---- engine runs ----

TVtFileOpsResult TVtFormOps::RunOperation(TVtOpKind AKind, const std::string& ADestDir) {
  TVtFileOpsResult r;
  if (Busy()) return r;
  std::vector<std::string> extracted;
  std::vector<std::string> sources = SourcePaths(&extracted);
  if (sources.empty()) return r;
  struct TRelease {  // the private copies of archive members go when the command ends
    std::vector<std::string>& Paths;
    ~TRelease() {
      for (const auto& p : Paths) VtReleaseTempExtract(p);
    }
  } release{extracted};
  TVtFileOps ops;
  ops.OnOverwrite = [this](const std::string& s, const std::string& d) { return OpOverwrite(s, d); };
  ops.OnError = [this](const std::string& n, const std::string& m) { return OpError(n, m); };
  FRunning = &ops;
  const char* title = AKind == okCopy ? "Kopieren" : AKind == okMove ? "Verschieben" : "Loeschen";
  FJobs->Run(title, [&](const auto& AProgress, const auto& ACancelled) {
    ops.OnProgress = [&](const std::string& n, int64_t d, int64_t t) {
      AProgress(n, d, t);
      if (ACancelled()) ops.Cancel();
    };
    switch (AKind) {
      case okCopy: r = ops.CopyItems(sources, ADestDir); break;
      case okMove: r = ops.MoveItems(sources, ADestDir); break;
      case okDelete: r = ops.DeleteItems(sources); break;
    }
  });
  FRunning = nullptr;
  if (TVtFilePanelModel* a = Active()) a->UnmarkAll();
  Refresh(Active());
  Refresh(Target());
  return r;
}

TVtOverwriteAnswer TVtFormOps::OpOverwrite(const std::string&, const std::string& ADest) {
  if (!Confirm("OverwriteFiles", true)) return oaOverwrite;
  switch (VtQuestions().MessageDlg("Ziel existiert bereits", ADest + "\n\nUeberschreiben?", dkConfirmation,
                                   mbYes | mbNo | mbCancel | mbNoToAll | mbAll)) {
    case mbYes: return oaOverwrite;
    case mbNo: return oaSkip;
    case mbNoToAll: return oaSkipAll;
    case mbAll: return oaOverwriteAll;
    default: return oaCancel;
  }
}

TVtErrorAnswer TVtFormOps::OpError(const std::string& AName, const std::string& AMessage) {
  std::string text = AMessage + "\n\n" + AName;
  // The system's reason (disk full, no permission) when the engine knows it.
  if (FRunning && !FRunning->LastError().empty() && FRunning->LastError().rfind(AMessage, 0) != 0)
    text += "\n\n(" + FRunning->LastError() + ")";
  switch (VtQuestions().MessageDlg("Fehler bei der Dateioperation", text, dkError, mbAbort | mbRetry | mbIgnore)) {
    case mbRetry: return eaRetry;
    case mbIgnore: return eaSkip;
    default: return eaCancel;
  }
}

// ---- file commands ----

void TVtFormOps::HookCopy(TVtActionContext&) {
  if (Busy() || !Active() || !Target()) return;
  if (Target()->InArchive()) {
    Status("Ziel ist ein Archiv \xe2\x80\x94 dorthin kann nicht kopiert werden.");
    return;
  }
  std::string dir = Target()->Path();
  if (!VtQuestions().InputQuery("Kopieren", "Zielverzeichnis:", dir)) return;
  dir = VtTrim(dir);
  dir = dir.empty() ? Target()->Path() : VtResolveTypedPath(WorkDir(), dir);
  if (!IsDirectory(dir)) {
    VtQuestions().ShowMessage("Kein Verzeichnis: " + dir);
    return;
  }
  TVtFileOpsResult r = RunOperation(okCopy, dir);
  Status(ResultText("Kopiert", r));
  Changed();
}

void TVtFormOps::HookCopySameDir(TVtActionContext&) {
  if (Busy() || !Active()) return;
  std::vector<std::string> src = SourcePaths();
  if (src.size() != 1) {
    VtQuestions().ShowMessage("Im gleichen Ordner kopieren gilt fuer genau eine Quelle.");
    return;
  }
  std::string name = NameOf(src[0]);
  if (!VtQuestions().InputQuery("Im gleichen Ordner kopieren", "Neuer Name:", name)) return;
  name = VtTrim(name);
  if (name.empty()) return;
  // An existing name is only replaced after the overwrite question.
  TVtFileOps ops;
  ops.OnOverwrite = [this](const std::string& s, const std::string& d) { return OpOverwrite(s, d); };
  ops.OnError = [this](const std::string& n, const std::string& m) { return OpError(n, m); };
  FRunning = &ops;
  bool ok = ops.CopyOne(src[0], VtJoinPath(Active()->Path(), name));
  FRunning = nullptr;
  Status((ok ? "Kopiert nach " : "Kopieren fehlgeschlagen: ") + name);
  Refresh(Active());
  Changed();
}

void TVtFormOps::RenameTo(const std::string& AFrom, const std::string& ANewName, const std::string& AOkPrefix,
                          const std::string& AFailText) {
  std::string err;
  // Never replaces an entry that already has the new name.
  if (!ANewName.empty() && VtRenameNoReplace(AFrom, VtJoinPath(Active()->Path(), ANewName), err)) {
    Status(AOkPrefix + ANewName);
    Refresh(Active());
    int32_t i = Active()->IndexOfName(ANewName);
    if (i >= 0) Active()->SetCursor(i);
  } else {
    Status(AFailText);
  }
}

void TVtFormOps::HookMove(TVtActionContext&) {
  if (Busy() || !Active() || !Target()) return;
  if (Active()->InArchive()) {
    Status("Verschieben/Umbenennen ist im Archiv nicht verfuegbar.");
    return;
  }
  if (Target()->InArchive()) {
    Status("Ziel ist ein Archiv \xe2\x80\x94 Verschieben geht nicht.");
    return;
  }
  std::string dir = Target()->Path();
  if (!VtQuestions().InputQuery("Verschieben/Umbenennen", "Zielverzeichnis (leer = umbenennen):", dir)) return;
  dir = VtTrim(dir);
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
  dir = VtResolveTypedPath(WorkDir(), dir);
  if (VtIsSamePath(dir, Active()->Path())) {
    std::vector<std::string> src = SourcePaths();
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
  if (!IsDirectory(dir)) {
    VtQuestions().ShowMessage("Kein Verzeichnis: " + dir);
    return;
  }
  TVtFileOpsResult r = RunOperation(okMove, dir);
  Status(ResultText("Verschoben", r));
  Changed();
}

void TVtFormOps::HookRename(TVtActionContext&) {
  if (Busy() || !Active()) return;
  TVtFileEntry* e = Active()->CursorEntry();
  if (!e || e->IsParent) return;
  if (Active()->InArchive()) {
    Status("Umbenennen ist im Archiv nicht verfuegbar.");
    return;
  }
  std::string old = e->Name, name = old;
  if (!VtQuestions().InputQuery("Umbenennen", "Neuer Name:", name)) return;
  name = VtTrim(name);
  if (name.empty() || name == old) return;
  RenameTo(VtJoinPath(Active()->Path(), old), name, "Umbenannt in ", "Umbenennen fehlgeschlagen: " + old);
  Changed();
}

void TVtFormOps::HookMkdir(TVtActionContext&) {
  if (Busy() || !Active()) return;
  if (Active()->InArchive()) {
    Status("Im Archiv kann man keine Verzeichnisse anlegen.");
    return;
  }
  std::string names;
  if (!VtQuestions().InputQuery("Verzeichnis anlegen", "Name (mehrere mit | trennen):", names)) return;
  std::string status = FCtx.LastMessage;
  VtCreateFolders(Active()->Path(), names, "Fehlgeschlagen: ", status);
  Status(status);
  Refresh(Active());
  Changed();
}

void TVtFormOps::HookCreateFile(TVtActionContext&) {
  if (Busy() || !Active()) return;
  if (Active()->InArchive()) {
    Status("Im Archiv kann man keine Dateien anlegen.");
    return;
  }
  std::string names;
  if (!VtQuestions().InputQuery("Neue Datei", "Name (mehrere mit | trennen):", names)) return;
  std::string last, err;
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
  if (!UseInternalEditor() || !VtOpenInInternalEditor(FForm, last)) OpenExternalEditor(last);
}

void TVtFormOps::HookDelete(TVtActionContext&) {
  if (Busy() || !Active()) return;
  TVtFilePanelModel* m = Active();
  if (m->InArchive()) {
    Status("Loeschen im Archiv ist nicht vorgesehen (bearbeiten nur ueber das Entpacken-Dialog-Fenster).");
    return;
  }
  std::vector<TVtFileEntry*> sel = Selection(m);
  if (sel.empty()) {
    Changed();
    return;
  }
  bool trash = FCfg ? FCfg->UseRecycleBin() : true;
  int n = int(sel.size());
  if (Confirm("deleteDirs", true) &&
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
    Status(text);
    m->UnmarkAll();
    Refresh(m);
    Refresh(Target());
  } else {
    TVtFileOpsResult r = RunOperation(okDelete, "");
    Status(ResultText("Geloescht", r) + (nonEmpty ? " (nicht-leere Verzeichnisse)" : ""));
  }
  Changed();
}

void TVtFormOps::HookDeleteDirect(TVtActionContext&) {
  if (Busy() || !Active()) return;
  // Archive members would only be extracted copies: nothing in the archive goes.
  if (Active()->InArchive()) {
    Status("Loeschen im Archiv ist nicht vorgesehen (bearbeiten nur ueber das Entpacken-Dialog-Fenster).");
    return;
  }
  if (VtQuestions().MessageDlg("Endgueltig loeschen",
                               "Die markierten Eintraege werden endgueltig geloescht (kein Papierkorb). Fortfahren?",
                               dkWarning, mbYes | mbNo) != mbYes)
    return;
  TVtFileOpsResult r = RunOperation(okDelete, "");
  Status(ResultText("Endgueltig geloescht", r));
  Changed();
}

// ---- viewing, editing, opening ----

// The file behind the cursor entry on disk: inside an archive the member is
// extracted to a private temporary file first (the copy Enter just made, when
// it is the cursor entry's). Empty when extracting failed.
std::string TVtFormOps::LocalEntryPath(const std::string& APath) {
  TVtFilePanelModel* m = Active();
  if (!m || !m->InArchive() || VtIsPlainFile(APath)) return APath;
  const TVtFileEntry* e = m->CursorEntry();
  if (e && FCtx.LastEntryName == e->Name && VtIsPlainFile(FCtx.LastEntryPath) &&
      VtLastPathPart(FCtx.LastEntryPath) == e->Name)
    return FCtx.LastEntryPath;
  std::string real;
  return VtExtractInnerToTemp(APath, real) ? real : std::string();
}

void TVtFormOps::HookViewFile(TVtActionContext&) {
  std::string path = FCtx.ActiveEntryPath();
  if (path.empty()) return;
  path = LocalEntryPath(path);
  if (path.empty()) {
    Status("Auspacken fehlgeschlagen.");
    return;
  }
  if (!VtIsPlainFile(path) && !VtIsFolder(path)) {
    Status("Nicht lesbar: " + path);
    return;
  }
  TVtTextViewerForm viewer(FForm);
  if (viewer.LoadTextFile(path, VtViewerMaxBytes)) {
    Status(NameOf(path) + " (" + viewer.EncodingName() + ")");
    viewer.exec();
  } else {
    VtQuestions().ShowMessage("Datei ist nicht lesbar: \n" + path);
  }
  Changed();
}

void TVtFormOps::HookManual(TVtActionContext&) {
  const std::string path = VtFindManual(VtProgramDir());
  if (path.empty()) {
    VtQuestions().ShowMessage("Kein Handbuch gefunden (README.md oder ANLEITUNG_MINT.md neben dem Programm).");
    return;
  }
  TVtTextViewerForm viewer(FForm);
  if (viewer.LoadTextFile(path, VtViewerMaxBytes)) viewer.exec();
  else VtQuestions().ShowMessage("Handbuch nicht lesbar: " + path);
}

namespace {
// The detected external editor's command line for a file; false when none is installed.
bool ExternalEditorArgv(TVtConfig* cfg, const std::string& path, std::vector<std::string>& argv) {
  const TVtEditorChoice choice = VtDetectEditor(cfg ? cfg->GetEditor() : "");
  if (choice.Cmd.empty()) return false;
  argv = {choice.Cmd};
  VtEditorArgs(choice, path, &argv);
  return true;
}
}  // namespace

bool TVtFormOps::UseInternalEditor() const {
  return VtInternalEditorAvailable() && (!FCfg || FCfg->GetUseInternalEditor(true));
}

void TVtFormOps::HookEditFile(TVtActionContext&) {
  std::string path = FCtx.ActiveEntryPath();
  if (path.empty()) return;
  // A member's pseudo-path names no file an editor could open.
  if (Active() && Active()->InArchive()) {
    Status("Bearbeiten ist im Archiv nicht verfuegbar.");
    Changed();
    return;
  }
  if (UseInternalEditor() && VtOpenInInternalEditor(FForm, path)) {
    Status("Editor (intern): " + NameOf(path));
    Changed();
    return;
  }
  std::vector<std::string> argv;
  if (!ExternalEditorArgv(FCfg, path, argv)) {
    VtQuestions().ShowMessage(
        "Kein Editor gefunden.\nBitte in der ini unter [Configuration] den Schluessel Editor=<Programm> setzen "
        "(z.B. Editor=xed).");
    return;
  }
  // Started without waiting, so the window keeps working while the file is edited.
  int err = 0;
  if (VtStartProcess(argv, err)) Status("Editor gestartet (" + NameOf(argv[0]) + "): " + NameOf(path));
  else Status("Editor nicht gestartet: " + argv[0]);
  Changed();
}

void TVtFormOps::OpenExternalEditor(const std::string& APath) {
  std::vector<std::string> argv;
  int err = 0;
  if (ExternalEditorArgv(FCfg, APath, argv)) VtStartProcess(argv, err);
}

void TVtFormOps::HookOpenExternal(TVtActionContext&) {
  std::string path = FCtx.ActiveEntryPath();
  if (path.empty()) return;
  const std::string name = NameOf(path);
  path = LocalEntryPath(path);
  if (path.empty()) {
    Status("Auspacken fehlgeschlagen.");
    return;
  }
  std::string err;
  if (VtRunExecutable(path, err, WorkDir())) {
    Status("Gestartet: " + name);
  } else if (!err.empty()) {
    VtQuestions().ShowMessage(err);
    return;
  } else if (VtOpenWithDefault(path, err)) {
    Status("Geoeffnet (Standard-App): " + name);
  } else {
    VtQuestions().ShowMessage("Oeffnen nicht moeglich: " + name + "\n\n" + err);
    return;
  }
  Changed();
}

// ---- command line ----

bool TVtFormOps::RunCommandLine(const std::string& ALine) {
  std::string line = VtTrim(ALine);
  if (line.empty()) return false;
  if (Busy()) return true;
  TVtFilePanelModel* m = Active();
  const std::string work = WorkDir();
  const TVtCmdLineStep step = VtRunCmdLineBuiltin(line, work, m, FCtx.Drives);
  if (!step.Status.empty()) Status(step.Status);
  if (step.Done) {
    Changed();
    return true;
  }
  if (step.Kind == ckShellCapture) {
    if (Confirm("shellCommands", true) &&
        VtQuestions().MessageDlg("Kommando ausfuehren", "Dieses Shell-Kommando ausfuehren?\n\n" + step.Arg,
                                 dkConfirmation, mbYes | mbNo) != mbYes) {
      Status("Abgebrochen: " + step.Arg);
      return true;
    }
    std::string output;
    if (VtRunCaptured(step.Arg, output, work)) {
      ShowReport("Ausgabe: " + step.Arg, output);
      Status("Ausgefuehrt: " + step.Arg);
    } else {
      Status("Start fehlgeschlagen: " + step.Arg);
    }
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
  if (Busy()) return;
  {
    TVtSearchForm form(FForm, FCtx);
    form.Run(AWithContent);
  }
  Changed();
}

void TVtFormOps::HookMultiRename(TVtActionContext&) {
  if (Busy()) return;
  {
    TVtMultiRenameForm form(FForm, FCtx);
    form.LoadSelection();
    form.exec();
  }
  Refresh(Active());
  Status("Mehrfach umbenennen beendet");
  Changed();
}

void TVtFormOps::Extra(int32_t AId) {
  switch (AId) {
    case cmdMultiRename: HookMultiRename(FCtx); return;
    default: break;
  }
  const TVtCommandId cmd = TVtCommandId(AId);
  const std::string caption = FRoom ? FRoom->Registry().CaptionOf(cmd) : std::to_string(AId);
  const std::string name = FRoom ? FRoom->Registry().NameOf(cmd) : "";
  VtQuestions().ShowMessage(VtFormat("%s (%s) ist noch nicht umgesetzt.", caption.c_str(), name.c_str()));
}
