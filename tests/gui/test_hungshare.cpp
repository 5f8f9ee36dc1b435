// The windows keep answering while a file system stops answering: a FUSE
// file system started by the test lists its names at once but never returns
// from reading a file or from listing the folders "stuck" and (half-way)
// "half", as a hung network share does.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QPushButton>
#include <QtTest/QtTest>

#include <memory>

#include "vtarchiveform.h"
#include "vtbackground.h"
#include "vtcompareform.h"
#include "vteditorform.h"
#include "vtworkstrip.h"
#include "vtfileview.h"
#include "vtguijobs.h"
#include "vtguiquestions.h"
#include "vtjobrunner.h"
#include "vtmainform.h"
#include "vtguimodal.h"
#include "vtpanelloader.h"
#include "vtquickpane.h"
#include "vtsearchform.h"
#include "vttesthangfs.h"
#include "vttestenv.h"
#include "vtguiwindow.h"
#include "vttesttree.h"
#include "vtthumbpane.h"
#include "vttreepane.h"
#include "vtpath.h"
#include "vtpropsform.h"
#include "vtviewerform.h"

namespace {

// The main window with the hung file system on the left and a local folder on the right.
struct TVtHungWindow {
  TVtTestTree Tree{{"right/a.txt=1"}};
  TVtMainForm Form;
  explicit TVtHungWindow(const std::string& left) { VtStartTestWindowOn(Form, Tree, left, Tree.Path("right")); }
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
  // The tree's item of that folder, once the way down to it has been read.
  QTreeWidgetItem* TreeItem(const std::string& APath) {
    QTreeWidget* tree = Form.TreePane().Tree();
    QTreeWidgetItem* item = nullptr;
    VtWaitUntil([&] {
      for (QTreeWidgetItem* i :
           tree->findItems(QString::fromStdString(VtLastPathPart(APath)), Qt::MatchExactly | Qt::MatchRecursive))
        if (TVtTreePane::NodeOf(i) && TVtTreePane::NodeOf(i)->FullPath == APath) item = i;
      return item != nullptr;
    });
    return item;
  }
  std::string CursorName() { return Left().CursorEntry() ? Left().CursorEntry()->Name : std::string(); }
  void CursorTo(const std::string& name) {
    Left().SetCursor(Left().IndexOfName(name));
    Form.RefreshAll();
  }
};

// A viewer window on a file whose read hangs: it says "Wird gelesen...",
// shows its progress strip after a moment, and Abbrechen closes it at once.
template <class T>
void CancelHungLoad(T* AForm) {
  QVERIFY(AForm->Loading());
  QVERIFY2(AForm->windowTitle().endsWith(QStringLiteral("Wird gelesen...")), qPrintable(AForm->windowTitle()));
  QTRY_VERIFY(AForm->Load()->isVisible());
  QTest::mouseClick(AForm->Load()->CancelButton(), Qt::LeftButton);
  QVERIFY(!AForm->isVisible());
}

}  // namespace

class TestHungShare : public QObject {
  Q_OBJECT
  // Thumbnails made here go to a cache of this run, also when the test runs
  // on its own, never to the user's.
  TVtTestTree FCacheHome;
  TVtTestEnv FCacheEnv{"XDG_CACHE_HOME", FCacheHome.Root()};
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

  // The quick-view pane on a file whose read hangs says so and follows the
  // cursor on to a folder, which it sums; the quick-view window opens at once.
  void quickViewOfAHungFile() {
    TVtHungWindow w(FFs->Root());
    w.Key(Qt::Key_Q, Qt::ControlModifier);
    QLabel* header = w.Form.QuickPane().Header();
    w.CursorTo("hang.txt");
    QCOMPARE(header->text(), QStringLiteral("hang.txt - Wird gelesen..."));
    w.QuestionStillComes();
    w.CursorTo("open");
    QTRY_VERIFY2(header->text().startsWith(QStringLiteral("Ordner: open")), qPrintable(header->text()));
    w.CursorTo("hang.png");
    QCOMPARE(header->text(), QStringLiteral("hang.png - Wird gelesen..."));
    VtWithModal<QDialog>([](QDialog* d) { d->reject(); },
                         [&] { w.Key(Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier); });
  }

  // F3 and F4 on a file whose read hangs open their window at once, and
  // Abbrechen gives the read up.
  void viewerAndEditorOnAHungFile() {
    TVtHungWindow w(FFs->Root());
    w.CursorTo("hang.txt");
    VtWithModal<TVtTextViewerForm>(CancelHungLoad<TVtTextViewerForm>, [&] { w.Key(Qt::Key_F3); });
    VtWithModal<TVtEditorForm>(CancelHungLoad<TVtEditorForm>, [&] { w.Key(Qt::Key_F4); });
    QVERIFY(w.Form.isVisible());
  }

