// The archive browser and its password window, driven headless on archives
// made by zip, GNU tar and 7z; what it writes is read back with those tools.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QtTest>

#include "vtarchiveform.h"
#include "vtguiclick.h"
#include "vtguijobs.h"
#include "vtguimodal.h"
#include "vtguiquestions.h"
#include "vtpasswordform.h"
#include "vtquestions.h"
#include "vttesttree.h"

namespace {

// Puts the rows in display order as "column 0|column 1", so one QCOMPARE pins names, sizes and
// order together. The second column tells look-alikes apart: a folder member reads "a|<DIR>", a
// three-byte file "top.txt|3", and the parent row "[..]|" with nothing after the bar.
QStringList Rows(TVtArchiveForm& f) {
  auto* list = f.findChild<QTreeWidget*>("lstArchive");
  QStringList r;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    r << list->topLevelItem(i)->text(0) + "|" + list->topLevelItem(i)->text(1);
  return r;
}

QString Header(TVtArchiveForm& f) { return f.findChild<QLabel*>("lblHeader")->text(); }

// Runs one of the window's commands and waits for its job to end.
bool Done(TVtJobRunner& AJobs, const std::function<void()>& ACommand) {
  // A command that starts no job can go through here too: the wait then has nothing to wait for.
  // The result is false when a job is still running after the wait, so callers wrap the call in
  // QVERIFY.
  ACommand();
  return VtWaitJobs(AJobs);
}

// The exit status is dropped, so a failing command shows up only through its output, which then
// fails the caller's comparison.
std::string Sh(const std::string& cmd) {
  std::string out;
  VtTestShell(cmd, &out);
  return out;
}

// Sorted member names as the archive's own tool lists them.
std::string ToolNames(const std::string& kind, const std::string& arc) {
  // The three listings are brought to one form so that one expected string fits every kind: no
  // slash after folder names, sorted, and blanks instead of line breaks. The last name is followed
  // by a blank too, as in "a a/keep.txt a/old.txt ".
  const std::string q = VtTestQuote(arc);
  if (kind == "zip") return Sh("unzip -Z1 " + q + " | sed 's,/$,,' | sort | tr '\\n' ' '");
  if (kind == "7z") return Sh("7z l -slt -ba " + q + " | sed -n 's/^Path = //p' | sort | tr '\\n' ' '");
  // Serves both tar and tar.gz, since GNU tar recognises the compression by itself when it reads a
  // file.
  return Sh("tar tf " + q + " | sed 's,/$,,' | sort | tr '\\n' ' '");
}

// Builds an archive of the given kind from the folder src of the tree.
std::string MakeArchive(TVtTestTree& t, const std::string& kind) {
  // The archive lies beside src, not in it, so packing "." cannot pick up the archive itself.
  const std::string arc = t.Path("arc." + kind);
  const std::string cd = "cd " + VtTestQuote(t.Path("src")) + " && ";
  const std::string q = VtTestQuote(arc);
  std::string cmd;
  // tar gets "*" where zip and 7z get ".", because tar would store "./a" for a member that the
  // tests expect as "a". The shell's "*" leaves out names that begin with a dot, so a test tree
  // with such files would lose them in the tar kinds.
  if (kind == "zip") cmd = "zip -qr " + q + " .";
  else if (kind == "tar") cmd = "tar cf " + q + " *";
  else if (kind == "tar.gz") cmd = "tar czf " + q + " *";
  else cmd = "7z a -bd " + q + " . >/dev/null";
  // An empty path stands for a tool that failed, which a test can check before it opens the
  // archive.
  if (VtTestShell(cd + cmd) != 0) return {};
  return arc;
}

}  // namespace

