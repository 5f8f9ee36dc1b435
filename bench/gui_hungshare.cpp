// Window benchmark: the longest gap of the GUI thread (figure: 50 ms at most)
// while the user works against a share that stopped answering, one case per
// read that can hang: the FUSE file system of the window tests lists its
// names at once but never returns from reading a file or from listing the
// folders "stuck" and (half-way) "half". Each case runs its command and then
// keeps the window busy with cursor keys for a second, timing all of it.
// Needs root, /dev/fuse and python3-fusepy.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QtTest>

#include <algorithm>
#include <memory>

#include "vtarchiveform.h"
#include "vtcompareform.h"
#include "vteditorform.h"
#include "vtfileview.h"
#include "vtguigap.h"
#include "vtguimodal.h"
#include "vtjobrunner.h"
#include "vtmainform.h"
#include "vtpropsform.h"
#include "vtsearchform.h"
#include "vttesthangfs.h"
#include "vtguiwindow.h"
#include "vttesttree.h"
#include "vtthumbpane.h"
#include "vttreepane.h"
#include "vtviewerform.h"
#include "vtworkstrip.h"

namespace {

// The main window with the hung file system on the left and a local folder on the right.
struct TVtHungWindow {
  TVtTestTree Tree{{"right/a.txt=1"}};
  TVtMainForm Form;
  explicit TVtHungWindow(const std::string& ALeft) { VtStartTestWindowOn(Form, Tree, ALeft, Tree.Path("right")); }
  void Key(Qt::Key AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &Form;
    QKeyEvent press(QEvent::KeyPress, AKey, AMods);
    QApplication::sendEvent(target, &press);
  }
  void CursorTo(const std::string& AName) {
    Form.LeftModel().SetCursor(Form.LeftModel().IndexOfName(AName));
    Form.RefreshAll();
  }
};

// A second of use: events run, and a cursor key every 50 ms.
void Busy(TVtHungWindow* AWindow) {
  QElapsedTimer t;
  t.start();
  int keys = 0;
  while (t.elapsed() < 1000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (AWindow && t.elapsed() / 50 > keys) {
      ++keys;
      AWindow->Key(keys % 2 ? Qt::Key_Down : Qt::Key_Up);
    }
  }
}

// Keeps a window reading for a second, then presses its Abbrechen.
template <class T>
std::function<void(T*)> BusyThenCancel(QPushButton* (*ACancel)(T*)) {
  return [ACancel](T* AForm) {
    Busy(nullptr);
    QTest::mouseClick(ACancel(AForm), Qt::LeftButton);
  };
}

template <class T>
QPushButton* LoadCancel(T* AForm) {
  return AForm->Load()->CancelButton();
}

QPushButton* StripCancel(QWidget* AForm) { return AForm->findChild<TVtWorkStrip*>()->CancelButton(); }

}  // namespace

class BenchHungShare : public QObject {
  Q_OBJECT
  std::unique_ptr<TVtTestHangFs> FFs;
  qint64 FWorst = 0;

  // Runs ACase on a fresh window whose left panel shows ALeft and reports the
  // longest gap of the GUI thread from the first key to a second after.
  void Measure(const char* AName, const std::string& ALeft, const std::function<void(TVtHungWindow&)>& ACase) {
    TVtHungWindow w(ALeft);
    Busy(&w);  // the window's own start is not part of the case
    TVtGuiGap gap;
    ACase(w);
    Busy(&w);
    FWorst = std::max(FWorst, gap.LongestMs());
    qInfo("%-40s longest gap of the GUI thread %lld ms (figure: 50 ms at most)", AName, gap.LongestMs());
  }

 private slots:
  void initTestCase() {
    FFs = std::make_unique<TVtTestHangFs>();
    if (!FFs->Ok()) QSKIP("no FUSE file system here (needs root, /dev/fuse and python3-fusepy)");
  }
  void cleanupTestCase() {
    if (FFs && FFs->Ok()) qInfo("worst case: %lld ms (figure: 50 ms at most)", FWorst);
    FFs.reset();
  }

