// "Rueckgaengig" on the real main window: each file command is undone by its
// key, the Dateien menu names what the next undo takes back, an undo after
// the file changed is refused with the reason, and several steps come back
// newest first.
#include <QMenu>
#include <QMenuBar>
#include <QtTest/QtTest>

#include "vtfileview.h"
#include "vtguijobs.h"
#include "vtguiquestions.h"
#include "vtguiwindow.h"
#include "vtjobrunner.h"
#include "vtmainform.h"
#include "vtmainmenu.h"
#include "vttestenv.h"
#include "vttesttree.h"
#include "vttrash.h"

namespace {

// A window over "left" and "right" with a private trash.
struct TVtWindow {
  TVtTestTree Tree{{"left/a.txt=alpha", "left/tree/x.txt=x", "right/", "data/"}};
  TVtTestEnv Xdg{"XDG_DATA_HOME", Tree.Path("data")};
  TVtMainForm Form;
  TVtWindow() { VtStartTestWindow(Form, Tree); }
  void Key(Qt::Key AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier) {
    QTest::keyClick(Form.View(Form.ActiveSide()), AKey, AMods);
    QVERIFY(VtWaitJobs(*Form.Jobs()));
  }
  void Cursor(const std::string& AName) { Form.LeftModel().SetCursor(Form.LeftModel().IndexOfName(AName)); }
  QAction* UndoItem() {
    for (QAction* a : Form.menuBar()->actions()[0]->menu()->actions())
      if (VtMenuTag(a) == cmdUndo) return a;
    return nullptr;
  }
  bool Exists(const char* ARel) const { return VtTestExists(Tree.Path(ARel)); }
};

}  // namespace

class TestUndo : public QObject {
  Q_OBJECT
 private slots:
  void everyKindIsUndoneByItsKey_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("made");  // what the command left, gone again after the undo
    QTest::newRow("rename") << "rename"
                            << "Umbenennen von a.txt"
                            << "left/b.txt";
    QTest::newRow("move") << "move"
                          << "Verschieben von a.txt"
                          << "right/a.txt";
    QTest::newRow("copy") << "copy"
                          << "Kopieren von tree"
                          << "right/tree";
    QTest::newRow("mkdir") << "mkdir"
                           << "Anlegen von neu"
                           << "left/neu";
    QTest::newRow("trash") << "trash"
                           << "Loeschen von a.txt"
                           << "data/Trash/files/a.txt";
  }
  void everyKindIsUndoneByItsKey() {
    QFETCH(QString, op);
    QFETCH(QString, caption);
    QFETCH(QString, made);
    TVtWindow w;
    TVtScriptGuard script;
    QAction* undo = w.UndoItem();
    QVERIFY(undo);
    QVERIFY(!undo->isEnabled());
    QCOMPARE(VtMenuCaption(undo), QStringLiteral("Rueckgaengig"));
    QCOMPARE(VtMenuKeyText(undo), QStringLiteral("Alt+Ruecktaste"));

    w.Cursor(op == "copy" ? "tree" : "a.txt");
    if (op == "rename") {
      script.Q().AnswerText("b.txt");
      w.Key(Qt::Key_F6, Qt::ShiftModifier);
    } else if (op == "move" || op == "copy") {
      script.Q().AnswerProposal();
      w.Key(op == "move" ? Qt::Key_F6 : Qt::Key_F5);
    } else if (op == "mkdir") {
      script.Q().AnswerText("neu");
      w.Key(Qt::Key_F7);
    } else {
      script.Q().AnswerButton(mbYes);
      w.Key(Qt::Key_F8);
    }
    QVERIFY2(w.Exists(made.toUtf8().constData()), qPrintable(w.Form.StatusPart(2)));
    QVERIFY(undo->isEnabled());
    QCOMPARE(VtMenuCaption(undo), "Rueckgaengig: " + caption);
    QCOMPARE(VtMenuKeyText(undo), QStringLiteral("Alt+Ruecktaste"));

    if (op == "copy") script.Q().AnswerButton(mbYes);  // the copies are deleted: asked first
    w.Key(Qt::Key_Backspace, Qt::AltModifier);
    QCOMPARE(w.Form.StatusPart(2), "Rueckgaengig gemacht: " + caption);
    QVERIFY(!w.Exists(made.toUtf8().constData()));
    QCOMPARE(VtTestReadFile(w.Tree.Path("left/a.txt")), std::string("alpha"));
    QVERIFY(w.Exists("left/tree/x.txt"));
    // The panels show it at once, and the menu has nothing left to undo.
    QTRY_VERIFY(w.Form.LeftModel().IndexOfName("a.txt") >= 0);
    QVERIFY(!undo->isEnabled());
    QCOMPARE(VtMenuCaption(undo), QStringLiteral("Rueckgaengig"));
  }

  // A copy that was changed since is not deleted: the status line says why.
  void undoRefusedAfterTheFileChanged() {
    TVtWindow w;
    TVtScriptGuard script;
    w.Cursor("a.txt");
    script.Q().AnswerProposal();
    w.Key(Qt::Key_F5);
    VtTestWriteFile(w.Tree.Path("right/a.txt"), "alpha, bearbeitet");
    script.Q().AnswerButton(mbYes);
    w.Key(Qt::Key_Backspace, Qt::AltModifier);
    QCOMPARE(w.Form.StatusPart(2),
             QStringLiteral("Rueckgaengig nicht moeglich: \"a.txt\" wurde seit dem Kopieren geaendert."));
    QCOMPARE(VtTestReadFile(w.Tree.Path("right/a.txt")), std::string("alpha, bearbeitet"));
    // Declining the question keeps the step.
    w.Cursor("tree");
    script.Q().AnswerProposal();
    w.Key(Qt::Key_F5);
    script.Q().AnswerButton(mbNo);
    w.Key(Qt::Key_Backspace, Qt::AltModifier);
    QVERIFY(w.Exists("right/tree/x.txt"));
    QCOMPARE(VtMenuCaption(w.UndoItem()), QStringLiteral("Rueckgaengig: Kopieren von tree"));
  }

  // The journal keeps several steps; each undo takes the newest, from the menu too.
  void severalStepsNewestFirst() {
    TVtWindow w;
    TVtScriptGuard script;
    w.Cursor("a.txt");
    script.Q().AnswerText("b.txt");
    w.Key(Qt::Key_F6, Qt::ShiftModifier);
    script.Q().AnswerText("neu|zwei");
    w.Key(Qt::Key_F7);
    QCOMPARE(VtMenuCaption(w.UndoItem()), QStringLiteral("Rueckgaengig: Anlegen von 2 Ordnern"));
    w.UndoItem()->trigger();
    QVERIFY(VtWaitJobs(*w.Form.Jobs()));
    QVERIFY(!w.Exists("left/neu") && !w.Exists("left/zwei"));
    QCOMPARE(VtMenuCaption(w.UndoItem()), QStringLiteral("Rueckgaengig: Umbenennen von a.txt"));
    w.Key(Qt::Key_Backspace, Qt::AltModifier);
    QVERIFY(w.Exists("left/a.txt") && !w.Exists("left/b.txt"));
    w.Key(Qt::Key_Backspace, Qt::AltModifier);
    QCOMPARE(w.Form.StatusPart(2), QStringLiteral("Nichts rueckgaengig zu machen."));
  }
};

QTEST_MAIN(TestUndo)
#include "test_undo.moc"
