// The synchronise window, driven headless through the scripted questions.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest/QtTest>
#include <fcntl.h>
#include <sys/stat.h>

#include "vtguiclick.h"
#include "vtguijobs.h"
#include "vtguiquestions.h"
#include "vtjobrunner.h"
#include "vtstrings.h"
#include "vtsyncform.h"
#include "vttitlefit.h"
#include "vttesttree.h"

namespace {
// Writes one whole second, with zero nanoseconds, as both access and modification time, so two
// files given the same number compare as exactly equal in time. AT_SYMLINK_NOFOLLOW sets the time
// of a link itself and not of its target.
void SetTime(const std::string& path, time_t t) {
  struct timespec ts[2] = {{t, 0}, {t, 0}};
  utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW);
}
QString Status(TVtSyncForm& f) { return f.findChild<QLabel*>("lblStatus")->text(); }
QString Report(TVtSyncForm& f) { return f.findChild<QPlainTextEdit*>("memReport")->toPlainText(); }
// Builds a report line as the window prints it: the path left-aligned in 44 columns, one space,
// then the finding. "lnew" is therefore followed by 40 padding blanks and the separator.
std::string Line(const char* path, const char* what) { return VtFormat("%-44s %s", path, what); }

// Left "L", right "R": a left-only file in a one-sided folder, a newer left
// file, a right-only file, a newer right file and a pair equal in size and
// time that differs in content.
std::unique_ptr<TVtTestTree> Trees() {
  // Freshly written files carry almost the same current time, so the pairs get fixed times below;
  // otherwise which side is newer would depend on the moment of creation. The one-sided files need
  // none, since they have no partner to be compared with.
  auto t = std::make_unique<TVtTestTree>(std::vector<std::string>{
      "L/sub/x=x", "L/lnew=new", "R/lnew=old", "R/ronly=r", "L/rnew=old", "R/rnew=new", "L/same=aaa", "R/same=bbb"});
  SetTime(t->Path("L/lnew"), 2000000);
  SetTime(t->Path("R/lnew"), 1000000);
  SetTime(t->Path("L/rnew"), 1000000);
  SetTime(t->Path("R/rnew"), 2000000);
  // Both files hold three bytes and get the same second, so size and time cannot tell them apart.
  // Only a comparison by content reports this pair.
  SetTime(t->Path("L/same"), 1000000);
  SetTime(t->Path("R/same"), 1000000);
  return t;
}
}  // namespace

class TestSyncForm : public QObject {
  Q_OBJECT
 private slots:
  void layoutAndCaption() {
    TVtSyncForm f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Verzeichnisse synchronisieren"));
    QCOMPARE(f.size(), QSize(720, 520));
    auto* dir = f.findChild<QComboBox*>("cbDir");
    QCOMPARE(dir->geometry(), QRect(78, 10, 240, 24));
    QCOMPARE(dir->count(), 3);
    QCOMPARE(dir->itemText(2), QStringLiteral("beidseitig (neuere gewinnt)"));
    QVERIFY(f.findChild<QCheckBox*>("chkRecurse")->isChecked());
    QVERIFY(!f.findChild<QCheckBox*>("chkByContent")->isChecked());
    QCOMPARE(f.findChild<QPlainTextEdit*>("memReport")->geometry(), QRect(12, 80, 690, 390));
    f.SetDirs("/a", "/b");
    QCOMPARE(f.windowTitle(), QStringLiteral("Synchronisieren: /a  <->  /b"));
    QCOMPARE(f.size(), QSize(720, 520));
    // Long folders: the window grows so that the title bar shows both, and
    // the report grows with it.
    std::string left = "/home";
    do {
      left += "/x";
      f.SetDirs(left, "/media/sicherung");
    } while (VtTitleBarWidth(&f) < 740);
    QVERIFY(f.screen()->availableGeometry().width() >= VtTitleBarWidth(&f));
    QVERIFY2(f.width() >= VtTitleBarWidth(&f), qPrintable(QString::number(f.width())));
    QCOMPARE(f.findChild<QPlainTextEdit*>("memReport")->geometry(), QRect(12, 80, f.width() - 30, 390));
  }

  // Both clicks on btnSync end in a message before any question, so no answer is scripted. The
  // messages are collected in order and checked together at the end: the first belongs to the
  // click before the comparison, the second to the one after it.
  void syncNeedsAComparisonAndIdenticalTreesHaveNothingToDo() {
    TVtTestTree t({"L/a=1", "R/a=1"});
    // With chkByContent off, the pair has to agree in time as well as in size to give 0
    // differences.
    SetTime(t.Path("L/a"), 1000000);
    SetTime(t.Path("R/a"), 1000000);
    TVtScriptGuard g;
    TVtSyncForm f;
    f.SetDirs(t.Path("L"), t.Path("R"));
    VT_CLICK(&f, "btnSync");
    VT_CLICK(&f, "btnCompare");
    QCOMPARE(Status(f), QStringLiteral("0 Unterschied(e)"));
    QCOMPARE(Report(f), QString());
    VT_CLICK(&f, "btnSync");
    QCOMPARE(g.Q().Messages(), (std::vector<std::string>{"Bitte zuerst vergleichen.", "Nichts zu synchronisieren."}));
  }

