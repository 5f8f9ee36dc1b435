// Window benchmark: the file compare window on two 100,000-line files with
// scattered edits, from SetFiles to the first painted window, as text and as
// hex rows (1 MiB each). Figure: under 1 s to first paint.

#include <QElapsedTimer>
#include <QtTest/QtTest>

#include "vtcompareform.h"
#include "vtdiffview.h"
#include "vttesttree.h"

class BenchCompare : public QObject {
  Q_OBJECT
  std::unique_ptr<TVtTestTree> FTree;

  // Times from before the window is built until its diff views are painted; tearing the window
  // down falls outside the figure. ABinary receives the mode the window chose. A failure ends the
  // process with qFatal, because QVERIFY contains a bare return and does not fit a function
  // returning double.
  static double OpenMs(const std::string& ALeft, const std::string& ARight, bool& ABinary) {
    QElapsedTimer t;
    t.start();
    TVtCompareForm f;
    f.SetFiles(ALeft, ARight);
    f.show();
    if (!QTest::qWaitForWindowExposed(&f)) qFatal("window not exposed");
    // repaint() paints at once, where update() would only queue the work and leave it out of the
    // time.
    for (auto* v : f.findChildren<TVtDiffView*>()) v->viewport()->repaint();
    ABinary = f.BinaryMode();
    return double(t.nsecsElapsed()) / 1e6;
  }

 private slots:
  void initTestCase() {
    FTree = std::make_unique<TVtTestTree>();
    std::string a, b;
    for (int i = 0; i < 100000; ++i) {
      const std::string line = "Zeile " + std::to_string(i) + " mit etwas Text, wie ihn ein Protokoll schreibt\n";
      a += line;
      if (i % 331 == 7) b += "geaendert " + line;
      else if (i % 977 == 3) b += line + "eingefuegt\n";
      else if (i % 1201 != 5) b += line;
    }
    VtTestWriteFile(FTree->Path("a.txt"), a);
    VtTestWriteFile(FTree->Path("b.txt"), b);
    std::string bin(1u << 20, '\0');
    for (size_t i = 0; i < bin.size(); ++i) bin[i] = char(i * 7919 % 251);
    VtTestWriteFile(FTree->Path("a.bin"), bin);
    // Offsets 0, 4099, 8198 and so on become 'x', spreading the differences over the whole 1 MiB.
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

  void openBinary() {
    bool binary = false;
    const double ms = OpenMs(FTree->Path("a.bin"), FTree->Path("b.bin"), binary);
    QVERIFY(binary);
    qInfo("compare window on two 1 MiB binary files (hex rows) to first paint: %.1f ms (figure: under 1000 ms)", ms);
  }
};

QTEST_MAIN(BenchCompare)
#include "gui_compare.moc"