// The test slots build their objects as locals, so nothing carries over from one to the next.
// Where a window gets a job runner, the runner is declared first: locals die in reverse order, and
// the window must not outlive the runner it points to. Answers are queued in the script before the
// command that asks for them and are used up in that order, while the recorded questions and
// messages pile up until the slot ends.
class TestArchiveForm : public QObject {
  Q_OBJECT
 private slots:
  void walksFoldersByRowsNotByText() {
    TVtTestTree t({"src/a/b/c.txt=see", "src/a/x.txt=x", "src/top.txt=top", "src/[..]/odd.txt=odd"});
    const std::string arc = MakeArchive(t, "zip");
    QVERIFY(!arc.empty());
    TVtScriptGuard script;
    TVtJobRunner jobs(nullptr);
    TVtArchiveForm f(nullptr, &jobs);
    QCOMPARE(f.windowTitle(), QStringLiteral("Archiv durchsuchen"));
    QCOMPARE(f.size(), QSize(640, 460));
    QVERIFY(f.OpenArchive(arc));
    QCOMPARE(f.windowTitle(), QStringLiteral("Archiv: arc.zip"));
    // The root has no parent row, so the "[..]" here is the real folder from the tree, as its
    // <DIR> shows. Folders come before files.
    QCOMPARE(Rows(f), QStringList({"[..]|<DIR>", "a|<DIR>", "top.txt|3"}));
    QCOMPARE(Header(f), QString::fromStdString(arc + "  ::  /"));
    f.DoUp();  // at the root: nothing
    QCOMPARE(f.Inner(), std::string());

    // A folder really named "[..]" is a folder, not the way up.
    QVERIFY(f.SelectRow("[..]"));
    f.DoActivate();
    QCOMPARE(f.Inner(), std::string("[..]"));
    // Inside the folder the first row has the same text as the folder just opened, but an empty
    // second column. A window that went by the text would take this row for the member again.
    QCOMPARE(Rows(f), QStringList({"[..]|", "odd.txt|3"}));
    QVERIFY(f.SelectRow("[..]"));                   // now the parent row (no entry behind it)
    QVERIFY(Done(jobs, [&] { f.DoUnpackSel(); }));  // nothing happens, nothing is asked
    QVERIFY(Done(jobs, [&] { f.DoDeleteEntry(); }));
    f.DoActivate();
    QCOMPARE(f.Inner(), std::string());

    QVERIFY(f.SelectRow("a"));
    f.DoActivate();
    QVERIFY(f.SelectRow("b"));
    f.DoActivate();
    QCOMPARE(f.Inner(), std::string("a/b"));
    QVERIFY(Header(f).endsWith("  ::  /a/b"));
    QCOMPARE(Rows(f), QStringList({"[..]|", "c.txt|3"}));
    QVERIFY(f.SelectRow("c.txt"));
    f.DoActivate();  // a file: nothing
    QCOMPARE(f.Inner(), std::string("a/b"));

    // This answers the question for the target folder. It has to be queued before the command
    // runs.
    script.Q().AnswerText(t.Path("out"));
    QVERIFY(Done(jobs, [&] { f.DoUnpackSel(); }));
    QCOMPARE(script.Q().Asked.at(0).Caption, std::string("Entpacken"));
    QCOMPARE(script.Q().Asked.at(0).Text, std::string("Zielverzeichnis:"));
    // The whole list is compared, not just its end, so the two commands on the parent row above
    // must not have shown a message either.
    QCOMPARE(script.Q().Messages(), std::vector<std::string>{"Entpackt nach " + t.Path("out")});
    // The member keeps its full path below the target, although the window stood in a/b when it
    // was extracted.
    QCOMPARE(VtTestReadFile(t.Path("out/a/b/c.txt")), std::string("see"));

    f.DoUp();
    QCOMPARE(f.Inner(), std::string("a"));
    // Activating the parent row must lead to the same place as DoUp: from "a" back to the root,
    // whose inner path is empty.
    QVERIFY(f.SelectRow("[..]"));
    f.DoActivate();
    QCOMPARE(f.Inner(), std::string());
  }

