// Job benchmarks through the main window (F5 with the target typed into the
// question, the copy running as a job on its worker):
//  - the longest gap between two ticks of a 5 ms timer on the GUI thread (an
//    event-loop latency probe) while a 2 GiB copy runs with its progress
//    window shown, and again sent to the background; the aim is 50 ms;
//  - the window's copy of a 1 GiB file and of 100,000 small files against cp
//    and cp -r on the same data, and against the copy engine alone (the
//    bench driver as a process), which tells the job path's own cost
//    (alternating runs, median ratio);
//  - two copies to two tmpfs targets at the same time against the longer one
//    alone (needs root for the mounts; skipped otherwise).
// Data lives under BENCH_DATA (or /tmp) and is removed afterwards.

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest/QtTest>
#include <algorithm>
#include <memory>

#include "vtfileview.h"
#include "vtguijobs.h"
#include "vtguiquestions.h"
#include "vtjobrunner.h"
#include "vtmainform.h"
#include "vttestmount.h"
#include "vttesttree.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The longest time the GUI thread let a 5 ms timer wait.
class TVtLatencyProbe {
 public:
  TVtLatencyProbe() {
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      const qint64 now = FClock.elapsed();
      FMax = std::max(FMax, now - FLast);
      FLast = now;
    });
    FClock.start();
    FTimer.start();
  }
  qint64 MaxGapMs() const { return FMax; }

 private:
  QTimer FTimer;
  QElapsedTimer FClock;
  qint64 FLast = 0;
  qint64 FMax = 0;
};

// The main window with the data folder on the left.
struct TVtBenchWindow {
  TVtTestTree Ini;
  TVtMainForm Form;
  TVtBenchWindow(const std::string& ALeft, const std::string& ARight) {
    VtTestWriteFile(Ini.Path("zarodo.ini"), "[Left]\npath=" + ALeft + "\n[Right]\npath=" + ARight + "\n");
    Form.Startup(Ini.Path("zarodo.ini"));
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
  }
  // The cursor on AName's entry in the left panel, read afresh; as a user
  // sees it before pressing F5.
  void PickEntry(const std::string& AName) {
    TVtFilePanelModel& m = Form.LeftModel();
    m.Reload();
    QTRY_VERIFY(m.IndexOfName(AName) > 0);
    m.SetCursor(m.IndexOfName(AName));
    Form.SetActiveSide(psLeft);
  }
  // F5 on AName's entry to ATarget; returns once the job is started.
  void StartCopy(TVtScriptGuard& AScript, const std::string& AName, const std::string& ATarget) {
    PickEntry(AName);
    PressF5(AScript, ATarget);
  }
  void PressF5(TVtScriptGuard& AScript, const std::string& ATarget) {
    AScript.Q().AnswerText(ATarget);
    Form.Context().OnCopy(Form.Context());
  }
  // From F5 to the end of the job; the panel listing before it is not timed.
  double Copy(const std::string& AName, const std::string& ATarget) {
    TVtScriptGuard script;
    PickEntry(AName);
    QElapsedTimer t;
    t.start();
    PressF5(script, ATarget);
    if (!VtWaitJobs(*Form.Jobs(), 3600000)) qFatal("copy did not end");
    return t.nsecsElapsed() / 1e9;
  }
};

std::string DataRoot() {
  const char* d = getenv("BENCH_DATA");
  return d && *d ? d : "/tmp";
}

double Shell(const std::string& ALine) {
  QElapsedTimer t;
  t.start();
  if (VtTestShell(ALine) != 0) qFatal("failed: %s", ALine.c_str());
  return t.nsecsElapsed() / 1e9;
}

}  // namespace

class BenchJobs : public QObject {
  Q_OBJECT
  std::string FRoot;

  std::string Q(const std::string& rel) const { return VtTestQuote(FRoot + "/" + rel); }
  std::string P(const std::string& rel) const { return FRoot + "/" + rel; }

 private slots:
  void initTestCase() {
    FRoot = DataRoot() + "/vt-bench-jobs";
    QCOMPARE(VtTestShell("rm -rf " + VtTestQuote(FRoot) + " && mkdir -p " + Q("src") + " " + Q("out")), 0);
    QCOMPARE(VtTestShell("head -c 2147483648 /dev/urandom > " + Q("src/two.bin")), 0);
    QCOMPARE(VtTestShell("head -c 1073741824 /dev/urandom > " + Q("src/one.bin")), 0);
    // 100,000 small files in 100 folders of 1,000.
    QCOMPARE(VtTestShell("mkdir " + Q("src/t") + " && cd " + Q("src/t") +
                         " && for d in $(seq -w 1 100); do mkdir d$d && (cd d$d && seq -w 1 1000 | sed 's/$/.txt/' "
                         "| xargs -n 1000 sh -c 'for f; do echo \"$f\" > \"$f\"; done' sh); done"),
             0);
    QCOMPARE(VtTestShell("sync"), 0);
  }
  void cleanupTestCase() { VtTestShell("rm -rf " + VtTestQuote(FRoot)); }

