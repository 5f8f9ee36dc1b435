// Window benchmark: entering a folder of 1,000,000 entries (BENCH_LIST_ENTRIES
// sets how many) in the main window, whose listing runs on a worker: when the
// first screenful is painted, when the listing is complete against the same
// listing read at once by the panel model (what vtbench list does), the
// longest gap of the GUI thread meanwhile, and the memory per entry.
#include <QtTest/QtTest>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "vtcommands.h"
#include "vtfileview.h"
#include "vtguigap.h"
#include "vtmainform.h"
#include "vttesttree.h"

namespace {

int64_t ResidentBytes() {
  std::ifstream in("/proc/self/statm");
  int64_t size = 0, resident = 0;
  in >> size >> resident;
  return resident * int64_t(sysconf(_SC_PAGESIZE));
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

class BenchListing : public QObject {
  Q_OBJECT
  std::unique_ptr<TVtTestTree> FTree;
  int FCount = 1000000;

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsSet("BENCH_LIST_ENTRIES")) FCount = qEnvironmentVariableIntValue("BENCH_LIST_ENTRIES");
    FTree = std::make_unique<TVtTestTree>(std::vector<std::string>{"big/", "empty/"});
    VtTestMakeFlatFiles(FTree->Path("big"), FCount);
  }

  void enterAHugeFolder() {
    std::vector<double> window, model;
    qint64 firstMs = 0, gapMs = 0;
    int64_t perEntry = 0;
    for (int round = 0; round < 3; ++round) {
      {
        TVtFilePanelModel m;  // read at once, as vtbench list does
        QElapsedTimer t;
        t.start();
        m.SetPath(FTree->Path("big"));
        model.push_back(double(t.nsecsElapsed()) / 1e6);
        QCOMPARE(m.EntryCount(), FCount);
      }
      // Written anew each round: the window saves where it was when it closes.
      VtTestWriteFile(FTree->Path("zarodo.ini"),
                      "[Left]\npath=" + FTree->Root() + "\n[Right]\npath=" + FTree->Path("empty") + "\n");
      TVtMainForm f;
      f.Startup(FTree->Path("zarodo.ini"));
      f.show();
      QVERIFY(QTest::qWaitForWindowExposed(&f));
      TVtFilePanelModel& m = f.LeftModel();
      m.SetCursor(m.IndexOfName("big"));
      f.View(psLeft)->setFocus();
      const int64_t before = ResidentBytes();
      TVtGuiGap gap;
      QElapsedTimer t;
      t.start();
      f.RunMenuCommand(cmdOpenEntry);  // what Enter runs
      const int rows = f.View(psLeft)->VisibleRows();
      while (m.EntryCount() < rows && m.Reading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
      f.View(psLeft)->repaint();
      const qint64 first = t.elapsed();
      while (m.Reading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
      window.push_back(double(t.nsecsElapsed()) / 1e6);
      f.View(psLeft)->repaint();
      QCOMPARE(m.EntryCount(), FCount);
      if (round == 0 || first < firstMs) firstMs = first;
      gapMs = std::max(gapMs, gap.LongestMs());
      // The largest of the rounds: a later one may reuse memory an earlier one gave back to the allocator.
      perEntry = std::max(perEntry, (ResidentBytes() - before) / FCount);
    }
    const double w = Median(window), b = Median(model);
    qInfo(
        "entering a folder of %d entries: first screenful painted after %lld ms (figure: 300 ms at most); listing "
        "complete after %.0f ms against %.0f ms read at once, ratio %.2f (figure: 1.05 at most); longest gap of the "
        "GUI thread %lld ms (figure: 50 ms at most); %lld bytes per entry (figure: 110 at most)",
        FCount, firstMs, w, b, w / b, gapMs, static_cast<long long>(perEntry));
  }
};

QTEST_MAIN(BenchListing)
#include "gui_listing.moc"
