// Tabs, folder history and hotlist of the main window, driven with real keys
// on the real window; persistence through a real close and restart.
#include <sys/stat.h>

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QListWidget>
#include <QtTest/QtTest>
#include <algorithm>
#include <memory>

#include "vtfileview.h"
#include "vtguiclick.h"
#include "vtguimodal.h"
#include "vtguiquestions.h"
#include "vthotlistform.h"
#include "vtinifile.h"
#include "vtmainform.h"
#include "vthistorylistform.h"
#include "vttabfront.h"
#include "vttesttree.h"

namespace {

// A started window whose left panel shows "L" and right panel "R" of a tree.
struct TVtTabsWindow {
  // Held by reference: the tree must outlive the window, so the tests declare it first. A second
  // window on the same tree finds the files the first one left.
  TVtTestTree& Tree;
  std::unique_ptr<TVtMainForm> Form = std::make_unique<TVtMainForm>();
  // With AWriteIni false the existing zarodo.ini stays as it is, so Startup reads what an earlier
  // window saved there.
  explicit TVtTabsWindow(TVtTestTree& ATree, bool AWriteIni = true) : Tree(ATree) {
    if (AWriteIni)
      VtTestWriteFile(Tree.Path("zarodo.ini"),
                      "[Left]\npath=" + Tree.Path("L") + "\n[Right]\npath=" + Tree.Path("R") + "\n");
    Form->Startup(Tree.Path("zarodo.ini"));
    Form->show();
    Form->activateWindow();
    // Key sends to the focus widget, so this makes the left panel the one that the first keys act
    // on.
    Form->View(psLeft)->setFocus();
  }
  TVtTabFront& Tabs() { return Form->Tabs(); }
  void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    // Without a focus widget the event goes to the form itself. sendEvent delivers synchronously,
    // so a test can check Msg or Path right after Key returns.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Form.get();
    QKeyEvent press(QEvent::KeyPress, k, m);
    QApplication::sendEvent(target, &press);
  }
  // Goes to a folder the way any command does: set the path, one refresh.
  void Go(TVtPanelSide side, const std::string& rel) {
    (side == psLeft ? Form->LeftModel() : Form->RightModel()).SetPath(Tree.Path(rel));
    Form->RefreshAll();
  }
  std::string Path(TVtPanelSide side) { return (side == psLeft ? Form->LeftModel() : Form->RightModel()).Path(); }
  std::string Msg() { return Form->LastMessage(); }
  // Tab captions as shown, the current one starred.
  QString Strip(TVtPanelSide side) {
    QTabBar* s = Tabs().Strip(side);
    QStringList l;
    // tabText returns the raw caption, in which a literal ampersand is doubled because QTabBar
    // takes a single one as a shortcut mark. The folder "Tom & Jerry" therefore reads "Tom &&
    // Jerry" here.
    for (int i = 0; i < s->count(); ++i) l << s->tabText(i) + (i == s->currentIndex() ? "*" : "");
    return l.join(",");
  }
};

void SelectRow(QTreeWidget* list, int row) { list->setCurrentItem(list->topLevelItem(row)); }

}  // namespace

