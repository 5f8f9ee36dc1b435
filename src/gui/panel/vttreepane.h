// The folder tree left of the panels ("Tree"). It mirrors a lazily read tree
// model rooted at "/": a control node's children are made when the user first
// expands it, and a node that has subfolders carries one empty placeholder
// child so that its expand marker shows before anything below it is read.
// Choosing a folder (click or keys) moves the active panel there. The tree is
// placed on the active panel's folder only when it is switched on and at
// start; it does not follow later navigation by itself. Levels are read on a
// worker, both when a node is expanded and on the way to the active folder:
// one that does not come at once shows "Wird gelesen..." below its node
// while the tree stays usable. Selections the
// program makes itself never move a panel (they would re-read it and drop
// its marks).
//
// The same tree serves as a panel's view ("Verzeichnisbaum als Ansicht"): one
// for a fixed side fills that panel's box in place of its file list, moves
// that panel, and is placed on that panel's folder whenever it is shown.
// Enter (or a double click) on a folder reports Opened, after which the
// window shows the file list again.
#pragma once
#include <QObject>
#include <memory>
#include <optional>

#include "vtbackground.h"
#include "vtconfig.h"
#include "vttree.h"

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TVtActionContext;
class TVtFilePanelModel;
class TVtFormHost;

class TVtTreePane : public QObject {
  Q_OBJECT
 public:
  // Without a side: the separate tree, which moves the active panel.
  explicit TVtTreePane(TVtFormHost& AForm, std::optional<TVtPanelSide> ASide = std::nullopt);
  ~TVtTreePane() override;

  // The tree control, hidden until switched on: the separate one "Tree",
  // width 180; a panel's "LeftBoxTree" or "RightBoxTree", as wide as the box.
  QTreeWidget* Build(QWidget* AParent);
  void InstallHooks(TVtActionContext& ACtx);
  // At start: hidden folders as configured, the tree built and, when shown,
  // placed on the active panel's folder.
  void Startup();
  // The layout switch "SeparateTree".
  void SetSwitchedOn(bool AOn);
  bool SwitchedOn() const { return FSwitchedOn; }
  // While the thumbnail view covers the panels the tree is hidden as well.
  void SetCovered(bool ACovered);

  void RebuildTree();
  void FillTreeNode(QTreeWidgetItem* AItem);
  // Fills the node; false when it turned out to have no subfolders.
  bool DoTreeExpanding(QTreeWidgetItem* AItem);
  // The user chose a folder.
  void DoTreeChange(QTreeWidgetItem* AItem);
  // Places the tree on the active panel's folder; the levels on the way that
  // are not read yet are read on the worker first.
  void SyncTreeToActive();
  void HookToggleTree();

 signals:
  // A panel's tree: the user opened the folder with Enter or a double click.
  void Opened();

 public:
  QTreeWidget* Tree() const { return FTree; }
  // A level is being read on the worker.
  bool Reading() const { return FWork.Running(); }
  TVtTreeModel& Model() { return *FModel; }
  static TVtTreeNode* NodeOf(const QTreeWidgetItem* AItem);

 private:
  TVtFormHost& FForm;
  std::optional<TVtPanelSide> FSide;
  std::unique_ptr<TVtTreeModel> FModel;
  QTreeWidget* FTree = nullptr;
  bool FSwitchedOn = false;
  bool FCovered = false;

  TVtBackground FWork;
  QTreeWidgetItem* FReading = nullptr;  // the node whose level the worker reads

  QTreeWidgetItem* MakeItem(TVtTreeNode* ANode);
  // Reads the node's level on the worker; false when it turned out empty at once.
  bool ReadLevel(QTreeWidgetItem* AItem, TVtTreeNode* ANode);
  // The item whose level the worker reads from now on shows "Wird gelesen...".
  void MarkReading(QTreeWidgetItem* AItem);
  // Hands a level read on the worker to the model and fills the item.
  void Adopt(QTreeWidgetItem* AItem, TVtTreeNode* ANode, std::vector<std::unique_ptr<TVtTreeNode>> AKids);
  // Expands the way down to the node of ATarget and makes it current, reading
  // only levels already read; its item, or none when it is not in the tree.
  QTreeWidgetItem* PlaceOn(const TVtTreeNode* ATarget);
  static QTreeWidgetItem* ChildItemOf(QTreeWidgetItem* AItem, const TVtTreeNode* ANode);
  void UpdateVisible();
  // The panel the tree moves and is placed on.
  TVtFilePanelModel& Panel() const;
};
