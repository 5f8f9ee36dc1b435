// Window benchmark: the file compare window on two 100,000-line files with
// scattered edits, from SetFiles to the first painted window, as text and as
// hex rows (1 MiB each). Figure: under 1 s to first paint. Then two
// 3,000,000-line files (BENCH_COMPARE_LINES sets how many) from SetFiles to
// the shown differences and on to the closed window, with the longest gap of
// the GUI thread (figure: 50 ms at most).

#include <QElapsedTimer>
#include <QtTest/QtTest>

#include "vtcompareform.h"
#include "vtdiffview.h"
#include "vtguigap.h"
#include "vttesttree.h"

class BenchCompare : public QObject {
  Q_OBJECT
  std::unique_ptr<TVtTestTree> FTree;

  static double OpenMs(const std::string& ALeft, const std::string& ARight, bool& ABinary) {
    QElapsedTimer t;
    t.start();
    TVtCompareForm f;
    f.SetFiles(ALeft, ARight);
    f.show();
    if (!QTest::qWaitForWindowExposed(&f)) qFatal("window not exposed");
    // The comparison runs on a worker: the figure is the window showing its result.
    while (f.Comparing()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (auto* v : f.findChildren<TVtDiffView*>()) v->viewport()->repaint();
    ABinary = f.BinaryMode();
    return double(t.nsecsElapsed()) / 1e6;
  }

  // Two texts of ALines numbered lines ending in ATail, the second with
  // scattered changed, inserted and deleted lines.
  void WriteTexts(int ALines, const std::string& ATail, const std::string& ALeft, const std::string& ARight) {
    std::string a, b;
    a.reserve(size_t(ALines) * (ATail.size() + 14));
    b.reserve(a.capacity());
    for (int i = 0; i < ALines; ++i) {
      const std::string line = "Zeile " + std::to_string(i) + ATail;
      a += line;
      if (i % 331 == 7) b += "geaendert " + line;
      else if (i % 977 == 3) b += line + "eingefuegt\n";
      else if (i % 1201 != 5) b += line;
    }
    VtTestWriteFile(FTree->Path(ALeft), a);
    VtTestWriteFile(FTree->Path(ARight), b);
  }

 private slots:
  void initTestCase() {
    FTree = std::make_unique<TVtTestTree>();
    WriteTexts(100000, " mit etwas Text, wie ihn ein Protokoll schreibt\n", "a.txt", "b.txt");
    std::string bin(1u << 20, '\0');
    for (size_t i = 0; i < bin.size(); ++i) bin[i] = char(i * 7919 % 251);
    VtTestWriteFile(FTree->Path("a.bin"), bin);
    for (size_t i = 0; i < bin.size(); i += 4099) bin[i] = 'x';
    VtTestWriteFile(FTree->Path("b.bin"), bin);
  }

  void openText() {
    // Starts as the opposite of the expected mode, so the check passes only if OpenMs has set it.
    bool binary = true;
    const double ms = OpenMs(FTree->Path("a.txt"), FTree->Path("b.txt"), binary);
    QVERIFY(!binary);
    qInfo("compare window on two 100,000-line files to first paint: %.1f ms (figure: under 1000 ms)", ms);
  }

  void threeMillionLines() {
    const int lines = qEnvironmentVariableIsSet("BENCH_COMPARE_LINES")
                          ? qEnvironmentVariableIntValue("BENCH_COMPARE_LINES")
                          : 3000000;
    // Short lines: the text view takes files up to 64 MiB.
    WriteTexts(lines, " Text\n", "big-a.txt", "big-b.txt");
    TVtGuiGap gap;
    QElapsedTimer t;
    t.start();
    qint64 shownMs = 0;
    {
      TVtCompareForm f;
      f.SetFiles(FTree->Path("big-a.txt"), FTree->Path("big-b.txt"));
      f.show();
      QVERIFY(QTest::qWaitForWindowExposed(&f));
      QTRY_VERIFY_WITH_TIMEOUT(!f.Comparing(), 600000);
      QVERIFY(!f.BinaryMode());
      for (auto* v : f.findChildren<TVtDiffView*>()) v->viewport()->repaint();
      shownMs = t.elapsed();
      QTest::keyClick(&f, Qt::Key_Down, Qt::AltModifier);
    }
    QTest::qWait(20);
    qInfo(
        "compare window on two %d-line files: differences shown after %lld ms, closed after %lld ms; "
        "longest gap of the GUI thread %lld ms (figure: 50 ms at most)",
        lines, shownMs, t.elapsed(), gap.LongestMs());
  }

  void openBinary() {
    bool binary = false;
    const double ms = OpenMs(FTree->Path("a.bin"), FTree->Path("b.bin"), binary);
    QVERIFY(binary);
    qInfo("compare window on two 1 MiB binary files (hex rows) to first paint: %.1f ms (figure: under 1000 ms)", ms);
  }
};

QTEST_MAIN(BenchCompare)
#include "gui_compare.moc"
