#include "vttreepane.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QScrollBar>
#include <QTreeWidget>

#include "vtcommandgate.h"
#include "vtcommandroom.h"
#include "vtformhost.h"
#include "vtpath.h"
#include "vtqtstrings.h"

namespace {

constexpr int VtTreeWidth = 180;

// Several items change at once: one repaint at the end, no signals meanwhile.
class TVtTreeBatch {
 public:
  explicit TVtTreeBatch(QTreeWidget* ATree) : FTree(ATree), FBlock(ATree), FWasEnabled(ATree->updatesEnabled()) {
    FTree->setUpdatesEnabled(false);
  }
  ~TVtTreeBatch() { FTree->setUpdatesEnabled(FWasEnabled); }
  TVtTreeBatch(const TVtTreeBatch&) = delete;
  TVtTreeBatch& operator=(const TVtTreeBatch&) = delete;

 private:
  QTreeWidget* FTree;
  QSignalBlocker FBlock;
  bool FWasEnabled;
};

}  // namespace

TVtTreePane::TVtTreePane(TVtFormHost& AForm, std::optional<TVtPanelSide> ASide)
    : QObject(AForm.HostWidget()), FForm(AForm), FSide(ASide), FModel(std::make_unique<TVtTreeModel>("/")) {}

TVtTreePane::~TVtTreePane() = default;

QTreeWidget* TVtTreePane::Build(QWidget* AParent) {
  FTree = new QTreeWidget(AParent);
  if (!FSide) {
    FTree->setObjectName(QStringLiteral("Tree"));
    FTree->setFixedWidth(VtTreeWidth);
  } else {
    FTree->setObjectName(*FSide == psLeft ? QStringLiteral("LeftBoxTree") : QStringLiteral("RightBoxTree"));
  }
  FTree->setHeaderHidden(true);
  FTree->setColumnCount(1);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->setSelectionMode(QAbstractItemView::SingleSelection);
  FTree->setUniformRowHeights(true);
  // Long names scroll sideways instead of being cut off.
  FTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Measured on the rows in view only: a folder of thousands of subfolders
  // would otherwise be measured whole on every layout.
  FTree->header()->setResizeContentsPrecision(0);
  FTree->header()->setStretchLastSection(false);
  FTree->hide();
  connect(FTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (DoTreeExpanding(item)) return;
    const QSignalBlocker block(FTree);
    item->setExpanded(false);
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
  });
  // Programmatic changes run with the tree's signals blocked, so both of these
  // come from the user: keys move the current item, a click may also choose
  // the current item again after the panel went elsewhere.
  connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { DoTreeChange(item); });
  connect(FTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { DoTreeChange(item); });
  if (FSide)
    connect(FTree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
      DoTreeChange(item);
      if (NodeOf(item)) emit Opened();
    });
  return FTree;
}

void TVtTreePane::InstallHooks(TVtActionContext& ACtx) {
  ACtx.OnCDTree = [this](TVtActionContext&) { HookToggleTree(); };
}

void TVtTreePane::Startup() {
  if (const TVtConfig* cfg = FForm.Config()) FModel->SetShowHidden(cfg->GetShowHidden());
  RebuildTree();
  if (FSwitchedOn) SyncTreeToActive();
}

void TVtTreePane::SetSwitchedOn(bool AOn) {
  const bool shows = AOn && !FSwitchedOn && FTree && FTree->topLevelItemCount() > 0;
  FSwitchedOn = AOn;
  UpdateVisible();
  if (!shows) return;
  // Switched on after start: built anew, so folders made meanwhile show.
  RebuildTree();
  SyncTreeToActive();
}

void TVtTreePane::SetCovered(bool ACovered) {
  FCovered = ACovered;
  UpdateVisible();
}

void TVtTreePane::UpdateVisible() {
  if (FTree) FTree->setVisible(FSwitchedOn && !FCovered);
}

TVtFilePanelModel& TVtTreePane::Panel() const {
  if (!FSide) return FForm.ActiveModel();
  return *FSide == psLeft ? FForm.LeftModel() : FForm.RightModel();
}

