// The windows keep answering while a file system stops answering: a FUSE
// file system started by the test lists its names at once but never returns
// from reading a file or from listing the folders "stuck" and (half-way)
// "half", as a hung network share does.
#include <QtTest/QtTest>

#include <memory>

#include "vtbackground.h"
#include "vtfileview.h"
#include "vtguiquestions.h"
#include "vtmainform.h"
#include "vtpanelloader.h"
#include "vttesthangfs.h"
#include "vttesttree.h"

namespace {

// The main window with the hung file system on the left and a local folder on the right.
struct TVtHungWindow {
  TVtTestTree Tree{{"right/a.txt=1"}};
  TVtMainForm Form;
  explicit TVtHungWindow(const std::string& left) {
    VtTestWriteFile(Tree.Path("zarodo.ini"), "[Left]\npath=" + left + "\n[Right]\npath=" + Tree.Path("right") + "\n");
    Form.Startup(Tree.Path("zarodo.ini"));
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    Form.View(psLeft)->setFocus();
  }
  TVtFilePanelModel& Left() { return Form.LeftModel(); }
  void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &Form;
    QKeyEvent press(QEvent::KeyPress, k, m);
    QApplication::sendEvent(target, &press);
  }
  void Enter(const std::string& name) {
    Left().SetCursor(Left().IndexOfName(name));
    Key(Qt::Key_Return);
  }
  // A key that opens a question still opens it (F7 asks for the folder's name).
  void QuestionStillComes() {
    TVtScriptGuard script;
    script.Q().AnswerCancel();
    Key(Qt::Key_F7);
    QCOMPARE(script.Q().Asked.size(), size_t(1));
  }
  std::string CursorName() { return Left().CursorEntry() ? Left().CursorEntry()->Name : std::string(); }
};

}  // namespace

class TestHungShare : public QObject {
  Q_OBJECT
  std::unique_ptr<TVtTestHangFs> FFs;

 private slots:
  void initTestCase() {
    FFs = std::make_unique<TVtTestHangFs>();
    if (!FFs->Ok()) QSKIP("no FUSE file system here (needs root, /dev/fuse and python3-fusepy)");
  }
  void cleanupTestCase() { FFs.reset(); }

  // Entering a folder whose listing never returns: the panel shows the parent
  // entry and "Wird gelesen...", then the running count, keeps answering, and
  // going up again ends the wait at once with the cursor on the folder left.
  void enteringAHungFolder() {
    TVtHungWindow w(FFs->Root());
    QVERIFY(w.Left().IndexOfName("stuck") > 0);
    w.Enter("stuck");
    QCOMPARE(w.Left().Path(), FFs->Path("stuck"));
    QVERIFY(w.Left().Reading());
    QCOMPARE(w.Left().Count(), 1);
    QCOMPARE(w.Form.StatusPart(0), QStringLiteral("Links: Wird gelesen..."));
    QTRY_COMPARE(w.Form.StatusPart(0), QStringLiteral("Links: Wird gelesen... 0 Eintraege"));
    w.QuestionStillComes();
    w.Key(Qt::Key_Backspace);
    QCOMPARE(w.Left().Path(), FFs->Root());
    QTRY_VERIFY(!w.Left().Reading());
    QCOMPARE(w.CursorName(), std::string("stuck"));
    QVERIFY(w.Form.StatusPart(0).startsWith("Links: 6 Dateien"));
  }

  // A folder that stops half-way shows what it has read so far, and the
  // cursor moves through it while the rest never comes.
  void halfReadFolderShowsItsFirstEntries() {
    TVtHungWindow w(FFs->Path("half"));
    QVERIFY(w.Left().Reading());
    QTRY_VERIFY(w.Left().EntryCount() >= int32_t(VtListingFirstBatch));
    QCOMPARE(w.Left().Entry(1)->Name, std::string("f000.txt"));
    w.Key(Qt::Key_Down);
    QCOMPARE(w.CursorName(), std::string("f000.txt"));
    QTRY_VERIFY(w.Form.StatusPart(0).startsWith("Links: Wird gelesen... "));
    QVERIFY(w.Left().Reading());
    w.QuestionStillComes();
  }

  // Closing the window while a listing hangs neither waits for it nor lets
  // its result arrive afterwards.
  void closingWhileAListingHangs() {
    const int before = TVtBackground::Unfinished();
    {
      TVtHungWindow w(FFs->Path("stuck"));
      QVERIFY(w.Left().Reading());
      w.Form.close();
    }
    QVERIFY(TVtBackground::Unfinished() > before);
    QCoreApplication::processEvents();
  }
};

QTEST_MAIN(TestHungShare)
#include "test_hungshare.moc"