  void addsAndDeletesMembersInEveryKind_data() {
    QTest::addColumn<QString>("kind");
    // The kind is the name of the data row and also the file extension that MakeArchive and the
    // shell commands below build on, so a new kind needs a branch in those places as well.
    for (const char* k : {"zip", "tar", "tar.gz", "7z"}) QTest::newRow(k) << k;
  }
  void addsAndDeletesMembersInEveryKind() {
    QFETCH(QString, kind);
    const std::string k = kind.toStdString();
    // The new old.txt has the name of an existing member but nine bytes instead of three, so the
    // size column alone shows whether it was replaced. The folder gone holds a file, so deleting
    // its row has to take more than one name.
    TVtTestTree t({"src/a/old.txt=old", "src/a/keep.txt=keep", "src/gone/deep.txt=d", "new/old.txt=brand new"});
    const std::string arc = MakeArchive(t, k);
    QVERIFY(!arc.empty());
    TVtScriptGuard script;
    TVtJobRunner jobs(nullptr);
    TVtArchiveForm f(nullptr, &jobs);
    QVERIFY(f.OpenArchive(arc));
    QVERIFY(f.findChild<QPushButton*>("btnAdd")->isEnabled());
    QVERIFY(f.findChild<QPushButton*>("btnDelete")->isEnabled());
    QVERIFY(f.SelectRow("a"));
    f.DoActivate();

    // Added in folder a, replacing the member of the same name there.
    script.Q().AnswerText(t.Path("new/old.txt"));
    QVERIFY(Done(jobs, [&] { f.DoAddFile(); }));
    QCOMPARE(script.Q().Asked.at(0).Kind, std::string("file"));
    QCOMPARE(script.Q().Asked.at(0).Caption, std::string("Datei ins Archiv legen"));
    QVERIFY(f.Edited());
    QCOMPARE(f.Inner(), std::string("a"));
    // One old.txt with 9 bytes: the member was replaced and not stored a second time. The window
    // also stayed in folder a after the archive was rewritten.
    QCOMPARE(Rows(f), QStringList({"[..]|", "keep.txt|4", "old.txt|9"}));
    QVERIFY(ToolNames(k, arc).find("a/old.txt") != std::string::npos);
    // Unpacks into the fresh folder x, hence the "../" before the archive name. The unpacking is
    // kept quiet, because everything it printed would land in front of the text from cat.
    QCOMPARE(Sh("cd " + VtTestQuote(t.Root()) + " && mkdir x && cd x && " +
                (k == "zip"  ? "unzip -q ../arc.zip"
                 : k == "7z" ? "7z x -bd ../arc.7z >/dev/null"
                             : "tar xf ../arc." + k) +
                " && cat a/old.txt"),
             std::string("brand new"));

    // A folder row goes with everything below it, after the question.
    f.DoUp();
    QVERIFY(f.SelectRow("gone"));
    // No must leave the archive alone, so the tool still finds the folder and its row can be
    // selected again for the second try.
    script.Q().AnswerButton(mbNo);
    QVERIFY(Done(jobs, [&] { f.DoDeleteEntry(); }));
    QVERIFY(ToolNames(k, arc).find("gone") != std::string::npos);
    QVERIFY(f.SelectRow("gone"));
    script.Q().AnswerButton(mbYes);
    QVERIFY(Done(jobs, [&] { f.DoDeleteEntry(); }));
    QCOMPARE(script.Q().Asked.back().Caption, std::string("Aus Archiv loeschen"));
    QCOMPARE(script.Q().Asked.back().Text,
             std::string("Eintrag \"gone\" aus dem Archiv entfernen?\n(Das Archiv wird neu gepackt.)"));
    // An exact list, so neither "gone" nor "gone/deep.txt" may remain, while folder a and its two
    // files survive the repacking.
    QCOMPARE(ToolNames(k, arc), std::string("a a/keep.txt a/old.txt "));
    QCOMPARE(Rows(f), QStringList({"a|<DIR>"}));
    // Adding and deleting are silent when they succeed; a message here would mean that one of the
    // steps above reported a failure.
    QVERIFY(script.Q().Messages().empty());
  }

