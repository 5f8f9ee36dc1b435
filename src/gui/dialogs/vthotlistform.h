// The hotlist window: lists the favourite folders (title and path), adds the
// panel's current folder under a title the user confirms, removes entries at
// once and jumps to the selected one. Changes go straight into the hotlist
// and stay when the window is cancelled.
#pragma once
#include <QDialog>
#include <string>

class QPushButton;
class QTreeWidget;
class TVtHotlist;

class TVtHotlistForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtHotlistForm(QWidget* AOwner = nullptr);
  // True when closed with "Springen" (or a double click on an entry);
  // AChosen is then the selected entry's path, "" without a selection.
  bool Run(TVtHotlist& AHotlist, const std::string& ACurrent, std::string& AChosen);
  // Fills the list from the hotlist (Run's first step, also after changes).
  void Reload();
  QTreeWidget* List() const { return FList; }

 private:
  TVtHotlist* FHotlist = nullptr;
  std::string FCurrent;
  QTreeWidget* FList;

  int SelectedEntry() const;
  void DoRemove();
  void DoAdd();
  void DoGo();
};
