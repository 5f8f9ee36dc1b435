// Commands of the catalogue driven by their keys on the started main window:
// opening in the target panel and in new tabs, the branch view, making
// folders, and what the user sees afterwards.
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QtTest/QtTest>
#include <algorithm>

#include "vtcommands.h"
#include "vtfileview.h"
#include "vtguijobs.h"
#include "vtguimodal.h"
#include "vtguiquestions.h"
#include "vtoutputform.h"
#include "vtsyncform.h"
#include "vtmainform.h"
#include "vttabfront.h"
#include "vtguiwindow.h"
#include "vttesttree.h"

namespace {

struct TWindow {
  TVtTestTree Tree;
  TVtMainForm Form;
  explicit TWindow(const std::vector<std::string>& lines) : Tree(lines) {
    Tree.Add("left/");
    Tree.Add("right/");
    VtStartTestWindow(Form, Tree);
    Form.activateWindow();
  }
  void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget();
    QTest::keyClick(w ? w : &Form, k, m);
  }
  TVtFilePanelModel& Model(TVtPanelSide side) { return side == psLeft ? Form.LeftModel() : Form.RightModel(); }
  void CursorOn(const std::string& name) {
    Form.LeftModel().SetCursor(Form.LeftModel().IndexOfName(name));
    Form.RefreshAll();
  }
  QString Names(TVtPanelSide side) {
    QStringList v;
    for (const auto& e : Model(side).Entries()) v << QString::fromStdString(e->Name);
    return v.join(QLatin1Char(' '));
  }
};

}  // namespace