TVtTreeNode* TVtTreePane::NodeOf(const QTreeWidgetItem* AItem) {
  return AItem ? reinterpret_cast<TVtTreeNode*>(AItem->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

QTreeWidgetItem* TVtTreePane::MakeItem(TVtTreeNode* ANode) {
  auto* item = new QTreeWidgetItem(QStringList(VtQName(ANode->Name)));
  item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(ANode)));
  if (ANode->HasChildren) item->addChild(new QTreeWidgetItem(QStringList(QString())));  // placeholder
  return item;
}

void TVtTreePane::RebuildTree() {
  if (!FTree) return;
  const TVtTreeBatch batch(FTree);
  // The items go first: they point into the nodes the refresh frees. The
  // refresh makes a tree switched on again show folders made meanwhile.
  FWork.Cancel();
  FReading = nullptr;
  FTree->clear();
  FModel->Refresh();
  // The root's level is read with the way to the active folder, on the worker.
  FTree->addTopLevelItem(MakeItem(FModel->Root()));
}

void TVtTreePane::FillTreeNode(QTreeWidgetItem* AItem) {
  TVtTreeNode* node = NodeOf(AItem);
  if (!node) return;
  for (int i = 0; i < AItem->childCount(); ++i)
    if (NodeOf(AItem->child(i))) return;  // filled already
  const TVtTreeBatch batch(FTree);
  qDeleteAll(AItem->takeChildren());
  FModel->Expand(node);
  QList<QTreeWidgetItem*> items;
  items.reserve(qsizetype(node->Children.size()));
  for (const auto& child : node->Children) items.append(MakeItem(child.get()));
  AItem->addChildren(items);
}

bool TVtTreePane::DoTreeExpanding(QTreeWidgetItem* AItem) {
  TVtTreeNode* node = NodeOf(AItem);
  if (!node) return false;
  if (!node->Loaded) return ReadLevel(AItem, node);
  FillTreeNode(AItem);
  // Read now, so the listing knows better than the probe taken earlier.
  return !node->Children.empty();
}

void TVtTreePane::MarkReading(QTreeWidgetItem* AItem) {
  if (FReading && FReading != AItem) {
    // One level at a time: the one still reading closes again.
    const QSignalBlocker block(FTree);
    FReading->setExpanded(false);
  }
  FReading = AItem;
  if (AItem && AItem->childCount() > 0 && !NodeOf(AItem->child(0)))
    AItem->child(0)->setText(0, QString::fromUtf8(VtReadingNote));
}

void TVtTreePane::Adopt(QTreeWidgetItem* AItem, TVtTreeNode* ANode, std::vector<std::unique_ptr<TVtTreeNode>> AKids) {
  FReading = nullptr;
  FModel->AdoptChildren(ANode, std::move(AKids));
  const QSignalBlocker block(FTree);
  FillTreeNode(AItem);
  if (ANode->Children.empty()) {
    AItem->setExpanded(false);
    AItem->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
  }
}

bool TVtTreePane::ReadLevel(QTreeWidgetItem* AItem, TVtTreeNode* ANode) {
  MarkReading(AItem);
  const std::string path = ANode->FullPath;
  const bool hidden = FModel->ShowHidden();
  FWork.Start([this, AItem, ANode, path, hidden](TVtBackgroundTask& task) {
    auto children = std::make_shared<std::vector<std::unique_ptr<TVtTreeNode>>>(VtReadTreeLevel(path, ANode, hidden));
    task.Post([this, AItem, ANode, children] { Adopt(AItem, ANode, std::move(*children)); });
  });
  FWork.Settle(VtSettleMs);
  return ANode->Loaded ? !ANode->Children.empty() : true;
}

void TVtTreePane::DoTreeChange(QTreeWidgetItem* AItem) {
  const TVtTreeNode* node = NodeOf(AItem);
  if (!node) return;
  TVtCommandGate::TScope scope(FForm.Gate());
  // A panel's tree works on its own side, which becomes the active one.
  if (FSide) FForm.SetActiveSide(*FSide);
  TVtFilePanelModel& m = Panel();
  // Choosing the folder the panel shows already keeps its marks.
  if (!VtIsSamePath(m.Path(), node->FullPath)) m.SetPath(node->FullPath);
  FForm.SetLastMessage(node->FullPath);
  FForm.RequestRefresh();
}

