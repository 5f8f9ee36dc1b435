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

TVtTreePane::TVtTreePane(TVtFormHost& AForm)
    : QObject(AForm.HostWidget()), FForm(AForm), FModel(std::make_unique<TVtTreeModel>("/")) {}

TVtTreePane::~TVtTreePane() = default;

QTreeWidget* TVtTreePane::Build(QWidget* AParent) {
  FTree = new QTreeWidget(AParent);
  FTree->setObjectName(QStringLiteral("Tree"));
  FTree->setFixedWidth(VtTreeWidth);
  FTree->setHeaderHidden(true);
  FTree->setColumnCount(1);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->setSelectionMode(QAbstractItemView::SingleSelection);
  FTree->setUniformRowHeights(true);
  // Long names scroll sideways instead of being cut off.
  FTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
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
  FSwitchedOn = AOn;
  UpdateVisible();
}

void TVtTreePane::SetCovered(bool ACovered) {
  FCovered = ACovered;
  UpdateVisible();
}

void TVtTreePane::UpdateVisible() {
  if (FTree) FTree->setVisible(FSwitchedOn && !FCovered);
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
  QTreeWidgetItem* top = MakeItem(FModel->Root());
  FTree->addTopLevelItem(top);
  FillTreeNode(top);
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

bool TVtTreePane::ReadLevel(QTreeWidgetItem* AItem, TVtTreeNode* ANode) {
  if (FReading && FReading != AItem) {
    // One level at a time: the one still reading closes again.
    const QSignalBlocker block(FTree);
    FReading->setExpanded(false);
  }
  FReading = AItem;
  if (AItem->childCount() > 0 && !NodeOf(AItem->child(0)))
    AItem->child(0)->setText(0, QString::fromUtf8(VtReadingNote));
  const std::string path = ANode->FullPath;
  const bool hidden = FModel->ShowHidden();
  FWork.Start([this, AItem, ANode, path, hidden](TVtBackgroundTask& task) {
    auto children = std::make_shared<std::vector<std::unique_ptr<TVtTreeNode>>>(VtReadTreeLevel(path, ANode, hidden));
    task.Post([this, AItem, ANode, children] {
      FReading = nullptr;
      FModel->AdoptChildren(ANode, std::move(*children));
      const QSignalBlocker block(FTree);
      FillTreeNode(AItem);
      if (ANode->Children.empty()) {
        AItem->setExpanded(false);
        AItem->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
      }
    });
  });
  FWork.Settle(VtSettleMs);
  return ANode->Loaded ? !ANode->Children.empty() : true;
}

void TVtTreePane::DoTreeChange(QTreeWidgetItem* AItem) {
  const TVtTreeNode* node = NodeOf(AItem);
  if (!node) return;
  TVtCommandGate::TScope scope(FForm.Gate());
  TVtFilePanelModel& m = FForm.ActiveModel();
  // Choosing the folder the panel shows already keeps its marks.
  if (!VtIsSamePath(m.Path(), node->FullPath)) m.SetPath(node->FullPath);
  FForm.SetLastMessage(node->FullPath);
  FForm.RequestRefresh();
}

void TVtTreePane::SyncTreeToActive() {
  if (!FTree || FTree->topLevelItemCount() == 0) return;
  const TVtTreeNode* target = FModel->NodeForPath(FForm.ActiveModel().Path());
  if (!target) return;
  const QSignalBlocker block(FTree);
  QTreeWidgetItem* cur = FTree->topLevelItem(0);
  while (cur && !VtIsSamePath(NodeOf(cur)->FullPath, target->FullPath)) {
    FillTreeNode(cur);
    cur->setExpanded(true);
    QTreeWidgetItem* next = nullptr;
    for (int i = 0; i < cur->childCount() && !next; ++i) {
      const TVtTreeNode* n = NodeOf(cur->child(i));
      if (n && (VtIsSamePath(n->FullPath, target->FullPath) || VtPathIsInside(n->FullPath, target->FullPath)))
        next = cur->child(i);
    }
    cur = next;
  }
  if (!cur) return;
  FTree->setCurrentItem(cur);
  FTree->scrollToItem(cur, QAbstractItemView::PositionAtCenter);
  // Centring also scrolls sideways towards a long name and hides the folders
  // above; the way down reads from the left edge.
  FTree->horizontalScrollBar()->setValue(0);
}

void TVtTreePane::HookToggleTree() {
  SetSwitchedOn(!FSwitchedOn);
  if (TVtConfig* cfg = FForm.Config()) cfg->SetLayoutBool("SeparateTree", FSwitchedOn);
  if (FSwitchedOn) {
    RebuildTree();
    SyncTreeToActive();
  }
  FForm.SetLastMessage(std::string("Verzeichnisbaum ") + (FSwitchedOn ? "ein" : "aus"));
  FForm.RequestRefresh();
}