class TestMainCommands : public QObject {
  Q_OBJECT
 private slots:
  // Ctrl+Up opens the folder under the cursor in a new tab of the same side,
  // Ctrl+Shift+Up in a new tab of the other side; the old tab keeps its folder.
  void openInNewTab() {
    TWindow w({"left/sub/a.txt=1", "left/b.txt=2"});
    TVtScriptGuard script;
    w.CursorOn("sub");
    w.Key(Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(w.Form.LeftModel().Path(), w.Tree.Path("left/sub"));
    QTabBar* left = w.Form.Tabs().Strip(psLeft);
    QCOMPARE(left->count(), 2);
    QCOMPARE(left->currentIndex(), 1);
    QCOMPARE(w.Form.Tabs().TabListOf(psLeft).Tab(0)->Path, w.Tree.Path("left"));
    QCOMPARE(w.Form.ActiveSide(), psLeft);

    w.CursorOn("..");
    w.Key(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.Form.RightModel().Path(), w.Tree.Path("left"));
    QCOMPARE(w.Form.Tabs().Strip(psRight)->count(), 2);
    QCOMPARE(w.Form.Tabs().TabListOf(psRight).Tab(0)->Path, w.Tree.Path("right"));
    QCOMPARE(w.Form.LeftModel().Path(), w.Tree.Path("left/sub"));
    QCOMPARE(w.Form.ActiveSide(), psLeft);
    QVERIFY(script.Q().Asked.empty());
  }

  // Ctrl+B: one flat list of every file below, which the file commands take
  // as they are; Ctrl+B again ends it.
  void branchView() {
    TWindow w({"left/top.txt=1", "left/a/x.txt=22", "left/a/deep/y.txt=333"});
    TVtScriptGuard script;
    w.Key(Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(w.Names(psLeft), QStringLiteral(".. a/deep/y.txt a/x.txt top.txt"));
    QCOMPARE(w.Form.LastMessage(), std::string("Zweigansicht: 3 Dateien"));
    QVERIFY(w.Form.findChild<QLabel*>("LeftBoxPath")->text().contains(QStringLiteral("Zweigansicht")));
    // Copy takes the marked files from their folders into the target folder.
    w.Model(psLeft).SetMark(w.Model(psLeft).IndexOfName("a/deep/y.txt"), true);
    w.Model(psLeft).SetMark(w.Model(psLeft).IndexOfName("top.txt"), true);
    script.Q().AnswerProposal();
    w.Key(Qt::Key_F5);
    QVERIFY(VtWaitJobs(*w.Form.Jobs()));
    QCOMPARE(VtTestReadFile(w.Tree.Path("right/y.txt")), std::string("333"));
    QCOMPARE(VtTestReadFile(w.Tree.Path("right/top.txt")), std::string("1"));
    QVERIFY(w.Model(psLeft).BranchView());
    // Sorting by size keeps the branch.
    w.Key(Qt::Key_F6, Qt::ControlModifier);
    QCOMPARE(w.Names(psLeft), QStringLiteral(".. top.txt a/x.txt a/deep/y.txt"));
    w.Key(Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(w.Names(psLeft), QStringLiteral(".. a top.txt"));
    QVERIFY(!w.Form.findChild<QLabel*>("LeftBoxPath")->text().contains(QStringLiteral("Zweigansicht")));
  }

  // F7 with "a/b/c" makes the parents too; Shift+F7 makes the folder in the
  // target panel, whichever side is active.
  void makeFolders() {
    TWindow w({"left/f.txt=1"});
    TVtScriptGuard script;
    script.Q().AnswerText("a/b/c");
    w.Key(Qt::Key_F7);
    QCOMPARE(w.Form.LastMessage(), std::string("Angelegt: a/b/c"));
    QVERIFY(VtTestExists(w.Tree.Path("left/a/b/c")));
    QCOMPARE(w.Model(psLeft).CursorEntry()->Name, std::string("a"));

    script.Q().AnswerText("neu");
    w.Key(Qt::Key_F7, Qt::ShiftModifier);
    QCOMPARE(script.Q().Asked.back().Caption, std::string("Verzeichnis im Ziel anlegen"));
    QVERIFY(VtTestExists(w.Tree.Path("right/neu")));
    QVERIFY(!VtTestExists(w.Tree.Path("left/neu")));
    QCOMPARE(w.Model(psRight).CursorEntry()->Name, std::string("neu"));
    QVERIFY(w.Model(psRight).IndexOfName("neu") >= 0);

    script.Q().AnswerText("f.txt/x");
    w.Key(Qt::Key_F7);
    QCOMPARE(w.Form.LastMessage(), std::string("Fehlgeschlagen: f.txt/x (Ist kein Verzeichnis)"));
  }

  // Shift+Alt+F9 tests the archive under the cursor and names the damaged member.
  void testArchive() {
    TWindow w({});
    TVtScriptGuard script;
    std::string b;
    for (int i = 0; i < 2000; ++i) b += "row " + std::to_string(i) + " of b\n";
    VtTestWriteFile(w.Tree.Path("left/a.txt"), "alpha\n");
    VtTestWriteFile(w.Tree.Path("left/b.txt"), b);
    QCOMPARE(VtTestShell("cd " + VtTestQuote(w.Tree.Path("left")) + " && zip -q0 t.zip a.txt b.txt && rm a.txt b.txt"),
             0);
    std::string bytes = VtTestReadFile(w.Tree.Path("left/t.zip"));
    bytes[bytes.find("row 1500 of b")] = 'X';
    VtTestWriteFile(w.Tree.Path("left/t.zip"), bytes);
    w.Form.LeftModel().Reread();
    QTRY_VERIFY(w.Form.LeftModel().IndexOfName("t.zip") >= 0);
    w.CursorOn("t.zip");
    QString title, text;
    VtWithModal<TVtTextOutputForm>(
        [&](TVtTextOutputForm* f) {
          title = f->windowTitle();
          text = f->Text();
          f->reject();
        },
        [&] {
          w.Key(Qt::Key_F9, Qt::ShiftModifier | Qt::AltModifier);
          QVERIFY(VtWaitJobs(*w.Form.Jobs()));
        });
    QCOMPARE(title, QStringLiteral("Archiv pruefen: t.zip"));
    QVERIFY2(text.startsWith(QStringLiteral("b.txt: ")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("2 Datei(en) geprueft\n1 Fehler")), qPrintable(text));
    QCOMPARE(w.Form.LastMessage(), std::string("Archiv pruefen: t.zip: 1 Fehler"));
    // A file that is no archive says so.
    VtTestWriteFile(w.Tree.Path("left/plain.txt"), "x");
    w.Form.LeftModel().Reread();
    QTRY_VERIFY(w.Form.LeftModel().IndexOfName("plain.txt") >= 0);
    w.CursorOn("plain.txt");
    w.Key(Qt::Key_F9, Qt::ShiftModifier | Qt::AltModifier);
    QCOMPARE(script.Q().Messages().back(), std::string("Unter dem Cursor liegt kein Archiv."));
  }

  // F4 on a folder starts no editor.
  void editOnAFolder() {
    TWindow w({"left/sub/x.txt=1"});
    TVtScriptGuard script;
    w.CursorOn("sub");
    w.Key(Qt::Key_F4);
    QCOMPARE(w.Form.LastMessage(), std::string("Ordner lassen sich nicht bearbeiten."));
    QVERIFY(script.Q().Asked.empty());
  }

  // The sync window's "links" is the left panel even when the right one is active.
  void syncSidesAreTheScreensSides() {
    TWindow w({"left/only-left.txt=1", "right/only-right.txt=2"});
    TVtScriptGuard script;
    w.Form.SetActiveSide(psRight);
    w.Form.View(psRight)->setFocus();
    QString title;
    VtWithModal<TVtSyncForm>(
        [&](TVtSyncForm* f) {
          title = f->windowTitle();
          f->reject();
        },
        [&] { w.Form.RunMenuCommand(cmdSyncDirs); });
    // The title names the folders as the panels do, on the system drive C:.
    auto drive = [](std::string p) {
      std::replace(p.begin(), p.end(), '/', '\\');
      return "C:" + p;
    };
    QCOMPARE(title, QString::fromStdString("Synchronisieren: " + drive(w.Tree.Path("left")) + "  <->  " +
                                           drive(w.Tree.Path("right"))));
  }

  // Every command that has no key of its own is reachable from the menu bar,
  // and the Dateien menu has Suchen before Beenden.
  void commandsWithoutKeysHaveMenuEntries() {
    TWindow w({});
    QList<int> ids;
    for (QAction* a : w.Form.menuBar()->findChildren<QAction*>()) ids << a->data().toInt();
    for (int id : {cmdQuickSearchNext, cmdFocusLeft, cmdFocusRight, cmdCommandLineFocus, cmdAppendToCmdLine,
                   cmdOpenEntryShell, cmdFtpConnect, cmdUserCommands})
      QVERIFY2(ids.contains(id), qPrintable(QString::number(id)));
    QList<int> files;
    for (QAction* a : w.Form.menuBar()->actions()[0]->menu()->actions()) files << a->data().toInt();
    QVERIFY(files.indexOf(int(cmdFind)) >= 0);
    QVERIFY(files.indexOf(int(cmdFind)) < files.indexOf(int(cmdQuit)));
    QCOMPARE(files.last(), int(cmdQuit));
  }
};

QTEST_MAIN(TestMainCommands)
#include "test_maincommands.moc"