  // One way: right-only and right-newer files stay; the folder of the
  // one-sided file is created; only the left-to-right message shows.
  void leftToRightCopiesOnlyTowardsTheOlderSide() {
    auto t = Trees();
    TVtScriptGuard g;
    TVtJobRunner jobs(nullptr);
    TVtSyncForm f(nullptr, &jobs);
    f.SetDirs(t->Path("L"), t->Path("R/"));
    f.findChild<QCheckBox*>("chkByContent")->setChecked(true);
    VT_CLICK(&f, "btnCompare");
    QVERIFY(!f.findChild<QPushButton*>("btnCompare")->isEnabled());  // one job of the window at a time
    QVERIFY(VtWaitJobs(jobs));
    QVERIFY(f.findChild<QPushButton*>("btnCompare")->isEnabled());
    QCOMPARE(Report(f).toStdString(), Line("lnew", "verschieden") + "\n" + Line("rnew", "verschieden") + "\n" +
                                          Line("same", "verschieden") + "\n" + Line("sub/x", "nur links") + "\n" +
                                          Line("ronly", "nur rechts"));
    QCOMPARE(Status(f), QStringLiteral("5 Unterschied(e)"));
    g.Q().AnswerButton(mbYes);
    VT_CLICK(&f, "btnSync");
    QVERIFY(VtWaitJobs(jobs));
    QCOMPARE(g.Q().Asked.at(0).Caption, std::string("Synchronisieren"));
    QCOMPARE(g.Q().Asked.at(0).Text, std::string("2 Datei(en) links->rechts, 0 rechts->links. Ausfuehren?"));
    QCOMPARE(g.Q().Messages(), std::vector<std::string>{"links->rechts: 2 erledigt, 0 Fehler"});
    QCOMPARE(VtTestReadFile(t->Path("R/sub/x")), std::string("x"));
    QCOMPARE(VtTestReadFile(t->Path("R/lnew")), std::string("new"));
    QCOMPARE(VtTestReadFile(t->Path("L/rnew")), std::string("old"));
    QVERIFY(!VtTestExists(t->Path("L/ronly")));
    QVERIFY(!VtTestExists(t->Path("R/x")));
  }

  // The direction changed after comparing changes the plan; equal size and
  // time with other content is left alone; a target changed since the
  // comparison is not overwritten and is named with its reason.
  void bothWaysFromTheSameComparison() {
    auto t = Trees();
    TVtScriptGuard g;
    TVtSyncForm f;
    f.SetDirs(t->Path("L"), t->Path("R"));
    f.findChild<QCheckBox*>("chkByContent")->setChecked(true);
    VT_CLICK(&f, "btnCompare");
    f.findChild<QComboBox*>("cbDir")->setCurrentIndex(2);
    SetTime(t->Path("R/lnew"), 3000000);  // touched on the right after the comparison
    g.Q().AnswerButton(mbYes);
    VT_CLICK(&f, "btnSync");
    QCOMPARE(g.Q().Asked.at(0).Text, std::string("2 Datei(en) links->rechts, 2 rechts->links. Ausfuehren?"));
    QCOMPARE(g.Q().Messages(),
             (std::vector<std::string>{
                 "links->rechts: 1 erledigt, 0 Fehler, 1 uebersprungen\nlnew: seit dem Vergleich geaendert",
                 "rechts->links: 2 erledigt, 0 Fehler"}));
    QCOMPARE(VtTestReadFile(t->Path("R/lnew")), std::string("old"));
    QCOMPARE(VtTestReadFile(t->Path("L/rnew")), std::string("new"));
    QCOMPARE(VtTestReadFile(t->Path("L/ronly")), std::string("r"));
    QCOMPARE(VtTestReadFile(t->Path("R/same")), std::string("bbb"));
    // No answers Yes: nothing is copied.
    g.Q().AnswerButton(mbNo);
    f.findChild<QComboBox*>("cbDir")->setCurrentIndex(0);
    VT_CLICK(&f, "btnSync");
    QCOMPARE(g.Q().Messages().size(), size_t(2));
  }

  void errorsLeaveNoComparison() {
    TVtTestTree t({"L/in/x=1"});
    TVtScriptGuard g;
    TVtSyncForm f;
    // The right folder lies inside the left one, which the comparison refuses before it reports
    // anything.
    f.SetDirs(t.Path("L"), t.Path("L/in"));
    VT_CLICK(&f, "btnCompare");
    f.SetDirs(t.Path("L"), t.Path("missing"));
    VT_CLICK(&f, "btnCompare");
    VT_CLICK(&f, "btnSync");
    QCOMPARE(g.Q().Messages(),
             (std::vector<std::string>{"Ein Verzeichnis liegt im anderen.",
                                       "Verzeichnis nicht lesbar: " + t.Path("missing"), "Bitte zuerst vergleichen."}));
    QCOMPARE(Status(f), QString());
  }

  // The folder sub exists on the left alone. Without recursion its file x must not slip into the
  // plan by way of the folder, so the sync ends with a message and needs no scripted answer.
  void recurseOffYieldsNoCopiesFromOneSidedFolders() {
    TVtTestTree t({"L/sub/x=1", "R/"});
    TVtScriptGuard g;
    TVtSyncForm f;
    f.SetDirs(t.Path("L"), t.Path("R"));
    f.findChild<QCheckBox*>("chkRecurse")->setChecked(false);
    VT_CLICK(&f, "btnCompare");
    VT_CLICK(&f, "btnSync");
    QCOMPARE(g.Q().Messages(), std::vector<std::string>{"Nichts zu synchronisieren."});
  }
};

QTEST_MAIN(TestSyncForm)
#include "test_syncform.moc"