// Every slot builds its own tree and window, so no tabs, history or hotlist carry over between
// tests. Within a slot the steps build on each other: moving one changes what later lines expect.
class TestTabFront : public QObject {
  Q_OBJECT
 private slots:
  void tabKeysAndStrip() {
    TVtTestTree t({"L/a/", "L/Tom & Jerry/", "R/"});
    TVtTabsWindow w(t);
    const std::string L = t.Path("L"), A = t.Path("L/a");
    QCOMPARE(w.Strip(psLeft), QString("L*"));
    QCOMPARE(w.Tabs().Strip(psLeft)->objectName(), QString("LeftBoxTabs"));
    // A strip that took the focus on a click would draw the following keys away from the file
    // view.
    QCOMPARE(w.Tabs().Strip(psLeft)->focusPolicy(), Qt::NoFocus);
    w.Key(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(w.Msg(), std::string("Nur ein Tab vorhanden"));
    w.Key(Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(w.Msg(), std::string("Der letzte Tab kann nicht geschlossen werden"));
    w.Key(Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(w.Msg(), "Neuer Tab: " + L);
    w.Go(psLeft, "L/a");
    QCOMPARE(w.Strip(psLeft), QString("L,a*"));
    // The background tab copies the current folder and the active tab stays active: the strip is
    // now L,a*,a. The next Go therefore renames the middle tab and leaves the last one on "a".
    w.Key(Qt::Key_T, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(w.Msg(), std::string("Neuer Tab im Hintergrund"));
    w.Go(psLeft, "L/Tom & Jerry");
    QCOMPARE(w.Strip(psLeft), QString("L,Tom && Jerry*,a"));
    w.Key(Qt::Key_1, Qt::AltModifier);
    QCOMPARE(w.Path(psLeft), L);
    QCOMPARE(w.Msg(), "Tab: " + L);
    w.Key(Qt::Key_9, Qt::AltModifier);  // no ninth tab: nothing happens
    QCOMPARE(w.Msg(), "Tab: " + L);
    QCOMPARE(w.Strip(psLeft), QString("L*,Tom && Jerry,a"));
    // Qt reports Tab with Shift held as Key_Backtab, so that is the key to send for going
    // backwards. From the first of three tabs it wraps round to the last, "a"; the Ctrl+Tab after
    // it wraps forward to L.
    w.Key(Qt::Key_Backtab, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(w.Path(psLeft), A);
    w.Key(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(w.Path(psLeft), L);
    // A click on the strip of the other side moves there as well.
    w.Key(Qt::Key_T, Qt::ShiftModifier | Qt::ControlModifier);
    QTabBar* left = w.Tabs().Strip(psLeft);
    // The right side is made active first, so that the click has a side change to prove. The new
    // background tab went to the end, giving L, Tom, a, L, hence index 2 is "a".
    w.Form->SetActiveSide(psRight);
    QTest::mouseClick(left, Qt::LeftButton, {}, left->tabRect(2).center());
    QCOMPARE(w.Form->ActiveSide(), psLeft);
    QCOMPARE(w.Path(psLeft), A);
    QCOMPARE(w.Msg(), "Tab: " + A);
    // Closing the active tab activates the one that followed it.
    w.Key(Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(w.Strip(psLeft), QString("L,Tom && Jerry,L*"));
    QCOMPARE(w.Path(psLeft), L);
    w.Key(Qt::Key_3, Qt::AltModifier);
    w.Key(Qt::Key_2, Qt::AltModifier);
    // "Tom & Jerry" is active at this point and yet a tab on L is what remains, so the surviving
    // tab is not simply the active one.
    w.Key(Qt::Key_W, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(w.Msg(), std::string("Alle Tabs geschlossen (einer bleibt)"));
    QCOMPARE(w.Strip(psLeft), QString("L*"));
    QCOMPARE(w.Path(psLeft), L);
  }

  void tabsListAndSwapWithTabs() {
    TVtTestTree t({"L/a/", "R/r/"});
    TVtTabsWindow w(t);
    w.Key(Qt::Key_T, Qt::ControlModifier);
    w.Go(psLeft, "L/a");
    w.Key(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    // Key has already returned while the menu is still open, so the menu must not block in its own
    // event loop. That is what lets the test pick an action directly.
    QMenu* menu = w.Tabs().TabsMenu();
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QString("TabsListMenu"));
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(menu->actions().at(0)->text(), QString("1: L"));
    QVERIFY(menu->actions().at(1)->isChecked());
    menu->actions().at(0)->trigger();
    QCOMPARE(w.Path(psLeft), t.Path("L"));
    // trigger() runs the action without hiding the menu, so it is closed here before the next key
    // is sent.
    menu->close();
    // The swap exchanges whole tab lists, including which tab is active: the right side gets both
    // left tabs with the first current, not just the folder on show.
    w.Key(Qt::Key_U, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(w.Strip(psRight), QString("L*,a"));
    QCOMPARE(w.Strip(psLeft), QString("R*"));
    QCOMPARE(w.Path(psRight), t.Path("L"));
    QCOMPARE(w.Path(psLeft), t.Path("R"));
  }

  void historyKeysAndList() {
    TVtTestTree t({"L/a/", "L/b/", "R/"});
    TVtTabsWindow w(t);
    const std::string L = t.Path("L"), A = t.Path("L/a"), B = t.Path("L/b");
    w.Key(Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(w.Msg(), std::string("Kein neuerer Ort im Verlauf"));
    w.Go(psLeft, "L/a");
    w.Go(psLeft, "L/b");
    // The history is newest first: b, a, L with the position at 0. Two steps back reach L at
    // position 2, a third finds nothing older, and one step forward ends on "a" at position 1.
    w.Key(Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(w.Path(psLeft), A);
    QCOMPARE(w.Msg(), "Verlauf zurueck: " + A);
    w.Key(Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(w.Path(psLeft), L);
    w.Key(Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(w.Msg(), std::string("Kein aelterer Ort im Verlauf"));
    QCOMPARE(w.Path(psLeft), L);
    w.Key(Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(w.Msg(), "Verlauf vor: " + A);
    QCOMPARE(w.Tabs().HistoryOf(psLeft).Count(), 3);  // moves in the history are no visits
    // Alt+Down: a list to pick from, the current place selected; Escape
    // leaves the panel where it is, Enter on another row goes there.
    QStringList shown;
    // A failing QCOMPARE inside the lambda returns from the lambda, not from the test. The row
    // texts are collected in shown and compared outside, after the list has closed.
    VtWithModal<TVtHistoryListForm>(
        [&](TVtHistoryListForm* f) {
          for (int i = 0; i < f->List()->count(); ++i) shown << f->List()->item(i)->text();
          QCOMPARE(f->List()->currentRow(), 1);
          QTest::keyClick(f->List(), Qt::Key_Escape);
        },
        [&] { w.Key(Qt::Key_Down, Qt::AltModifier); });
    // The list names the places as the panels do, on the system drive C:.
    auto drive = [](std::string p) {
      // The string is taken by value, so the path passed in keeps its slashes. For example /t/L
      // becomes C:\t\L.
      std::replace(p.begin(), p.end(), '/', '\\');
      return QString::fromStdString("C:" + p);
    };
    QCOMPARE(shown, (QStringList{drive(B), drive(A), drive(L)}));
    QCOMPARE(w.Path(psLeft), A);
    VtWithModal<TVtHistoryListForm>(
        [&](TVtHistoryListForm* f) {
          // The list opens on row 1, "a", so one Down selects row 2, which is L.
          QTest::keyClick(f->List(), Qt::Key_Down);
          QTest::keyClick(f->List(), Qt::Key_Return);
        },
        [&] { w.Key(Qt::Key_Down, Qt::AltModifier); });
    QCOMPARE(w.Path(psLeft), L);
    QCOMPARE(w.Msg(), "Verlauf: " + L);
    VtWithModal<TVtHistoryListForm>(
        [&](TVtHistoryListForm* f) {
          // The item rectangles used for the mouse positions need a window that is shown and laid
          // out.
          QVERIFY(QTest::qWaitForWindowExposed(f));
          // Picking L from the list put it at the top, unlike the Alt+Left and Alt+Right moves, so
          // row 1 is now b. That is why the double click ends there.
          QListWidgetItem* top = f->List()->item(1);
          // visualItemRect gives viewport coordinates, so the mouse events go to the viewport and
          // not to the list itself.
          QTest::mouseClick(f->List()->viewport(), Qt::LeftButton, {}, f->List()->visualItemRect(top).center());
          QTest::mouseDClick(f->List()->viewport(), Qt::LeftButton, {}, f->List()->visualItemRect(top).center());
        },
        [&] { w.Key(Qt::Key_Down, Qt::AltModifier); });
    QCOMPARE(w.Path(psLeft), B);
  }

  void hotlistWindowAddGoRemoveCancel() {
    TVtTestTree t({"L/x|y/", "R/"});
    TVtTabsWindow w(t);
    TVtScriptGuard script;
    const std::string XY = t.Path("L/x|y");
    w.Tabs().Hotlist().Add("Rechts", t.Path("R"));
    w.Go(psLeft, "L/x|y");
    // Queued before the window opens, because HotlistAdd asks for a title while the modal window
    // is running.
    script.Q().AnswerProposal();
    VtWithModal<TVtHotlistForm>(
        [&](TVtHotlistForm* f) {
          QCOMPARE(f->windowTitle(), QString("Verzeichnis-Hotlist"));
          VT_CLICK(f, "HotlistAdd");
          QCOMPARE(f->List()->topLevelItemCount(), 2);
          // New entries are appended, so row 0 is still "Rechts" and Go takes the left panel to
          // the right panel's folder.
          SelectRow(f->List(), 0);
          VT_CLICK(f, "HotlistGo");
        },
        [&] { w.Key(Qt::Key_D, Qt::ControlModifier); });
    // The proposed title has the broken bar U+00A6, here as its two UTF-8 bytes, in place of "|".
    // The stored path keeps the real "|", as the check of Entry(0) further down shows.
    QCOMPARE(script.Q().Asked.at(0).Proposed, std::string("x\xC2\xA6y"));
    QCOMPARE(w.Path(psLeft), t.Path("R"));
    QCOMPARE(w.Msg(), "Hotlist: " + t.Path("R"));
    QCOMPARE(w.Tabs().HistoryOf(psLeft).Item(0), XY);  // a hotlist jump is no visit
    // Removing needs no question and stays after "Abbrechen".
    VtWithModal<TVtHotlistForm>(
        [&](TVtHotlistForm* f) {
          SelectRow(f->List(), 0);
          VT_CLICK(f, "HotlistRemove");
          QCOMPARE(f->List()->topLevelItemCount(), 1);
          VT_CLICK(f, "HotlistCancel");
        },
        [&] { w.Key(Qt::Key_D, Qt::ControlModifier); });
    QCOMPARE(w.Tabs().Hotlist().GetCount(), 1);
    QCOMPARE(w.Tabs().Hotlist().Entry(0)->Path, XY);
    QCOMPARE(w.Path(psLeft), t.Path("R"));
  }

  // Names that trip up INI files, rich text and shortcuts survive a real close
  // and restart byte for byte; the status shows them as plain text.
  void tabsHistoriesAndHotlistPersist() {
    TVtTestTree t({"L/", "R/"});
    // The last name is a single byte that is not valid UTF-8; a round trip through QString would
    // change it.
    const std::vector<std::string> names = {"a|b", "T & J", "<b>x&lt;b>", "trail ", "\xE4"};
    for (const std::string& n : names) mkdir(t.Path("L/" + n).c_str(), 0755);
    {
      // The inner block destroys the first window before the second one starts from the same ini
      // file.
      TVtTabsWindow w(t);
      // Five rounds add five tabs to the initial one on L, which makes six, with names[i] in tab i
      // + 1.
      for (const std::string& n : names) {
        w.Key(Qt::Key_T, Qt::ControlModifier);
        w.Go(psLeft, "L/" + n);
        w.Tabs().Hotlist().Add("", t.Path("L/" + n));
      }
      w.Key(Qt::Key_2, Qt::AltModifier);
      QCOMPARE(w.Msg(), "Tab: " + t.Path("L/a|b"));
      // Moves tab 1 away from "a|b", so the restart has to restore the tab's current folder and
      // not the one it was first used for.
      w.Go(psLeft, "L/<b>x&lt;b>");
      auto* status = w.Form->findChild<QLabel*>("StatusPart2");
      // With QLabel's default automatic format, a folder name containing tags could be rendered as
      // markup.
      QCOMPARE(status->textFormat(), Qt::PlainText);
      w.Form->close();
    }
    TVtIniFile ini;
    QVERIFY(ini.LoadFromFile(t.Path("zarodo.ini")));
    QCOMPARE(ini.GetInteger("LeftTabs", "count", 0), int64_t(6));
    TVtTabsWindow again(t, false);
    TVtTabList& tabs = again.Tabs().TabListOf(psLeft);
    QCOMPARE(tabs.Count(), 6);
    QCOMPARE(tabs.ActiveIndex(), 1);
    QCOMPARE(again.Path(psLeft), t.Path("L/<b>x&lt;b>"));
    for (size_t i = 0; i < names.size(); ++i) {
      // Tab 1 was moved after the loop, so it differs from names[0]. The hotlist entry of the same
      // round still points to "a|b", and having no entry for L it is indexed by i without the
      // offset.
      const std::string expected = i == 0 ? t.Path("L/<b>x&lt;b>") : t.Path("L/" + names[i]);
      QCOMPARE(tabs.Tab(int(i) + 1)->Path, expected);
      QCOMPARE(again.Tabs().Hotlist().Entry(int(i))->Path, t.Path("L/" + names[i]));
    }
    // The literal is split because a hex escape takes in all hex digits that follow: "\xA6b" would
    // be read as one oversized character.
    QCOMPARE(again.Tabs().Hotlist().Entry(0)->Title, std::string("a\xC2\xA6"
                                                                 "b"));
    const TVtDirHistory& hist = again.Tabs().HistoryOf(psLeft);
    QCOMPARE(hist.Item(0), t.Path("L/<b>x&lt;b>"));
    // The folder left by the last Go comes second, so the order of visits survives the restart as
    // well as the position.
    QCOMPARE(hist.Item(1), t.Path("L/a|b"));
    QCOMPARE(hist.Pos(), 0);
    QCOMPARE(again.Tabs().TabListOf(psRight).ActivePath(), t.Path("R"));
  }
};

// QTEST_MAIN supplies the QApplication that the widgets need and runs the private slots. The moc
// include after it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestTabFront)
#include "test_tabfront.moc"
