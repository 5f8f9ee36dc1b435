// Archive browser benchmarks: opening a 100,000-member ZIP and 7z archive up
// to the first listing against zipinfo -1 and 7z l -slt on the same file
// (alternating runs, median ratio), reloading a flat 100,000-row folder, and
// descending into a 1,000-row folder and back.

#include <QElapsedTimer>
#include <QTreeWidget>
#include <QtTest/QtTest>
#include <algorithm>

#include "vtarchiveform.h"
#include "vttesttree.h"

namespace {

// The browser reads the archive on a worker: up to its first listing.
void Open(TVtArchiveForm& AForm, const std::string& AArchive) {
  QVERIFY(AForm.OpenArchive(AArchive));
  while (AForm.Opening()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Median seconds of the browser's open + first listing and of the tool.
void CompareOpen(const std::string& AArchive, const std::string& ATool, const char* ALabel) {
  std::vector<double> mine, tool;
  for (int run = 0; run < 3; ++run) {
    TVtArchive::FlushCache();
    QElapsedTimer t;
    t.start();
    {
      TVtArchiveForm f;
      Open(f, AArchive);
    }
    mine.push_back(t.nsecsElapsed() / 1e9);
    t.restart();
    QCOMPARE(VtTestShell(ATool + " " + VtTestQuote(AArchive) + " >/dev/null"), 0);
    tool.push_back(t.nsecsElapsed() / 1e9);
  }
  qInfo("%s: browser %.3f s, %s %.3f s, ratio %.2f", ALabel, Median(mine), ATool.c_str(), Median(tool),
        Median(mine) / Median(tool));
}

}  // namespace

class BenchArchive : public QObject {
  Q_OBJECT
  std::unique_ptr<TVtTestTree> FTree;

 private slots:
  void initTestCase() {
    FTree = std::make_unique<TVtTestTree>(std::vector<std::string>{"flat/", "nest/d/"});
    VtTestMakeFlatFiles(FTree->Path("flat"), 100000);
    VtTestMakeFlatFiles(FTree->Path("nest/d"), 1000);
    const std::string cd = "cd " + VtTestQuote(FTree->Path("flat")) + " && ";
    QCOMPARE(VtTestShell(cd + "zip -q -0 -r ../flat.zip ."), 0);
    QCOMPARE(VtTestShell(cd + "7z a -bd -mx0 ../flat.7z . >/dev/null"), 0);
    QCOMPARE(VtTestShell("cd " + VtTestQuote(FTree->Path("nest")) + " && zip -q -0 -r ../nest.zip ."), 0);
  }

  void openZip100kAgainstZipinfo() { CompareOpen(FTree->Path("flat.zip"), "zipinfo -1", "open 100k ZIP"); }

  void open7z100kAgainst7zList() { CompareOpen(FTree->Path("flat.7z"), "7z l -slt", "open 100k 7z"); }

  void reloadFlat100kRows() {
    TVtArchiveForm f;
    Open(f, FTree->Path("flat.zip"));
    QCOMPARE(f.findChild<QTreeWidget*>("lstArchive")->topLevelItemCount(), 100000);
    QBENCHMARK { f.Reload(); }
  }

  void descendInto1000Rows() {
    TVtArchiveForm f;
    Open(f, FTree->Path("nest.zip"));
    QBENCHMARK {
      QVERIFY(f.SelectRow("d"));
      f.DoActivate();
      f.DoUp();
    }
    QVERIFY(f.SelectRow("d"));
    f.DoActivate();
    QCOMPARE(f.findChild<QTreeWidget*>("lstArchive")->topLevelItemCount(), 1001);
  }
};

QTEST_MAIN(BenchArchive)
#include "gui_archive.moc"
