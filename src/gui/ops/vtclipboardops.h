// Files between this program and others: copy and cut put the selection on
// the desktop clipboard, paste copies or moves what another program (or this
// one) put there into the active panel's folder; a drag carries entries out
// of a panel, a drop brings files in (copy, Shift move, Ctrl+Shift link).
// Copies and moves go through the normal engine run with progress and the
// overwrite question.
#pragma once
#include <Qt>
#include <string>
#include <vector>

class QWidget;
class TVtFilePanelModel;
class TVtOpsHost;

class TVtClipboardOps {
 public:
  explicit TVtClipboardOps(TVtOpsHost& AHost) : FHost(AHost) {}
  // 0 copy, 1 cut, 2 paste.
  void HookClipboard(int AOp);
  // Drags the entry AEntry of the active panel (the marked ones when it is
  // marked) out of the view ASource; returns once it was dropped somewhere.
  void StartDrag(QWidget* ASource, int AEntry);
  // Files dropped on APanel: into the folder of the row AEntry when that is a
  // folder, else into the panel's folder (or the archive it shows).
  void Drop(TVtFilePanelModel& APanel, const std::vector<std::string>& APaths, Qt::DropAction AAction, int AEntry);

 private:
  TVtOpsHost& FHost;
  void PutSelection(bool ACut);
  // Copies and moves run as a job whose end sets the status text (and with
  // AClearWhenDone empties the clipboard once every entry arrived); links and
  // archive members are made at once.
  void Transfer(TVtFilePanelModel& APanel, const std::vector<std::string>& APaths, Qt::DropAction AAction,
                const std::string& ADestDir, const std::string& AWhence, bool AClearWhenDone);
  void AddToArchive(TVtFilePanelModel& APanel, const std::vector<std::string>& APaths);
  void MakeLinks(const std::vector<std::string>& APaths, const std::string& ADestDir);
};