  // Adding to an encrypted archive asks for its password, again while it is
  // wrong; Cancel adds nothing, the right one encrypts the new member.
  void addingToAnEncryptedArchiveAsksForThePassword() {
    TVtTestTree t({"a.txt=a", "b.txt=b"});
    // Only a.txt goes in, encrypted; b.txt stays on disk as the file to add.
    QCOMPARE(VtTestShell("cd " + VtTestQuote(t.Root()) + " && zip -q -P secret e.zip a.txt"), 0);
    const std::string arc = t.Path("e.zip");
    // The bytes are kept so that the cancelled attempt can be checked for leaving the file exactly
    // as it was.
    const std::string before = VtTestReadFile(arc);
    TVtScriptGuard script;
    TVtJobRunner jobs(nullptr);
    TVtArchiveForm f(nullptr, &jobs);
    QVERIFY(f.OpenArchive(arc));
    // Two answers for two questions: the file to add, then Cancel at the password.
    script.Q().AnswerText(t.Path("b.txt"));
    script.Q().AnswerCancel();
    QVERIFY(Done(jobs, [&] { f.DoAddFile(); }));
    QCOMPARE(script.Q().Asked.back().Kind, std::string("password"));
    QVERIFY(VtTestReadFile(arc) == before);
    script.Q().AnswerText(t.Path("b.txt"));
    script.Q().AnswerText("wrong");
    script.Q().AnswerText("secret");
    QVERIFY(Done(jobs, [&] { f.DoAddFile(); }));
    // One message for one wrong password. The cancelled attempt before it added none, and the
    // successful one is silent.
    QCOMPARE(script.Q().Messages(), std::vector<std::string>{"Passwort falsch"});
    QCOMPARE(Rows(f), QStringList({"a.txt|1", "b.txt|1"}));
    // The status is that of grep, which wants a whole line "b". The right password must give it
    // and a wrong one must not; a member stored without encryption would pass the first check and
    // fail the second.
    QCOMPARE(VtTestShell("unzip -P secret -p " + VtTestQuote(arc) + " b.txt | grep -qx b"), 0);
    QVERIFY(VtTestShell("unzip -P wrong -p " + VtTestQuote(arc) + " b.txt 2>/dev/null | grep -qx b") != 0);
  }

  void failedEditsLeaveTheArchiveAndTheWindowAsTheyWere() {
    TVtTestTree t({"src/a.txt=a", "ro/"});
    const std::string arc = MakeArchive(t, "zip");
    // The archive is moved in before the folder loses its write bit, as the move itself has to
    // write there. After that a normal user can read the archive but cannot create or replace a
    // file beside it.
    VtTestShell("mv " + VtTestQuote(arc) + " " + VtTestQuote(t.Path("ro/arc.zip")) + " && chmod 555 " +
                VtTestQuote(t.Path("ro")));
    TVtScriptGuard script;
    TVtJobRunner jobs(nullptr);
    TVtArchiveForm f(nullptr, &jobs);
    QVERIFY(f.OpenArchive(t.Path("ro/arc.zip")));
    // Root can write anywhere; a vanished source fails the same way for everyone.
    script.Q().AnswerText(t.Path("missing.txt"));
    QVERIFY(Done(jobs, [&] { f.DoAddFile(); }));
    QVERIFY(f.SelectRow("a.txt"));
    script.Q().AnswerButton(mbYes);
    QVERIFY(Done(jobs, [&] { f.DoDeleteEntry(); }));
    // Permission bits do not hold root back, so for root the deletion goes through. The expected
    // list then has one message instead of two, and the check that a.txt is still listed is left
    // out.
    const bool rootCanWrite = geteuid() == 0;
    std::vector<std::string> want{"Hinzufuegen fehlgeschlagen: Datei nicht gefunden: " + t.Path("missing.txt")};
    if (!rootCanWrite) want.push_back("Loeschen fehlgeschlagen (Archiv schreibgeschuetzt?).");
    QCOMPARE(script.Q().Messages(), want);
    if (!rootCanWrite) QCOMPARE(Rows(f), QStringList({"a.txt|1"}));
    // A normal user cannot remove entries from a folder without its write bit, so the bit is put
    // back before the tree is done with.
    VtTestShell("chmod 755 " + VtTestQuote(t.Path("ro")));

    TVtArchiveForm empty;  // nothing open: no kind that could be edited
    // Called without Done, since this window has no job runner; the refusal is there as soon as
    // the call returns.
    empty.DoAddFile();
    QCOMPARE(script.Q().Messages().back(),
             std::string("Bearbeiten ist derzeit nur fuer ZIP-, TAR- und 7z-Archive moeglich."));
  }

