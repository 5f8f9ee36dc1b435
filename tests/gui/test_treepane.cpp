// The folder tree beside the panels, driven with real keys and clicks on the
// real window over real folders.
#include <QListWidget>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtTest/QtTest>
#include <memory>

#include "vtfileview.h"
#include "vtguijobs.h"
#include "vtguiquestions.h"
#include "vtmainform.h"
#include "vttestenv.h"
#include "vttesttree.h"
#include "vtthumbpane.h"
#include "vttreepane.h"

namespace {

// A started window with the left panel on "L" and the right one on "R".
struct TVtTreeWindow {
  TVtTestTree& Tree;
  std::unique_ptr<TVtMainForm> Form = std::make_unique<TVtMainForm>();
  explicit TVtTreeWindow(TVtTestTree& ATree, const std::string& AMore = {}) : Tree(ATree) {
    VtTestWriteFile(Tree.Path("zarodo.ini"),
                    "[Left]\npath=" + Tree.Path("L") + "\n[Right]\npath=" + Tree.Path("R") + "\n" + AMore);
    Form->Startup(Tree.Path("zarodo.ini"));
    Form->show();
    Form->activateWindow();
    Form->View(psLeft)->setFocus();
    Placed();
  }
  QTreeWidget* Control() const { return Form->TreePane().Tree(); }
  // The way to the active folder and the panels' folders are read on
  // workers; a slow machine delivers them after the window is shown. The
  // start-up's posted steps (reconnecting network drives) run first, so
  // their refresh is not counted as the test's.
  void Placed() {
    QCoreApplication::processEvents();
    QVERIFY(VtWaitUntil([this] {
      return !Form->TreePane().Reading() && !Form->LeftModel().Reading() && !Form->RightModel().Reading();
    }));
  }
  void ToggleTree() {
    Key(Qt::Key_F10, Qt::AltModifier);
    Placed();
  }
  void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Form.get();
    QTest::keyClick(target, k, m);
  }
  std::string CurrentPath() const {
    const TVtTreeNode* n = TVtTreePane::NodeOf(Control()->currentItem());
    return n ? n->FullPath : std::string("(none)");
  }
  // The control child of AItem showing AName (decoded as shown).
  static QTreeWidgetItem* Child(QTreeWidgetItem* AItem, const QString& AName) {
    for (int i = 0; AItem && i < AItem->childCount(); ++i)
      if (AItem->child(i)->text(0) == AName) return AItem->child(i);
    return nullptr;
  }
  void Click(QTreeWidgetItem* AItem) {
    QTreeWidget* t = Control();
    t->scrollToItem(AItem);
    // On the caption's start: deep folders are wider than the tree.
    const QRect r = t->visualItemRect(AItem);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 4, r.center().y()));
  }
};

}  // namespace

class TestTreePane : public QObject {
  Q_OBJECT
  // Thumbnails made here go to a cache of this run, also when the test runs
  // on its own, never to the user's.
  TVtTestTree FCacheHome;
  TVtTestEnv FCacheEnv{"XDG_CACHE_HOME", FCacheHome.Root()};