  // The file compare window on a hung file opens at once, shows that it
  // compares, and Abbrechen closes it.
  void compareWindowOnAHungFile() {
    TVtCompareForm f;
    f.show();
    f.SetFiles(FFs->Path("hang.txt"), FFs->Path("open/one.txt"));
    QVERIFY(f.Comparing());
    QVERIFY2(f.windowTitle().endsWith(QStringLiteral("Vergleiche...")), qPrintable(f.windowTitle()));
    QTRY_VERIFY(f.Work()->isVisible());
    QTest::mouseClick(f.Work()->CancelButton(), Qt::LeftButton);
    QVERIFY(!f.isVisible());
  }

  // Expanding a tree node whose level hangs (probing its "stuck" folder)
  // shows "Wird gelesen..." below it while the window keeps answering.
  void treeLevelThatHangs() {
    TVtHungWindow w(FFs->Root());
    w.Form.SetActiveSide(psRight);  // the tree is placed on a local folder
    w.Form.TreePane().HookToggleTree();
    QTreeWidgetItem* top = w.TreeItem(FFs->Root());
    QVERIFY(top);
    top->setExpanded(true);
    QVERIFY(top->isExpanded());
    QCOMPARE(top->child(0)->text(0), QStringLiteral("Wird gelesen..."));
    w.QuestionStillComes();
  }

  // Switching the tree on for a panel inside the share: the levels down to
  // the share come, the share's own level (probing "stuck") hangs below its
  // node, and the window keeps answering; switching off and on again works.
  void treePlacedOnAHungShare() {
    TVtHungWindow w(FFs->Path("open"));
    for (int round = 0; round < 2; ++round) {
      w.Key(Qt::Key_F10, Qt::AltModifier);
      QVERIFY(w.Form.TreePane().Tree()->isVisible());
      QTreeWidgetItem* share = w.TreeItem(FFs->Root());
      QVERIFY(share);
      QVERIFY(share->isExpanded());
      QCOMPARE(share->child(0)->text(0), QStringLiteral("Wird gelesen..."));
      w.QuestionStillComes();
      QCOMPARE(w.Left().Path(), FFs->Path("open"));
      w.Key(Qt::Key_F10, Qt::AltModifier);
      QVERIFY(!w.Form.TreePane().Tree()->isVisible());
    }
  }

  // Alt+F9 on an archive whose read hangs opens the archive browser at once
  // on "Wird gelesen...", with progress after a moment; Abbrechen closes it.
  void archiveBrowserOnAHungArchive() {
    TVtHungWindow w(FFs->Root());
    w.CursorTo("hang.zip");
    VtWithModal<TVtArchiveForm>(
        [](TVtArchiveForm* f) {
          QVERIFY(f->Opening());
          QCOMPARE(f->windowTitle(), QStringLiteral("Archiv: hang.zip"));
          QVERIFY(f->findChild<QLabel*>("lblHeader")->text().endsWith(QStringLiteral("Wird gelesen...")));
          QVERIFY(!f->findChild<QPushButton*>("btnUnpackAll")->isEnabled());
          auto* strip = f->findChild<TVtWorkStrip*>();
          QTRY_VERIFY(strip->isVisible());
          QTest::mouseClick(strip->CancelButton(), Qt::LeftButton);
          QVERIFY(!f->isVisible());
        },
        [&] { w.Key(Qt::Key_F9, Qt::AltModifier); });
    QCOMPARE(w.Form.LastMessage(), std::string("Archiv angesehen: hang.zip"));
    w.QuestionStillComes();
  }

