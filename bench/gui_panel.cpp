// Window benchmarks: start-up to the first shown window, and one cursor move
// plus the full refresh (and the paint it causes) on a panel of 100,000 entries.

#include <QElapsedTimer>
#include <QtTest/QtTest>

#include "vtfileview.h"
#include "vtmainform.h"
#include "vttesttree.h"

class BenchPanel : public QObject {
  Q_OBJECT
  std::unique_ptr<TVtTestTree> FTree;

 private slots:
  void initTestCase() {
    FTree = std::make_unique<TVtTestTree>(std::vector<std::string>{"big/"});
    VtTestMakeFlatFiles(FTree->Path("big"), 100000);
  }

  void startupToShownWindow() {
    QElapsedTimer t;
    t.start();
    TVtMainForm f;
    f.Startup(FTree->Path("empty.ini"));
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const qint64 ms = t.elapsed();
    qInfo("start-up to first shown window: %lld ms (figure: under 200 ms)", ms);
  }

  void cursorMovePlusRefreshOn100k() {
    TVtMainForm f;
    f.Startup(FTree->Path("bench.ini"));
    f.LeftModel().SetPath(FTree->Path("big"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.LeftModel().Reading(), 30000);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.LeftModel().EntryCount(), 100000);
    int step = 1;
    QBENCHMARK {
      if (f.LeftModel().Cursor() >= 99990) step = -1;
      if (f.LeftModel().Cursor() <= 1) step = 1;
      f.LeftModel().MoveCursor(step);
      f.RefreshAll();
      QCoreApplication::processEvents();  // paints what the refresh invalidated
    }
  }
};

QTEST_MAIN(BenchPanel)
#include "gui_panel.moc"
