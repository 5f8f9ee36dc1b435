// Window benchmark: the FTP transfer window against plain curl on the same
// local FTP server (pyftpdlib) in one run, alternating, medians.
//  - one 256 MiB download: figure <= 1.05 x curl + 0.5 s, and the longest
//    event-loop stall during the transfer <= 50 ms;
//  - 20 small downloads against a shell loop of curl: figure <= 1.5 x;
//  - Reload of a 10,000-item queue: figure <= 50 ms.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QtTest>
#include <algorithm>
#include <functional>
#include <vector>

#include "vtftpqueue.h"
#include "vtftptransferform.h"
#include "vtprocess.h"
#include "vttestnet.h"
#include "vttesttree.h"

namespace {

const char* kUser = "bench";
const char* kPassword = "bench-pw";

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; three runs
// give index 1, seven give index 3.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double TimeMs(const std::function<void()>& AWork) {
  QElapsedTimer t;
  t.start();
  AWork();
  return double(t.nsecsElapsed()) / 1e6;
}

// Runs the window's queue to its end; AStallMs gets the longest time the
// event loop did not come round (a 5 ms timer that should fire on time).
void RunQueue(TVtFtpQueue& AQueue, double& AStallMs) {
  // The window lives only inside this call, so a caller timing RunQueue also counts building and
  // destroying it, much as the curl figure includes starting the process.
  TVtFtpTransferForm f(nullptr, AQueue);
  QEventLoop loop;
  QTimer probe;
  probe.setInterval(5);
  QElapsedTimer gap;
  AStallMs = 0;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    // The 5 ms interval is taken off: a tick arriving 62 ms after the last one counts as a stall
    // of 57 ms.
    AStallMs = std::max(AStallMs, double(gap.nsecsElapsed()) / 1e6 - 5);
    gap.restart();
    // The end is noticed only on a tick, which can add about one interval to the measured time.
    if (AQueue.CountPending() + AQueue.CountRunning() == 0) loop.quit();
  });
  f.findChild<QPushButton*>("FtpStart")->click();
  // The gap clock starts after the click, so time spent inside the click handler is not counted as
  // a stall. It must run before the first tick reads it.
  gap.start();
  probe.start();
  loop.exec();
  // Nothing pending or running does not tell how the items ended, so a failed transfer aborts here
  // instead of entering the medians as a fast run.
  for (int i = 0; i < AQueue.Count(); ++i)
    if (AQueue.Item(i)->Status != fsDone) qFatal("transfer failed: %s", AQueue.Item(i)->ErrorText.c_str());
}

}  // namespace

class BenchFtp : public QObject {
  Q_OBJECT
  std::unique_ptr<TVtTestTree> FTree;
  // Declared after FTree and therefore destroyed first, so the server goes before the tree object
  // whose srv folder it serves.
  std::unique_ptr<TVtTestFtpServer> FServer;

  std::string Url(const std::string& AName) const {
    return "ftp://" + std::string(kUser) + ":" + kPassword + "@127.0.0.1:" + std::to_string(FServer->Port()) + "/" +
           AName;
  }
  std::string Out(const std::string& AName) const { return FTree->Path("out/" + AName); }
  // Empties the target folder before a measurement, so neither side finds files left by the other.
  void CleanOut() {
    VtTestShell("rm -rf " + VtTestQuote(FTree->Path("out")) + " && mkdir " + VtTestQuote(FTree->Path("out")));
  }

 private slots:
  void initTestCase() {
    // 268435456 is 256 x 1024 x 1024, the size of the large download.
    std::vector<std::string> lines = {"srv/", "out/", "srv/big.bin#268435456"};
    for (int i = 0; i < 20; ++i) lines.push_back("srv/s" + std::to_string(i) + ".bin#20000");
    FTree = std::make_unique<TVtTestTree>(lines);
    FServer = std::make_unique<TVtTestFtpServer>(FTree->Path("srv"), kUser, kPassword);
    QVERIFY2(FServer->Ok(), FServer->Error().c_str());
  }

  void bigFile() {
    std::vector<double> curl, window;
    double worstStall = 0;
    for (int run = 0; run < 3; ++run) {
      CleanOut();
      curl.push_back(TimeMs([&] {
        if (!VtRunProcess({"curl", "-sS", "-o", Out("big.bin"), Url("big.bin")}).Ok()) qFatal("curl failed");
      }));
      CleanOut();
      TVtFtpQueue q;
      q.Add(Url("big.bin"), Out("big.bin"), fdDownload);
      double stall = 0;
      window.push_back(TimeMs([&] { RunQueue(q, stall); }));
      // The worst stall of the three runs is kept, not the median, since a single long freeze
      // already breaks the limit.
      worstStall = std::max(worstStall, stall);
    }
    const double c = Median(curl), w = Median(window);
    // With curl at 1000 ms the limit printed is 1550 ms. The figures are only reported; a slow run
    // does not fail the test.
    qInfo("FTP 256 MiB download: window %.0f ms, curl %.0f ms, ratio %.3f (figure: <= 1.05 x curl + 500 ms = %.0f ms)",
          w, c, w / c, 1.05 * c + 500);
    qInfo("FTP 256 MiB download: longest event-loop stall %.1f ms (figure: <= 50 ms)", worstStall);
    CleanOut();
  }

  void smallFiles() {
    // One curl process per file, one after the other. s$i.bin stands outside the quoted parts so
    // that the shell expands it, and exit 1 turns the first failed download into a failed loop.
    std::string loop = "for i in $(seq 0 19); do curl -sS -o " + VtTestQuote(FTree->Path("out")) + "/s$i.bin " +
                       VtTestQuote("ftp://" + std::string(kUser) + ":" + kPassword +
                                   "@127.0.0.1:" + std::to_string(FServer->Port()) + "/") +
                       "s$i.bin || exit 1; done";
    std::vector<double> shell, window;
    for (int run = 0; run < 3; ++run) {
      CleanOut();
      shell.push_back(TimeMs([&] {
        if (VtTestShell(loop) != 0) qFatal("curl loop failed");
      }));
      CleanOut();
      TVtFtpQueue q;
      for (int i = 0; i < 20; ++i)
        q.Add(Url("s" + std::to_string(i) + ".bin"), Out("s" + std::to_string(i) + ".bin"), fdDownload);
      // RunQueue needs somewhere to store the stall; this test does not report it.
      double stall = 0;
      window.push_back(TimeMs([&] { RunQueue(q, stall); }));
    }
    const double s = Median(shell), w = Median(window);
    qInfo("FTP 20 small downloads: window %.0f ms, shell loop of curl %.0f ms, ratio %.2f (figure: <= 1.5)", w, s,
          w / s);
  }

  void reload() {
    TVtFtpQueue q;
    for (int i = 0; i < 10000; ++i)
      q.Add("ftp://user:pw@host.example/pub/file" + std::to_string(i) + ".iso",
            "/tmp/dl/file" + std::to_string(i) + ".iso", fdDownload);
    // Built before the timing starts, so only Reload is measured. The queue is not started here;
    // its items serve just as rows.
    TVtFtpTransferForm f(nullptr, q);
    std::vector<double> ms;
    for (int run = 0; run < 7; ++run) ms.push_back(TimeMs([&] { f.Reload(); }));
    qInfo("FTP window Reload of 10,000 items: %.1f ms (figure: <= 50 ms)", Median(ms));
  }
};

QTEST_MAIN(BenchFtp)
#include "gui_ftp.moc"