  // Extract-all reports the count, 0 included, and a failure as one; a folder
  // row extracts what lies below it, also for folders that are no member.
  void extractionReportsWhatHappened() {
    TVtTestTree t({"src/empty/", "src/d/one.txt=1", "src/d/two.txt=2", "plain=x"});
    const std::string arc = t.Path("nodirs.zip");
    // With -D zip stores no entries for folders, so "d" exists only as the front part of
    // "d/one.txt" and "d/two.txt". The window still has to show a row for it and extract both
    // files through that row.
    QCOMPARE(VtTestShell("cd " + VtTestQuote(t.Path("src")) + " && zip -qrD " + VtTestQuote(arc) + " d"), 0);
    const std::string emptyArc = t.Path("empty.tar");
    // The only member is a folder, which gives an archive that opens normally but has no file to
    // count.
    QCOMPARE(VtTestShell("cd " + VtTestQuote(t.Path("src")) + " && tar cf " + VtTestQuote(emptyArc) + " empty"), 0);
    TVtScriptGuard script;
    TVtJobRunner jobs(nullptr);
    TVtArchiveForm f(nullptr, &jobs);
    QVERIFY(f.OpenArchive(arc));
    QVERIFY(f.SelectRow("d"));
    script.Q().AnswerText(t.Path("sel"));
    QVERIFY(Done(jobs, [&] { f.DoUnpackSel(); }));
    QCOMPARE(VtTestReadFile(t.Path("sel/d/two.txt")), std::string("2"));
    QCOMPARE(script.Q().Messages().back(), "Entpackt nach " + t.Path("sel"));

    script.Q().AnswerText(t.Path("plain"));  // a file where the folder should be
    QVERIFY(Done(jobs, [&] { f.DoUnpackAll(); }));
    // Only the beginning is compared, because the reason after the colon is not fixed by this
    // test.
    QVERIFY2(script.Q().Messages().back().rfind("Entpacken fehlgeschlagen: ", 0) == 0,
             script.Q().Messages().back().c_str());

    QVERIFY(f.OpenArchive(emptyArc));
    script.Q().AnswerText(t.Path("none"));
    QVERIFY(Done(jobs, [&] { f.DoUnpackAll(); }));
    QCOMPARE(script.Q().Messages().back(), "0 Datei(en) entpackt nach " + t.Path("none"));
    script.Q().AnswerCancel();
    QVERIFY(Done(jobs, [&] { f.DoUnpackAll(); }));
    // Three messages from three finished extractions: the selection, the failure and the count of
    // 0. Cancel at the folder question must not add a fourth.
    QCOMPARE(script.Q().Messages().size(), size_t(3));
  }

