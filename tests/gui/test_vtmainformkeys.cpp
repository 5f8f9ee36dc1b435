// Keys, menus, key buttons, drive controls and the drive watcher of the main
// window, driven headless on the real window.
#include <sys/mount.h>
#include <unistd.h>

#include <QComboBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QtTest>

#include "vtcmdlinehistory.h"
#include "vtdriveletterform.h"
#include "vtguiclick.h"
#include "vtguijobs.h"
#include "vtguimodal.h"
#include "vtjobrunner.h"
#include "vtfileview.h"
#include "vtopenwithmenu.h"
#include "vtguiquestions.h"
#include "vtguiwindow.h"
#include "vtmainform.h"
#include "vtmainmenu.h"
#include "vtpanelsplitter.h"
#include "vttestnet.h"
#include "vttesttree.h"

namespace {

// Searches the owner's whole object tree, so entries of nested submenus are found too. The match
// is on VtMenuCaption, which leaves out the mnemonic ampersand and the key text after a tab:
// "&Dateien" is found as "Dateien". With equal captions the first in child order wins.
QAction* FindAction(QWidget* menuOwner, const QString& text) {
  for (QAction* a : menuOwner->findChildren<QAction*>())
    if (VtMenuCaption(a) == text) return a;
  // Several tests pass the result straight on to a menu helper, so a renamed caption shows up
  // there as a null action.
  return nullptr;
}

// A started window over a small tree; the left panel shows "left", the right "right".
struct TVtWindow {
  // Declared before Form on purpose: members are destroyed in reverse order, so the window is gone
  // before the folders it shows.
  TVtTestTree Tree;
  TVtMainForm Form;
  // Each line describes one entry: "left/sub/" is a folder, "left/abc=1" a file holding "1",
  // "left/data.bin#2500" a file of 2500 bytes. The window starts in the body, when both members
  // exist.
  explicit TVtWindow(const std::vector<std::string>& lines) : Tree(lines) { VtStartTestWindow(Form, Tree); }
  // Null while no widget of the application has the focus; Key() falls back to the form then.
  QWidget* Focused() const { return QApplication::focusWidget(); }
  void FocusPanel(TVtPanelSide side) {
    Form.activateWindow();
    Form.View(side)->setFocus();
    // Focus may arrive through the event loop, so this spins it until the panel has it; a Key()
    // sent earlier would go to another widget.
    QTRY_COMPARE(Focused(), static_cast<QWidget*>(Form.View(side)));
  }
  // Sends a bare press, without release, to the focused widget. sendEvent is synchronous, so the
  // effect of the handler can be checked on the next line, and a press the widget ignores travels
  // up to its parents. Keys that type something need their text passed in as well.
  void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = {}) {
    QWidget* target = Focused() ? Focused() : &Form;
    QKeyEvent press(QEvent::KeyPress, k, m, text);
    QApplication::sendEvent(target, &press);
  }
  // An empty string means there is no entry under the cursor. The parent row counts as an entry
  // and gives "..".
  std::string Cursor(TVtPanelSide side) {
    TVtFilePanelModel& m = side == psLeft ? Form.LeftModel() : Form.RightModel();
    return m.CursorEntry() ? m.CursorEntry()->Name : std::string();
  }
};

}  // namespace

