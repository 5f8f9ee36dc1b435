// The compare commands of the main window: reports, messages and the windows they open.
#include <QDialog>
#include <QPlainTextEdit>
#include <QtTest/QtTest>
#include <fcntl.h>
#include <sys/stat.h>

#include "vtcompareform.h"
#include "vtcomparecmds.h"
#include "vtdatetime.h"
#include "vtguijobs.h"
#include "vtguimodal.h"
#include "vtguiquestions.h"
#include "vtjobrunner.h"
#include "vtstrings.h"
#include "vtsyncform.h"
#include "vttesttree.h"

namespace {
// Sets access and modification time alike, to whole seconds, so that comparisons by time get exact
// values. A symbolic link is changed itself, not its target. The result is not checked: for a
// missing path nothing happens.
void SetTime(const std::string& path, time_t t) {
  struct timespec ts[2] = {{t, 0}, {t, 0}};
  utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW);
}
// Records what the commands hand to their callbacks. Shown and Actions grow together, so the same
// index in both belongs to one report. The sinks capture this, so the object must stay where it is
// and outlive the commands that hold them.
struct TReports {
  std::vector<std::pair<std::string, std::string>> Shown;
  std::vector<TVtReportAction> Actions;
  std::vector<std::string> Status;
  TVtCompareCmds::TVtShowReport Sink() {
    return [this](const std::string& t, const std::string& x, const TVtReportAction& a) {
      Shown.emplace_back(t, x);
      Actions.push_back(a);
    };
  }
  TVtCompareCmds::TVtShowStatus StatusSink() {
    return [this](const std::string& x) { Status.push_back(x); };
  }
  // The status a command ends with, once its job (if any) has ended.
  std::string Last(const TVtJobRunner& AJobs) {
    // Waits first, because a command that runs as a job delivers its final status only at the end.
    // Trouble comes back as text, so the caller's QCOMPARE prints it next to the status it
    // expected.
    if (!VtWaitJobs(AJobs)) return "job still running";
    return Status.empty() ? "no status" : Status.back();
  }
};
// Runs a command that opens a window of type T modally; returns its caption and closes it.
template <class T>
QString CaptionOfModal(const std::function<void()>& ARun) {
  // Stays empty when no window of type T turns up, which then fails the caller's comparison.
  QString caption;
  // Must exist before ARun is called: the command blocks in its modal window until the watch
  // rejects it.
  TVtModalWatch watch([&](QWidget* w) {
    if (auto* f = qobject_cast<T*>(w)) {
      if constexpr (std::is_same_v<T, TVtCompareForm>) QTRY_VERIFY(!f->Comparing());  // compared on a worker
      caption = f->windowTitle();
      f->reject();
    }
  });
  ARun();
  return caption;
}
}  // namespace

class TestCompareCmds : public QObject {
  Q_OBJECT
 private slots:
  void compareDirsReportsByTime() {
    TVtTestTree t({"L/a=1", "R/a=1", "L/b=1", "R/c=1"});
    // Both files named a have the same size and content, so the one second between them is the
    // only thing that can make them "verschieden".
    SetTime(t.Path("L/a"), 1000000);
    SetTime(t.Path("R/a"), 1000001);
    TVtJobRunner jobs(nullptr);
    TReports r;
    std::vector<std::string> marks;
    // The last argument is the marking step. It gets the left root with its names, then the right
    // root with its names, and here just writes them down.
    TVtCompareCmds cmds(nullptr, jobs, r.Sink(), r.StatusSink(),
                        [&](const std::string& lr, const std::vector<std::string>& ln, const std::string& rr,
                            const std::vector<std::string>& rn) {
                          marks.push_back(lr + ":" + VtJoin(ln, ","));
                          marks.push_back(rr + ":" + VtJoin(rn, ","));
                          return std::string("marked");
                        });
    cmds.CompareDirs(t.Path("L"), t.Path("R"));
    QCOMPARE(r.Last(jobs), std::string("3 Unterschied(e)"));
    QCOMPARE(r.Shown.at(0).first, "Vergleich: " + t.Path("L") + "  <->  " + t.Path("R"));
    QCOMPARE(r.Shown.at(0).second, VtFormat("%-44s verschieden\n%-44s nur links\n%-44s nur rechts", "a", "b", "c"));
    // The report offers to mark the differences; the step names both roots.
    QCOMPARE(r.Actions.at(0).Caption, std::string("Unterschiede markieren"));
    r.Actions.at(0).Run();
    // The differing a is marked on both sides, while b and c are marked only on the side that has
    // them.
    QCOMPARE(marks, (std::vector<std::string>{t.Path("L") + ":a,b", t.Path("R") + ":a,c"}));
    // The same folder on both sides, once with a slash at the end, so there can be no difference.
    cmds.CompareDirs(t.Path("L"), t.Path("L/"));
    QCOMPARE(r.Last(jobs), std::string("0 Unterschied(e)"));
    QCOMPARE(r.Shown.at(1).second, std::string("Keine Unterschiede (Groesse und Zeit)."));
    QVERIFY(r.Actions.at(1).Caption.empty());  // nothing to mark
    // An archive path or a missing folder is an error, not "no differences".
    TVtScriptGuard g;
    const std::string bad = t.Path("x.zip") + "::/in";
    cmds.CompareDirs(bad, t.Path("R"));
    QCOMPARE(r.Last(jobs), "Verzeichnis nicht lesbar: " + bad);
    QCOMPARE(g.Q().Messages(), std::vector<std::string>{"Verzeichnis nicht lesbar: " + bad});
    // The failed comparison reaches the user as status and message, but adds no third report.
    QCOMPARE(r.Shown.size(), size_t(2));
  }