  // Extracting onto an existing file asks the copy's overwrite question; No
  // keeps the file, Cancel stops with its own message.
  void extractionAsksBeforeOverwriting() {
    TVtTestTree t({"src/a=new", "src/b=new", "out/a=old", "out/b=old"});
    const std::string arc = t.Path("x.zip");
    QCOMPARE(VtTestShell("cd " + VtTestQuote(t.Path("src")) + " && zip -q " + VtTestQuote(arc) + " a b"), 0);
    TVtScriptGuard script;
    TVtJobRunner jobs(nullptr);
    TVtArchiveForm f(nullptr, &jobs);
    QVERIFY(f.OpenArchive(arc));
    // The answers in the order of the questions: the target folder, No for a, Yes for b.
    script.Q().AnswerText(t.Path("out"));
    script.Q().AnswerButton(mbNo);
    script.Q().AnswerButton(mbYes);
    // Called directly and not through Done, which would return only after the job and hide the
    // state in between.
    f.DoUnpackAll();
    // A job: the window is back at once and its actions wait for the job;
    // the overwrite questions come from the worker.
    QVERIFY(jobs.Busy());
    QVERIFY(f.Working());
    QVERIFY(!f.findChild<QPushButton*>("btnUnpackAll")->isEnabled());
    QVERIFY(VtWaitJobs(jobs));
    QVERIFY(!f.Working());
    QVERIFY(f.findChild<QPushButton*>("btnUnpackAll")->isEnabled());
    // Question 0 was the one for the target folder, so the first overwrite question is number 1.
    QCOMPARE(script.Q().Asked.at(1).Caption, std::string("Ziel existiert bereits"));
    // The member is named by its place in the archive, with its size.
    const std::string asked = script.Q().Asked.at(1).Text;
    // The text is compared in two pieces that stop after each size, because the file times that
    // follow differ from run to run.
    QVERIFY2(asked.starts_with("\"a\" existiert bereits.\n\nVorhanden (Ziel):\n" + t.Path("out/a") + "\n3 Bytes, ") &&
                 asked.find("\n\nNeu (Quelle):\n" + arc + "::a\n3 Bytes, ") != std::string::npos,
             asked.c_str());
    QCOMPARE(VtTestReadFile(t.Path("out/a")), std::string("old"));
    QCOMPARE(VtTestReadFile(t.Path("out/b")), std::string("new"));
    // Two members, but a count of 1: a file kept by No does not count as extracted.
    QCOMPARE(script.Q().Messages().back(), "1 Datei(en) entpackt nach " + t.Path("out"));
    script.Q().AnswerText(t.Path("out"));
    // A single Cancel for two existing files: it ends the whole extraction instead of skipping one
    // member.
    script.Q().AnswerButton(mbCancel);
    QVERIFY(Done(jobs, [&] { f.DoUnpackAll(); }));
    QCOMPARE(script.Q().Messages().back(), std::string("Entpacken abgebrochen"));
  }