// QtTest runs the private slots in the order written, and a slot ending in _data supplies the rows
// for the slot of the same name. Every test builds its own TVtWindow over a fresh tree, so nothing
// carries over between tests; within one test the steps do build on each other.
class TestMainFormKeys : public QObject {
  Q_OBJECT
 private slots:
  // One long walk: each block starts from the cursor, focus and active side that the block before
  // it left, so steps cannot be moved freely.
  void keysReachTheDispatcher() {
    TVtWindow w({"left/abc=1", "left/about=2", "left/zeta.txt=3", "left/sub/", "right/r.txt=4"});
    // Answers and records the questions and message boxes of the window, so a test can queue
    // replies beforehand and check afterwards what was asked.
    TVtScriptGuard script;
    TVtMainForm& f = w.Form;
    QCOMPARE(w.Cursor(psLeft), std::string(".."));
    w.Key(Qt::Key_Down);
    // Folders come before files, so the rows are "..", "sub", "abc", "about", "zeta.txt".
    QCOMPARE(w.Cursor(psLeft), std::string("sub"));
    w.Key(Qt::Key_Insert);
    // Row 0 is "..", so entry 1 is "sub". Insert marks the entry and then steps down, which is why
    // the cursor is on "abc" next.
    QVERIFY(f.LeftModel().Entry(1)->Marked);
    QCOMPARE(w.Cursor(psLeft), std::string("abc"));
    // Quick search with Ctrl+Alt; the cursor stays on abc for "ab".
    w.Key(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    // "a" and "ab" fit both "abc" and "about"; the cursor stays on the first fit.
    w.Key(Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(w.Cursor(psLeft), std::string("abc"));
    // "abo" no longer fits "abc", so the search moves on to "about".
    w.Key(Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(w.Cursor(psLeft), std::string("about"));
    w.Key(Qt::Key_Escape);
    QCOMPARE(f.Context().QuickSearchBuf, std::string());

    // Tab moves the active side and the focus.
    w.Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    QCOMPARE(f.ActiveSide(), psRight);
    QCOMPARE(w.Focused(), static_cast<QWidget*>(f.View(psRight)));
    // The bold path label is the visible sign of the active side, so exactly one of the two may be
    // bold.
    QVERIFY(f.findChild<QLabel*>("RightBoxPath")->font().bold());
    QVERIFY(!f.findChild<QLabel*>("LeftBoxPath")->font().bold());
    w.Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    QCOMPARE(f.ActiveSide(), psLeft);

    // Typing in a panel goes to the command line as typed, lower case included.
    w.Key(Qt::Key_L, Qt::NoModifier, "l");
    // The letter pressed in the panel moves the focus and must also land in the line: "l" from
    // here plus "s -la" below gives "ls -la".
    QCOMPARE(w.Focused(), static_cast<QWidget*>(f.CmdLineEdit()));
    QTest::keyClicks(f.CmdLineEdit(), "s -la");
    QCOMPARE(f.CmdLineEdit()->text(), QStringLiteral("ls -la"));
    // Function keys still pass the preview from the command line.
    w.Key(Qt::Key_F2);
    // The message comes from rereading the panel, which proves F2 was handled there while the
    // typed text stayed as it was.
    QCOMPARE(f.LastMessage(), std::string("Liste neu eingelesen"));
    QCOMPARE(f.CmdLineEdit()->text(), QStringLiteral("ls -la"));
    w.Key(Qt::Key_Escape);
    QCOMPARE(f.CmdLineEdit()->text(), QString());
    // Escape empties the line and hands the focus back to the panel; the keys that follow depend
    // on that.
    QCOMPARE(w.Focused(), static_cast<QWidget*>(f.View(psLeft)));

    // Enter on a directory enters it; Backspace goes back and selects it.
    f.LeftModel().SetCursor(f.LeftModel().IndexOfName("sub"));
    w.Key(Qt::Key_Return);
    QCOMPARE(f.LeftModel().Path(), w.Tree.Path("left/sub"));
    // Going up puts the cursor on the folder just left, not on the first row.
    w.Key(Qt::Key_Backspace);
    QCOMPARE(w.Cursor(psLeft), std::string("sub"));

    // Sorting by size twice turns the order round.
    w.Key(Qt::Key_F6, Qt::ControlModifier);
    // The first press picks size order, the second finds it already chosen and flips the
    // direction.
    w.Key(Qt::Key_F6, Qt::ControlModifier);
    QCOMPARE(f.LeftModel().SortMode(), smSize);
    QVERIFY(f.LeftModel().SortDesc());

    // Ctrl+Left opens the folder under the cursor in the other panel; the
    // focus stays.
    w.Key(Qt::Key_Left, Qt::ControlModifier);
    // The cursor stayed on "sub" through both sorts, so that is the folder the right panel opens.
    QCOMPARE(f.RightModel().Path(), w.Tree.Path("left/sub"));
    QCOMPARE(f.ActiveSide(), psLeft);
    QVERIFY(script.Q().Messages().empty());
    // Clipboard keys do nothing and say nothing.
    const size_t asked = script.Q().Asked.size();
    // Compares the count of questions before and after, so a question asked earlier in the test
    // would not disturb the check.
    w.Key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(script.Q().Asked.size(), asked);

    // The context-menu key opens the context menu; with Shift it does not.
    QVERIFY(!f.ContextMenuForTest());
    // The Shift case has to come first: the pointer is still null here, and staying null proves
    // that no menu was made.
    w.Key(Qt::Key_Menu, Qt::ShiftModifier);
    QVERIFY(!f.ContextMenuForTest());
    w.Key(Qt::Key_Menu);
    QVERIFY(f.ContextMenuForTest());
    QVERIFY(f.ContextMenuForTest()->isVisible());
    f.ContextMenuForTest()->hide();
  }

  // Keys typed into an editable field belong to that field: letters are not passed on to the
  // command line and Tab does not switch the active panel.
  void editableFieldsKeepTheirKeys() {
    TVtWindow w({"left/a=", "right/"});
    TVtMainForm& f = w.Form;
    auto* combo = f.findChild<QComboBox*>("DriveLeft");
    QVERIFY(combo && combo->isEditable());
    combo->setFocus();
    // The box starts out with a drive in it; clearing it leaves just the typed letters to compare.
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), "abc");
    QCOMPARE(combo->lineEdit()->text(), QStringLiteral("abc"));
    QCOMPARE(f.CmdLineEdit()->text(), QString());
    w.Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    QCOMPARE(f.ActiveSide(), psLeft);
  }

  // A name made of plain characters goes in bare; any other is put in double quotes, with a
  // backslash before $ and the backquote, which the shell would still expand there. A blank
  // separates it from text already in the line, and none is added to an empty line. So "$(id)"
  // after "cat" becomes cat "\$(id)".
  void appendNameQuotesForTheShell_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("plain to empty") << "a.txt"
                                    << ""
                                    << "a.txt";
    QTest::newRow("plain") << "a.txt"
                           << "ls"
                           << "ls a.txt";
    QTest::newRow("blank") << "my file"
                           << "ls"
                           << "ls \"my file\"";
    QTest::newRow("command substitution") << "$(id)"
                                          << "cat"
                                          << "cat \"\\$(id)\"";
    QTest::newRow("semicolon") << "a;b"
                               << ""
                               << "\"a;b\"";
    QTest::newRow("backquote") << "x`y`"
                               << ""
                               << "\"x\\`y\\`\"";
    // Punctuation that needs no quotes; a stricter rule would quote this name and fail the row.
    QTest::newRow("safe set") << "v1.2_a-b+c,d:e@f%g"
                              << ""
                              << "v1.2_a-b+c,d:e@f%g";
  }
  // Makes a real file with the awkward name and puts the cursor on it, so the name takes the
  // normal way from disk through the panel to the command line.
  void appendNameQuotesForTheShell() {
    QFETCH(QString, name);
    QFETCH(QString, before);
    QFETCH(QString, after);
    TVtWindow w({"left/" + name.toStdString() + "=", "right/"});
    w.Form.LeftModel().SetCursor(w.Form.LeftModel().IndexOfName(name.toStdString()));
    w.Form.CmdLineEdit()->setText(before);
    // Goes straight to the command, so this test does not depend on any key binding.
    w.Form.Room().ExecuteCommand(cmdAppendToCmdLine);
    QCOMPARE(w.Form.CmdLineEdit()->text(), after);
  }

