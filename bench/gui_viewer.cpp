// Window benchmark: the viewer opening a 1 GiB file (it reads the first
// 4 MiB) up to the first painted screen, as text and as a hex dump, and one
// page step with its repaint. Figures: text under 0.5 s, binary under 1.0 s,
// a page step under 16 ms.

#include <QElapsedTimer>
#include <QtTest/QtTest>
#include <unistd.h>

#include "vtlineview.h"
#include "vttesttree.h"
#include "vtviewerform.h"

class BenchViewer : public QObject {
  Q_OBJECT
  std::unique_ptr<TVtTestTree> FTree;

  // A sparse 1 GiB file whose first 4 MiB are `head`.
  std::string MakeHuge(const std::string& name, const std::string& head) {
    const std::string path = FTree->Path(name);
    VtTestWriteFile(path, head);
    if (truncate(path.c_str(), int64_t(1) << 30) != 0) qFatal("truncate");
    return path;
  }

  // Milliseconds from LoadTextFile to the first painted window, and per page step.
  static void Measure(const std::string& path, const char* what, double limitMs) {
    QElapsedTimer t;
    t.start();
    TVtTextViewerForm f;
    QVERIFY(f.LoadTextFile(path, VtViewerMaxBytes));
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.View()->viewport()->repaint();
    const double open = double(t.nsecsElapsed()) / 1e6;
    const int steps = 200;
    t.restart();
    for (int i = 0; i < steps; ++i) {
      QTest::keyClick(f.View(), Qt::Key_PageDown);
      f.View()->viewport()->repaint();
    }
    const double page = double(t.nsecsElapsed()) / 1e6 / steps;
    qInfo(
        "viewer open of 1 GiB %s to first paint: %.1f ms (figure: under %.0f ms); page step %.3f ms (figure: under "
        "16 ms)",
        what, open, limitMs, page);
  }

 private slots:
  void initTestCase() { FTree = std::make_unique<TVtTestTree>(); }

  void openText() {
    std::string head;
    while (head.size() < (4u << 20))
      head += "Eine Zeile Text, wie sie in einer Protokolldatei steht: " + std::to_string(head.size()) + "\n";
    Measure(MakeHuge("huge.txt", head), "text", 500);
  }

  void openBinary() {
    std::string head(4u << 20, '\0');
    for (size_t i = 0; i < head.size(); ++i) head[i] = char(i * 7919 % 251);
    Measure(MakeHuge("huge.bin", head), "binary", 1000);
  }
};

QTEST_MAIN(BenchViewer)
#include "gui_viewer.moc"