  void encryptedSevenZipAsksForThePassword() {
    TVtTestTree t({"src/secret.txt=top secret", "src/sub/more.txt=more", "plain=x"});
    const std::string arc = t.Path("enc.7z");
    // With -mhe=off the contents are encrypted but the names are not, so the window can open and
    // list the archive before a password is known.
    QCOMPARE(VtTestShell("cd " + VtTestQuote(t.Path("src")) + " && 7z a -bd -pSECRET -mhe=off ../enc.7z . >/dev/null"),
             0);
    TVtScriptGuard script;
    TVtJobRunner jobs(nullptr);
    TVtArchiveForm f(nullptr, &jobs);
    QVERIFY(f.OpenArchive(arc));
    QVERIFY(f.SelectRow("sub"));

    script.Q().AnswerText(t.Path("out"));
    script.Q().AnswerCancel();  // the first password query: ends without a word
    QVERIFY(Done(jobs, [&] { f.DoUnpackSel(); }));
    QVERIFY(script.Q().Messages().empty());
    QCOMPARE(script.Q().Asked.back().Kind, std::string("password"));
    QCOMPARE(script.Q().Asked.back().Caption, std::string("Passwort fuer verschluesseltes Archiv"));

    script.Q().AnswerText(t.Path("out"));
    // Three wrong passwords are the limit. Each gets its own message, and after the third the
    // extraction gives up with a fourth one instead of asking again.
    for (int i = 0; i < 3; ++i) script.Q().AnswerText("wrong" + std::to_string(i));
    QVERIFY(Done(jobs, [&] { f.DoUnpackSel(); }));
    // The extra parentheses are needed because the preprocessor does not see braces as a group and
    // would split the list at its commas into further macro arguments.
    QCOMPARE(script.Q().Messages(), (std::vector<std::string>{"Passwort falsch", "Passwort falsch", "Passwort falsch",
                                                              "Entpacken fehlgeschlagen."}));
    QVERIFY(!VtTestExists(t.Path("out/sub/more.txt")));

    script.Q().AnswerText(t.Path("out"));
    // A wrong password followed by the right one within the limit: the same command carries on and
    // extracts, with no need to start over.
    script.Q().AnswerText("wrong");
    script.Q().AnswerText("SECRET");
    QVERIFY(Done(jobs, [&] { f.DoUnpackSel(); }));
    QCOMPARE(script.Q().Messages().back(), "Entpackt nach " + t.Path("out"));
    QCOMPARE(VtTestReadFile(t.Path("out/sub/more.txt")), std::string("more"));

    // Not a password problem: no further attempt, the reason instead.
    script.Q().AnswerText(t.Path("plain"));
    // The password is queued again although it was accepted a moment ago, because each extraction
    // asks for it anew.
    script.Q().AnswerText("SECRET");
    QVERIFY(Done(jobs, [&] { f.DoUnpackAll(); }));
    QVERIFY2(script.Q().Messages().back().rfind("Entpacken fehlgeschlagen: ", 0) == 0,
             script.Q().Messages().back().c_str());

    script.Q().AnswerText(t.Path("all"));
    script.Q().AnswerText("SECRET");
    QVERIFY(Done(jobs, [&] { f.DoUnpackAll(); }));
    // The two files are secret.txt and sub/more.txt; the folder sub is not counted.
    QCOMPARE(script.Q().Messages().back(), "2 Datei(en) entpackt nach " + t.Path("all"));
    QCOMPARE(VtTestReadFile(t.Path("all/secret.txt")), std::string("top secret"));

    // Names encrypted too: not even the listing can be read without the password.
    const std::string hidden = t.Path("hidden.7z");
    QCOMPARE(
        VtTestShell("cd " + VtTestQuote(t.Path("src")) + " && 7z a -bd -pSECRET -mhe=on ../hidden.7z . >/dev/null"), 0);
    TVtArchiveForm g;
    QVERIFY(!g.OpenArchive(hidden));
  }

  // The real password window: masked, OK by default, Cancel gives false.
  void passwordWindowAnswersOkAndCancel() {
    TVtPasswordForm form(nullptr, "Titel");
    QCOMPARE(form.size(), QSize(360, 150));
    auto* edit = form.findChild<QLineEdit*>("edtPassword");
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QCOMPARE(edit->geometry(), QRect(12, 40, 330, 24));
    QCOMPARE(form.findChild<QPushButton*>("btnOK")->geometry(), QRect(160, 76, 90, 26));
    QVERIFY(form.findChild<QPushButton*>("btnOK")->isDefault());
    QCOMPARE(form.findChild<QPushButton*>("btnCancel")->text(), QStringLiteral("Abbrechen"));

    for (bool ok : {true, false}) {
      // AskPassword runs its window modally and returns only once that is closed, so the watch
      // that types and clicks has to be in place before the call.
      TVtModalWatch watch([ok](QWidget* w) {
        auto* f = qobject_cast<TVtPasswordForm*>(w);
        // Windows of another type are left alone.
        if (!f) return;
        QTest::keyClicks(f->findChild<QLineEdit*>("edtPassword"), QStringLiteral("gehe im"));
        f->findChild<QPushButton*>(ok ? "btnOK" : "btnCancel")->click();
      });
      // The old value shows that OK really replaces the text. After Cancel only the return value
      // is checked, not what pw holds.
      std::string pw = "stale";
      QCOMPARE(AskPassword("Passwort fuer verschluesseltes Archiv", pw), ok);
      if (ok) QCOMPARE(pw, std::string("gehe im"));
    }
  }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here,
// below the class, for the slots to be found and linked.
QTEST_MAIN(TestArchiveForm)
#include "test_archiveform.moc"
