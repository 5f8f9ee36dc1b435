// The bridge between the main window's commands and the work they do: file
// commands (view, edit, new file, copy, move, rename, make directory, delete,
// open), engine runs with the progress window and the questions, and the
// command-line runner. Hooks are installed into the action context; each asks
// through VtQuestions(), does the work and leaves a German status text.
#pragma once
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vtfileops.h"
#include "vtopshost.h"
#include "vtquestions.h"
#include "vttempextract.h"
#include "vtundo.h"

class QWidget;
class TVtActionContext;
class TVtClipboardOps;
class TVtCodecOps;
class TVtCommandRoom;
class TVtCompareCmds;
class TVtConfig;
class TVtDeleteOps;
class TVtLinkOps;
class TVtFilePanelModel;
class TVtFtpQueue;
class TVtFtpTransferForm;
class TVtInfoOps;
class TVtJobListForm;
class TVtJobRunner;
class TVtMarkOps;
class TVtOpenOps;
class TVtPackOps;
class TVtProgressForm;
class TVtUndoOps;

struct TVtReportAction;

class TVtFormOps : public TVtOpsHost {
 public:
  TVtFormOps(QWidget* AForm, TVtConfig* ACfg, TVtActionContext& ACtx, TVtCommandRoom* ARoom);
  ~TVtFormOps() override;
  TVtFormOps(const TVtFormOps&) = delete;
  TVtFormOps& operator=(const TVtFormOps&) = delete;

  // Called by Changed; the main window sets it to its redraw.
  std::function<void()> OnChanged;
  // Shows a text (command output, reports). Empty: a plain read-only text window.
  std::function<void(const std::string& ATitle, const std::string& AText)> OnShowReport;
  // Fills the context's hook slots this object and its feature units serve.
  void InstallHooks();

  // Viewing, editing, opening and the manual live in TVtOpenOps, the delete
  // commands in TVtDeleteOps; these forward to them.
  void HookManual(TVtActionContext&);
  void HookViewFile(TVtActionContext&);
  void HookEditFile(TVtActionContext&);
  void HookOpenExternal(TVtActionContext&);
  void HookDelete(TVtActionContext&);
  void HookDeleteDirect(TVtActionContext&);

  void HookCreateFile(TVtActionContext&);
  void HookCopy(TVtActionContext&);
  void HookCopySameDir(TVtActionContext&);
  void HookMove(TVtActionContext&);
  void HookRename(TVtActionContext&);
  void HookMkdir(TVtActionContext&);
  // Tool windows: search (with the focus in the mask or the content field) and multi-rename.
  void HookFind(TVtActionContext&);
  void HookFindByContent(TVtActionContext&);
  void DoFindDialog(bool AWithContent);
  void HookMultiRename(TVtActionContext&);
  // Comparing the two panels and synchronising them live in TVtCompareCmds.
  void HookCompareDirs(TVtActionContext&);
  void HookCompareFiles(TVtActionContext&);
  void HookCompareTimes(TVtActionContext&);
  void HookSyncDirs(TVtActionContext&);
  // Commands the main window hands on through the context's OnExtra slot; an
  // id without a tool says so in a message box.
  void Extra(int32_t AId);
  // The pending FTP transfers in the INI store's "FtpQueue" section: read
  // once at start-up, written back when the configuration is saved.
  void SaveFtpQueue();
  void LoadFtpQueue();
  // The FTP transfer window: made once, then shown and raised; closing it
  // saves the queue (FtpFormClosed). It lives until this object goes.
  void HookFtpTransfer();
  void FtpFormClosed();
  TVtFtpTransferForm* FtpForm() const { return FFtpForm.get(); }
  // The job list "Auftraege": made once, then shown and raised.
  void HookJobList();
  TVtJobListForm* JobList() const { return FJobList.get(); }

  // Starts one engine run on the selection as a job, with progress window and
  // questions. When it ends the status is ResultText(AVerb) followed by
  // ASuffix, and the panels that show its folders are re-read. False when
  // nothing was started (empty selection, refused).
  bool RunOperationOn(TVtOpKind AKind, const std::vector<std::string>& ASources, const std::string& ADestDir,
                      const std::string& AVerb, std::function<void(const TVtFileOpsResult&)> AAfter = {}) override;
  std::vector<std::string> ExtractedSelection() override;
  void WithExtractedSelection(std::function<void(const std::vector<std::string>&)> AThen) override;
  bool RunOperation(TVtOpKind AKind, const std::string& ADestDir, const std::string& AVerb,
                    const std::string& ASuffix = "") override;
  // The engine's questions; they may be asked from a job's worker.
  static TVtOverwriteAnswer OpOverwrite(bool AConfirm, const TVtOverwriteSide& ASource, const std::string& ADest);
  static TVtErrorAnswer OpError(const std::string& AName, const std::string& AMessage, const std::string& AReason);
  // Carries out one command-line entry; false only for an empty line.
  bool RunCommandLine(const std::string& ALine);

  // True while a job runs or waits.
  bool OperationRunning() const;
  TVtProgressForm* Progress() const;
  // Runs every long job of the window; the main window and its tools share it.
  TVtJobRunner& Jobs() override { return *FJobs; }
  TVtUndoJournal& Undo() override { return FUndoJournal; }
  const TVtUndoJournal& Undo() const { return FUndoJournal; }
  const std::string& LastQuickFilter() const { return FLastQuickFilter; }
  void SetLastQuickFilter(const std::string& s) override { FLastQuickFilter = s; }
  TVtFtpQueue& FtpQueue() { return *FFtpQueue; }
  TVtClipboardOps& Clipboard() { return *FClipboard; }

