// The job runner: bodies on workers, questions handed to the GUI thread and
// answered by the script, queues per device, pause, cancel, abandoned
// workers, the progress window's buttons and the job list.
#include <sys/stat.h>
#include <unistd.h>

#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QtTest/QtTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "vtguiclick.h"
#include "vtguijobs.h"
#include "vtguiquestions.h"
#include "vtjobindicator.h"
#include "vtjoblistform.h"
#include "vtjobrunner.h"
#include "vtprogress.h"
#include "vttestmount.h"
#include "vttesttree.h"

namespace {

// A body that reports progress until released or cancelled; it counts its
// reports so a test can see whether it moves.
struct TVtGate {
  std::atomic<bool> Released{false};
  std::atomic<int> Reports{0};
  std::atomic<bool> SawCancel{false};
};

TVtJobBody Working(std::shared_ptr<TVtGate> AGate) {
  return [AGate](const TVtJobProgress& AProgress, const TVtJobCancel& ACancelled) {
    while (!AGate->Released) {
      AProgress("/src/file.bin", ++AGate->Reports, 1000000);
      if (ACancelled()) {
        AGate->SawCancel = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
}

// A body stuck in something that never polls the cancel check, as a read
// from a share that stopped answering.
TVtJobBody Stuck(std::shared_ptr<TVtGate> AGate) {
  return [AGate](const TVtJobProgress&, const TVtJobCancel&) {
    while (!AGate->Released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
}

TVtJobOrder Order(const std::string& ATitle, const std::string& AQueue, TVtJobBody ABody,
                  std::vector<std::string>* AEnded = nullptr) {
  TVtJobOrder s;
  s.Title = ATitle;
  s.What = "was";
  s.Queue = AQueue;
  s.Body = std::move(ABody);
  s.OnDone = [ATitle, AEnded] {
    if (AEnded) AEnded->push_back(ATitle);
    return ATitle + " fertig";
  };
  return s;
}

TVtJobStatus StatusOf(const TVtJobRunner& AJobs, int AId) {
  for (const TVtJobInfo& j : AJobs.Jobs())
    if (j.Id == AId) return j.Status;
  return jsDone;
}

std::string ResultOf(const TVtJobRunner& AJobs, int AId) {
  for (const TVtJobInfo& j : AJobs.Jobs())
    if (j.Id == AId) return j.Result;
  return "no such job";
}

}  // namespace

class TestJobs : public QObject {
  Q_OBJECT
 private slots:
  // Every kind of question a body asks arrives on the GUI thread, through
  // the scripted interface, and its answer goes back to the worker.
  void questionsFromAWorkerAreAnsweredByTheScript() {
    TVtScriptGuard g;
    TVtJobRunner jobs(nullptr);
    g.Q().AnswerButton(mbRetry);
    g.Q().AnswerText("neu.txt");
    g.Q().AnswerText("geheim");
    g.Q().AnswerChoice(1);
    std::vector<bool> onGui;
    g.Q().OnAsk = [&](const TVtAsked&) { onGui.push_back(QThread::currentThread() == qApp->thread()); };
    auto got = std::make_shared<std::vector<std::string>>();
    TVtJobOrder s = Order("Fragen", "", [got](const TVtJobProgress&, const TVtJobCancel&) {
      got->push_back(std::to_string(VtQuestions().MessageDlg("Fehler", "x", dkError, mbAbort | mbRetry)));
      std::string name = "alt.txt";
      got->push_back(VtQuestions().InputQuery("Umbenennen", "Neuer Name:", name) ? name : "cancel");
      std::string password;
      got->push_back(VtQuestions().AskPassword("Passwort", password) ? password : "cancel");
      got->push_back(std::to_string(VtQuestions().ChooseButton("Was tun?", {"a", "b"})));
      VtQuestions().ShowMessage("fertig");
    });
    jobs.Start(std::move(s));
    QVERIFY(VtWaitJobs(jobs));
    QCOMPARE(*got, (std::vector<std::string>{std::to_string(mbRetry), "neu.txt", "geheim", "1"}));
    QCOMPARE(onGui, (std::vector<bool>{true, true, true, true}));
    QCOMPARE(g.Q().Asked.at(1).Proposed, std::string("alt.txt"));
    QCOMPARE(g.Q().Messages(), std::vector<std::string>{"fertig"});
  }

  // A cancelled job gets the closing answer without a window.
  void aCancelledJobAsksNothing() {
    TVtScriptGuard g;
    TVtJobRunner jobs(nullptr);
    auto gate = std::make_shared<TVtGate>();
    auto answer = std::make_shared<std::atomic<int>>(-7);
    const int id = jobs.Start(Order("Frage", "", [gate, answer](const TVtJobProgress&, const TVtJobCancel& ACancelled) {
      while (!ACancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      *answer = VtQuestions().MessageDlg("Noch da?", "x", dkConfirmation, mbYes | mbNo);
    }));
    jobs.Cancel(id);
    QVERIFY(VtWaitJobs(jobs));
    QCOMPARE(answer->load(), int(mbNone));
    QVERIFY(g.Q().Asked.empty());
    QCOMPARE(StatusOf(jobs, id), jsCancelled);
  }

  // One queue per device: a second job for the same target disk waits, one
  // for another disk runs beside the first. Real tmpfs mounts give the two
  // devices.
  void queuesPerDevice() {
    if (geteuid() != 0) QSKIP("needs root for mounts");
    TVtTestTree t({"a/", "b/"});
    TVtTestTmpfs ma(t.Path("a"), "1m"), mb(t.Path("b"), "1m");
    if (!ma.Ok() || !mb.Ok()) QSKIP("no private mount namespace here");
    QVERIFY(mkdir(t.Path("a/sub").c_str(), 0755) == 0);
    const std::string qa = TVtJobRunner::QueueOf(t.Path("a")), qb = TVtJobRunner::QueueOf(t.Path("b"));
    QVERIFY(qa != qb);
    QCOMPARE(TVtJobRunner::QueueOf(t.Path("a/sub")), qa);

    TVtJobRunner jobs(nullptr);
    auto first = std::make_shared<TVtGate>(), second = std::make_shared<TVtGate>(), other = std::make_shared<TVtGate>();
    std::vector<std::string> ended;
    const int idFirst = jobs.Start(Order("Erster", qa, Working(first), &ended));
    const int idSecond = jobs.Start(Order("Zweiter", qa, Working(second), &ended));
    const int idOther = jobs.Start(Order("Anderer", qb, Working(other), &ended));
    QVERIFY(VtWaitUntil([&] { return first->Reports > 0 && other->Reports > 0; }));
    QCOMPARE(StatusOf(jobs, idSecond), jsWaiting);
    QCOMPARE(second->Reports.load(), 0);
    QCOMPARE(jobs.RunningCount(), 2);
    QCOMPARE(jobs.WaitingCount(), 1);
    first->Released = true;
    QVERIFY(VtWaitUntil([&] { return second->Reports > 0; }));
    QCOMPARE(StatusOf(jobs, idFirst), jsDone);
    QCOMPARE(ResultOf(jobs, idFirst), std::string("Erster fertig"));
    second->Released = other->Released = true;
    QVERIFY(VtWaitJobs(jobs));
    QCOMPARE(StatusOf(jobs, idOther), jsDone);
    QCOMPARE(ended.front(), std::string("Erster"));
  }

  void pauseHoldsTheWorkerUntilResumed() {
    TVtJobRunner jobs(nullptr);
    auto gate = std::make_shared<TVtGate>();
    const int id = jobs.Start(Order("Kopieren", "", Working(gate)));
    QVERIFY(VtWaitUntil([&] { return gate->Reports > 3; }));
    jobs.Pause(id, true);
    QCOMPARE(StatusOf(jobs, id), jsPaused);
    QTest::qWait(200);  // the worker reaches its next report and stops there
    const int held = gate->Reports;
    QTest::qWait(100);
    QCOMPARE(gate->Reports.load(), held);
    jobs.Pause(id, false);
    QVERIFY(VtWaitUntil([&] { return gate->Reports > held + 3; }));
    // Cancel also releases a paused job.
    jobs.Pause(id, true);
    jobs.Cancel(id);
    QVERIFY(VtWaitJobs(jobs));
    QVERIFY(gate->SawCancel);
    QCOMPARE(StatusOf(jobs, id), jsCancelled);
  }

  // A waiting job cancelled never starts; a running one stops at its next check.
  void cancelOfWaitingAndRunningJobs() {
    TVtJobRunner jobs(nullptr);
    auto running = std::make_shared<TVtGate>(), waiting = std::make_shared<TVtGate>();
    std::vector<std::string> ended;
    const int idRunning = jobs.Start(Order("Laeuft", "q", Working(running), &ended));
    const int idWaiting = jobs.Start(Order("Wartet", "q", Working(waiting), &ended));
    jobs.Cancel(idWaiting);
    QCOMPARE(StatusOf(jobs, idWaiting), jsCancelled);
    QCOMPARE(ResultOf(jobs, idWaiting), std::string("Abgebrochen, bevor er begann"));
    QVERIFY(VtWaitUntil([&] { return running->Reports > 0; }));
    jobs.Cancel(idRunning);
    QVERIFY(VtWaitJobs(jobs));
    QVERIFY(running->SawCancel);
    QCOMPARE(waiting->Reports.load(), 0);
    QCOMPARE(ended, std::vector<std::string>{"Laeuft"});  // the waiting one had nothing to report
    QCOMPARE(StatusOf(jobs, idRunning), jsCancelled);
  }

  // A cancelled job that shows no sign of life is ended for the user; its
  // queue moves on, and its end is never reported when the worker returns.
  void aStuckJobIsAbandoned() {
    TVtJobRunner jobs(nullptr);
    auto stuck = std::make_shared<TVtGate>(), next = std::make_shared<TVtGate>();
    std::vector<std::string> ended;
    const int alive = TVtJobRunner::WorkersAlive();
    const int idStuck = jobs.Start(Order("Kopieren", "q", Stuck(stuck), &ended));
    const int idNext = jobs.Start(Order("Danach", "q", Working(next), &ended));
    QTest::qWait(50);
    QElapsedTimer clock;
    clock.start();
    jobs.Cancel(idStuck);
    QVERIFY(VtWaitUntil([&] { return StatusOf(jobs, idStuck) == jsAbandoned; }, 3000));
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(ResultOf(jobs, idStuck), std::string("Abgebrochen: Kopieren antwortet nicht"));
    QVERIFY(VtWaitUntil([&] { return next->Reports > 0; }));
    next->Released = true;
    QVERIFY(VtWaitJobs(jobs));
    QCOMPARE(TVtJobRunner::WorkersAlive(), alive + 1);  // still stuck
    stuck->Released = true;
    QVERIFY(VtWaitUntil([&] { return TVtJobRunner::WorkersAlive() == alive; }));
    QTest::qWait(20);
    QCOMPARE(ended, std::vector<std::string>{"Danach"});
    QCOMPARE(StatusOf(jobs, idStuck), jsAbandoned);
    QCOMPARE(StatusOf(jobs, idNext), jsDone);
  }

  // The progress window: "Hintergrund" closes it and the job goes on;
  // Escape is Abbrechen. A queued job's window says behind what it waits.
  void progressWindowBackgroundAndEscape() {
    TVtJobRunner jobs(nullptr);
    auto first = std::make_shared<TVtGate>(), second = std::make_shared<TVtGate>();
    const int idFirst = jobs.Start(Order("Kopieren", "q", Working(first)));
    TVtProgressForm* w1 = jobs.Progress();
    QVERIFY(w1 && w1->isVisible());
    QCOMPARE(w1->findChild<QPushButton*>("FBackground")->text(), QStringLiteral("&Hintergrund"));
    const int idSecond = jobs.Start(Order("Verschieben", "q", Working(second)));
    TVtProgressForm* w2 = jobs.Progress();
    QVERIFY(w2 != w1);
    QCOMPARE(w2->CurrentName(), QStringLiteral("Wartet auf: Kopieren (was)"));
    QVERIFY(w2->Indeterminate());
    QPointer<TVtProgressForm> gone(w1);
    VT_CLICK(w1, "FBackground");
    QVERIFY(VtWaitUntil([&] { return gone.isNull(); }));
    QCOMPARE(StatusOf(jobs, idFirst), jsRunning);
    QCOMPARE(jobs.Progress(), w2);
    QTest::keyClick(w2, Qt::Key_Escape);  // cancels the waiting job
    QCOMPARE(StatusOf(jobs, idSecond), jsCancelled);
    first->Released = true;
    QVERIFY(VtWaitJobs(jobs));
    QCOMPARE(StatusOf(jobs, idFirst), jsDone);
    QVERIFY(!jobs.Progress());
  }

  // The job list shows every job with its state and result; its buttons act
  // on the selected one; the status-line indicator counts.
  void jobListAndIndicator() {
    TVtJobRunner jobs(nullptr);
    TVtJobListForm list(nullptr, jobs);
    TVtJobIndicator indicator(nullptr, jobs);
    QVERIFY(indicator.isHidden());
    auto a = std::make_shared<TVtGate>(), b = std::make_shared<TVtGate>();
    const int idA = jobs.Start(Order("Kopieren", "q", Working(a)));
    jobs.Start(Order("Packen", "q", Working(b)));
    jobs.Background(idA);
    auto* rows = list.findChild<QTreeWidget*>("FList");
    QCOMPARE(rows->topLevelItemCount(), 2);
    QCOMPARE(rows->topLevelItem(0)->text(0), QStringLiteral("Kopieren: was"));
    QCOMPARE(rows->topLevelItem(1)->text(1), QStringLiteral("wartet"));
    QVERIFY(!indicator.isHidden());
    QCOMPARE(indicator.text(), QStringLiteral("Auftraege: 1 laufend, 1 wartend"));
    QVERIFY(VtWaitUntil([&] { return rows->topLevelItem(0)->text(2).endsWith(QStringLiteral("file.bin")); }));
    list.SelectId(idA);
    VT_CLICK(&list, "btnPause");
    QCOMPARE(rows->topLevelItem(0)->text(1), QStringLiteral("angehalten"));
    QCOMPARE(list.findChild<QPushButton*>("btnPause")->text(), QStringLiteral("&Fortsetzen"));
    VT_CLICK(&list, "btnPause");
    QCOMPARE(rows->topLevelItem(0)->text(1), QStringLiteral("laeuft"));
    a->Released = true;
    QVERIFY(VtWaitUntil([&] { return rows->topLevelItem(0)->text(1) == QStringLiteral("fertig"); }));
    QCOMPARE(rows->topLevelItem(0)->text(3), QStringLiteral("Kopieren fertig"));
    QVERIFY(VtWaitUntil([&] { return rows->topLevelItem(1)->text(1) == QStringLiteral("laeuft"); }));
    list.SelectId(rows->topLevelItem(1)->data(0, Qt::UserRole).toInt());
    VT_CLICK(&list, "btnCancel");
    QVERIFY(VtWaitJobs(jobs));
    QCOMPARE(rows->topLevelItem(1)->text(1), QStringLiteral("abgebrochen"));
    QCOMPARE(indicator.text(), QStringLiteral("Auftraege: alle fertig"));
    VT_CLICK(&list, "btnClear");
    QCOMPARE(rows->topLevelItemCount(), 0);
    QVERIFY(indicator.isHidden());
  }
};

QTEST_MAIN(TestJobs)
#include "test_jobs.moc"
