/*
 * Opens the entry under the cursor in the viewer, an editor or an application. Viewing and opening
 * go through LocalEntryPath first, which turns an archive member into a real file, while editing
 * refuses members. A temporary copy belongs to the calling method, so it must outlast whatever
 * uses it: the viewer blocks until closed, whereas a started application needs the copy released
 * from that scope.
 */
#include "vtopenops.h"

#include "vtarchive.h"
#include "vtcommandroom.h"
#include "vtconfig.h"
#include "vteditorform.h"
#include "vteditorlaunch.h"
#include "vtfilestream.h"
#include "vtfsutil.h"
#include "vtlaunch.h"
#include "vtmanual.h"
#include "vtopshost.h"
#include "vtpath.h"
#include "vtprocess.h"
#include "vtquestions.h"
#include "vtstrings.h"
#include "vttempextract.h"
#include "vtviewerform.h"

// Returns a path that can be opened, or an empty string when unpacking fails. Outside archives,
// and for a path that is already a file, APath comes back unchanged and ACopy stays unused.
std::string TVtOpenOps::LocalEntryPath(const std::string& APath, TVtTempExtract& ACopy) {
  TVtFilePanelModel* m = FOps.Active();
  if (!m || !m->InArchive() || VtIsFile(APath)) return APath;
  const TVtFileEntry* e = m->CursorEntry();
  const TVtActionContext& ctx = FOps.Ctx();
  // A file recorded in the context saves unpacking again, but only if it still exists and both the
  // recorded name and the file's own name match the entry under the cursor.
  if (e && ctx.LastEntryName == e->Name && VtIsFile(ctx.LastEntryPath) && VtLastPathPart(ctx.LastEntryPath) == e->Name)
    return ctx.LastEntryPath;
  return VtExtractInnerToTemp(APath, ACopy) ? ACopy.Path() : std::string();
}

void TVtOpenOps::HookViewFile() {
  std::string path = FOps.Ctx().ActiveEntryPath();
  if (path.empty()) return;
  TVtTempExtract copy;  // a member's copy lives while the viewer shows it
  path = LocalEntryPath(path, copy);
  if (path.empty()) {
    FOps.Status("Auspacken fehlgeschlagen.");
    return;
  }
  if (!VtIsFile(path) && !VtIsDir(path)) {
    FOps.Status("Nicht lesbar: " + path);
    return;
  }
  ShowInViewer(path, "");
  FOps.Changed();
}

void TVtOpenOps::ShowInViewer(const std::string& APath, const std::string& AWhy) {
  TVtTextViewerForm viewer(FOps.Form());
  if (viewer.LoadTextFile(APath, VtViewerMaxBytes)) {
    // Set before exec, which returns only when the viewer is closed; the status would otherwise
    // appear too late.
    FOps.Status(VtLastPathPart(APath) + " (" + viewer.EncodingName() + ")" + AWhy);
    viewer.exec();
  } else {
    VtQuestions().ShowMessage("Datei ist nicht lesbar: \n" + APath);
  }
}

void TVtOpenOps::HookManual() {
  const std::string path = VtFindManual(VtProgramDir());
  if (path.empty()) {
    VtQuestions().ShowMessage(
        "Kein Handbuch gefunden (HANDBUCH.md neben dem Programm oder in /usr/share/doc/veltrane).");
    return;
  }
  TVtTextViewerForm viewer(FOps.Form());
  if (viewer.LoadTextFile(path, VtViewerMaxBytes)) viewer.exec();
  else VtQuestions().ShowMessage("Handbuch nicht lesbar: " + path);
}

// Fills AArgv with the program first and its arguments after it, replacing earlier contents.
// Returns false and leaves AArgv alone when no editor is found.
bool TVtOpenOps::ExternalEditorArgv(const std::string& APath, std::vector<std::string>& AArgv) const {
  const TVtConfig* cfg = FOps.Config();
  const TVtEditorChoice choice = VtDetectEditor(cfg ? cfg->GetEditor() : "");
  if (choice.Cmd.empty()) return false;
  AArgv = {choice.Cmd};
  VtEditorArgs(choice, APath, &AArgv);
  return true;
}