  void compareFilesLinesPerName() {
    // One pair for each outcome. diff has equal lengths and differs at "c" against "X", offset 2
    // counted from 0. len has different lengths and is reported at byte 0, although its first byte
    // is the same on both sides. dir is a folder and gets no line.
    TVtTestTree t({"L/same=abc", "R/same=abc", "L/diff=abcd", "R/diff=abXd", "L/len=a", "R/len=ab", "L/solo=1",
                   "L/dir/", "R/dir/"});
    TVtJobRunner jobs(nullptr);
    TReports r;
    TVtCompareCmds cmds(nullptr, jobs, r.Sink(), r.StatusSink());
    cmds.CompareFiles(t.Path("L"), t.Path("R"), {"same", "diff", "len", "solo", "dir"});
    // Counts same, diff and len; solo has no partner and dir is no file.
    QCOMPARE(r.Last(jobs), std::string("3 Datei(en) verglichen"));
    QCOMPARE(r.Shown.at(0).first, std::string("Inhalt vergleichen"));
    // solo comes first although it was passed fourth: names without a partner are listed ahead of
    // the compared pairs.
    QCOMPARE(r.Shown.at(0).second,
             VtFormat("%-40s nur links\n%-40s gleich\n%-40s verschieden ab Byte 2\n%-40s verschieden ab Byte 0", "solo",
                      "same", "diff", "len"));
    cmds.CompareFiles(t.Path("L"), t.Path("R"), {"dir"});
    // Called just for the wait; the report must have arrived before it is read.
    r.Last(jobs);
    QCOMPARE(r.Shown.at(1).second, std::string("Keine vergleichbaren Dateien (gleicher Name im Zielfenster fehlt)."));
  }

  // Exactly one pair and nothing else to say opens the compare window.
  void compareFilesSinglePairOpensTheWindow() {
    TVtTestTree t({"L/f.txt=a\nb\n", "R/f.txt=a\nc\n"});
    TVtJobRunner jobs(nullptr);
    TReports r;
    TVtCompareCmds cmds(nullptr, jobs, r.Sink(), r.StatusSink());
    QCOMPARE(CaptionOfModal<TVtCompareForm>([&] { cmds.CompareFiles(t.Path("L"), t.Path("R"), {"f.txt"}); }),
             QStringLiteral("Inhalt vergleichen - f.txt <-> f.txt"));
    // The window takes the place of the report, so the report callback must not have been called.
    QVERIFY(r.Shown.empty());
  }

  void compareTimesLines() {
    // eq has different contents but will get equal times, which shows that the contents play no
    // part here.
    TVtTestTree t({"L/eq=1", "R/eq=2", "L/ln=1", "R/ln=1", "L/rn=1", "R/rn=1", "L/solo=1"});
    SetTime(t.Path("L/eq"), 1000000);
    SetTime(t.Path("R/eq"), 1000000);
    SetTime(t.Path("L/ln"), 2000000);
    SetTime(t.Path("R/ln"), 1000000);
    SetTime(t.Path("L/rn"), 1000000);
    SetTime(t.Path("R/rn"), 3000000);
    TVtJobRunner jobs(nullptr);
    TReports r;
    TVtCompareCmds cmds(nullptr, jobs, r.Sink(), r.StatusSink());
    cmds.CompareTimes(t.Path("L"), t.Path("R"), {"eq", "ln", "rn", "solo"});
    // Read without waiting for a job, as CompareTimes has delivered its report by the time it
    // returns.
    QCOMPARE(r.Shown.at(0).first, std::string("Zeiten vergleichen"));
    // The time in brackets is that of the newer file: 2000000 from the left for ln, 3000000 from
    // the right for rn.
    QCOMPARE(r.Shown.at(0).second,
             VtFormat("%-40s gleiche Zeit\n%-40s links neuer (%s)\n%-40s rechts neuer (%s)\n%-40s nur auf einer Seite",
                      "eq", "ln", VtFormatDateTime(VtUnixToDateTime(2000000)).c_str(), "rn",
                      VtFormatDateTime(VtUnixToDateTime(3000000)).c_str(), "solo"));
    cmds.CompareTimes(t.Path("L"), t.Path("R"), {});
    QCOMPARE(r.Shown.at(1).second, std::string("Keine vergleichbaren Dateien."));
  }

  void syncOpensTheWindowWithBothPaths() {
    TVtTestTree t({"L/", "R/"});
    TVtJobRunner jobs(nullptr);
    TReports r;
    TVtCompareCmds cmds(nullptr, jobs, r.Sink(), r.StatusSink());
    // The window is closed by reject without syncing anything, and the command still ends with its
    // normal status.
    const QString caption = CaptionOfModal<TVtSyncForm>([&] { cmds.SyncDirs(t.Path("L"), t.Path("R")); });
    QCOMPARE(r.Last(jobs), std::string("Synchronisieren beendet"));
    QCOMPARE(caption.toStdString(), "Synchronisieren: " + t.Path("L") + "  <->  " + t.Path("R"));
  }
};

QTEST_MAIN(TestCompareCmds)
#include "test_comparecmds.moc"