  // Folder totals of a folder whose listing hangs: the quick-view pane says it
  // reads and follows the cursor on; the space (Alt+Shift+Enter) runs as a job
  // that Abbrechen abandons; the properties (Alt+Enter) open at once and sum
  // the folder on a worker while the window answers.
  void folderTotalsOfAHungFolder() {
    TVtHungWindow w(FFs->Root());
    w.Key(Qt::Key_Q, Qt::ControlModifier);
    QLabel* header = w.Form.QuickPane().Header();
    w.CursorTo("stuck");
    QCOMPARE(header->text(), QStringLiteral("stuck - Wird gelesen..."));
    w.QuestionStillComes();
    w.CursorTo("open");
    QTRY_VERIFY2(header->text().startsWith(QStringLiteral("Ordner: open")), qPrintable(header->text()));
    w.Key(Qt::Key_Q, Qt::ControlModifier);

    TVtJobRunner& jobs = *w.Form.Jobs();
    w.CursorTo("stuck");
    w.Key(Qt::Key_Return, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(jobs.RunningCount(), 1);
    jobs.Background(jobs.Jobs().back().Id);
    w.QuestionStillComes();
    jobs.CancelAll();
    QVERIFY(VtWaitJobs(jobs));
    QVERIFY(jobs.Jobs().back().Status == jsAbandoned || jobs.Jobs().back().Status == jsCancelled);

    VtWithModal<TVtPropertiesForm>(
        [&](TVtPropertiesForm* f) {
          QVERIFY(f->findChild<QLabel*>("lblInfo")->text().contains(QStringLiteral("Art: Verzeichnis")));
          QTest::mouseClick(f->findChild<QPushButton*>("btnSize"), Qt::LeftButton);
          QCOMPARE(f->findChild<QLabel*>("lblHash")->text(), QStringLiteral("Wird berechnet ..."));
          QCOMPARE(jobs.RunningCount(), 1);
          jobs.Background(jobs.Jobs().back().Id);
          QTest::mouseClick(f->findChild<QPushButton*>("btnClose"), Qt::LeftButton);
        },
        [&] { w.Key(Qt::Key_Return, Qt::AltModifier); });
    w.QuestionStillComes();
    jobs.CancelAll();
    QVERIFY(VtWaitJobs(jobs));
  }

  // The thumbnail view of hung pictures shows its items at once and keeps
  // answering while their pictures never come.
  void thumbnailsOfHungPictures() {
    TVtHungWindow w(FFs->Root());
    w.Key(Qt::Key_F1, Qt::ShiftModifier | Qt::ControlModifier);
    QVERIFY(w.Form.Thumbs().InThumbView());
    QCOMPARE(w.Form.Thumbs().List()->count(), 1);
    QCOMPARE(w.Form.Thumbs().Decoding(), int64_t(1));
    w.QuestionStillComes();
    w.Enter("open");
    QCOMPARE(w.Form.Thumbs().List()->count(), 1);
    QCOMPARE(w.Form.Thumbs().List()->item(0)->text(), QStringLiteral("two.png"));
  }

  // A content search stuck on a hung file: Abbrechen unlocks the window at
  // once, and closing and destroying the window never wait for the worker.
  void closingTheSearchWindowNeverWaits() {
    TVtHungWindow w(FFs->Root());
    const int before = TVtBackground::Unfinished();
    const int blocked = FFs->BlockedCalls();
    {
      TVtSearchForm f(&w.Form, w.Form.Context());
      f.findChild<QLineEdit*>(QStringLiteral("FRootEdit"))->setText(QString::fromStdString(FFs->Root()));
      f.findChild<QLineEdit*>(QStringLiteral("FMaskEdit"))->setText(QStringLiteral("*.txt"));
      f.findChild<QLineEdit*>(QStringLiteral("FContentEdit"))->setText(QStringLiteral("needle"));
      f.DoStart();
      QVERIFY(f.Running());
      QVERIFY(FFs->WaitBlocked(blocked + 1));  // the walk hangs in a file's content
      QVERIFY(f.Running());
      f.DoCancel();
      QVERIFY(!f.Running());
      f.DoStart();
      f.reject();
    }
    QVERIFY(TVtBackground::Unfinished() > before);
  }

  // While one worker hangs in a folder that never lists, the hits found
  // elsewhere are in the list already, and the search still runs.
  void searchHitsShowWhileAFolderHangs() {
    // A file system of its own: the shared one has many calls hanging by now.
    TVtTestHangFs fs;
    QVERIFY(fs.Ok());
    TVtHungWindow w(fs.Root());
    TVtSearchForm f(&w.Form, w.Form.Context());
    f.findChild<QLineEdit*>(QStringLiteral("FRootEdit"))->setText(QString::fromStdString(fs.Root()));
    f.findChild<QLineEdit*>(QStringLiteral("FMaskEdit"))->setText(QStringLiteral("*.txt"));
    f.DoStart();
    QVERIFY(fs.WaitBlocked(1));
    auto* list = f.findChild<QTreeWidget*>(QStringLiteral("FList"));
    QTRY_COMPARE(list->topLevelItemCount(), 2);  // hang.txt and open/one.txt
    QVERIFY(f.Running());
    f.DoCancel();
    QCOMPARE(list->topLevelItemCount(), 2);
  }

  // Above 64 MiB the editor first offers the viewer; no answer opens nothing.
  void editorOffersTheViewerForAHugeFile() {
    TVtTestTree t({"big/"});
    VtTestWriteFile(t.Path("big/huge.txt"), "x");
    QCOMPARE(truncate(t.Path("big/huge.txt").c_str(), (int64_t(64) << 20) + 1), 0);
    TVtHungWindow w(t.Path("big"));
    w.CursorTo("huge.txt");
    TVtScriptGuard script;
    script.Q().AnswerChoice(0);
    VtWithModal<TVtTextViewerForm>(
        [](TVtTextViewerForm* v) {
          QTRY_VERIFY(!v->Loading());
          QVERIFY(v->Truncated());
          v->reject();
        },
        [&] { w.Key(Qt::Key_F4); });
    QCOMPARE(script.Q().Asked.size(), size_t(1));
    QCOMPARE(script.Q().Asked[0].Buttons, (std::vector<std::string>{"Im Betrachter oeffnen", "Trotzdem bearbeiten"}));
    script.Q().AnswerCancel();
    w.Key(Qt::Key_F4);
    QCOMPARE(script.Q().Asked.size(), size_t(2));
    QVERIFY(!QApplication::activeModalWidget());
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