  // The active panel's selection (marked entries, else the cursor entry
  // unless it is ".."): full paths in a folder, pseudo-paths of members in
  // an archive. Nothing is read.
  void SelectionSources(std::vector<std::string>& APaths, std::vector<std::string>& AMembers) const;
  // On a job's worker (or at once for the clipboard): extracts the members
  // to private temporary copies, which ACopies then owns, and appends their
  // paths. False when cancelled or when a member cannot be extracted (after
  // telling the user); the copies made so far stay with ACopies.
  static bool ExtractMembers(const std::vector<std::string>& AMembers, std::vector<TVtTempExtract>& ACopies,
                             std::vector<std::string>& APaths, const TVtJobProgress& AProgress,
                             const TVtJobCancel& ACancelled);
  void CollectSelectedNames(std::vector<std::string>& ANames);
  // Full paths of the selection for a command that works on disk files; false
  // (with the status text) when nothing is selected or the panel shows an
  // archive, whose members have no paths of their own.
  bool SelectedLocalPaths(const std::string& ACommand, std::vector<std::string>& APaths) override;
  // The folder in which typed commands act: the active panel's directory, or
  // the folder of the archive it shows.
  std::string WorkDir() const override;
  // A typed path: a drive path ("D:\\x") mapped to its folder ("" when there
  // is no such drive), anything relative taken against WorkDir().
  std::string ResolveTyped(const std::string& ATyped) const override;
  // Re-reads the panels that show ADir (output was written there).
  void RefreshShowing(const std::string& ADir) override;

  // What the feature units share: the window that owns their dialogs, the
  // configuration (may be null), the context, and the front end's small steps.
  QWidget* Form() const override { return FForm; }
  const TVtConfig* Config() const override { return FCfg; }
  TVtActionContext& Ctx() const override { return FCtx; }
  TVtFilePanelModel* Active() const override;
  TVtFilePanelModel* Target() const override;
  // Calls OnChanged.
  void Changed() override;
  // Leaves the status text.
  void Status(const std::string& AText) override;
  bool Refused(const std::vector<std::string>& APaths) override;
  std::vector<std::string> SelectionPaths() const override;
  bool Confirm(const char* AKey, bool ADefault) const override;
  // The copy buffer the settings ask for, in bytes.
  int32_t CopyBufferBytes() const;
  void Refresh(TVtFilePanelModel* AModel) override;
  void ShowReport(const std::string& ATitle, const std::string& AText) override;
  // With the step the report offers; the step runs when the user chose it.
  void ShowReport(const std::string& ATitle, const std::string& AText, const TVtReportAction& AAction);

 private:
  // The job of RunOperation and RunOperationOn: sourceDir (empty inside an
  // archive) has its marks cleared and is re-read when the job ends.
  // `members` (archive pseudo-paths) are extracted on the worker first and
  // join `sources`; their copies go when the job has run.
  bool StartFileJob(TVtOpKind AKind, const std::vector<std::string>& sources, const std::vector<std::string>& members,
                    const std::string& sourceDir, const std::string& ADestDir, const std::string& AVerb,
                    const std::string& ASuffix, std::function<void(const TVtFileOpsResult&)> AAfter);
  QWidget* FForm;
  TVtConfig* FCfg;
  TVtActionContext& FCtx;
  TVtCommandRoom* FRoom;
  std::string FLastQuickFilter;
  std::unique_ptr<TVtFtpQueue> FFtpQueue;
  std::unique_ptr<TVtFtpTransferForm> FFtpForm;  // works on FFtpQueue, so it goes first
  std::unique_ptr<TVtJobRunner> FJobs;
  std::unique_ptr<TVtJobListForm> FJobList;  // shows FJobs, so it goes first
  std::unique_ptr<TVtOpenOps> FOpen;
  std::unique_ptr<TVtDeleteOps> FDelete;
  std::unique_ptr<TVtLinkOps> FLinks;
  std::unique_ptr<TVtMarkOps> FMark;
  std::unique_ptr<TVtInfoOps> FInfo;
  std::unique_ptr<TVtPackOps> FPack;
  std::unique_ptr<TVtCodecOps> FCodec;
  std::unique_ptr<TVtClipboardOps> FClipboard;
  std::unique_ptr<TVtCompareCmds> FCompare;
  TVtUndoJournal FUndoJournal;
  std::unique_ptr<TVtUndoOps> FUndo;

  // Renames in the active panel and records it for undo.
  void RenameTo(const std::string& AFrom, const std::string& ANewName, const std::string& AOkPrefix,
                const std::string& AFailText);
  // Records the folders a command made.
  void RecordFolders(const std::vector<std::string>& AMade);
  // Asks where the selection goes: the prompt names what ("\"a.txt\" kopieren
  // nach:", "3 Eintraege kopieren nach:"), the target panel's folder is
  // proposed in drive form. The answer may be in drive or Linux form; ADir
  // gets the Linux path, empty for an empty answer. False on Cancel and on a
  // drive that does not exist (after saying so).
  bool AskTarget(const std::string& ACaption, const std::string& AVerb, const std::string& AHint, std::string& ADir);
};
