// The FTP transfer, entry and question windows, driven headless against a
// local FTP server (pyftpdlib, throttled where a transfer must be watched
// while it runs) and sshd's SFTP, with the real curl.
#include <sys/stat.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QtTest>
#include <functional>
#include <memory>

#include "vtconfig.h"
#include "vtformops.h"
#include "vtftpaddform.h"
#include "vtftpaskform.h"
#include "vtftpqueue.h"
#include "vtftptransferform.h"
#include "vtguiclick.h"
#include "vtguimodal.h"
#include "vtguiquestions.h"
#include "vtinifile.h"
#include "vtmainform.h"
#include "vttestenv.h"
#include "vttestnet.h"
#include "vttesttree.h"

namespace {

const char* kUser = "vtuser";
const char* kPassword = "Geh3im!pw";

template <class T>
T* Child(QWidget* form, const char* name) {
  T* c = form->findChild<T*>(name);
  if (!c) qFatal("no control %s", name);
  return c;
}

QString Cell(TVtFtpTransferForm& f, int row, int col) {
  QTreeWidgetItem* r = Child<QTreeWidget>(&f, "VtFtpList")->topLevelItem(row);
  return r ? r->text(col) : QStringLiteral("<no row %1>").arg(row);
}

QString StatusLine(TVtFtpTransferForm& f) { return Child<QLabel>(&f, "VtFtpStatus")->text(); }

// A curl on a private PATH, for what the real one cannot be made to do.
void WriteFakeCurl(const std::string& dir, const std::string& body) {
  VtTestWriteFile(dir + "/curl", "#!/bin/sh\n" + body + "\n");
  chmod((dir + "/curl").c_str(), 0755);
}

}  // namespace

class TestFtpForm : public QObject {
  Q_OBJECT

  std::unique_ptr<TVtTestTree> FTree;
  std::unique_ptr<TVtTestFtpServer> FSlow;  // throttled: a transfer of "big.bin" runs for seconds
  std::unique_ptr<TVtTestFtpServer> FFast;

  std::string Url(const TVtTestFtpServer& srv, const std::string& name) const {
    return "ftp://" + std::string(kUser) + ":" + kPassword + "@127.0.0.1:" + std::to_string(srv.Port()) + "/" + name;
  }
  std::string Local(const std::string& name) const { return FTree->Path("local/" + name); }

 private slots:
  void initTestCase() {
    if (!VtTestHaveProgram("curl")) QSKIP("curl is missing");
    FTree = std::make_unique<TVtTestTree>(std::vector<std::string>{
        "srv/", "srv/small.txt=klein\n", "srv/big.bin#2000000", "srv/mid.bin#300000", "local/", "bin/"});
    FSlow = std::make_unique<TVtTestFtpServer>(FTree->Path("srv"), kUser, kPassword, 200000);
    FFast = std::make_unique<TVtTestFtpServer>(FTree->Path("srv"), kUser, kPassword);
    QVERIFY2(FSlow->Ok() && FFast->Ok(), (FSlow->Error() + FFast->Error()).c_str());
  }

  void cleanupTestCase() {
    FSlow.reset();
    FFast.reset();
    FTree.reset();
  }

  // The question window itself: the pressed button's index; Escape and the
  // frame give -1, never one of the buttons.
  void askFormAnswers() {
    const std::vector<std::string> three = {"Ueberschreiben", "Fortsetzen", "Abbrechen"};
    int r = -2;
    VtWithModal<TVtFtpAskForm>(
        [](TVtFtpAskForm* f) {
          QCOMPARE(f->windowTitle(), QStringLiteral("Veltrane"));
          QCOMPARE(Child<QPushButton>(f, "FtpAskButton2")->text(), QStringLiteral("Fortsetzen"));
          QCOMPARE(Child<QPushButton>(f, "FtpAskButton3")->geometry(), QRect(334, 140, 150, 28));
          VT_CLICK(f, "FtpAskButton2");
        },
        [&] { r = TVtFtpAskForm().Run("Frage", three); });
    QCOMPARE(r, 1);
    VtWithModal<TVtFtpAskForm>([](TVtFtpAskForm* f) { QTest::keyClick(f, Qt::Key_Escape); },
                               [&] { r = TVtFtpAskForm().Run("Frage", three); });
    QCOMPARE(r, -1);
    VtWithModal<TVtFtpAskForm>(
        [](TVtFtpAskForm* f) {
          QVERIFY(Child<QPushButton>(f, "FtpAskButton2")->isVisible());
          QVERIFY(!Child<QPushButton>(f, "FtpAskButton3")->isVisible());
          f->close();
        },
        [&] {
          r = TVtFtpAskForm().Run("Frage", {"Ja, abbrechen", "Nein, weiterlaufen"});
        });
    QCOMPARE(r, -1);
  }