  // Every top menu and every item has its own mnemonic; Alt+D opens "Dateien".
  void menusAreReachedFromTheKeyboard() {
    TVtWindow w({"left/a.txt=", "right/c.txt="});
    TVtMainForm& f = w.Form;
    QMenuBar* bar = f.menuBar();
    // A named std::function rather than a plain lambda, because it calls itself for submenus. The
    // check macros return from the current call, which therefore has to return void.
    const std::function<void(const QList<QAction*>&, const QString&)> check = [&](const QList<QAction*>& actions,
                                                                                  const QString& where) {
      // Starts empty for every menu level, so a letter may be used again in another menu. The
      // second loop needs the complete set: an item captioned "Ab" may lack a mnemonic just when
      // both a and b are taken. Characters from 128 up, such as umlauts, are not demanded as
      // mnemonics.
      QString keys;  // lower-case letters taken
      for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        // For "&Dateien" the sequence reads "Alt+D"; its last character in lower case is "d".
        const QString key = QKeySequence::mnemonic(a->text()).toString().right(1).toLower();
        // Items without a mnemonic are judged by the second loop, when all letters of this level
        // are known.
        if (key.isEmpty()) continue;
        QVERIFY2(!keys.contains(key), qPrintable(where + ": " + key + " twice, at " + a->text()));
        keys += key;
        if (a->menu()) check(a->menu()->actions(), VtMenuCaption(a));
      }
      // An item may go without only when every letter of its caption is taken.
      for (QAction* a : actions)
        if (!a->isSeparator() && QKeySequence::mnemonic(a->text()).isEmpty())
          for (QChar c : VtMenuCaption(a))
            QVERIFY2(!c.isLetterOrNumber() || c.unicode() >= 128 || keys.contains(c.toLower()),
                     qPrintable(where + ": no mnemonic for " + a->text()));
    };
    check(bar->actions(), "MainMenu");
    // Ties the Alt+D press below to the first menu; with another letter here the popup check would
    // say little.
    QCOMPARE(bar->actions()[0]->text(), QStringLiteral("&Dateien"));
    QCOMPARE(VtMenuCaption(bar->actions()[0]), QStringLiteral("Dateien"));
    f.activateWindow();
    // Mnemonics are shortcuts and work in the active window, so the key has to wait for the
    // activation.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // QTest::keyClick is used instead of Key() because it also goes through Qt's shortcut
    // handling, which a bare key event skips.
    QTest::keyClick(&f, Qt::Key_D, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QCOMPARE(QApplication::activePopupWidget(), bar->actions()[0]->menu());
    // An open popup grabs the keyboard, so it is closed before the test ends.
    QApplication::activePopupWidget()->close();
  }

  // Quick search shows its text while it runs; a pause or a cursor move ends
  // it and the next key starts a new search.
  void quickSearchTypesAhead() {
    TVtWindow w({"left/abc=1", "left/bcd=1", "left/bx=1", "right/"});
    TVtMainForm& f = w.Form;
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    w.Key(Qt::Key_B, ctrlAlt, "b");
    // "bcd" is the first name with b, and the x that follows narrows the search to "bx".
    QCOMPARE(w.Cursor(psLeft), std::string("bcd"));
    QCOMPARE(f.StatusPart(2), QStringLiteral("Schnellsuche: b"));
    w.Key(Qt::Key_X, ctrlAlt, "x");
    QCOMPARE(w.Cursor(psLeft), std::string("bx"));
    QCOMPARE(f.StatusPart(2), QStringLiteral("Schnellsuche: bx"));
    // Waits for the search to run out by itself, for at most 3 seconds. The a below must then
    // start a new search; added to the old text it would make "bxa".
    QTRY_VERIFY_WITH_TIMEOUT(!f.StatusPart(2).startsWith("Schnellsuche"), 3000);
    w.Key(Qt::Key_A, ctrlAlt, "a");
    QCOMPARE(w.Cursor(psLeft), std::string("abc"));
    QCOMPARE(f.StatusPart(2), QStringLiteral("Schnellsuche: a"));
    w.Key(Qt::Key_Down);
    // The cursor key ends the search at once, without the pause.
    QVERIFY2(!f.StatusPart(2).startsWith("Schnellsuche"), qPrintable(f.StatusPart(2)));
    w.Key(Qt::Key_X, ctrlAlt, "x");
    // The buffer holds "x" and not "ax", so the search did start anew. No name begins with x, yet
    // the letter is kept.
    QCOMPARE(f.Context().QuickSearchBuf, std::string("x"));
  }

