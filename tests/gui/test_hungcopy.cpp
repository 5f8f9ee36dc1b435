// A copy from a file system that stops answering (a FUSE file system started
// by the test, whose reads never return, as a hung network share's): Escape
// in the progress window ends the job for the user at once, the window keeps
// answering, the partial output goes once the read finally fails, and
// quitting takes about a second while the worker is still stuck.
#include <QtTest/QtTest>
#include <memory>

#include "vtfileview.h"
#include "vtguijobs.h"
#include "vtguiquestions.h"
#include "vtjobrunner.h"
#include "vtmainform.h"
#include "vtprogress.h"
#include "vttesthangfs.h"
#include "vtguiwindow.h"
#include "vttesttree.h"

namespace {

// The main window with the hung file system on the left and an empty local folder on the right.
struct TVtHungCopy {
  TVtTestTree Tree{{"right/"}};
  TVtMainForm Form;
  explicit TVtHungCopy(const std::string& left) { VtStartTestWindowOn(Form, Tree, left, Tree.Path("right")); }
  void Key(Qt::Key k) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &Form;
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }
  // F5 on a file of the hung file system, to the right panel's folder.
  void StartCopy(TVtScriptGuard& AScript, const std::string& AName) {
    TVtFilePanelModel& m = Form.LeftModel();
    QTRY_VERIFY(m.IndexOfName(AName) > 0);
    m.SetCursor(m.IndexOfName(AName));
    AScript.Q().AnswerText(Tree.Path("right"));
    Key(Qt::Key_F5);
  }
  bool RightIsEmpty() { return VtTestShell("test -z \"$(ls -A " + VtTestQuote(Tree.Path("right")) + ")\"") == 0; }
};

}  // namespace

class TestHungCopy : public QObject {
  Q_OBJECT
  std::unique_ptr<TVtTestHangFs> FFs;

 private slots:
  void init() {
    FFs = std::make_unique<TVtTestHangFs>();
    if (!FFs->Ok()) QSKIP("no FUSE file system here (needs root, /dev/fuse and python3-fusepy)");
  }
  void cleanup() { FFs.reset(); }

  void escapeAbandonsTheStuckCopy() {
    const int alive = TVtJobRunner::WorkersAlive();
    TVtHungCopy w(FFs->Root());
    TVtScriptGuard script;
    w.StartCopy(script, "hang.txt");
    QVERIFY(FFs->WaitBlocked(1));
    TVtProgressForm* progress = w.Form.Jobs()->Progress();
    QVERIFY(progress);
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(progress, Qt::Key_Escape);
    QVERIFY(VtWaitUntil([&] { return !w.Form.Jobs()->Busy(); }, 3000));
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(w.Form.LastMessage(), std::string("Abgebrochen: Kopieren antwortet nicht"));
    QVERIFY(!w.Form.Jobs()->Progress());
    // The window answers: the cursor moves, a question still comes.
    w.Form.View(psLeft)->setFocus();
    const std::string before = w.Form.LeftModel().CursorEntry()->Name;
    w.Key(Qt::Key_Down);
    QVERIFY(w.Form.LeftModel().CursorEntry()->Name != before);
    script.Q().AnswerCancel();
    w.Key(Qt::Key_F7);
    QCOMPARE(script.Q().Asked.back().Caption, std::string("Verzeichnis anlegen"));
    // The read fails once the file system goes; the worker ends and leaves nothing behind.
    QCOMPARE(TVtJobRunner::WorkersAlive(), alive + 1);
    FFs.reset();
    QVERIFY(VtWaitUntil([&] { return TVtJobRunner::WorkersAlive() == alive; }, 5000));
    QVERIFY(w.RightIsEmpty());
    QCOMPARE(script.Q().Asked.size(), size_t(2));  // no error question from the abandoned job
  }

  void quittingWhileAWorkerIsStuck() {
    const int alive = TVtJobRunner::WorkersAlive();
    TVtHungCopy w(FFs->Root());
    TVtScriptGuard script;
    w.StartCopy(script, "hang.txt");
    QVERIFY(FFs->WaitBlocked(1));
    script.Q().AnswerButton(mbYes);  // "Abbrechen und beenden?"
    QElapsedTimer clock;
    clock.start();
    w.Form.close();
    QVERIFY(VtWaitUntil([&] { return !w.Form.isVisible(); }, 3000));
    QVERIFY2(clock.elapsed() < 1200, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(script.Q().Asked.back().Caption, std::string("Beenden"));
    FFs.reset();
    QVERIFY(VtWaitUntil([&] { return TVtJobRunner::WorkersAlive() == alive; }, 5000));
    QVERIFY(w.RightIsEmpty());
  }
};

QTEST_MAIN(TestHungCopy)
#include "test_hungcopy.moc"