  void hungCases() {
    Measure("entering a folder whose listing hangs", FFs->Root(), [](TVtHungWindow& w) {
      w.CursorTo("stuck");
      w.Key(Qt::Key_Return);
      Busy(&w);
      w.Key(Qt::Key_Backspace);
    });
    Measure("a folder that stops half-way", FFs->Path("half"), [](TVtHungWindow&) {});
    Measure("quick view of a hung file and folder", FFs->Root(), [](TVtHungWindow& w) {
      w.Key(Qt::Key_Q, Qt::ControlModifier);
      Busy(nullptr);
      w.CursorTo("hang.txt");
      Busy(nullptr);
      w.CursorTo("stuck");
    });
    Measure("viewer (F3) on a hung file", FFs->Root(), [](TVtHungWindow& w) {
      w.CursorTo("hang.txt");
      VtWithModal<TVtTextViewerForm>(BusyThenCancel<TVtTextViewerForm>(LoadCancel), [&] { w.Key(Qt::Key_F3); });
    });
    Measure("editor (F4) on a hung file", FFs->Root(), [](TVtHungWindow& w) {
      w.CursorTo("hang.txt");
      VtWithModal<TVtEditorForm>(BusyThenCancel<TVtEditorForm>(LoadCancel), [&] { w.Key(Qt::Key_F4); });
    });
    Measure("file compare on a hung file", FFs->Root(), [this](TVtHungWindow&) {
      TVtCompareForm f;
      f.show();
      f.SetFiles(FFs->Path("hang.txt"), FFs->Path("open/one.txt"));
      Busy(nullptr);
      QTest::mouseClick(f.Work()->CancelButton(), Qt::LeftButton);
    });
    Measure("archive browser on a hung archive", FFs->Root(), [](TVtHungWindow& w) {
      w.CursorTo("hang.zip");
      VtWithModal<TVtArchiveForm>(
          [](TVtArchiveForm* f) {
            Busy(nullptr);
            QTest::mouseClick(StripCancel(f), Qt::LeftButton);
          },
          [&] { w.Key(Qt::Key_F9, Qt::AltModifier); });
    });
    Measure("tree placed on a hung share", FFs->Path("open"),
            [](TVtHungWindow& w) { w.Key(Qt::Key_F10, Qt::AltModifier); });
    Measure("tree node whose level hangs", FFs->Root(), [this](TVtHungWindow& w) {
      w.Form.SetActiveSide(psRight);
      w.Key(Qt::Key_F10, Qt::AltModifier);
      QVERIFY(QTest::qWaitFor([&] { return !w.Form.TreePane().Reading(); }, 20000));
      Busy(nullptr);  // two commands, as a user gives them
      for (QTreeWidgetItem* i : w.Form.TreePane().Tree()->findItems(QString::fromStdString(VtLastPathPart(FFs->Root())),
                                                                    Qt::MatchExactly | Qt::MatchRecursive))
        i->setExpanded(true);
    });
    Measure("thumbnails of hung pictures", FFs->Root(),
            [](TVtHungWindow& w) { w.Key(Qt::Key_F1, Qt::ShiftModifier | Qt::ControlModifier); });
    Measure("space of a hung folder, then Abbrechen", FFs->Root(), [](TVtHungWindow& w) {
      w.CursorTo("stuck");
      w.Key(Qt::Key_Return, Qt::AltModifier | Qt::ShiftModifier);
      TVtJobRunner& jobs = *w.Form.Jobs();
      jobs.Background(jobs.Jobs().back().Id);
      Busy(&w);
      jobs.CancelAll();
    });
    Measure("properties of a hung folder with its size", FFs->Root(), [](TVtHungWindow& w) {
      w.CursorTo("stuck");
      VtWithModal<TVtPropertiesForm>(
          [&](TVtPropertiesForm* f) {
            QTest::mouseClick(f->findChild<QPushButton*>("btnSize"), Qt::LeftButton);
            w.Form.Jobs()->Background(w.Form.Jobs()->Jobs().back().Id);
            Busy(nullptr);
            QTest::mouseClick(f->findChild<QPushButton*>("btnClose"), Qt::LeftButton);
          },
          [&] { w.Key(Qt::Key_Return, Qt::AltModifier); });
      w.Form.Jobs()->CancelAll();
    });
    Measure("content search stuck in a hung file", FFs->Root(), [this](TVtHungWindow& w) {
      TVtSearchForm f(&w.Form, w.Form.Context());
      f.findChild<QLineEdit*>(QStringLiteral("FRootEdit"))->setText(QString::fromStdString(FFs->Root()));
      f.findChild<QLineEdit*>(QStringLiteral("FMaskEdit"))->setText(QStringLiteral("*.txt"));
      f.findChild<QLineEdit*>(QStringLiteral("FContentEdit"))->setText(QStringLiteral("needle"));
      f.DoStart();
      Busy(nullptr);
      f.DoCancel();
      f.reject();
    });
    Measure("closing the window while a listing hangs", FFs->Path("stuck"), [](TVtHungWindow& w) { w.Form.close(); });
  }
};

QTEST_MAIN(BenchHungShare)
#include "gui_hungshare.moc"