  void latencyWhileCopying2GiB() {
    TVtBenchWindow w(P("src"), P("out"));
    for (const bool background : {false, true}) {
      QCOMPARE(VtTestShell("rm -rf " + Q("out/two.bin")), 0);
      TVtScriptGuard script;
      TVtLatencyProbe probe;
      QElapsedTimer t;
      t.start();
      w.StartCopy(script, "two.bin", P("out"));
      if (background) w.Form.Jobs()->Background(w.Form.Jobs()->Jobs().back().Id);
      QVERIFY(VtWaitJobs(*w.Form.Jobs(), 3600000));
      qInfo("2 GiB copy, progress window %s: %.2f s, longest GUI-thread gap %lld ms (aim: at most 50)",
            background ? "in the background" : "shown", t.nsecsElapsed() / 1e9, probe.MaxGapMs());
    }
    QCOMPARE(VtTestShell("rm -rf " + Q("out/two.bin")), 0);
  }

  void copyThroughTheWindowAgainstCp() {
    TVtBenchWindow w(P("src"), P("out"));
    struct {
      const char* Name;
      const char* Tool;
      const char* Label;
    } cases[] = {{"one.bin", "cp", "copy 1 GiB file through the window vs cp"},
                 {"t", "cp -r", "copy 100k files through the window vs cp -r"}};
    for (const auto& c : cases) {
      std::vector<double> mine, tool, engine;
      const std::string source = Q(std::string("src/") + c.Name);
      for (int run = 0; run < 3; ++run) {
        QCOMPARE(VtTestShell("rm -rf " + Q("out/") + c.Name + " && sync"), 0);
        mine.push_back(w.Copy(c.Name, P("out")));
        QCOMPARE(VtTestShell("rm -rf " + Q("out/") + c.Name + " && sync"), 0);
        tool.push_back(Shell(std::string(c.Tool) + " " + source + " " + Q("out/")));
        QCOMPARE(VtTestShell("rm -rf " + Q("out/") + c.Name + " && sync"), 0);
        engine.push_back(
            Shell(VtTestQuote(VT_BINARY_DIR "/vtbench") + " copy " + source + " " + Q("out") + " >/dev/null"));
      }
      qInfo("%s: window %.3f s, %s %.3f s, ratio %.2f; engine alone %.3f s, window/engine %.2f", c.Label, Median(mine),
            c.Tool, Median(tool), Median(mine) / Median(tool), Median(engine), Median(mine) / Median(engine));
      QCOMPARE(VtTestShell("rm -rf " + Q("out/") + c.Name), 0);
    }
  }

  void twoCopiesToTwoTmpfsAtOnce() {
    if (geteuid() != 0) QSKIP("needs root for the tmpfs targets");
    QCOMPARE(VtTestShell("mkdir -p " + Q("ta") + " " + Q("tb")), 0);
    TVtTestTmpfs a(P("ta"), "1200m"), b(P("tb"), "1200m");
    if (!a.Ok() || !b.Ok()) QSKIP("no private mount namespace here");
    TVtBenchWindow w(P("src"), P("out"));
    std::vector<double> alone, together;
    for (int run = 0; run < 3; ++run) {
      QCOMPARE(VtTestShell("rm -f " + Q("ta/one.bin") + " " + Q("tb/one.bin")), 0);
      const double first = w.Copy("one.bin", P("ta"));
      const double second = w.Copy("one.bin", P("tb"));
      alone.push_back(std::max(first, second));
      QCOMPARE(VtTestShell("rm -f " + Q("ta/one.bin") + " " + Q("tb/one.bin")), 0);
      TVtScriptGuard script;
      QElapsedTimer t;
      t.start();
      w.StartCopy(script, "one.bin", P("ta"));
      w.StartCopy(script, "one.bin", P("tb"));
      QCOMPARE(w.Form.Jobs()->RunningCount(), 2);
      QVERIFY(VtWaitJobs(*w.Form.Jobs(), 3600000));
      together.push_back(t.nsecsElapsed() / 1e9);
    }
    qInfo("two 1 GiB copies to two tmpfs at once: together %.3f s, longer alone %.3f s, ratio %.2f (aim: below 1.3)",
          Median(together), Median(alone), Median(together) / Median(alone));
  }
};

QTEST_MAIN(BenchJobs)
#include "gui_jobs.moc"