  // Shift+F10 and the menu key open the context menu at the cursor row of the
  // active panel, wherever the mouse is.
  void keyboardContextMenuAtTheCursorRow() {
    TVtWindow w({"left/a=", "left/b=", "left/c=", "right/"});
    TVtMainForm& f = w.Form;
    f.move(0, 0);
    // Parks the mouse far from the cursor row, so a menu opened at the mouse would fail the
    // position check.
    QCursor::setPos(600, 500);
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_F10, Qt::ShiftModifier},
                                                              {Qt::Key_Menu, Qt::NoModifier}};
    int row = 1;
    for (const auto& [key, mods] : keys) {
      // Row 1 for the first key and row 2 for the second, so a fixed position could not pass both
      // times. The model is set directly, and RefreshAll brings the view into line before the key
      // arrives.
      f.LeftModel().SetCursor(row++);
      f.RefreshAll();
      w.Key(key, mods);
      QMenu* ctx = f.ContextMenuForTest();
      QVERIFY(ctx);
      QTRY_VERIFY(ctx->isVisible());
      const QPoint at = f.View(psLeft)->CursorMenuPos();
      QCOMPARE(ctx->x(), at.x());
      // Qt moves a popup up when it would run past the bottom of the screen, so the height is
      // compared just when the menu fits below the row.
      if (ctx->height() + at.y() <= ctx->screen()->geometry().bottom()) QCOMPARE(ctx->y(), at.y());
      ctx->hide();
    }
  }

  void menusButtonsAndContextMenu() {
    TVtWindow w({"left/a.txt=", "left/b.txt=", "right/c.txt=", "right/d.txt="});
    TVtScriptGuard script;
    TVtMainForm& f = w.Form;
    QMenuBar* bar = f.menuBar();
    QCOMPARE(bar->objectName(), QStringLiteral("MainMenu"));
    QStringList titles;
    for (QAction* a : bar->actions()) titles << VtMenuCaption(a);
    QCOMPARE(titles, QStringList({"Dateien", "Markieren", "Ansicht", "Befehle", "Benutzer", "Laufwerke", "Netzwerk",
                                  "Konfiguration", "Hilfe"}));
    QAction* markAll = FindAction(bar, "Alles markieren");
    QVERIFY(markAll);
    QCOMPARE(VtMenuTag(markAll), int(cmdMarkAll));
    // Works on the active left panel. The count is 2 for the two files, so ".." is not marked.
    markAll->trigger();
    QCOMPARE(f.LeftModel().SelectedCount(), 2);
    QCOMPARE(VtMenuTag(FindAction(bar, "Ueber dieses Programm")), int(cmdAbout));
    auto* user = bar->findChild<QMenu*>("UserMenu");
    QVERIFY(user);
    QCOMPARE(user->actions().size(), 1);
    // Without a user.cmd the menu is not left empty: it holds one disabled line that says so.
    QVERIFY(!user->actions()[0]->isEnabled());
    QCOMPARE(VtMenuCaption(user->actions()[0]), QStringLiteral("(keine user.cmd gefunden)"));
    // F9 pops up a copy of the user menu.
    w.Key(Qt::Key_F9);
    // The popup is a menu object of its own, with its own name, so closing it leaves the one in
    // the menu bar alone.
    auto* popup = f.findChild<QMenu*>("UserPopup");
    QVERIFY(popup);
    QCOMPARE(popup->actions().size(), 1);
    QVERIFY(!popup->actions()[0]->isEnabled());
    popup->close();

    // The key buttons carry the captions of their commands.
    const char* captions[] = {
        "F3 Anzeigen", "F4 Bearbeiten", "F5 Kopieren", "F6 Verschieben/Umbenennen", "F7 Verzeichnis anlegen",
        "F8 Loeschen"};
    for (int i = 0; i < 6; ++i) {
      auto* b = f.findChild<QPushButton*>(QStringLiteral("KeyButtonF%1").arg(i + 3));
      QVERIFY(b);
      QCOMPARE(b->text(), QString::fromUtf8(captions[i]));
    }
    auto* keyBar = f.findChild<QWidget*>("KeyBar");
    // 605 pixels over six buttons are 100 each with 5 left over; the first button takes the rest,
    // hence 105 for F3 and 100 for F8.
    keyBar->resize(605, 46);
    QCOMPARE(f.findChild<QPushButton*>("KeyButtonF3")->width(), 105);
    QCOMPARE(f.findChild<QPushButton*>("KeyButtonF8")->width(), 100);
    // Wide enough for every caption: none is cut, the row stays filled.
    keyBar->resize(940, 46);
    // Adding up the widths shows that the buttons fill the bar to the last pixel even when they
    // differ in width.
    int sum = 0;
    for (int i = 3; i <= 8; ++i) {
      auto* b = f.findChild<QPushButton*>(QStringLiteral("KeyButtonF%1").arg(i));
      QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
      sum += b->width();
    }
    QCOMPARE(sum, 940);

    // A context menu asked for on the inactive list makes it active first.
    f.View(psRight)->OnContextRequest(10, 10);
    QCOMPARE(f.ActiveSide(), psRight);
    QMenu* ctx = f.ContextMenuForTest();
    QVERIFY(ctx);
    // Each command item shows its key in the key column.
    QAction* invert = FindAction(ctx, "Markierung umkehren");
    QVERIFY(invert);
    QCOMPARE(VtMenuKeyText(invert), QStringLiteral("Num *"));
    QCOMPARE(VtMenuKeyText(FindAction(ctx, "Alles markieren")), QStringLiteral("Strg+A"));
    // Of several keys the plainest: Enter, not Ctrl+PgDn.
    QCOMPARE(VtMenuKeyText(FindAction(ctx, "Oeffnen")), QStringLiteral("Eingabe"));
    // Nothing was marked on the right, so inverting marks both files there. The left count stays 2
    // from markAll above; had the command reached the left panel, it would be 0.
    invert->trigger();
    QCOMPARE(f.RightModel().SelectedCount(), 2);
    QCOMPARE(f.LeftModel().SelectedCount(), 2);
    QCOMPARE(VtMenuTag(FindAction(ctx, "Oeffnen mit...")), 1006);
    // The caption holds a dash outside ASCII, so it has to be decoded as UTF-8 to match.
    QAction* trash = FindAction(ctx, QString::fromUtf8("Loeschen — Papierkorb"));
    QCOMPARE(VtMenuTag(trash), int(cmdDelete));
    // After a tab: the menu's own key column.
    QVERIFY2(trash->text().endsWith(QStringLiteral("\tF8")), qPrintable(trash->text()));
    ctx->hide();
  }

  // Switching is checked three ways: the widget, the status message and the INI file, which is
  // read back while the window is still open and so must have been written at once.
  void layoutSwitchesAndViewModes() {
    TVtWindow w({"left/a.txt=", "right/"});
    TVtMainForm& f = w.Form;
    const std::string ini = w.Tree.Path("zarodo.ini");
    QAction* icons = f.findChild<QAction*>("MenuTypeIcons");
    QVERIFY(icons && icons->isChecked());
    icons->trigger();
    QVERIFY(!icons->isChecked());
    QCOMPARE(f.LastMessage(), std::string("Symbole aus"));
    QVERIFY(VtTestReadFile(ini).find("TypeIcons=0") != std::string::npos);
    icons->trigger();
    QVERIFY(icons->isChecked() && f.View(psLeft)->TypeIcons());
    QVERIFY(VtTestReadFile(ini).find("TypeIcons=1") != std::string::npos);

    f.findChild<QAction*>("MenuDriveCombos")->trigger();
    // isHidden() tells whether the widget itself was hidden; isVisible() would also depend on its
    // parents.
    QVERIFY(f.findChild<QWidget*>("DriveBar")->isHidden());
    QCOMPARE(f.LastMessage(), std::string("Laufwerkcombos aus"));
    f.findChild<QAction*>("MenuDriveButtons")->trigger();
    QVERIFY(f.findChild<QWidget*>("LeftBoxDriveButtons")->isHidden());
    QVERIFY(VtTestReadFile(ini).find("DriveButtons=0") != std::string::npos);

    // Sections are columns of the list. The brief view keeps column 0 and drops 2, thumbnails
    // leave that as it is, and Ctrl+F2 brings 2 back while hiding 4.
    QHeaderView* h = f.View(psLeft)->Header();
    w.Key(Qt::Key_F1, Qt::ControlModifier);
    QCOMPARE(f.LastMessage(), std::string("Kurzansicht"));
    QVERIFY(!h->isSectionHidden(0) && h->isSectionHidden(2));
    w.Key(Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier);  // thumbnails keep the columns
    QCOMPARE(f.LastMessage(), std::string("Miniaturansicht"));
    QVERIFY(h->isSectionHidden(2));
    w.Key(Qt::Key_F2, Qt::ControlModifier);
    QVERIFY(!h->isSectionHidden(2) && h->isSectionHidden(4));
    QCOMPARE(f.Config()->GetPanelViewMode(psRight), 2);
  }

  void splitterArithmetic() {
    // The arguments are old width, mouse shift, whole width, splitter width and least width. The
    // result is held between the least width and whole minus splitter minus least.
    QCOMPARE(VtSplitterNewWidth(460, -1000, 1000, 8, 120), 120);
    // 460 + 1000 is too much; the most is 1000 - 8 - 120 = 872, which leaves the right box its
    // 120.
    QCOMPARE(VtSplitterNewWidth(460, 1000, 1000, 8, 120), 872);
    QCOMPARE(VtSplitterNewWidth(460, 40, 1000, 8, 120), 500);
    // Too narrow for two boxes: the upper limit would be 240 - 8 - 120 = 112, below the least
    // width, and the least width wins.
    QCOMPARE(VtSplitterNewWidth(100, 50, 240, 8, 120), 120);
    // (1000 - 8) / 2 = 496. In the next line (200 - 8) / 2 = 96 is raised to 120.
    QCOMPARE(VtSplitterHalfWidth(1000, 8, 120), 496);
    QCOMPARE(VtSplitterHalfWidth(200, 8, 120), 120);
    TVtWindow w({"left/", "right/"});
    auto* split = w.Form.findChild<QWidget*>("Splitter");
    auto* leftBox = w.Form.findChild<QWidget*>("LeftBox");
    const int area = leftBox->parentWidget()->width();
    QTest::mouseDClick(split, Qt::LeftButton);
    QCOMPARE(leftBox->width(), VtSplitterHalfWidth(area, 8, 120));
    QTest::mousePress(split, Qt::LeftButton, {}, QPoint(4, 50));
    // Drags far past the left edge while the button is down; the box stops at the least width
    // instead of vanishing.
    QTest::mouseMove(split, QPoint(-2000, 50));
    QCOMPARE(leftBox->width(), 120);
    QTest::mouseRelease(split, Qt::LeftButton, {}, QPoint(-2000, 50));
  }

  void drivesInHeadersCombosAndWatcher() {
    if (geteuid() != 0) QSKIP("needs root for mounts");
    // The mounts below must stay inside this process's own namespace and not show up on the host,
    // so without one the test is skipped.
    if (!VtTestPrivateMounts()) QSKIP("no private mount namespace here");
    TVtWindow w({"left/", "right/", "src/inside/", "stick/"});
    TVtMainForm& f = w.Form;
    auto* combo = f.findChild<QComboBox*>("DriveRight");
    QVERIFY(combo->currentText().startsWith("C:"));
    QVERIFY(f.findChild<QPushButton*>("DriveBtnLeftC"));
    // Mount a folder: the watcher names the new letter, the panel shows drive paths.
    QCOMPARE(mount(w.Tree.Path("src").c_str(), w.Tree.Path("stick").c_str(), nullptr, MS_BIND, nullptr), 0);
    // Called by hand, so the test need not wait for a timed check.
    f.CheckDrives();
    const TVtDriveInfo* d = f.Drives().ByMount(w.Tree.Path("stick"));
    QVERIFY(d);
    // The letter is chosen by the program, so it is read from the drive table. The copy is still
    // needed after the unmount, when the drive is gone.
    const std::string letter(1, d->Letter);
    QCOMPARE(f.LastMessage(), "Neues Laufwerk " + letter + ": (" + w.Tree.Path("stick") + ")");
    QVERIFY(f.findChild<QPushButton*>(QString::fromStdString("DriveBtnRight" + letter)));
    // Typing a drive path into the right combo enters it.
    combo->lineEdit()->setText(QString::fromStdString(letter + ":\\inside"));
    // Setting the text alone does nothing; the signal stands for the Enter key.
    emit combo->lineEdit()->returnPressed();
    QCOMPARE(f.RightModel().Path(), w.Tree.Path("stick/inside"));
    // The label shows the drive form with a leading blank while the model keeps the real path. The
    // combo goes back to the bare letter.
    QCOMPARE(f.findChild<QLabel*>("RightBoxPath")->text(), QString::fromStdString(" " + letter + ":\\inside"));
    QCOMPARE(combo->currentText(), QString::fromStdString(letter + ":"));
    // The current path typed again changes nothing; an unknown letter says so.
    f.SetLastMessage("x");
    combo->lineEdit()->setText(QString::fromStdString(f.RightModel().Path()));
    emit combo->lineEdit()->returnPressed();
    QCOMPARE(f.LastMessage(), std::string("x"));
    combo->lineEdit()->setText("Q:\\");
    emit combo->lineEdit()->returnPressed();
    QCOMPARE(f.LastMessage(), std::string("Laufwerk Q:\\ ist nicht vorhanden"));
    // Unmounting sends the panel that showed it to the root; the other stays.
    QCOMPARE(umount(w.Tree.Path("stick").c_str()), 0);
    f.CheckDrives();
    QCOMPARE(f.LastMessage(), "Laufwerk " + letter + ": nicht mehr vorhanden");
    // The shown folder "stick/inside" no longer exists, so the panel needs a place that does.
    QCOMPARE(f.RightModel().Path(), std::string("/"));
    QCOMPARE(f.LeftModel().Path(), w.Tree.Path("left"));
    QVERIFY(!f.findChild<QPushButton*>(QString::fromStdString("DriveBtnRight" + letter)));
  }

  // One row per kind of command: moving, marking, rereading, and two that ask for a text first. An
  // empty answer means no question is expected. "<right>" stands for the right folder, whose path
  // is known just at run time.
  void eachCommandRefreshesOnce_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("answer");  // text for the one question the command asks
    QTest::newRow("cursor down") << int(Qt::Key_Down) << int(Qt::NoModifier) << QString();
    QTest::newRow("mark with Insert") << int(Qt::Key_Insert) << int(Qt::NoModifier) << QString();
    QTest::newRow("reread Ctrl+R") << int(Qt::Key_R) << int(Qt::ControlModifier) << QString();
    QTest::newRow("new folder F7") << int(Qt::Key_F7) << int(Qt::NoModifier) << "made";
    QTest::newRow("copy F5") << int(Qt::Key_F5) << int(Qt::NoModifier) << "<right>";
  }
  void eachCommandRefreshesOnce() {
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, answer);
    TVtWindow w({"left/a.txt=1", "left/b.txt=2", "right/"});
    TVtScriptGuard script;
    w.Form.LeftModel().SetCursor(w.Form.LeftModel().IndexOfName("a.txt"));
    // The answer must be queued before the key, because the question comes up while the key is
    // being handled.
    if (answer == "<right>") script.Q().AnswerText(w.Tree.Path("right"));
    else if (!answer.isEmpty()) script.Q().AnswerText(answer.toStdString());
    const int before = w.Form.RefreshCount();
    w.Key(Qt::Key(key), Qt::KeyboardModifiers(mods));
    // Zero would leave an old display, two would be double work. The count is taken right after
    // the key, without waiting for a copy to end.
    QCOMPARE(w.Form.RefreshCount() - before, 1);
    // Nothing left over proves that the queued answer was really asked for.
    QCOMPARE(script.Q().Pending(), size_t(0));
  }

  // While a copy runs on its worker the window takes every command; only one
  // that touches what the copy writes is refused, naming the job. Another
  // copy to the same disk waits in its queue.
  void commandsRunWhileACopyRuns() {
    // "big" is on both sides, so the copy stops at the overwrite question. That gives a fixed
    // moment at which the job is running, without any timing.
    TVtWindow w({"left/big=new", "left/small=1", "right/big=old"});
    TVtScriptGuard script;
    TVtMainForm& f = w.Form;
    f.LeftModel().SetCursor(f.LeftModel().IndexOfName("big"));
    script.Q().AnswerText(w.Tree.Path("right"));
    script.Q().AnswerButton(mbYes);  // overwrite right/big
    std::string again, cursorDuring;
    int refreshesDuring = 0;
    // Starts at -1 so that a hook that was not reached can be told from an empty queue.
    int waiting = -1;
    // Runs inside the question. The commands started here ask for their target too, and the
    // caption test lets those questions pass without starting the whole thing again. Results are
    // stored in variables and compared after the jobs are done.
    script.Q().OnAsk = [&](const TVtAsked& q) {
      if (q.Caption != "Ziel existiert bereits") return;
      // The copy's worker waits for this answer; the window is free meanwhile.
      w.FocusPanel(psLeft);
      script.Q().AnswerText(w.Tree.Path("right"));
      w.Key(Qt::Key_F5);  // the same file again: refused
      // Taken at once, since the next commands may put their own message in its place.
      again = f.LastMessage();
      const int before = f.RefreshCount();
      w.Key(Qt::Key_Down);
      // The cursor move still refreshes exactly once while the copy waits.
      refreshesDuring = f.RefreshCount() - before;
      cursorDuring = w.Cursor(psLeft);
      script.Q().AnswerText(w.Tree.Path("right"));
      w.Key(Qt::Key_F5);  // "small" to the same disk: queued
      // The first copy is still held by its question, so the one for "small" has to queue.
      waiting = f.Jobs()->WaitingCount();
    };
    w.Key(Qt::Key_F5);
    // Both copies must finish before the files and the last message can be compared.
    QVERIFY(VtWaitJobs(*f.Jobs()));
    QCOMPARE(again, "Gesperrt durch den laufenden Auftrag Kopieren (\"big\" nach " + w.Tree.Path("right") + ").");
    QCOMPARE(refreshesDuring, 1);
    QCOMPARE(cursorDuring, std::string("small"));
    QCOMPARE(waiting, 1);
    QCOMPARE(VtTestReadFile(w.Tree.Path("right/big")), std::string("new"));
    QCOMPARE(VtTestReadFile(w.Tree.Path("right/small")), std::string("1"));
    QCOMPARE(f.LastMessage(), std::string("Kopiert: 1 erledigt, 0 uebersprungen, 0 Fehler"));
    QCOMPARE(script.Q().Pending(), size_t(0));
  }

  // A tool command runs whole as a job: its question comes from the worker
  // and is answered by the script; the end leaves the status and the panel.
  void toolCommandsRunAsJobs() {
    TVtWindow w({"left/data.bin#2500", "right/"});
    TVtScriptGuard script;
    TVtMainForm& f = w.Form;
    f.LeftModel().SetCursor(f.LeftModel().IndexOfName("data.bin"));
    // 2500 bytes in pieces of 1K make two full parts and a shorter one, hence the 3 in the
    // messages below.
    script.Q().AnswerText("1K");
    FindAction(f.menuBar(), "Datei teilen...")->trigger();
    QVERIFY(VtWaitJobs(*f.Jobs()));
    QCOMPARE(script.Q().Asked.at(0).Caption, std::string("Datei teilen"));
    QCOMPARE(f.LastMessage(), std::string("data.bin in 3 Teile geteilt"));
    // The panel may catch up a little after the job ends, so this retries. Row 0 is "..", so a
    // real file has an index above 0.
    QTRY_VERIFY(f.LeftModel().IndexOfName("data.bin.003") > 0);
    // A finished job stays in the list with its result, the same text as the status message.
    QCOMPARE(f.Jobs()->Jobs().back().Result, std::string("data.bin in 3 Teile geteilt"));
  }

  void unreachableDriveLeavesThePanel() {
    TVtWindow w({"left/", "right/", "gone/"});
    TVtMainForm& f = w.Form;
    std::string err;
    // The folder has to exist when the letter is assigned; it is removed afterwards, so the table
    // holds a drive that leads nowhere.
    QVERIFY(f.Drives().AssignLetter('Q', w.Tree.Path("gone"), "", dkFixed, err));
    // Brings the new letter into the combo boxes, where it is looked up below.
    f.RefreshAll();
    QCOMPARE(VtTestShell("rmdir " + VtTestQuote(w.Tree.Path("gone"))), 0);
    auto* combo = f.findChild<QComboBox*>("DriveLeft");
    const int q = combo->findText("Q:");
    QVERIFY(q >= 0);
    combo->setCurrentIndex(q);
    // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user, so it
    // is sent by hand.
    emit combo->activated(q);
    QCOMPARE(f.LastMessage(), std::string("Laufwerk Q: nicht erreichbar"));
    // A failed change of drive must leave the panel where it was.
    QCOMPARE(f.LeftModel().Path(), w.Tree.Path("left"));
  }

  void driveLetterWindowAndCommentHook() {
    TVtWindow w({"left/", "right/", "data/"});
    TVtMainForm& f = w.Form;
    TVtScriptGuard script;
    std::string err;
    QVERIFY(f.Drives().AssignLetter('Q', w.Tree.Path("data"), "", dkFixed, err));
    // Picks the drive's row, a target letter and a name, then "Uebernehmen".
    auto apply = [&](const QString& row, const QString& target, const QString& name) {
      bool seen = false;
      // The command below opens a modal window and returns when it closes, so the watcher has to
      // be in place first; it fills in the form from inside.
      TVtModalWatch watch([&](QWidget* m) {
        auto* form = qobject_cast<TVtDriveLetterForm*>(m);
        // Other modal windows, such as message boxes, are ignored, and so is a second sight of the
        // same form.
        if (!form || seen) return;
        seen = true;
        auto* list = form->findChild<QTreeWidget*>("DriveLetterList");
        const QList<QTreeWidgetItem*> rows = list->findItems(row, Qt::MatchExactly);
        QCOMPARE(rows.size(), 1);
        list->setCurrentItem(rows.first());
        auto* combo = form->findChild<QComboBox*>("DriveLetterCombo");
        combo->setCurrentIndex(combo->findText(target));
        form->findChild<QLineEdit*>("DriveLetterName")->setText(name);
        VT_CLICK(form, "DriveLetterApply");
      });
      f.Room().ExecuteCommand(cmdDriveLetters);
      // Without this a window that did not open would pass unnoticed, since the checks in the
      // watcher would not run.
      QVERIFY(seen);
    };
    // Q becomes R with a label; the table is saved at once.
    apply("Q:", "R", "Daten");
    QCOMPARE(f.LastMessage(), std::string("Laufwerk Q: heisst jetzt R:"));
    // The drive is now found under R and carries the name as its volume label.
    QCOMPARE(f.Drives().ByLetter('R')->VolumeLabel, std::string("Daten"));
    const std::string ini = VtTestReadFile(w.Tree.Path("zarodo.ini"));
    QVERIFY(ini.find("R=" + w.Tree.Path("data")) != std::string::npos);
    QVERIFY(ini.find("[DriveLabels]") != std::string::npos);
    // Nothing changed: the same letter comes back.
    apply("R:", "R", "Daten");
    QCOMPARE(f.LastMessage(), std::string("Laufwerkszuordnung gespeichert"));
    // C cannot be renamed: the engine's text comes in a box.
    apply("C:", "D", "");
    // The refusal appears as a message box, so it is looked up in the script and not in the status
    // line.
    QCOMPARE(script.Q().Messages().back(), std::string("C: ist das Systemlaufwerk und kann nicht geaendert werden."));

    // Ctrl+Z on ".." has no entry to comment.
    f.LeftModel().GotoFirst();
    w.Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.LastMessage(), std::string("Kein Eintrag unter dem Cursor."));
  }

  // Up/Down step through the lines that ran, Tab completes the last word, the
  // pop-up lists them newest first, and the INI keeps them.
  void userCommandsMenuAndHotKeys() {
    // user.cmd beside the INI file: menu items, a hot key no built-in binding
    // has, and one that Ctrl+A (mark all) keeps for itself.
    TVtWindow w({"left/a.txt=1", "right/"});
    TVtScriptGuard script;
    TVtMainForm& f = w.Form;
    QMenu* menu = f.findChild<QMenu*>(QStringLiteral("UserMenu"));
    QVERIFY(menu);
    QCOMPARE(VtMenuCaption(menu->actions().at(0)), QStringLiteral("(keine user.cmd gefunden)"));
    // Written after the window started, so the command below has to read it in. Quotes keep the
    // comma inside the first title. The hot key is the last of five fields, and trailing fields
    // may be left out, as command3 does.
    VtTestWriteFile(w.Tree.Path("user.cmd"),
                    "# Befehle\ncommand1=\"Marke, eins\",touch,marke1,,Strg+Umsch+J\n"
                    "command2=Alles,touch marke2,,,Strg+A\ncommand3=Ohne Taste,touch marke3\n");
    f.RunMenuCommand(cmdUserCommands);
    QCOMPARE(f.LastMessage(), std::string("3 Benutzerkommando(s)"));
    QStringList captions;
    for (QAction* a : menu->actions()) captions << VtMenuCaption(a);
    QCOMPARE(captions, QStringList({"Marke, eins (Strg+Umsch+J)", "Alles (Strg+A)", "Ohne Taste"}));

    w.Key(Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    // The command is an outside program started in the folder of the active panel, so its file is
    // waited for.
    QTRY_VERIFY(VtTestExists(w.Tree.Path("left/marke1")));
    QCOMPARE(f.LastMessage(), std::string("Benutzerkommando: Marke, eins"));
    w.Key(Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A still marks files: a built-in key wins over the same key in user.cmd, although the
    // menu shows it beside "Alles".
    QVERIFY(f.LeftModel().SelectedCount() > 0);
    menu->actions().at(2)->trigger();
    QTRY_VERIFY(VtTestExists(w.Tree.Path("left/marke3")));
    // Checked last, after marke3 has appeared, so a command2 started by Ctrl+A would have had time
    // to leave its file.
    QVERIFY(!VtTestExists(w.Tree.Path("left/marke2")));
  }

  void commandHistoryAndCompletion() {
    auto w = std::make_unique<TVtWindow>(std::vector<std::string>{"left/alpha-long.txt=", "left/sub/", "right/"});
    TVtMainForm& f = w->Form;
    QLineEdit* edit = f.CmdLineEdit();
    w->Key(Qt::Key_F8, Qt::AltModifier);
    QCOMPARE(f.LastMessage(), std::string("Kein Kommandozeilen-Verlauf vorhanden."));
    edit->setFocus();
    // The shell command "true" ignores its arguments and does nothing, so the lines differ without
    // any effect.
    for (const char* line : {"true eins", "true zwei"}) {
      QTest::keyClicks(edit, line);
      w->Key(Qt::Key_Return);
      QCOMPARE(edit->text(), QString());
    }
    // Up stops at the oldest line and shows it again; Down past the newest gives an empty line and
    // stays there.
    const std::vector<std::pair<Qt::Key, QString>> steps = {{Qt::Key_Up, "true zwei"}, {Qt::Key_Up, "true eins"},
                                                            {Qt::Key_Up, "true eins"}, {Qt::Key_Down, "true zwei"},
                                                            {Qt::Key_Down, ""},        {Qt::Key_Down, ""}};
    for (const auto& [key, text] : steps) {
      w->Key(key);
      QCOMPARE(edit->text(), text);
      // The caret goes to the end, so the recalled line can be extended at once.
      QCOMPARE(edit->cursorPosition(), int(text.size()));
    }
    QCOMPARE(w->Focused(), static_cast<QWidget*>(edit));

    edit->setText("cat al");
    // The last word "al" is completed from the left folder, and Tab keeps the focus in the line
    // instead of switching panels.
    w->Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    QCOMPARE(edit->text(), QStringLiteral("cat alpha-long.txt"));
    QCOMPARE(f.LastMessage(), std::string("Vervollstaendigt: alpha-long.txt"));
    QCOMPARE(w->Focused(), static_cast<QWidget*>(edit));
    edit->setText("ls s");
    w->Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    // A folder gets a closing slash, so the next part of the path can follow directly.
    QCOMPARE(edit->text(), QStringLiteral("ls sub/"));
    edit->setText("ls zz");
    w->Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    QCOMPARE(edit->text(), QStringLiteral("ls zz"));
    QCOMPARE(f.LastMessage(), std::string("Keine Vervollstaendigung fuer: zz"));

    edit->clear();
    w->Key(Qt::Key_Down, Qt::ControlModifier);
    auto* menu = f.findChild<QMenu*>("CmdHistoryMenu");
    QVERIFY(menu && menu->isVisible());
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(menu->actions()[0]->text(), QStringLiteral("true zwei"));
    // Newest first, so item 1 is the older line. Choosing it puts the text into the edit line.
    menu->actions()[1]->trigger();
    menu->close();
    QCOMPARE(edit->text(), QStringLiteral("true eins"));

    // Saved on close, read again at the next start.
    const std::string ini = w->Tree.Path("zarodo.ini");
    f.SaveConfig();
    // The file counts from the oldest line at 0, the opposite of the pop-up's order.
    QVERIFY(VtTestReadFile(ini).find("[Command line history]\ncount=2\n0=true eins\n1=true zwei\n") !=
            std::string::npos);
    // A second window reads the same INI file, so the history must come from the file and not from
    // memory.
    TVtMainForm again;
    again.Startup(ini);
    QCOMPARE(again.CmdHistory()->History().Count(), 2);
    QCOMPARE(again.CmdHistory()->History().Item(1), std::string("true zwei"));
  }

  // "Oeffnen mit..." lists the applications for the file's type, the default
  // first, opens with the one chosen and can make another the default.
  void openWithMenu() {
    TVtWindow w({"left/a.txt=text\n", "left/sub/", "right/"});
    TVtMainForm& f = w.Form;
    // The desktop entries and defaults are looked up below HOME. A private one keeps the test from
    // reading or changing the settings of the user who runs it.
    const std::string home = w.Tree.Path("home");
    const char* oldHome = std::getenv("HOME");
    // Copied into a string, because the pointer from getenv may be overwritten by the setenv
    // below.
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    // Puts HOME back in its destructor, so that also happens when a check or a skip leaves the
    // test early.
    struct TRestore {
      std::string H;
      ~TRestore() { setenv("HOME", H.c_str(), 1); }
    } restore{savedHome};
    const std::string apps = home + "/.local/share/applications/";
    const std::string rec = w.Tree.Path("rec.sh"), out = w.Tree.Path("args.txt");
    // The script records its arguments, one per line. It writes to a .part file and renames it, so
    // the waiting loop below cannot see a half-written result. It needs its execute bit to be
    // started.
    w.Tree.Add("rec.sh=#!/bin/sh\nprintf '%s\\n' \"$@\" > " + out + ".part && mv " + out + ".part " + out + "\n@0755");
    w.Tree.Add("home/.local/share/applications/vt-one.desktop=[Desktop Entry]\nType=Application\nName=Eins\nExec=" +
               rec + " %f\nMimeType=text/plain;\n");
    w.Tree.Add("home/.local/share/applications/vt-two.desktop=[Desktop Entry]\nType=Application\nName=Zwei\nExec=" +
               rec + " --zwei %f\nMimeType=text/*;\n");
    w.Tree.Add("home/.config/mimeapps.list=[Default Applications]\ntext/plain=vt-two.desktop;\n");

    f.LeftModel().SetCursor(f.LeftModel().IndexOfName("sub"));
    // A folder gives no menu, just a message. This part runs before the gio check because it does
    // not need that program.
    QVERIFY(!f.OpenWithMenu()->ShowOpenWithMenu(w.Tree.Path("left/sub"), false, QPoint()));
    QCOMPARE(f.LastMessage(), std::string("Bitte eine Datei auswaehlen."));
    if (!VtTestHaveProgram("gio")) QSKIP("gio (libglib2.0-bin) missing");
    QMenu* menu = f.OpenWithMenu()->ShowOpenWithMenu(w.Tree.Path("left/a.txt"), true, QPoint(10, 10));
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("OpenWithMenu"));
    QStringList captions;
    for (QAction* a : menu->actions()) captions << a->text();
    // The host's own applications for text may stand between.
    QCOMPARE(captions.first(), QStringLiteral("Zwei  (Standard)"));
    // The empty text is the separator before the closing entry.
    QCOMPARE(captions.mid(captions.size() - 2), QStringList({"", "Als Standard-App merken..."}));
    QVERIFY(captions.contains("Eins"));
    // The list is compared by whole captions: the default must not turn up a second time without
    // its "(Standard)".
    QVERIFY(!captions.contains("Zwei"));
    menu->actions()[int(captions.indexOf("Eins"))]->trigger();
    menu->close();
    // Waits up to 250 times 20 ms, which is 5 seconds, and stops as soon as the file is there.
    for (int i = 0; i < 250 && !VtTestExists(out); ++i) QTest::qWait(20);
    // The path alone, without --zwei, proves that the chosen application ran and not the default.
    QCOMPARE(VtTestReadFile(out), w.Tree.Path("left/a.txt") + "\n");
    QCOMPARE(f.LastMessage(), std::string("Geoeffnet mit vt-one: a.txt"));

    // Takes no path: the cursor still stands on the folder "sub", so the type text/plain below
    // comes from the file last given to ShowOpenWithMenu.
    QMenu* set = f.OpenWithMenu()->ShowSetDefaultMenu(QPoint(10, 10));
    QVERIFY(set);
    QCOMPARE(set->objectName(), QStringLiteral("SetDefaultMenu"));
    for (QAction* a : set->actions())
      if (a->text() == "Eins") a->trigger();
    set->close();
    QCOMPARE(f.LastMessage(), std::string("Standard fuer text/plain: vt-one"));
    // Compares the whole file: the old default is replaced, not kept beside the new one.
    QCOMPARE(VtTestReadFile(home + "/.config/mimeapps.list"),
             std::string("[Default Applications]\ntext/plain=vt-one.desktop;\n"));
  }
};

// Supplies main() with the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainFormKeys)
#include "test_vtmainformkeys.moc"