 private slots:
  // Ctrl+F8 shows the folder tree as the active panel's view, placed on its
  // folder; choosing a folder moves that panel, Enter opens it in the file
  // list, and Ctrl+F8 again or another view mode brings the list back.
  void treeAsThePanelsView() {
    TVtTestTree t({"L/a.txt=1", "L/sub/deep/", "L/sub/f.txt=1", "L/zweig/", "R/r.txt=1"});
    TVtScriptGuard script;
    TVtTreeWindow w(t);
    TVtMainForm& f = *w.Form;
    TVtTreePane& pane = f.PanelTree(psLeft);
    QTreeWidget* tree = pane.Tree();
    QCOMPARE(tree->objectName(), QStringLiteral("LeftBoxTree"));
    auto placed = [&] { QVERIFY(VtWaitUntil([&] { return !pane.Reading(); })); };
    auto current = [&] {
      const TVtTreeNode* n = TVtTreePane::NodeOf(tree->currentItem());
      return n ? n->FullPath : std::string("(none)");
    };
    w.Key(Qt::Key_F8, Qt::ControlModifier);
    placed();
    QVERIFY(tree->isVisible());
    QVERIFY(!f.View(psLeft)->isVisible());
    QVERIFY(f.View(psRight)->isVisible());  // the other panel keeps its list
    QTRY_COMPARE(QApplication::focusWidget(), tree);
    QCOMPARE(current(), t.Path("L"));
    QVERIFY(script.Q().Messages().empty());  // no box telling to press the same keys

    // A click on a folder moves the panel there; the tree stays.
    auto expanded = [&] {
      tree->currentItem()->setExpanded(true);
      placed();
      return tree->currentItem();
    };
    QTreeWidgetItem* sub = TVtTreeWindow::Child(expanded(), QStringLiteral("sub"));
    QVERIFY(sub);
    tree->scrollToItem(sub);
    const QRect r = tree->visualItemRect(sub);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 4, r.center().y()));
    QTRY_COMPARE(f.LeftModel().Path(), t.Path("L/sub"));
    QVERIFY(tree->isVisible());
    // The arrow keys walk the tree and move the panel along.
    w.Key(Qt::Key_Down);
    QTRY_COMPARE(f.LeftModel().Path(), t.Path("L/zweig"));
    // Tab goes to the other panel and back into the tree.
    w.Key(Qt::Key_Tab);
    QCOMPARE(f.ActiveSide(), psRight);
    QTRY_COMPARE(QApplication::focusWidget(), f.View(psRight));
    w.Key(Qt::Key_Tab);
    QCOMPARE(f.ActiveSide(), psLeft);
    QTRY_COMPARE(QApplication::focusWidget(), tree);
    w.Key(Qt::Key_F8, Qt::ControlModifier);
    QVERIFY(!tree->isVisible());
    QVERIFY(f.View(psLeft)->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), f.View(psLeft));
    QCOMPARE(f.LeftModel().Path(), t.Path("L/zweig"));

    // Shown again it is placed on the panel's folder; Enter opens a folder.
    f.LeftModel().SetPath(t.Path("L/sub"));
    w.Key(Qt::Key_F8, Qt::ControlModifier);
    placed();
    QCOMPARE(current(), t.Path("L/sub"));
    QTreeWidgetItem* deep = TVtTreeWindow::Child(expanded(), QStringLiteral("deep"));
    QVERIFY(deep);
    tree->setCurrentItem(deep);
    w.Key(Qt::Key_Return);
    QTRY_VERIFY(!tree->isVisible());
    QCOMPARE(f.LeftModel().Path(), t.Path("L/sub/deep"));
    QVERIFY(f.View(psLeft)->isVisible());

    // Another view mode ends it too, and the right panel's tree is its own.
    f.SetActiveSide(psRight);
    f.View(psRight)->setFocus();
    w.Key(Qt::Key_F8, Qt::ControlModifier);
    QVERIFY(f.PanelTree(psRight).Tree()->isVisible());
    QVERIFY(!tree->isVisible());
    w.Key(Qt::Key_F1, Qt::ControlModifier);
    QVERIFY(!f.PanelTree(psRight).Tree()->isVisible());
    QVERIFY(f.View(psRight)->isVisible());
    QCOMPARE(f.LastMessage(), std::string("Kurzansicht"));
  }

  void toggleShowsTheActiveFolderAndKeepsMarks() {
    TVtTestTree t({"L/a.txt=1", "L/b.txt=2", "L/sub/", "R/",
                   "ein-sehr-langer-ordnername-der-nicht-in-die-schmale-baumansicht-passt/"});
    TVtScriptGuard script;
    TVtTreeWindow w(t);
    QTreeWidget* tree = w.Control();
    QVERIFY(tree);
    QVERIFY(!tree->isVisible());
    TVtFilePanelModel& left = w.Form->LeftModel();
    left.SetMark(left.IndexOfName("a.txt"), true);
    const int before = w.Form->RefreshCount();

    w.ToggleTree();
    QVERIFY(tree->isVisible());
    QCOMPARE(tree->width(), 180);
    QCOMPARE(w.Form->LastMessage(), std::string("Verzeichnisbaum ein"));
    QCOMPARE(w.CurrentPath(), t.Path("L"));
    QCOMPARE(left.SelectedCount(), 1);  // the panel was not read again
    QCOMPARE(left.Path(), t.Path("L"));
    QCOMPARE(w.Form->RefreshCount(), before + 1);
    QVERIFY(w.Form->Config()->SeparateTreeVisible());
    // The top node is the root folder; the way down is expanded.
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("/"));
    QVERIFY(tree->currentItem()->parent()->isExpanded());
    QCOMPARE(tree->horizontalScrollBar()->value(), 0);  // the way down starts at the left edge

    w.Key(Qt::Key_F8, Qt::ShiftModifier | Qt::ControlModifier);
    QVERIFY(!tree->isVisible());
    QCOMPARE(w.Form->LastMessage(), std::string("Verzeichnisbaum aus"));
    QVERIFY(!w.Form->Config()->SeparateTreeVisible());
    QCOMPARE(left.SelectedCount(), 1);
  }

  void expandingFillsLazilyAndHidesEmptyMarkers() {
    TVtTestTree t({"L/", "R/", "L/full/x/", "L/full/y/deeper/", "L/hidonly/.git/", "L/gone/sub/"});
    TVtTreeWindow w(t);
    w.ToggleTree();
    QTreeWidgetItem* l = w.Control()->currentItem();
    QVERIFY(l);
    QTest::keyClick(w.Control(), Qt::Key_Right);  // expand with the keys
    QVERIFY(l->isExpanded());
    QCOMPARE(l->childCount(), 3);
    QTreeWidgetItem* full = TVtTreeWindow::Child(l, "full");
    QTreeWidgetItem* hid = TVtTreeWindow::Child(l, "hidonly");
    QTreeWidgetItem* gone = TVtTreeWindow::Child(l, "gone");
    QVERIFY(full && hid && gone);
    // Markers without reading below: one placeholder each, none for hidden-only.
    QCOMPARE(full->childCount(), 1);
    QVERIFY(!TVtTreePane::NodeOf(full->child(0)));
    QCOMPARE(hid->childCount(), 0);
    full->setExpanded(true);
    QCOMPARE(full->childCount(), 2);
    QCOMPARE(full->child(0)->text(0), QStringLiteral("x"));
    QCOMPARE(full->child(1)->childCount(), 1);  // y has a marker
    // A folder whose subfolder went after it was probed: nothing to expand.
    QVERIFY(QDir(QString::fromStdString(t.Path("L/gone/sub"))).removeRecursively());
    gone->setExpanded(true);
    QVERIFY(!gone->isExpanded());
    QCOMPARE(gone->childCount(), 0);
    QCOMPARE(gone->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    // Expanding never moved the panel.
    QCOMPARE(w.Form->LeftModel().Path(), t.Path("L"));
  }

  void choosingAFolderMovesTheActivePanel() {
    TVtTestTree t({"L/", "R/", "L/a/", "L/b/", "L/b/c/"});
    TVtScriptGuard script;
    TVtTreeWindow w(t);
    w.ToggleTree();
    QTreeWidgetItem* l = w.Control()->currentItem();
    l->setExpanded(true);
    w.Click(TVtTreeWindow::Child(l, "b"));
    QCOMPARE(w.Form->LeftModel().Path(), t.Path("L/b"));
    QCOMPARE(w.Form->LastMessage(), t.Path("L/b"));
    QCOMPARE(w.Form->RightModel().Path(), t.Path("R"));
    // The tree keeps the arrow keys: Up goes to "a", not the panel's cursor.
    QVERIFY(QTest::qWaitForWindowActive(w.Form.get()));
    w.Control()->setFocus();
    QCOMPARE(QApplication::focusWidget(), w.Control());
    w.Key(Qt::Key_Up);
    QCOMPARE(w.CurrentPath(), t.Path("L/a"));
    QCOMPARE(w.Form->LeftModel().Path(), t.Path("L/a"));
    // Clicking the chosen folder again after the panel moved on goes back.
    w.Form->LeftModel().SetPath(t.Path("R"));
    w.Click(w.Control()->currentItem());
    QCOMPARE(w.Form->LeftModel().Path(), t.Path("L/a"));
    // The other side follows when it is the active one.
    w.Form->SetActiveSide(psRight);
    w.Click(TVtTreeWindow::Child(l, "b"));
    QCOMPARE(w.Form->RightModel().Path(), t.Path("L/b"));
    QCOMPARE(w.Form->LeftModel().Path(), t.Path("L/a"));
  }

  void foldersBelowTheRootHaveSingleSlashPaths() {
    TVtTestTree t({"L/", "R/"});
    TVtTreeWindow w(t);
    w.ToggleTree();
    QTreeWidgetItem* top = w.Control()->topLevelItem(0);
    QTreeWidgetItem* tmp = TVtTreeWindow::Child(top, "tmp");
    QVERIFY(tmp);
    w.Click(tmp);
    QCOMPARE(w.Form->LeftModel().Path(), std::string("/tmp"));
    w.Click(top);
    QCOMPARE(w.Form->LeftModel().Path(), std::string("/"));
  }

  void startsShownFromTheSwitchAndHidesUnderThumbnails() {
    TVtTestTree t({"L/sub/", "R/"});
    TVtScriptGuard script;
    TVtTreeWindow w(t, "[Layout]\nSeparateTree=1\n");
    QTreeWidget* tree = w.Control();
    QVERIFY(tree->isVisible());
    QCOMPARE(w.CurrentPath(), t.Path("L"));
    QCOMPARE(w.Form->LeftModel().Path(), t.Path("L"));

    w.Key(Qt::Key_F1, Qt::ShiftModifier | Qt::ControlModifier);  // thumbnails
    QVERIFY(w.Form->Thumbs().InThumbView());
    QVERIFY(!tree->isVisible());
    QVERIFY(!w.Form->View(psLeft)->isVisible());
    w.Key(Qt::Key_F2, Qt::ControlModifier);  // long view
    QVERIFY(tree->isVisible());
    QVERIFY(w.Form->View(psLeft)->isVisible());
    QVERIFY(!w.Form->Thumbs().List()->isVisible());
  }
};

QTEST_MAIN(TestTreePane)
#include "test_treepane.moc"