bool TVtOpenOps::UseInternalEditor() const {
  const TVtConfig* cfg = FOps.Config();
  // Without a configuration the internal editor is used whenever it is available.
  return VtInternalEditorAvailable() && (!cfg || cfg->GetUseInternalEditor(true));
}

void TVtOpenOps::HookEditFile() {
  std::string path = FOps.Ctx().ActiveEntryPath();
  if (path.empty()) return;
  // An editor started on a folder opens a file browser or an empty buffer.
  if (const TVtFileEntry* e = FOps.Active() ? FOps.Active()->CursorEntry() : nullptr; e && e->IsDir) {
    FOps.Status("Ordner lassen sich nicht bearbeiten.");
    FOps.Changed();
    return;
  }
  // A member's pseudo-path names no file an editor could open.
  if (FOps.Active() && FOps.Active()->InArchive()) {
    FOps.Status("Bearbeiten ist im Archiv nicht verfuegbar.");
    FOps.Changed();
    return;
  }
  // If the internal editor does not take the file, control falls through to the external one
  // below.
  if (UseInternalEditor() && VtOpenInInternalEditor(FOps.Form(), path)) {
    FOps.Status("Editor (intern): " + VtLastPathPart(path));
    FOps.Changed();
    return;
  }
  std::vector<std::string> argv;
  if (!ExternalEditorArgv(path, argv)) {
    VtQuestions().ShowMessage(
        "Kein Editor gefunden.\nBitte in der ini unter [Configuration] den Schluessel Editor=<Programm> setzen "
        "(z.B. Editor=xed).");
    return;
  }
  // Started without waiting, so the window keeps working while the file is edited.
  int err = 0;
  if (VtStartProcess(argv, err))
    FOps.Status("Editor gestartet (" + VtLastPathPart(argv[0]) + "): " + VtLastPathPart(path));
  else FOps.Status("Editor nicht gestartet: " + argv[0]);
  FOps.Changed();
}

// Same preference as HookEditFile, internal before external, but for a given path and without its
// folder and archive checks, status texts or messages.
void TVtOpenOps::OpenInEditor(const std::string& APath) {
  if (!UseInternalEditor() || !VtOpenInInternalEditor(FOps.Form(), APath)) OpenExternalEditor(APath);
}

void TVtOpenOps::OpenExternalEditor(const std::string& APath) {
  std::vector<std::string> argv;
  int err = 0;
  if (ExternalEditorArgv(APath, argv)) VtStartProcess(argv, err);
}

// Tries three ways in turn: run the file, hand it to the default application, show it in the own
// viewer. Each later way is reached only when the earlier one did not apply or failed.
void TVtOpenOps::HookOpenExternal() {
  std::string path = FOps.Ctx().ActiveEntryPath();
  if (path.empty()) return;
  TVtTempExtract copy;
  path = LocalEntryPath(path, copy);
  if (path.empty()) {
    FOps.Status("Auspacken fehlgeschlagen.");
    return;
  }
  // A member's copy carries the member's own name.
  const std::string name = VtLastPathPart(path);
  std::string err;
  // False with an empty err means that this way does not apply and the next is tried; false with a
  // text is a real failure and ends the command.
  if (VtRunExecutable(path, err, FOps.WorkDir())) {
    FOps.Status("Gestartet: " + name);
  } else if (!err.empty()) {
    VtQuestions().ShowMessage(err);
    return;
  } else if (VtOpenWithDefault(path, err)) {
    FOps.Status("Geoeffnet (Standard-App): " + name);
  } else if (const TVtConfig* cfg = FOps.Config(); cfg && cfg->IsEditorExtension(name)) {
    // A text no application on this desktop can show is shown by the
    // program's own viewer; the status line says why.
    ShowInViewer(path, " \xe2\x80\x94 " + err);
    // Returns without releasing the copy: the viewer has been closed by now, so nothing needs the
    // file any longer.
    FOps.Changed();
    return;
  } else {
    VtQuestions().ShowMessage("Oeffnen nicht moeglich: " + name + "\n\n" + err);
    return;
  }
  // The started application runs on its own: the copy stays until the
  // program ends.
  copy.Release();
  FOps.Changed();
}