  // The entry window guesses the direction while typing and names what is
  // missing, with the focus on the field to correct.
  void addFormChecks_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("direction");  // forced after typing, -1: as guessed
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("upload to a local target")
        << "/tmp/a"
        << "/tmp/b" << int(fdUpload) << "Das Ziel muss eine ftp://- oder sftp://-Adresse sein."
        << "FtpAddTarget";
    QTest::newRow("upload without source") << "  "
                                           << "sftp://h/x" << -1 << "Bitte die lokale Quelldatei angeben."
                                           << "FtpAddSource";
    QTest::newRow("download from a local source")
        << "/tmp/a"
        << "/tmp/b" << -1 << "Die Quelle muss eine ftp://- oder sftp://-Adresse sein."
        << "FtpAddSource";
    QTest::newRow("download without target") << "ftp://h/x"
                                             << "" << -1 << "Bitte die lokale Zieldatei angeben."
                                             << "FtpAddTarget";
  }
  void addFormChecks() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(int, direction);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TVtScriptGuard g;
    std::string src, dst;
    TVtFtpDirection dir = fdDownload;
    VtWithModal<TVtFtpAddForm>(
        [&](TVtFtpAddForm* f) {
          QTest::keyClicks(Child<QLineEdit>(f, "FtpAddSource"), source);
          QTest::keyClicks(Child<QLineEdit>(f, "FtpAddTarget"), target);
          auto* combo = Child<QComboBox>(f, "FtpAddDirection");
          if (direction >= 0) combo->setCurrentIndex(direction);
          VT_CLICK(f, "FtpAddOk");
          QCOMPARE(g.Q().Messages(), std::vector<std::string>{message.toStdString()});
          QCOMPARE(f->focusWidget() ? f->focusWidget()->objectName() : QString(), focus);
          QVERIFY(f->isVisible());
          // Corrected, the entry goes through.
          Child<QLineEdit>(f, "FtpAddSource")->setText(QStringLiteral("ftp://h/big.iso"));
          Child<QLineEdit>(f, "FtpAddTarget")->setText(QStringLiteral(" /tmp/big.iso "));
          combo->setCurrentIndex(int(fdDownload));
          VT_CLICK(f, "FtpAddOk");
        },
        [&] { QVERIFY(TVtFtpAddForm().Run(src, dst, dir)); });
    QCOMPARE(src, std::string("ftp://h/big.iso"));
    QCOMPARE(dst, std::string("/tmp/big.iso"));
    QCOMPARE(dir, fdDownload);
  }

  // Typing a remote address into either field turns the direction.
  void addFormGuessesDirection() {
    VtWithModal<TVtFtpAddForm>(
        [](TVtFtpAddForm* f) {
          auto* combo = Child<QComboBox>(f, "FtpAddDirection");
          QTest::keyClicks(Child<QLineEdit>(f, "FtpAddTarget"), QStringLiteral("sftp://host/x"));
          QCOMPARE(combo->currentIndex(), int(fdUpload));
          QCOMPARE(combo->currentText(), QStringLiteral("hochladen (Datei -> FTP)"));
          QTest::keyClicks(Child<QLineEdit>(f, "FtpAddSource"), QStringLiteral("ftp://h"));
          QCOMPARE(combo->currentIndex(), int(fdDownload));
          VT_CLICK(f, "FtpAddCancel");
        },
        [] {
          std::string s, t;
          TVtFtpDirection d;
          QVERIFY(!TVtFtpAddForm().Run(s, t, d));
        });
  }

  // Start works off three items without further clicks; Abbruch during the
  // second marks it aborted and leaves the third waiting. The password is
  // never on a command line, and the list never shows it.
  void queueRunsAndAbortStopsIt() {
    TVtScriptGuard g;
    TVtFtpQueue q;
    q.Add(Url(*FSlow, "small.txt"), Local("q1.txt"), fdDownload);
    q.Add(Url(*FSlow, "big.bin"), Local("q2.bin"), fdDownload);
    q.Add(Url(*FSlow, "small.txt"), Local("q3.txt"), fdDownload);
    TVtFtpTransferForm f(nullptr, q);
    QCOMPARE(StatusLine(f), QStringLiteral("3 wartend, 0 laeuft, 0 fertig, 0 fehlgeschlagen, 0 abgebrochen"));
    QVERIFY(!Child<QPushButton>(&f, "FtpStop")->isEnabled());
    VT_CLICK(&f, "FtpStart");
    QTRY_COMPARE_WITH_TIMEOUT(q.Item(1)->Status, fsRunning, 10000);
    QCOMPARE(q.Item(0)->Status, fsDone);
    QCOMPARE(VtTestReadFile(Local("q1.txt")), std::string("klein\n"));
    QCOMPARE(Cell(f, 1, 4), QStringLiteral("laeuft"));
    QVERIFY(!Cell(f, 1, 2).contains(QLatin1String(kPassword)) && !Cell(f, 1, 2).contains(QLatin1String(kUser)));
    QCOMPARE(VtTestProcessesWith(kPassword), std::string());
    QVERIFY(Child<QPushButton>(&f, "FtpStop")->isEnabled());
    QVERIFY(!Child<QPushButton>(&f, "FtpStart")->isEnabled());
    VT_CLICK(&f, "FtpStop");
    QCOMPARE(StatusLine(f), QStringLiteral("Transfer wird abgebrochen..."));
    QTRY_COMPARE_WITH_TIMEOUT(q.Item(1)->Status, fsAborted, 5000);
    QCOMPARE(Cell(f, 1, 4), QStringLiteral("abgebrochen"));
    QTest::qWait(700);  // more than a tick: the third must stay waiting
    QCOMPARE(q.Item(2)->Status, fsPending);
    QVERIFY(!f.Running());
    QVERIFY(!Child<QPushButton>(&f, "FtpStop")->isEnabled());
    // Start goes on with the third; then nothing is left.
    VT_CLICK(&f, "FtpStart");
    QTRY_COMPARE_WITH_TIMEOUT(q.Item(2)->Status, fsDone, 10000);
    QCOMPARE(StatusLine(f), QStringLiteral("Keine wartenden Eintraege mehr."));
    QVERIFY(Child<QPushButton>(&f, "FtpClear")->isEnabled());
    VT_CLICK(&f, "FtpClear");
    QCOMPARE(q.Count(), 1);
    QCOMPARE(q.Item(0)->Status, fsAborted);
  }

  // An existing download target: the question, and what each answer does.
  // Overwriting keeps the old file until the new one is complete, so a
  // failed overwrite leaves it as it was; closing the question starts
  // nothing (it is no "Fortsetzen").
  void existingTarget_data() {
    QTest::addColumn<QString>("remote");
    QTest::addColumn<int>("answer");  // -1: closed without a button
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("content");  // of the local file afterwards ("old" / "mid": the server's mid.bin)
    QTest::newRow("resume") << "mid.bin" << 1 << int(fsDone) << "mid";
    QTest::newRow("overwrite") << "mid.bin" << 0 << int(fsDone) << "mid";
    QTest::newRow("overwrite fails") << "missing.bin" << 0 << int(fsFailed) << "old";
    QTest::newRow("stop the queue") << "mid.bin" << 2 << int(fsPending) << "old";
    QTest::newRow("no answer") << "mid.bin" << -1 << int(fsPending) << "old";
  }
  void existingTarget() {
    QFETCH(QString, remote);
    QFETCH(int, answer);
    QFETCH(int, status);
    QFETCH(QString, content);
    const std::string mid = VtTestReadFile(FTree->Path("srv/mid.bin"));
    // The first 100,000 bytes of the server's file: a resumed download
    // that started over or appended wrongly would not compare equal.
    const std::string old = answer == 1 ? mid.substr(0, 100000) : std::string("altes Original\n");
    TVtTestTree t({"dl/"});
    const std::string local = t.Path("dl/mid.bin");
    VtTestWriteFile(local, old);
    TVtScriptGuard g;
    if (answer >= 0) g.Q().AnswerChoice(answer);
    else g.Q().AnswerCancel();
    TVtFtpQueue q;
    TVtFtpItem* it = q.Add(Url(*FFast, remote.toStdString()), local, fdDownload);
    TVtFtpTransferForm f(nullptr, q);
    VT_CLICK(&f, "FtpStart");
    QCOMPARE(g.Q().Asked.size(), size_t(1));
    QCOMPARE(g.Q().Asked[0].Kind, std::string("buttons"));
    QCOMPARE(g.Q().Asked[0].Text, VtFtpExistingFileQuestion(local));
    QCOMPARE(g.Q().Asked[0].Buttons, (std::vector<std::string>{"Ueberschreiben", "Fortsetzen", "Abbrechen"}));
    if (status == fsPending) {
      QTest::qWait(700);
      QVERIFY(!f.Running());
    }
    QTRY_COMPARE_WITH_TIMEOUT(int(it->Status), status, 10000);
    QCOMPARE(VtTestReadFile(local), content == "mid" ? mid : old);
    std::string leftovers;
    VtTestShell("ls -A " + VtTestQuote(t.Path("dl")), &leftovers);
    QCOMPARE(leftovers, std::string("mid.bin\n"));
    if (status == fsFailed) QVERIFY2(it->ErrorText.find("curl: (") == 0, it->ErrorText.c_str());
  }

  // Closing during a transfer asks; only "Ja, abbrechen" ends it, and then
  // the queue stays stopped even though the timer goes on in the hidden
  // window. The queue is saved on every close.
  void closeWhileRunning_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("aborted");
    QTest::newRow("Ja, abbrechen") << 0 << true;
    QTest::newRow("Nein, weiterlaufen") << 1 << false;
    QTest::newRow("no answer") << -1 << false;
  }
  void closeWhileRunning() {
    QFETCH(int, answer);
    QFETCH(bool, aborted);
    TVtScriptGuard g;
    if (answer >= 0) g.Q().AnswerChoice(answer);
    else g.Q().AnswerCancel();
    TVtFtpQueue q;
    TVtFtpItem* first = q.Add(Url(*FSlow, "mid.bin"), Local("c1.bin"), fdDownload);
    TVtFtpItem* second = q.Add(Url(*FSlow, "small.txt"), Local("c2.txt"), fdDownload);
    TVtFtpTransferForm f(nullptr, q);
    int closed = 0;
    f.OnClosed = [&] { ++closed; };
    f.ShowTransfers();
    VT_CLICK(&f, "FtpStart");
    QVERIFY(f.Running());
    VT_CLICK(&f, "FtpClose");
    QCOMPARE(closed, 1);
    QVERIFY(!f.isVisible());
    QCOMPARE(g.Q().Asked.at(0).Text, std::string("Es laeuft noch ein Transfer. Soll er abgebrochen werden?"));
    QCOMPARE(g.Q().Asked.at(0).Buttons, (std::vector<std::string>{"Ja, abbrechen", "Nein, weiterlaufen"}));
    if (aborted) {
      QCOMPARE(first->Status, fsAborted);
      QTest::qWait(700);
      QCOMPARE(second->Status, fsPending);
      QVERIFY(!VtTestExists(Local("c2.txt")));
    } else {
      QVERIFY(f.Running());
      QTRY_COMPARE_WITH_TIMEOUT(second->Status, fsDone, 10000);
      QCOMPARE(first->Status, fsDone);
    }
    std::remove(Local("c1.bin").c_str());
    std::remove(Local("c2.txt").c_str());
  }

  // The running item cannot be removed; without a selection the status line says so.
  void removeRows() {
    TVtScriptGuard g;
    TVtFtpQueue q;
    q.Add(Url(*FSlow, "big.bin"), Local("r1.bin"), fdDownload);
    q.Add(Url(*FSlow, "small.txt"), Local("r2.txt"), fdDownload);
    TVtFtpTransferForm f(nullptr, q);
    auto* list = Child<QTreeWidget>(&f, "VtFtpList");
    VT_CLICK(&f, "FtpRemove");
    QCOMPARE(StatusLine(f), QStringLiteral("Bitte einen Eintrag auswaehlen."));
    VT_CLICK(&f, "FtpStart");
    list->setCurrentItem(list->topLevelItem(0));
    VT_CLICK(&f, "FtpRemove");
    QCOMPARE(g.Q().Messages(), std::vector<std::string>{"Der laufende Eintrag kann nicht entfernt werden."});
    QCOMPARE(q.Count(), 2);
    list->setCurrentItem(list->topLevelItem(1));
    VT_CLICK(&f, "FtpRemove");
    QCOMPARE(q.Count(), 1);
    QCOMPARE(Cell(f, 0, 0), QStringLiteral("1"));
    f.StopTransfer();
    QCOMPARE(q.Item(0)->Status, fsAborted);
    QVERIFY(!VtTestExists(Local("r2.txt")));
    std::remove(Local("r1.bin").c_str());
  }

  // Items that fail before or while curl runs: the queue moves on to the next.
  // Stand-ins: a curl that exits 6 without a word (the real one always
  // prints "curl: (6) ..." with -sS), a curl that writes far more than any
  // real error message, and a PATH without curl.
  void failures_data() {
    QTest::addColumn<QString>("curl");  // "": the real one; "none": no curl on PATH; else a script body
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("message");
    QTest::newRow("silent exit 6") << "exit 6"
                                   << "ftp://127.0.0.1:1/x" << int(fdDownload) << "curl meldete Fehler (Code 6)";
    QTest::newRow("much output") << "head -c 300000 /dev/zero | tr '\\0' x; echo; exit 3"
                                 << "ftp://127.0.0.1:1/x" << int(fdDownload) << QString(64 * 1024, QLatin1Char('x'));
    QTest::newRow("no curl") << "none"
                             << "ftp://127.0.0.1:1/x" << int(fdDownload) << "curl liess sich nicht starten: ";
    QTest::newRow("missing upload") << ""
                                    << "nothing.bin" << int(fdUpload) << "Die Quelldatei existiert nicht: ";
    QTest::newRow("upload from a fifo") << ""
                                        << "fifo" << int(fdUpload) << "Die Quelldatei existiert nicht: ";
    QTest::newRow("upload from a folder") << ""
                                          << "folder" << int(fdUpload) << "Die Quelldatei existiert nicht: ";
  }
  void failures() {
    QFETCH(QString, curl);
    QFETCH(QString, source);
    QFETCH(int, direction);
    QFETCH(QString, message);
    TVtTestTree t({"bin/", "folder/"});
    mkfifo(t.Path("fifo").c_str(), 0600);
    std::unique_ptr<TVtTestEnv> path;
    if (curl == "none") path = std::make_unique<TVtTestEnv>("PATH", t.Path("bin"));
    else if (!curl.isEmpty()) {
      WriteFakeCurl(t.Path("bin"), curl.toStdString());
      path = std::make_unique<TVtTestEnv>("PATH", t.Path("bin") + ":/usr/bin:/bin");
    }
    TVtFtpQueue q;
    const bool up = direction == int(fdUpload);
    const std::string local = up ? t.Path(source.toStdString()) : t.Path("down.bin");
    TVtFtpItem* bad =
        up ? q.Add(local, Url(*FFast, "up.bin"), fdUpload) : q.Add(source.toStdString(), local, fdDownload);
    TVtFtpItem* next = q.Add("ftp://127.0.0.1:1/y", t.Path("next.bin"), fdDownload);
    TVtFtpTransferForm f(nullptr, q);
    VT_CLICK(&f, "FtpStart");
    QTRY_COMPARE_WITH_TIMEOUT(bad->Status, fsFailed, 10000);
    const std::string expected = message.toStdString() + (up ? local : "");
    if (message.endsWith(QLatin1Char(' ')) && !up) QVERIFY2(bad->ErrorText.find(expected) == 0, bad->ErrorText.c_str());
    else QCOMPARE(bad->ErrorText, expected);
    QTRY_VERIFY_WITH_TIMEOUT(next->Status == fsFailed, 10000);
    QVERIFY(f.Output().size() <= 64 * 1024);
  }

  // SFTP through the same window; the password reaches curl on its standard
  // input only.
  void sftpDownload() {
    TVtTestSshServer ssh(kPassword);
    if (!ssh.Ok()) QSKIP(qPrintable(QString::fromStdString("no SFTP server: " + ssh.Error())));
    TVtTestTree t({"remote.txt=ueber sftp\n"});
    TVtFtpQueue q;
    TVtFtpItem* it = q.Add("sftp://" + std::string(TVtTestSshServer::User) + ":" + kPassword +
                               "@127.0.0.1:" + std::to_string(ssh.Port()) + t.Path("remote.txt"),
                           t.Path("down.txt"), fdDownload);
    TVtFtpTransferForm f(nullptr, q);
    VT_CLICK(&f, "FtpStart");
    std::string seen;
    QTRY_VERIFY_WITH_TIMEOUT((seen += VtTestProcessesWith(kPassword), it->Status != fsRunning), 20000);
    QCOMPARE(it->Status, fsDone);
    QCOMPARE(seen, std::string());
    QCOMPARE(VtTestReadFile(t.Path("down.txt")), std::string("ueber sftp\n"));
  }

  // From the main window: the menu item opens the one window, closing it puts
  // the queue into the settings, and no curl outlives the main window.
  void menuAndLifetime() {
    TVtScriptGuard g;
    g.Q().AnswerChoice(1);  // "Nein, weiterlaufen"
    TVtTestTree t({"l/", "r/"});
    VtTestWriteFile(t.Path("zarodo.ini"), "[Left]\npath=" + t.Path("l") + "\n[Right]\npath=" + t.Path("r") + "\n");
    const std::string target = t.Path("l/lifetime.bin");
    {
      TVtMainForm f;
      f.Startup(t.Path("zarodo.ini"));
      QAction* item = nullptr;
      for (QAction* a : f.findChildren<QAction*>())
        if (a->text().remove(QLatin1Char('&')) == QStringLiteral("FTP-Transfer...")) item = a;
      QVERIFY(item);
      item->trigger();
      TVtFtpTransferForm* form = f.FormOps()->FtpForm();
      QVERIFY(form && form->isVisible());
      QVERIFY(!form->parentWidget());
      f.FormOps()->FtpQueue().Add(Url(*FSlow, "big.bin"), target, fdDownload);
      f.FormOps()->FtpQueue().Add(Url(*FSlow, "small.txt"), t.Path("l/later.txt"), fdDownload);
      form->Reload();
      VT_CLICK(form, "FtpStart");
      QVERIFY(form->Running());
      QTRY_VERIFY_WITH_TIMEOUT(!VtTestProcessesWith(target).empty(), 5000);
      QVERIFY(form->close());
      item->trigger();
      QCOMPARE(f.FormOps()->FtpForm(), form);
      // The running item is no longer pending: only the second is kept.
      QCOMPARE(f.Config()->Ini().GetString(VtSecFtpQueue, "0.dst", ""), t.Path("l/later.txt"));
      QCOMPARE(f.Config()->Ini().GetString(VtSecFtpQueue, "1.dst", ""), std::string());
    }
    QCOMPARE(VtTestProcessesWith(target), std::string());
  }
};

QTEST_MAIN(TestFtpForm)
#include "test_ftpform.moc"
