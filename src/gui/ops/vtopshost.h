// What the operation front end's feature units (open/view/edit, delete,
// marks and filters, information, pack/unpack, encoders) know of the front
// end: the window that owns their dialogs, the configuration, the action
// context with the two panels, the refusal of commands that touch what a job
// writes, the status text and the
// refresh request, and the few shared steps (selected paths, one engine run,
// typed paths, reports) and the undo journal. The front end implements it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "vtfileops.h"

class QWidget;
class TVtActionContext;
class TVtConfig;
class TVtFilePanelModel;
class TVtJobRunner;
class TVtUndoJournal;

class TVtOpsHost {
 public:
  virtual ~TVtOpsHost() = default;

  virtual QWidget* Form() const = 0;
  // May be null.
  virtual const TVtConfig* Config() const = 0;
  virtual TVtActionContext& Ctx() const = 0;
  virtual TVtFilePanelModel* Active() const = 0;
  virtual TVtFilePanelModel* Target() const = 0;
  virtual TVtJobRunner& Jobs() = 0;
  // What the file commands did, for "Rueckgaengig"; commands record into it
  // when their work has ended.
  virtual TVtUndoJournal& Undo() = 0;

  // Asks the window for its redraw.
  virtual void Changed() = 0;
  // Leaves the status text.
  virtual void Status(const std::string& AText) = 0;
  // Refuses (with a status text naming the job) a command that touches
  // APaths while a job writes or deletes one of them.
  virtual bool Refused(const std::vector<std::string>& APaths) = 0;
  // Full paths of the selection as the file system knows them: inside an
  // archive, the archive file.
  virtual std::vector<std::string> SelectionPaths() const = 0;
  // The confirmation switch AKey of the configuration.
  virtual bool Confirm(const char* AKey, bool ADefault) const = 0;
  // Re-reads one panel (null: none).
  virtual void Refresh(TVtFilePanelModel* AModel) = 0;
  // Re-reads the panels that show ADir.
  virtual void RefreshShowing(const std::string& ADir) = 0;
  virtual void ShowReport(const std::string& ATitle, const std::string& AText) = 0;
  virtual void SetLastQuickFilter(const std::string& AMask) = 0;

  // The folder in which typed commands act.
  virtual std::string WorkDir() const = 0;
  // A typed path in drive or Linux form, relative ones against WorkDir().
  virtual std::string ResolveTyped(const std::string& ATyped) const = 0;
  // Full paths of the selection for a command on disk files; false (with the
  // status text) when nothing is selected or the panel shows an archive.
  virtual bool SelectedLocalPaths(const std::string& ACommand, std::vector<std::string>& APaths) = 0;
  // Starts one engine run on the selection as a job, with progress window and
  // questions. When it ends the status is ResultText(AVerb) followed by
  // ASuffix, and the panels that show its folders are re-read. False when
  // nothing was started (empty selection, refused).
  virtual bool RunOperation(TVtOpKind AKind, const std::string& ADestDir, const std::string& AVerb,
                            const std::string& ASuffix = "") = 0;
  // The same on given disk paths (pasted or dropped files); AAfter gets the
  // result once the job has ended (after the status text is set).
  virtual bool RunOperationOn(TVtOpKind AKind, const std::vector<std::string>& ASources, const std::string& ADestDir,
                              const std::string& AVerb, std::function<void(const TVtFileOpsResult&)> AAfter = {}) = 0;
  // Full paths of the selection for another program: archive members are
  // extracted to private copies first. Empty (after telling the user) when
  // one cannot be.
  virtual std::vector<std::string> ExtractedSelection() = 0;
  // The same without waiting: members are extracted by a job, and AThen
  // gets the paths on the GUI thread once it ended (at once when there are
  // none to extract; empty when one could not be extracted).
  virtual void WithExtractedSelection(std::function<void(const std::vector<std::string>&)> AThen) = 0;
  // The status text of an engine run: "Kopiert: 3 erledigt, 0 uebersprungen, 0 Fehler".
  static std::string ResultText(const std::string& AVerb, const TVtFileOpsResult& R);
};
