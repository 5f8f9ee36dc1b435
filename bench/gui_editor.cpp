// Internal editor benchmarks: loading a C++ text of 4 MiB and of 64 MiB with
// the lexer on, up to the first paint of the window, and saving 4 MiB.

#include <Qsci/qsciscintilla.h>

#include <QElapsedTimer>
#include <QtTest/QtTest>

#include "vteditorform.h"
#include "vtpath.h"
#include "vttesttree.h"

namespace {
// Source-like lines (keywords, strings, comments) so the lexer has work to do.
void MakeSource(const std::string& path, size_t bytes) {
  std::string text;
  text.reserve(bytes + 128);
  for (int i = 0; text.size() < bytes; ++i)
    text += "static int value" + std::to_string(i) + " = " + std::to_string(i * 7) +
            ";  // a comment with \"quotes\" and more words\n";
  text.resize(bytes);
  VtTestWriteFile(path, text);
}
}  // namespace

class BenchEditor : public QObject {
  Q_OBJECT
  std::unique_ptr<TVtTestTree> FTree;

  void LoadToFirstPaint(const std::string& path, const char* figure) {
    TVtEditorForm f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    qint64 best = -1;
    for (int run = 0; run < 5; ++run) {
      QElapsedTimer t;
      t.start();
      QVERIFY(f.LoadFile(path));
      f.Editor()->viewport()->repaint();
      const qint64 ms = t.elapsed();
      if (best < 0 || ms < best) best = ms;
    }
    QCOMPARE(f.Language(), std::string("cpp"));
    qInfo("load %s with the C++ lexer to first paint: %lld ms, best of 5 (figure: %s)", VtLastPathPart(path).c_str(),
          best, figure);
  }

 private slots:
  void initTestCase() {
    FTree = std::make_unique<TVtTestTree>();
    MakeSource(FTree->Path("4mib.cpp"), size_t(4) << 20);
    MakeSource(FTree->Path("64mib.cpp"), size_t(64) << 20);
  }

  void load4MiB() { LoadToFirstPaint(FTree->Path("4mib.cpp"), "at most 150 ms"); }
  void load64MiB() { LoadToFirstPaint(FTree->Path("64mib.cpp"), "at most 2000 ms"); }

  void save4MiB() {
    TVtEditorForm f;
    QVERIFY(f.LoadFile(FTree->Path("4mib.cpp")));
    QBENCHMARK { QVERIFY(f.SaveFile()); }
  }
};

QTEST_MAIN(BenchEditor)
#include "gui_editor.moc"
