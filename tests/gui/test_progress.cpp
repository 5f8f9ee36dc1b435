/*
 * Checks the progress window of a file operation: what a call of SetStatus with name, done and
 * total shows, how often it redraws, and how a cancel is kept. Time comes from VtSetTickOverride,
 * so redraw limit and speed are tested by stepping a clock instead of waiting. The cleanup puts
 * the override back to 0 after each slot, so no frozen time reaches the next one. Each slot builds
 * its own window.
 */
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "vtclock.h"
#include "vtprogress.h"

class TestProgress : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() { VtSetTickOverride(0); }

  void BuildsTheWindow() {
    TVtProgressForm f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Dateioperation"));
    QCOMPARE(f.size(), QSize(520, 120));
    QCOMPARE(f.findChild<QLabel*>("FLbl")->text(), QStringLiteral("Bitte warten ..."));
    QCOMPARE(f.findChild<QPushButton*>("FBtn")->text(), QStringLiteral("Abbrechen"));
    QVERIFY(!f.Cancelled());
  }

  void ShowsNameAndPercentAndSwitchesStyle() {
    TVtProgressForm f;
    VtSetTickOverride(1000);
    f.SetStatus("/a/b/file.bin", 50, 200);
    QCOMPARE(f.CurrentName(), QStringLiteral("file.bin"));
    QCOMPARE(f.Percent(), 25);
    QVERIFY(!f.Indeterminate());
    f.SetStatus("/a/other", 10, 0);  // a style change shows at once
    QVERIFY(f.Indeterminate());
    // A total of 0 allows no percentage, so the 25 from 50 of 200 stays.
    QCOMPARE(f.Percent(), 25);
    f.SetStatus("", 30, 40);
    QVERIFY(!f.Indeterminate());
    QCOMPARE(f.Percent(), 75);
    QCOMPARE(f.CurrentName(), QStringLiteral("other"));  // empty name keeps the label
    f.SetStatus("x", 40, 40);                            // the end shows at once
    QCOMPARE(f.Percent(), 100);
  }

  void RepaintsAtMostAboutThirtyTimesASecond() {
    TVtProgressForm f;
    VtSetTickOverride(5000);
    f.SetStatus("first", 1, 1000);
    // 1 of 1000 is 0.1 percent, shown as 0.
    QCOMPARE(f.Percent(), 0);
    for (int i = 2; i < 500; ++i) f.SetStatus("many", i, 1000);  // same instant: nothing redrawn
    QCOMPARE(f.CurrentName(), QStringLiteral("first"));
    // A full interval after the last redraw is enough; the limit itself already counts as due.
    VtSetTickOverride(5000 + TVtProgressForm::RepaintIntervalMs);
    f.SetStatus("later", 600, 1000);
    QCOMPARE(f.CurrentName(), QStringLiteral("later"));
    QCOMPARE(f.Percent(), 60);
  }

  void ShowsBytesSpeedAndTimeLeft() {
    TVtProgressForm f;
    const int64_t mb = 1024 * 1024;
    VtSetTickOverride(10000);
    f.SetStatus("/src/big.iso", 0, 100 * mb);
    QCOMPARE(f.Figures(), QStringLiteral("0 B von 100,0 MB"));
    VtSetTickOverride(12000);
    f.SetStatus("/src/big.iso", 20 * mb, 100 * mb);
    // 20 MB in 2000 ms is 10 MB/s, and the remaining 80 MB need 8 seconds at that speed.
    QCOMPARE(f.Figures(), QStringLiteral("20,0 MB von 100,0 MB, 10,0 MB/s, noch 0:08"));
  }

  void CancelStaysSet() {
    TVtProgressForm f;
    f.show();
    QTest::mouseClick(f.findChild<QPushButton*>("FBtn"), Qt::LeftButton);
    QVERIFY(f.Cancelled());
    QVERIFY(!f.findChild<QPushButton*>("FBtn")->isEnabled());
    QCOMPARE(f.windowTitle(), QString::fromUtf8("Dateioperation \xe2\x80\x94 wird abgebrochen ..."));
    // The operation may still report progress after the cancel; that must neither clear the flag
    // nor enable the button again.
    f.SetStatus("x", 1, 2);
    QVERIFY(f.Cancelled());
    QVERIFY(!f.findChild<QPushButton*>("FBtn")->isEnabled());
    // Closing the window is a cancel too, and does not close it mid-operation.
    TVtProgressForm g;
    g.show();
    g.close();
    QVERIFY(g.Cancelled());
    QVERIFY(g.isVisible());
  }
};

QTEST_MAIN(TestProgress)
#include "test_progress.moc"