void TVtTreePane::SyncTreeToActive() {
  if (!FTree || FTree->topLevelItemCount() == 0) return;
  const std::string goal = Panel().Path();
  const TVtTreeWay way = FModel->WayTo(goal);
  if (!way.From) {
    PlaceOn(FModel->NodeForPath(goal));  // every level on the way is read: nothing waits on the disk
    return;
  }
  // The levels still unread are read on the worker; the node they hang from
  // shows "Wird gelesen..." meanwhile, and the tree stays usable.
  QTreeWidgetItem* from = PlaceOn(way.From);
  if (!from) return;
  MarkReading(from);
  {
    const QSignalBlocker block(FTree);
    from->setExpanded(true);
  }
  const bool hidden = FModel->ShowHidden();
  FWork.Start([this, way, from, goal, hidden](TVtBackgroundTask& task) {
    // Each level is shown as it comes, so a hung folder deep down holds up
    // only its own node. GUI thread only: the item the next level belongs to.
    auto at = std::make_shared<QTreeWidgetItem*>(from);
    VtReadTreeWay(
        way, hidden, [&task] { return task.Cancelled(); },
        [&](TVtTreeNode* AParent, std::vector<std::unique_ptr<TVtTreeNode>> AKids, TVtTreeNode* ANext) {
          auto kids = std::make_shared<std::vector<std::unique_ptr<TVtTreeNode>>>(std::move(AKids));
          task.Post([this, at, AParent, kids, ANext] {
            if (!*at) return;
            Adopt(*at, AParent, std::move(*kids));
            *at = ANext ? ChildItemOf(*at, ANext) : nullptr;
            if (!*at) return;
            // The next level is read below this one now, in view.
            MarkReading(*at);
            const QSignalBlocker block(FTree);
            (*at)->setExpanded(true);
            FTree->setCurrentItem(*at);
            FTree->scrollToItem(*at, QAbstractItemView::PositionAtCenter);
            FTree->horizontalScrollBar()->setValue(0);
          });
        });
    task.Post([this, goal] {
      FReading = nullptr;
      // The tree does not follow the panel by itself: it is placed only when
      // the panel is still where it was asked to be placed.
      if (VtIsSamePath(Panel().Path(), goal)) PlaceOn(FModel->NodeForPath(goal));
    });
  });
  FWork.Settle(VtSettleMs);
}

QTreeWidgetItem* TVtTreePane::ChildItemOf(QTreeWidgetItem* AItem, const TVtTreeNode* ANode) {
  for (int i = 0; i < AItem->childCount(); ++i)
    if (NodeOf(AItem->child(i)) == ANode) return AItem->child(i);
  return nullptr;
}

QTreeWidgetItem* TVtTreePane::PlaceOn(const TVtTreeNode* ATarget) {
  if (!ATarget) return nullptr;
  const QSignalBlocker block(FTree);
  QTreeWidgetItem* cur = FTree->topLevelItem(0);
  while (cur && NodeOf(cur) != ATarget) {
    FillTreeNode(cur);
    cur->setExpanded(true);
    // The child on the way: the target's ancestor just below this node.
    QTreeWidgetItem* next = nullptr;
    for (const TVtTreeNode* n = ATarget; n && !next; n = n->Parent)
      if (n->Parent == NodeOf(cur)) next = ChildItemOf(cur, n);
    cur = next;
  }
  if (!cur) return nullptr;
  FTree->setCurrentItem(cur);
  FTree->scrollToItem(cur, QAbstractItemView::PositionAtCenter);
  // Centring also scrolls sideways towards a long name and hides the folders
  // above; the way down reads from the left edge.
  FTree->horizontalScrollBar()->setValue(0);
  return cur;
}

void TVtTreePane::HookToggleTree() {
  SetSwitchedOn(!FSwitchedOn);
  if (TVtConfig* cfg = FForm.Config()) cfg->SetLayoutBool("SeparateTree", FSwitchedOn);
  FForm.SetLastMessage(std::string("Verzeichnisbaum ") + (FSwitchedOn ? "ein" : "aus"));
  FForm.RequestRefresh();
}
