/*
 * Runs the file commands of TVtFormOps from start to finish and checks what the user would see and
 * what lands on disk. A typical test fills the tree, points the panels at two folders, queues the
 * answers on a TVtScriptGuard, fires a command through the context's callbacks or Ops, and waits
 * for its job before checking. Answers have to be queued before the command that asks for them, in
 * the order the questions come. Asked and Messages grow over a whole test, so later checks use
 * higher indexes or back(). The fixture is built anew around every test function; the quitting
 * test alone drives a complete main form with its own context instead.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "vtfilemime.h"
#include "vtcommandroom.h"
#include "vtdrives.h"
#include "vteditorform.h"
#include "vtformops.h"
#include "vtguimodal.h"
#include "vtmainform.h"
#include "vtmanual.h"
#include "vtoutputform.h"
#include "vtpath.h"
#include "vtviewerform.h"
#include "vtgio.h"
#include "vtguijobs.h"
#include "vtguiquestions.h"
#include "vtjobrunner.h"
#include "vtprogress.h"
#include "vtshell.h"
#include "vtstrings.h"
#include "vtsyncform.h"
#include "vttempextract.h"
#include "vttesttree.h"
#include "vttrash.h"

// The operation front end driven headless: two real panel models over a
// temporary tree, scripted answers, assertions on the status text and the disk.
class TestFormOps : public QObject {
  Q_OBJECT
  std::unique_ptr<TVtTestTree> T;
  // Owned here, while Ctx holds plain pointers to them. They are declared before Ctx and Ops so
  // that destruction in reverse order also removes the users first.
  std::unique_ptr<TVtFilePanelModel> L, R;
  std::unique_ptr<TVtActionContext> Ctx;
  std::unique_ptr<TVtFormOps> Ops;
  // Number of OnChanged calls since init. Tests compare it to see whether a command reported a
  // change, and how often.
  int Changes = 0;

  // Takes paths relative to the tree. The archive tests set the panel path themselves, because an
  // archive is opened by its file name followed by "::".
  void Open(const std::string& left, const std::string& right) {
    L->SetPath(T->Path(left));
    R->SetPath(T->Path(right));
  }
  // Adds to the marks of the left panel and leaves earlier marks alone. The names must be listed
  // there already, since IndexOfName gives -1 for an unknown one.
  void Mark(const std::vector<std::string>& names) {
    for (const auto& n : names) L->SetMark(L->IndexOfName(n), true);
  }
  void Cursor(const std::string& name) { L->SetCursor(L->IndexOfName(name)); }
  const std::string& Msg() { return Ctx->LastMessage; }
  static void SetTime(const std::string& APath, time_t AWhen) {
    // Access and modification time get the same whole second. With zero nanoseconds the
    // older/newer comparison and the printed dates have no hidden fraction.
    struct timespec ts[2] = {{AWhen, 0}, {AWhen, 0}};
    QCOMPARE(utimensat(AT_FDCWD, APath.c_str(), ts, 0), 0);
  }
  // The local time as GNU date writes it.
  static std::string DateOf(time_t AWhen) {
    std::string out;
    // The system's date command serves as a second opinion on the program's own formatting, in the
    // same local time zone: 1600000000 gives 13.09.2020 12:26:40 under UTC. The newline is removed
    // because the result is embedded in the middle of a longer expected text.
    VtTestShell("date -d @" + std::to_string(AWhen) + " '+%d.%m.%Y %H:%M:%S' | tr -d '\\n'", &out);
    return out;
  }
  // Runs a command and waits for the job it may start.
  void Run(const std::function<void(TVtActionContext&)>& ACommand) {
    ACommand(*Ctx);
    // A command may return while its worker is still busy, so disk and status text are settled
    // only after this wait. A failure here leaves just this helper, and the calling test goes on
    // to its next line.
    QVERIFY(VtWaitJobs(Ops->Jobs()));
  }

 private slots:
  // QtTest calls this before each test function and before each data row, so marks, messages and
  // files from one test cannot reach the next.
  void init() {
    T = std::make_unique<TVtTestTree>(std::vector<std::string>{"data/", "l/", "r/"});
    // The home trash lies below XDG_DATA_HOME. Pointing it into the tree keeps deleted test files
    // out of the user's own trash and lets VtTrashCount start from zero.
    setenv("XDG_DATA_HOME", T->Path("data").c_str(), 1);
    L = std::make_unique<TVtFilePanelModel>();
    R = std::make_unique<TVtFilePanelModel>();
    Ctx = std::make_unique<TVtActionContext>();
    Ctx->Left = L.get();
    Ctx->Right = R.get();
    Ops = std::make_unique<TVtFormOps>(nullptr, nullptr, *Ctx, nullptr);
    // Nothing in the tests assigns OnCopy, OnMove and the other context callbacks, so this has to
    // run before a test calls one.
    Ops->InstallHooks();
    Ops->OnChanged = [this] { ++Changes; };
    Changes = 0;
  }
  void cleanup() {
    // Ops goes first because it was built on Ctx, then Ctx because it points to L and R. The tree
    // goes last, so the panels are gone before their folders are.
    Ops.reset();
    Ctx.reset();
    L.reset();
    R.reset();
    T.reset();
    unsetenv("XDG_DATA_HOME");
  }

  void CopyWithNothingSelectedRunsNothing() {
    TVtScriptGuard g;
    T->Add("l/a=1");
    Open("l", "r");
    // The parent entry does not count as a source. Although "a" lies in the same folder, the
    // command has nothing to copy and still reports its three zero counts.
    Cursor("..");
    g.Q().AnswerText("");
    Run(Ctx->OnCopy);
    QCOMPARE(Msg(), std::string("Kopiert: 0 erledigt, 0 uebersprungen, 0 Fehler"));
    // Even a run without sources reports one change.
    QCOMPARE(Changes, 1);
  }

  // Out of an archive panel the members are extracted by the job's worker,
  // not before it starts; their private copies go when it ends. A member
  // that cannot be extracted (a bad CRC) stops the job with its reason.
  void CopyOutOfAnArchiveExtractsOnTheWorker() {
    TVtScriptGuard g;
    T->Add("src/d/inner.txt=aus dem Archiv");
    T->Add("src/bad.txt=0123456789abcdef0123456789abcdef");
    // Level 0 stores the members uncompressed, so the text of bad.txt lies byte for byte in the
    // archive. The second half of the test needs that to find it and damage it.
    QCOMPARE(VtTestShell("cd " + VtTestQuote(T->Path("src")) + " && zip -q0r ../l/a.zip d bad.txt"), 0);
    auto copies = [] {
      std::string out;
      VtTestShell("ls -A " + VtTestQuote(VtArchiveTempFolder()) + " 2>/dev/null", &out);
      return out;
    };
    // Compared against a snapshot rather than against an empty list, because the temporary folder
    // may already hold entries of other origin.
    const std::string before = copies();
    L->SetPath(T->Path("l/a.zip") + "::");
    R->SetPath(T->Path("r"));
    Cursor("d");
    g.Q().AnswerText(T->Path("r"));
    // Called directly and not through Run, which would wait for the end. The next two checks need
    // the moment at which the job exists but nothing has been written to the target.
    Ctx->OnCopy(*Ctx);
    QVERIFY(Ops->Jobs().Busy());
    QVERIFY(!VtTestExists(T->Path("r/d")));
    QVERIFY(VtWaitJobs(Ops->Jobs()));
    QCOMPARE(VtTestReadFile(T->Path("r/d/inner.txt")), std::string("aus dem Archiv"));
    // A folder counts as an item of its own: "d" and "inner.txt" make 2.
    QCOMPARE(Msg(), std::string("Kopiert: 2 erledigt, 0 uebersprungen, 0 Fehler"));
    QCOMPARE(copies(), before);

    // The stored member's CRC no longer matches its data.
    const std::string zip = VtTestReadFile(T->Path("l/a.zip"));
    // The sixteen characters occur twice in the member, and rfind hits the second half.
    // Overwriting its first byte changes the data but neither its length nor the archive's
    // directory.
    const size_t at = zip.rfind("0123456789abcdef");
    QVERIFY(at != std::string::npos);
    // Without conv=notrunc, dd would cut the archive off at the write position and lose the
    // directory at its end.
    VtTestShell("printf X | dd of=" + VtTestQuote(T->Path("l/a.zip")) + " bs=1 seek=" + std::to_string(at) +
                " conv=notrunc 2>/dev/null");
    L->SetPath(T->Path("l/a.zip") + "::");
    Cursor("bad.txt");
    g.Q().AnswerText(T->Path("r"));
    Run(Ctx->OnCopy);
    // Only the beginning is compared, so the reason that follows the member name may vary. The
    // second argument shows the real message if the check fails, and guards against an empty list.
    QVERIFY2(!g.Q().Messages().empty() && g.Q().Messages().back().rfind("Auspacken fehlgeschlagen: bad.txt", 0) == 0,
             g.Q().Messages().empty() ? "" : g.Q().Messages().back().c_str());
    QVERIFY(!VtTestExists(T->Path("r/bad.txt")));
    QCOMPARE(copies(), before);
  }

  // Two questions come in order: the target folder, then one for the name that already exists. The
  // source "a" is given the later time, so it has to be the side marked as newer; both contents
  // are 5 bytes long and differ in nothing else the question shows.
  void CopyAsksForTheTargetAndForExistingNames() {
    TVtScriptGuard g;
    T->Add("l/a=new-a");
    T->Add("l/b=new-b");
    T->Add("l/d/x=1");
    T->Add("r/a=old-a");
    const time_t was = 1600000000, now = 1700000000;
    SetTime(T->Path("r/a"), was);
    SetTime(T->Path("l/a"), now);
    Open("l", "r");
    Mark({"a", "b", "d"});
    g.Q().AnswerText("  ");    // empty: the target panel's folder
    g.Q().AnswerButton(mbNo);  // keep the old "a"
    Run(Ctx->OnCopy);
    QCOMPARE(g.Q().Asked[0].Proposed, T->Path("r"));
    QCOMPARE(g.Q().Asked[1].Caption, std::string("Ziel existiert bereits"));
    // Name, then each side's path, size and time; the newer one is marked.
    QCOMPARE(g.Q().Asked[1].Text, "\"a\" existiert bereits.\n\nVorhanden (Ziel):\n" + T->Path("r/a") + "\n5 Bytes, " +
                                      DateOf(was) + "\n\nNeu (Quelle):\n" + T->Path("l/a") + "\n5 Bytes, " +
                                      DateOf(now) + " (neuer)\n\nUeberschreiben?");
    // Done are "b", the folder "d" and the file "x" in it; the refused "a" is the skipped one.
    QCOMPARE(Msg(), std::string("Kopiert: 3 erledigt, 1 uebersprungen, 0 Fehler"));
    QCOMPARE(VtTestReadFile(T->Path("r/a")), std::string("old-a"));
    QCOMPARE(VtTestReadFile(T->Path("r/d/x")), std::string("1"));
    QCOMPARE(L->SelectedCount(), 0);    // marks cleared
    QVERIFY(R->IndexOfName("d") >= 0);  // target re-read

    // A target that does not exist is reported as a message and not created.
    g.Q().AnswerText(T->Path("nowhere"));
    Run(Ctx->OnCopy);
    QCOMPARE(g.Q().Messages().back(), "Kein Verzeichnis: " + T->Path("nowhere"));
  }

  // The questions name what is copied or moved and propose the target in
  // drive form; the answer may be in either form.
  // "Alle aelteren" replaces only targets older than their sources and asks
  // no more; "Aelter ueberschreiben" decides one file the same way.
  void CopyOverwritesOnlyOlderTargets() {
    TVtScriptGuard g;
    for (const char* f : {"l/a=new-a", "l/b=new-b", "l/c=new-c", "r/a=old-a", "r/b=old-b", "r/c=old-c"}) T->Add(f);
    SetTime(T->Path("l/a"), 1700000000);
    SetTime(T->Path("r/a"), 1600000000);  // older: replaced
    SetTime(T->Path("l/b"), 1600000000);
    SetTime(T->Path("r/b"), 1700000000);  // newer: kept
    SetTime(T->Path("l/c"), 1700000000);
    SetTime(T->Path("r/c"), 1600000000);
    Open("l", "r");
    Mark({"a", "b", "c"});
    // An empty answer stands for the folder of the other panel, here r.
    g.Q().AnswerText("");
    g.Q().AnswerButton(mbAllOlder);
    Run(Ctx->OnCopy);
    // One question for the target and one for "a". The answer given for "a" also settles "b" and
    // "c", so no further answer is queued.
    QCOMPARE(g.Q().Asked.size(), size_t(2));
    // "a" and "c" have targets from 1600000000 against sources from 1700000000 and are replaced.
    // For "b" the times are the other way round, so it is skipped.
    QCOMPARE(Msg(), std::string("Kopiert: 2 erledigt, 1 uebersprungen, 0 Fehler"));
    QCOMPARE(VtTestReadFile(T->Path("r/a")) + VtTestReadFile(T->Path("r/b")) + VtTestReadFile(T->Path("r/c")),
             std::string("new-aold-bnew-c"));
    // The newer target b once more, one file at a time.
    Mark({"b"});
    g.Q().AnswerText("");
    // The target of "b" is newer than its source, so this answer skips the file instead of
    // overwriting it.
    g.Q().AnswerButton(mbOlder);
    Run(Ctx->OnCopy);
    QCOMPARE(VtTestReadFile(T->Path("r/b")), std::string("old-b"));
    QCOMPARE(Msg(), std::string("Kopiert: 0 erledigt, 1 uebersprungen, 0 Fehler"));
  }

  void CopyAndMoveQuestionsSayWhatAndTakeDriveForm() {
    TVtScriptGuard g;
    T->Add("l/a=1");
    T->Add("l/b=2");
    T->Add("l/c=3");
    TVtDriveTable drives;
    std::string err;
    // With C mapped to the root, any absolute path of the tree has a drive form, so the proposal
    // can be checked on every machine.
    QVERIFY(drives.AssignLetter('C', "/", "", dkSystem, err));
    // Ctx now points to a local variable. It has to be set back to null at the end, because
    // cleanup destroys Ops and Ctx after this table is gone.
    Ctx->Drives = &drives;
    Open("l", "r");
    Cursor("a");
    g.Q().AnswerProposal();
    Run(Ctx->OnCopy);
    QCOMPARE(g.Q().Asked[0].Text, std::string("\"a\" kopieren nach:"));
    QCOMPARE(g.Q().Asked[0].Proposed, drives.ToDrivePath(T->Path("r")));
    QVERIFY(g.Q().Asked[0].Proposed.rfind("C:\\", 0) == 0);
    QVERIFY(VtTestExists(T->Path("r/a")));

    Mark({"b", "c"});
    g.Q().AnswerText(T->Path("r"));  // typed in Linux form
    Run(Ctx->OnMove);
    // Marked entries outrank the cursor entry and are counted instead of named. Index 1 is right
    // because the copy above asked the first question of this test.
    QCOMPARE(g.Q().Asked[1].Text, std::string("2 Eintraege verschieben nach:\n(leer = umbenennen)"));
    QVERIFY(VtTestExists(T->Path("r/b")) && VtTestExists(T->Path("r/c")));
    QVERIFY(!VtTestExists(T->Path("l/b")));

    Cursor("a");
    g.Q().AnswerText("Q:\\nirgends");  // a drive that does not exist
    Run(Ctx->OnCopy);
    // The message repeats the path as it was typed, not a translated form.
    QCOMPARE(g.Q().Messages().back(), std::string("Kein Verzeichnis: Q:\\nirgends"));
    Ctx->Drives = nullptr;
  }

  void ErrorQuestionCarriesReasonAndPath() {
    TVtScriptGuard g;
    T->Add("l/f=1");
    // Both panels show the same folder, and the answer names it too, so "f" would be copied onto
    // itself.
    Open("l", "l");
    Cursor("f");
    g.Q().AnswerText(T->Path("l"));
    // Answers the error question, the second one after the target. Aborting still counts the
    // error, and the summary gains the word "abgebrochen".
    g.Q().AnswerButton(mbAbort);
    Run(Ctx->OnCopy);
    QCOMPARE(g.Q().Asked[1].Caption, std::string("Fehler bei der Dateioperation"));
    QCOMPARE(g.Q().Asked[1].Text, "Ziel ist die Quelle\n\n" + T->Path("l/f"));
    QCOMPARE(Msg(), std::string("Kopiert: 0 erledigt, 0 uebersprungen, 1 Fehler - abgebrochen"));
  }

  void MoveRenamesWhenTheTargetIsEmptyOrTheOwnFolder() {
    TVtScriptGuard g;
    T->Add("l/a=1");
    T->Add("l/b=2");
    T->Add("l/taken=3");
    Open("l", "r");
    Cursor("a");
    // The empty target turns the move into a rename, so a second question asks for the new name.
    // The blanks around it are trimmed: " a2 " becomes "a2".
    g.Q().AnswerText("");
    g.Q().AnswerText(" a2 ");
    Run(Ctx->OnMove);
    QCOMPARE(Msg(), std::string("Umbenannt in a2"));
    QCOMPARE(VtTestReadFile(T->Path("l/a2")), std::string("1"));

    Mark({"b"});
    // The trailing slash must not hide that this is the source folder itself; the command again
    // goes on to ask for a new name.
    g.Q().AnswerText(T->Path("l/"));
    g.Q().AnswerText("taken");
    Run(Ctx->OnMove);
    QCOMPARE(Msg(), std::string("Umbenennen fehlgeschlagen"));  // never replaces
    QCOMPARE(VtTestReadFile(T->Path("l/taken")), std::string("3"));

    // Two entries cannot share one new name, so the same folder as target is refused here without
    // a second question.
    Mark({"a2", "b"});
    g.Q().AnswerText(T->Path("l"));
    Run(Ctx->OnMove);
    QCOMPARE(Msg(), std::string("Ziel ist das Quellverzeichnis"));

    Mark({"a2", "b"});
    g.Q().AnswerText(T->Path("r"));
    Run(Ctx->OnMove);
    QCOMPARE(Msg(), std::string("Verschoben: 2 erledigt, 0 uebersprungen, 0 Fehler"));
    QVERIFY(VtTestExists(T->Path("r/a2")) && VtTestExists(T->Path("r/b")));

    Cursor("taken");
    // The rename command asks for the name straight away, so a single answer is enough.
    g.Q().AnswerText("other");
    Run(Ctx->OnRename);
    QCOMPARE(Msg(), std::string("Umbenannt in other"));
    // After the re-read the cursor sits on the entry under its new name.
    QCOMPARE(L->CursorEntry()->Name, std::string("other"));
  }

  // Names that are not UTF-8 show with U+FFFD in the edit; what comes back must
  // still be the bytes on disk.
  void NamesThatAreNotUtf8SurviveTheQuestions_data() {
    // QtTest ties this function to the test by the _data suffix and runs the test once for each
    // row.
    QTest::addColumn<QByteArray>("name");
    // In UTF-8 the byte FC cannot stand alone before "l", and E4 at the end lacks its following
    // bytes. The next row uses FF and FE, which occur nowhere in valid UTF-8.
    QTest::newRow("latin1") << QByteArray("M\xFCller_\xE4");
    QTest::newRow("invalid_utf8") << QByteArray("dir_\xFF\xFE_bad");
  }
  void NamesThatAreNotUtf8SurviveTheQuestions() {
    QFETCH(QByteArray, name);
    // Copies the raw bytes without decoding them, so the paths built from it match the names on
    // disk.
    const std::string n = name.toStdString();
    TVtScriptGuard g;
    T->Add("l/" + n + "/x=1");
    T->Add("l/f=2");
    T->Add("r/" + n + "/");
    Open("l", "r/" + n);
    Cursor(n);
    g.Q().AnswerProposal();  // Shift+F6, OK on the unchanged name
    Run(Ctx->OnRename);
    QVERIFY2(VtTestReadFile(T->Path("l/" + n + "/x")) == "1", Msg().c_str());
    QCOMPARE(L->CursorEntry()->Name, n);
    // An unchanged name is not a rename, so no success text may appear.
    QVERIFY(Msg().find("Umbenannt") == std::string::npos);

    g.Q().AnswerText(g.Q().Asked.back().Proposed + ".bak");  // edited: the unchanged part keeps its bytes
    Run(Ctx->OnRename);
    QCOMPARE(VtTestReadFile(T->Path("l/" + n + ".bak/x")), std::string("1"));
    QCOMPARE(L->CursorEntry()->Name, n + ".bak");

    Cursor("f");
    g.Q().AnswerProposal();  // F5 into the proposed target, whose folder has such a name
    Run(Ctx->OnCopy);
    QCOMPARE(VtTestReadFile(T->Path("r/" + n + "/f")), std::string("2"));

    g.Q().AnswerProposal();  // F6: the same for a move
    Cursor(n + ".bak");
    Run(Ctx->OnMove);
    // Here both halves of the path carry such bytes: the target folder and the moved entry.
    QCOMPARE(VtTestReadFile(T->Path("r/" + n + "/" + n + ".bak/x")), std::string("1"));
  }

  // Enter on a file no application handles: the failure of gio open is reported
  // with its reason in German, never as "Geoeffnet".
  void OpeningAFileWithoutAnApplicationReportsWhy() {
    if (VtGioProgram().empty()) QSKIP("gio not installed");
    TVtScriptGuard g;
    T->Add("apps/");
    T->Add("l/blob.vtunknown#64");
    qputenv("XDG_DATA_HOME", T->Path("apps").c_str());
    // With both variables pointing to an empty folder, no application entries are found, so the
    // outcome does not depend on what the machine has installed.
    qputenv("XDG_DATA_DIRS", T->Path("apps").c_str());
    Open("l", "r");
    Cursor("blob.vtunknown");
    // Cleared so that the check for "Geoeffnet" sees text from this command alone.
    Ctx->LastMessage.clear();
    Run(Ctx->OnOpenExternal);
    // Done ahead of the checks, because a failing check returns at once and cleanup resets only
    // XDG_DATA_HOME.
    qunsetenv("XDG_DATA_DIRS");
    QVERIFY2(Msg().find("Geoeffnet") == std::string::npos, Msg().c_str());
    QCOMPARE(g.Q().Messages().size(), size_t(1));
    const std::string m = g.Q().Messages()[0];
    QCOMPARE(m, std::string("Oeffnen nicht moeglich: blob.vtunknown\n\nFuer diesen Dateityp ist keine Anwendung "
                            "eingetragen."));
  }

  void CopyInTheSameFolderAsksBeforeReplacing() {
    TVtScriptGuard g;
    T->Add("l/a=A");
    T->Add("l/b=B");
    Open("l", "r");
    Cursor("a");
    // The answer is a new name in the panel's folder, not a target folder.
    g.Q().AnswerText("b");
    g.Q().AnswerButton(mbNo);
    Run(Ctx->OnCopySameDir);
    QCOMPARE(g.Q().Asked[1].Caption, std::string("Ziel existiert bereits"));
    // Declining the overwrite is reported as a failed copy, and "b" keeps its content.
    QCOMPARE(Msg(), std::string("Kopieren fehlgeschlagen: b"));
    QCOMPARE(VtTestReadFile(T->Path("l/b")), std::string("B"));
    g.Q().AnswerText("c");
    Run(Ctx->OnCopySameDir);
    QCOMPARE(Msg(), std::string("Kopiert nach c"));
    QCOMPARE(VtTestReadFile(T->Path("l/c")), std::string("A"));
    Mark({"a", "b"});
    // Two sources are refused before any question is asked, so no answer is queued.
    Run(Ctx->OnCopySameDir);
    QCOMPARE(g.Q().Messages().back(), std::string("Im gleichen Ordner kopieren gilt fuer genau eine Quelle."));
  }

  void MkdirAndNewFilesNeverReplace() {
    TVtScriptGuard g;
    T->Add("l/exists=keep");
    Open("l", "r");
    // The text is split at "|" and the blank part is ignored, which leaves x, y and z. The status
    // names the last one made.
    g.Q().AnswerText("x|y| |z");
    Run(Ctx->OnMkDir);
    QCOMPARE(Msg(), std::string("Angelegt: z"));
    QCOMPARE(VtFsKindOf(T->Path("l/x")), fkDir);
    QCOMPARE(VtFsKindOf(T->Path("l/z")), fkDir);
    // The list stops at the first name that exists: "n1" is created, "exists" is reported and left
    // as it was, and "n2" is not reached. So "n1" is the last new file and the one that opens in
    // the editor.
    g.Q().AnswerText("n1|exists|n2");
    std::string edited;  // the last new file opens in the internal editor
    // Has to be in place before the command runs. The editor is modal, and without the reject the
    // command would not return.
    TVtModalWatch watch([&](QWidget* w) {
      if (auto* e = qobject_cast<TVtEditorForm*>(w)) {
        edited = e->FileName();
        e->reject();
      }
    });
    Run(Ctx->OnCreateFile);
    QCOMPARE(edited, T->Path("l/n1"));
    QCOMPARE(g.Q().Messages().back(), "Existiert bereits: " + T->Path("l/exists"));
    QCOMPARE(VtTestReadFile(T->Path("l/exists")), std::string("keep"));
    QVERIFY(VtTestExists(T->Path("l/n1")));
    QVERIFY(!VtTestExists(T->Path("l/n2")));
  }

  void TrashReportsEachFailureAndClearsMarks() {
    TVtScriptGuard g;
    T->Add("l/a=1");
    T->Add("l/b=2");
    Open("l", "r");
    Mark({"a", "b"});
    unlink(T->Path("l/b").c_str());  // gone behind the panel's back
    g.Q().AnswerButton(mbYes);
    Run(Ctx->OnDelete);
    QCOMPARE(g.Q().Asked[0].Text, std::string("2 Eintrag/Eintraege in den Papierkorb verschieben?"));
    // One missing file does not stop the others: "a" reaches the trash, while "b" is counted as
    // failed with its reason in brackets.
    QCOMPARE(Msg(), "In den Papierkorb verschoben: 1, 1 fehlgeschlagen (Nicht gefunden: " + T->Path("l/b") + ")");
    QCOMPARE(VtTrashCount(), 1);
    QCOMPARE(L->SelectedCount(), 0);
    QCOMPARE(L->IndexOfName("a"), -1);
  }

  // The general question comes first, then one for each non-empty folder, and deleting starts
  // after the last answer. That is why "d1" survives although it was confirmed: the No for "d2"
  // ends the whole command, and "d3" is not asked about.
  void DecliningANonEmptyFolderDeletesNothing() {
    TVtScriptGuard g;
    T->Add("l/d1/x");
    T->Add("l/d2/y");
    T->Add("l/d3/z");
    Open("l", "r");
    Mark({"d1", "d2", "d3"});
    g.Q().AnswerButton(mbYes);  // the general question
    // The folder order follows the panel's sort: d1 first.
    g.Q().AnswerButton(mbYes);
    g.Q().AnswerButton(mbNo);
    Run(Ctx->OnDelete);
    QCOMPARE(g.Q().Asked[2].Text, std::string("Das Verzeichnis \"d2\" ist nicht leer. Mit allem Inhalt loeschen?"));
    QVERIFY(VtTestExists(T->Path("l/d1/x")) && VtTestExists(T->Path("l/d2/y")) && VtTestExists(T->Path("l/d3/z")));
    QCOMPARE(VtTrashCount(), 0);

    g.Q().AnswerButton(mbYes);
    Cursor("d3");
    // Marks left over from the declined run would outrank the cursor and delete the other folders
    // as well.
    L->UnmarkAll();
    Run(Ctx->OnDeleteDirect);
    // The count of 2 is the folder "d3" and the file "z" in it; this command bypasses the trash.
    QCOMPARE(Msg(), std::string("Endgueltig geloescht: 2 erledigt, 0 uebersprungen, 0 Fehler"));
    QVERIFY(!VtTestExists(T->Path("l/d3")));
  }

  void CommandLineActsInThePanelFolder() {
    TVtScriptGuard g;
    T->Add("l/f1.txt");
    T->Add("l/f2.dat");
    Open("l", "r");
    // Blank input gives false, meaning there was nothing to carry out; the commands below give
    // true.
    QVERIFY(!Ops->RunCommandLine("   "));
    QVERIFY(Ops->RunCommandLine("md a|b| |c"));
    QCOMPARE(Msg(), std::string("Angelegt: c"));
    QCOMPARE(VtFsKindOf(T->Path("l/a")), fkDir);
    QCOMPARE(VtFsKindOf(T->Path("l/b")), fkDir);
    QVERIFY(Ops->RunCommandLine("rd b"));
    QCOMPARE(Msg(), std::string("Entfernt: b"));
    QVERIFY(Ops->RunCommandLine("select *.txt"));
    QCOMPARE(Msg(), std::string("1 Eintrag/Eintraege markiert (*.txt)"));
    QVERIFY(Ops->RunCommandLine("cd a"));
    QCOMPARE(L->Path(), T->Path("l/a"));
    QVERIFY(Ops->RunCommandLine("cd .."));
    QCOMPARE(L->Path(), T->Path("l"));

    std::string title, text;
    // Takes the report as two strings, so no window opens and the long output can be measured.
    Ops->OnShowReport = [&](const std::string& t, const std::string& x) { title = t, text = x; };
    g.Q().AnswerButton(mbYes);
    // The leading ">" asks for confirmation, runs the rest in a shell and captures the output. The
    // 300000 bytes exceed the 256 KB limit, so the text ends in the notice.
    QVERIFY(Ops->RunCommandLine(">pwd; head -c 300000 /dev/zero | tr '\\0' x"));
    QCOMPARE(g.Q().Asked.back().Text,
             std::string("Dieses Shell-Kommando ausfuehren?\n\npwd; head -c 300000 /dev/zero | tr '\\0' x"));
    QCOMPARE(title, std::string("Ausgabe: pwd; head -c 300000 /dev/zero | tr '\\0' x"));
    QCOMPARE(text.substr(0, T->Path("l").size() + 1), T->Path("l") + "\n");
    // The size is exactly the limit plus the notice: the line from pwd counts towards the limit,
    // the notice does not.
    QCOMPARE(text.size(), VtCapturedOutputLimit + std::string("\n*** Ausgabe gekuerzt (mehr als 256 KB) ***").size());
    QCOMPARE(Msg(), std::string("Ausgefuehrt: pwd; head -c 300000 /dev/zero | tr '\\0' x"));

    g.Q().AnswerButton(mbNo);
    int before = Changes;
    // The queued No keeps this from reaching the shell. The status text shows that the blank after
    // ">" is dropped, and the counter shows that a declined command reports no change.
    QVERIFY(Ops->RunCommandLine("> rm -rf /"));
    QCOMPARE(Msg(), std::string("Abgebrochen: rm -rf /"));
    QCOMPARE(Changes, before);

    QVERIFY(Ops->RunCommandLine("touch made-here # comment &"));
    QCOMPARE(Msg(), std::string("Gestartet: touch made-here # comment &"));
    // Without ">" the command is started and not waited for, so its file is polled for up to 200
    // times 20 ms, about 4 seconds.
    for (int i = 0; i < 200 && !VtTestExists(T->Path("l/made-here")); ++i) QTest::qWait(20);
    QVERIFY(VtTestExists(T->Path("l/made-here")));
  }

  // F3 shows the cursor file in the viewer, an archive member after extracting it.
  void ViewShowsFilesAndArchiveMembers() {
    TVtScriptGuard g;
    // The single byte FC is not valid UTF-8, so the viewer has to show the text as Latin-1 and
    // name that encoding in its title.
    T->Add("l/notes.txt=gr\xfcn");
    T->Add("src/inner.txt=aus dem Archiv");
    QCOMPARE(VtTestShell("cd " + VtTestQuote(T->Path("src")) + " && zip -q ../l/a.zip inner.txt"), 0);
    Open("l", "r");
    QString title;
    // The member's private copy lives while the viewer shows it.
    auto copies = [] {
      std::string out;
      VtTestShell("ls -A " + VtTestQuote(VtArchiveTempFolder()), &out);
      return out;
    };
    const std::string before = copies();
    std::string whileShown;
    auto closeViewer = [&] {
      // The command blocks inside the modal viewer, so the inspection is queued beforehand and
      // runs from the viewer's own event loop. The temporary folder must be listed before reject,
      // while the member's copy still exists.
      QTimer::singleShot(0, [&] {
        auto* v = qobject_cast<TVtTextViewerForm*>(QApplication::activeModalWidget());
        QVERIFY(v);
        title = v->windowTitle() + "|" + v->Text();
        whileShown = copies();
        v->reject();
      });
    };
    Cursor("notes.txt");
    closeViewer();
    Run(Ctx->OnViewFile);
    QCOMPARE(title, QStringLiteral("notes.txt (Latin-1)|gr\u00fcn"));
    QCOMPARE(Msg(), std::string("notes.txt (Latin-1)"));
    L->SetPath(T->Path("l/a.zip") + "::");
    Cursor("inner.txt");
    closeViewer();
    Run(Ctx->OnViewFile);
    QCOMPARE(title, QStringLiteral("inner.txt (UTF-8)|aus dem Archiv"));
    QVERIFY2(whileShown.size() > before.size(), whileShown.c_str());
    QCOMPARE(copies(), before);
    Open("l", "r");
    Cursor("notes.txt");
    // Removed after the panel has listed it, so the command meets a file that cannot be read. No
    // viewer opens, hence no closeViewer call.
    unlink(T->Path("l/notes.txt").c_str());
    Run(Ctx->OnViewFile);
    QCOMPARE(Msg(), "Nicht lesbar: " + T->Path("l/notes.txt"));
  }

  // Enter on a program starts it in the panel folder; a data file with the
  // x bit is never executed.
  void OpenExternalStartsOnlyPrograms() {
    TVtScriptGuard g;
    T->Add("l/run.sh=#!/bin/sh\ntouch started\n@0755");
    // The content would create "executed" if a shell ran it, which makes a wrong start visible on
    // disk.
    T->Add("l/photo.jpg=touch executed\n@0755");
    Open("l", "r");
    Cursor("run.sh");
    Run(Ctx->OnOpenExternal);
    QCOMPARE(Msg(), std::string("Gestartet: run.sh"));
    for (int i = 0; i < 250 && !VtTestExists(T->Path("l/started")); ++i) QTest::qWait(20);
    // The script uses a relative name, so finding the file in l also proves the working directory.
    QVERIFY(VtTestExists(T->Path("l/started")));
    Cursor("photo.jpg");
    Run(Ctx->OnOpenExternal);
    QVERIFY(Msg() != "Gestartet: photo.jpg");
    // Gives a wrongly started process time to leave its file; checking at once could pass too
    // early.
    QTest::qWait(300);
    QVERIFY(!VtTestExists(T->Path("l/executed")));
  }

  void ManualOpensInTheViewer() {
    TVtScriptGuard g;
    const std::string manual = VtFindManual(VtProgramDir());
    if (manual.empty()) QSKIP("no manual beside the build");
    QString title;
    QTimer::singleShot(0, [&] {
      auto* v = qobject_cast<TVtTextViewerForm*>(QApplication::activeModalWidget());
      QVERIFY(v);
      title = v->windowTitle();
      v->reject();
    });
    Run(Ctx->OnManual);
    // Only the start of the title is compared, because the encoding in brackets depends on the
    // manual.
    QVERIFY2(title.startsWith(QString::fromStdString(VtLastPathPart(manual)) + " ("), qPrintable(title));
  }

  void CommandOutputAppearsInTheOutputWindow() {
    TVtScriptGuard g;
    Open("l", "r");
    QString seen;
    // OnShowReport is not set here, so the real output window opens and blocks. The timer reads
    // and closes it from within its event loop.
    QTimer::singleShot(0, [&] {
      auto* o = qobject_cast<TVtTextOutputForm*>(QApplication::activeModalWidget());
      QVERIFY(o);
      seen = o->windowTitle() + "|" + o->Text();
      o->accept();
    });
    g.Q().AnswerButton(mbYes);
    // The shell receives a backslash and an "n", which printf turns into a line break. So the
    // title keeps the two characters while the text has two lines.
    QVERIFY(Ops->RunCommandLine(">printf 'eins\\nzwei'"));
    QCOMPARE(seen, QStringLiteral("Ausgabe: printf 'eins\\nzwei'|eins\nzwei"));
  }

  // The directory compare's report marks the differing entries in both
  // panels on request: exactly those, on the sides that have them.
  void CompareDirsReportMarksTheDifferences() {
    TVtScriptGuard g;
    // Different are "a" (left only), "only" (right only) and "sub", whose "x" has other content on
    // each side. "same" and "eq" are equal and must stay unmarked.
    for (const char* f :
         {"l/a=1", "l/same=1", "r/same=1", "l/sub/x=1", "r/sub/x=22", "r/only=1", "l/eq/e=1", "r/eq/e=1"})
      T->Add(f);
    Open("l", "r");
    // A mark on an equal entry: closing the report must keep it, while the marking button must
    // replace it.
    L->SetMark(L->IndexOfName("same"), true);
    auto marked = [](const TVtFilePanelModel& m) {
      std::vector<std::string> n;
      for (const auto& e : m.Entries())
        if (e->Marked) n.push_back(e->Name);
      // Sorted so that the expected lists do not depend on the panel's sort order.
      std::sort(n.begin(), n.end());
      return n;
    };
    // Opens the report, checks the caption of the marking button and clicks the button of the
    // given name, which ends the modal window and lets the command return.
    auto compare = [&](const char* AButton) {
      VtWithModal<TVtTextOutputForm>(
          [&](TVtTextOutputForm* f) {
            auto* b = f->findChild<QPushButton*>(QString::fromLatin1(AButton));
            QVERIFY(b);
            QCOMPARE(f->findChild<QPushButton*>("btnReportAction")->text(), QStringLiteral("Unterschiede markieren"));
            b->click();
          },
          [&] { Run([&](TVtActionContext&) { Ops->Extra(cmdCompareDirs); }); });
    };
    compare("btnReportClose");  // closing marks nothing
    QCOMPARE(marked(*L), std::vector<std::string>{"same"});
    compare("btnReportAction");
    QCOMPARE(marked(*L), (std::vector<std::string>{"a", "sub"}));
    QCOMPARE(marked(*R), (std::vector<std::string>{"only", "sub"}));
    QCOMPARE(Msg(), std::string("Unterschiede markiert: links 2, rechts 2"));
    // The branch view lists the deeper files themselves.
    L->SetBranchView(true);
    L->UnmarkAll();
    compare("btnReportAction");
    // In this view the differing file itself is marked, with its path relative to the panel
    // folder, where the plain view marked the folder "sub".
    QCOMPARE(marked(*L), (std::vector<std::string>{"a", "sub/x"}));
  }

  // The compare commands act on the active panel's folder and selection
  // against the target panel, and the sync window refreshes both panels.
  void CompareCommandsReachTheirReportsAndWindows() {
    TVtScriptGuard g;
    T->Add("l/a=1");
    T->Add("l/b=12");
    T->Add("r/b=345");
    Open("l", "r");
    std::string title, text;
    Ops->OnShowReport = [&](const std::string& t, const std::string& x) { title = t, text = x; };
    Run([&](TVtActionContext&) { Ops->Extra(cmdCompareDirs); });
    QCOMPARE(title, "Vergleich: " + T->Path("l") + "  <->  " + T->Path("r"));
    // "a" exists on the left only, and "b" differs in content.
    QCOMPARE(Msg(), std::string("2 Unterschied(e)"));
    Mark({"a", "b"});
    Run([&](TVtActionContext&) { Ops->Extra(cmdCompareFiles); });
    // "12" and "345" already differ in their first byte, and positions count from zero.
    QCOMPARE(text, VtFormat("%-40s nur links\n%-40s verschieden ab Byte 0", "a", "b"));
    Run([&](TVtActionContext&) { Ops->Extra(cmdCompareTimes); });
    QCOMPARE(title, std::string("Zeiten vergleichen"));
    // Created after the panels were read, so the right panel can list it only if closing the sync
    // window re-reads it.
    T->Add("r/new=1");
    bool shown = false;
    TVtModalWatch watch([&](QWidget* w) {
      if (auto* f = qobject_cast<TVtSyncForm*>(w)) {
        shown = true;
        f->reject();
      }
    });
    const int before = Changes;
    Run([&](TVtActionContext&) { Ops->Extra(cmdSyncDirs); });
    QVERIFY(shown);
    QCOMPARE(Msg(), std::string("Synchronisieren beendet"));
    QVERIFY(R->IndexOfName("new") >= 0);
    QCOMPARE(Changes, before + 1);
  }

  // Quitting while a copy runs asks, cancels the copy and closes within the
  // grace time; the cancelled copy leaves the old target as it was.
  void QuittingDuringACopyCancelsIt() {
    TVtScriptGuard g;
    T->Add("l/big#3000000");
    T->Add("r/big=old");
    // The form gets a settings file of its own in the tree, so the user's settings play no part.
    VtTestWriteFile(T->Path("zarodo.ini"), "");
    TVtMainForm f;
    f.Startup(T->Path("zarodo.ini"));
    f.show();
    TVtActionContext& c = f.Context();
    c.SetActiveSide(psLeft);
    c.Left->SetPath(T->Path("l"));
    c.Right->SetPath(T->Path("r"));
    c.Left->SetCursor(c.Left->IndexOfName("big"));
    g.Q().AnswerText(T->Path("r"));
    g.Q().AnswerButton(mbYes);  // overwrite
    QElapsedTimer clock;
    g.Q().OnAsk = [&](const TVtAsked& q) {
      // The hook runs for the quit question as well; without this test it would close the form
      // again from there. The overwrite question is the chosen moment because the copy job is then
      // under way. Both queued buttons are Yes, so it does not matter which of the two questions
      // takes which.
      if (q.Caption != "Ziel existiert bereits") return;
      g.Q().AnswerButton(mbYes);  // "Abbrechen und beenden?"
      clock.start();
      f.close();
    };
    c.OnCopy(c);
    // The 5 seconds only keep a hanging test from waiting for ever; the real limit is the 1500 ms
    // measured from the call to close.
    QVERIFY(VtWaitUntil([&] { return !f.isVisible(); }, 5000));
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(g.Q().Asked.back().Caption, std::string("Beenden"));
    QVERIFY(VtWaitJobs(*f.Jobs()));
    QCOMPARE(VtTestReadFile(T->Path("r/big")), std::string("old"));
    // Succeeds only if "big" is the sole entry. The -A option lists hidden names too, so a partial
    // file with a leading dot would also be noticed.
    QCOMPARE(VtTestShell("test \"$(ls -A " + VtTestQuote(T->Path("r")) + ")\" = big"), 0);  // no leftovers
  }

  // No terminal can open a window on the offscreen platform, so a stand-in
  // named like the system's choice logs where it started and runs what it
  // was given, as a terminal does.
  void TerminalStartsInThePanelFolderAndRunsTheCursorProgram() {
    TVtScriptGuard g;
    // Appends its working directory to a log beside itself, then replaces itself with the command
    // after -e. Input comes from /dev/null, so a program that reads it gets end of file and does
    // not wait.
    T->Add(
        "bin/x-terminal-emulator=#!/bin/sh\npwd >>\"$0.log\"\n[ \"$1\" = -e ] && shift && exec \"$@\" "
        "</dev/null\n@0755");
    T->Add("l/sub/");
    // The name contains a shell substitution. If it were passed through a shell without quoting,
    // "pwned" would appear in the folder; started correctly, the script writes "ran".
    T->Add("l/$(touch pwned).sh=#!/bin/sh\necho ran >\"$PWD/ran\"\n@0755");
    const std::string oldPath = getenv("PATH");
    setenv("PATH", (T->Path("bin") + ":" + oldPath).c_str(), 1);
    // Removed so that a terminal set by the user cannot be picked in place of the one placed first
    // in PATH.
    unsetenv("TERMINAL");
    const std::string log = T->Path("bin/x-terminal-emulator.log");
    Open("l", "r");

    // The cursor is on a folder, yet this command has to start in the panel's folder, as the
    // logged path shows.
    Cursor("sub");
    Ops->Extra(cmdOpenTerminal);
    QTRY_VERIFY(VtTestExists(log));
    // The terminal runs on its own, and its log can exist before the line is written, so the
    // content is polled as well.
    QTRY_COMPARE(VtTestReadFile(log), T->Path("l") + "\n");
    QCOMPARE(Msg(), "Terminal gestartet (x-terminal-emulator): " + T->Path("l"));

    Ops->Extra(cmdOpenEntryShell);  // a folder gets a terminal of its own
    QTRY_COMPARE(VtTestReadFile(log), T->Path("l") + "\n" + T->Path("l/sub") + "\n");

    L->Reread();
    Cursor("$(touch pwned).sh");
    Ops->Extra(cmdOpenEntryShell);
    QTRY_VERIFY(VtTestExists(T->Path("l/ran")));
    QVERIFY(!VtTestExists(T->Path("l/pwned")));
    QCOMPARE(Msg(), std::string("Terminal gestartet (x-terminal-emulator): $(touch pwned).sh"));

    setenv("PATH", T->Path("l/sub").c_str(), 1);
    Ops->Extra(cmdOpenTerminal);
    // PATH pointed to an empty folder for one call, so no terminal could be found. It is restored
    // ahead of the check, which would return on failure.
    setenv("PATH", oldPath.c_str(), 1);
    QVERIFY(QString::fromStdString(Msg()).startsWith("Kein Terminal gefunden."));
  }

  // Ctrl+C and Ctrl+X put the selection on the clipboard in every form file
  // managers exchange; Ctrl+V takes what another program put there.
  void ClipboardCopyCutAndPaste() {
    TVtScriptGuard g;
    T->Add("l/a.txt=A");
    T->Add("l/b c.txt=B");
    T->Add("r/a.txt=old");
    Open("l", "r");
    Mark({"a.txt", "b c.txt"});
    // The argument selects the action: 0 copies, 1 cuts and 2 pastes.
    Ctx->OnClipboard(0);
    QCOMPARE(Msg(), std::string("2 Eintraege in die Zwischenablage kopiert"));
    const QMimeData* d = QGuiApplication::clipboard()->mimeData();
    const QByteArray a = "file://" + QByteArray::fromStdString(T->Path("l/a.txt"));
    // In the URI forms the blank is written as %20, while the plain text form keeps it as it is.
    const QByteArray b = "file://" + QByteArray::fromStdString(T->Path("l/b%20c.txt"));
    QCOMPARE(d->data("text/uri-list"), a + "\r\n" + b + "\r\n");
    // This form starts with the verb and separates entries by a line feed with none at the end,
    // unlike the URI list, where every line ends in CR LF.
    QCOMPARE(d->data("x-special/gnome-copied-files"), "copy\n" + a + "\n" + b);
    QCOMPARE(d->data("application/x-kde-cutselection"), QByteArray("0"));
    QCOMPARE(d->text(), QString::fromStdString(T->Path("l/a.txt") + "\n" + T->Path("l/b c.txt")));

    // Paste into the other panel: an existing name gets the overwrite question.
    Ctx->ActiveSide = psRight;
    // Meant for "a.txt", which exists on the right. It is skipped, while "b c.txt" is pasted
    // without a question.
    g.Q().AnswerButton(mbNo);
    Ctx->OnClipboard(2);
    QVERIFY(VtWaitJobs(Ops->Jobs()));
    QCOMPARE(Msg(), std::string("Eingefuegt (Zwischenablage): 1 erledigt, 1 uebersprungen, 0 Fehler"));
    QCOMPARE(VtTestReadFile(T->Path("r/b c.txt")), std::string("B"));
    QCOMPARE(VtTestReadFile(T->Path("r/a.txt")), std::string("old"));
    QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat("text/uri-list"));  // a copy stays

    // Cut marks it; a cut another program made is moved, then the clipboard is empty.
    Ctx->ActiveSide = psLeft;
    Cursor("a.txt");
    L->UnmarkAll();
    Ctx->OnClipboard(1);
    QCOMPARE(Msg(), std::string("1 Eintrag ausgeschnitten: a.txt"));
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data("application/x-kde-cutselection"), QByteArray("1"));
    T->Add("other/moved.txt=M");
    auto* foreign = new QMimeData;
    // The verb "cut" in this one format is the sole hint that the file is to be moved, so the
    // paste has to read it from there.
    foreign->setData("x-special/gnome-copied-files",
                     "cut\nfile://" + QByteArray::fromStdString(T->Path("other/moved.txt")));
    // The clipboard takes ownership of the object, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(foreign);
    Ctx->ActiveSide = psRight;
    Ctx->OnClipboard(2);
    QVERIFY(VtWaitJobs(Ops->Jobs()));
    QCOMPARE(Msg(), std::string("Verschoben (Zwischenablage): 1 erledigt, 0 uebersprungen, 0 Fehler"));
    QVERIFY(!VtTestExists(T->Path("other/moved.txt")));
    QCOMPARE(VtTestReadFile(T->Path("r/moved.txt")), std::string("M"));
    // An emptied clipboard may hand back no object at all or one without formats; both count as
    // empty.
    QVERIFY(!QGuiApplication::clipboard()->mimeData() || QGuiApplication::clipboard()->mimeData()->formats().isEmpty());
    Ctx->OnClipboard(2);
    QCOMPARE(Msg(), std::string("Die Zwischenablage enthaelt keine Dateien."));
  }

  // From an archive panel the members go out as private copies; into one,
  // pasted files become members.
  void ClipboardWithArchivePanels() {
    TVtScriptGuard g;
    T->Add("src/inner.txt=aus dem Archiv");
    T->Add("r/neu.txt=neu");
    QCOMPARE(VtTestShell("cd " + VtTestQuote(T->Path("src")) + " && zip -q ../l/a.zip inner.txt"), 0);
    L->SetPath(T->Path("l/a.zip") + "::");
    R->SetPath(T->Path("r"));
    Cursor("inner.txt");
    Ctx->OnClipboard(0);
    QVERIFY(Ops->Jobs().Busy());  // the member is extracted by a job
    QVERIFY(VtWaitJobs(Ops->Jobs()));
    std::vector<std::string> paths;
    // Starts as true so that the later check proves the call has set it to false.
    bool cut = true;
    QVERIFY(VtFilesFromMimeData(QGuiApplication::clipboard()->mimeData(), paths, cut));
    QCOMPARE(paths.size(), size_t(1));
    QVERIFY(!cut);
    // The private copy is still readable after the job has ended, because whoever pastes later
    // needs the file.
    QCOMPARE(VtTestReadFile(paths[0]), std::string("aus dem Archiv"));
    // Cutting is refused inside an archive, and the message points to copying instead.
    Ctx->OnClipboard(1);
    QCOMPARE(Msg(), std::string("Ausschneiden ist im Archiv nicht moeglich; STRG+C kopiert."));

    // release passes ownership on to the clipboard; keeping the pointer in the smart pointer would
    // delete the object twice.
    QGuiApplication::clipboard()->setMimeData(VtFileMimeData({T->Path("r/neu.txt")}, false).release());
    Ctx->OnClipboard(2);
    QVERIFY(VtWaitJobs(Ops->Jobs()));
    QCOMPARE(Msg(), std::string("1 Eintrag ins Archiv eingefuegt: a.zip"));
    std::string listing;
    VtTestShell("unzip -Z1 " + VtTestQuote(T->Path("l/a.zip")), &listing);
    // The listing prints one member name per line, so it shows that the new file was added and the
    // old member kept.
    QCOMPARE(listing, std::string("inner.txt\nneu.txt\n"));
  }
};

// Creates the application object and runs the private slots as tests. It finds them through the
// meta object, whose code has to be included below because the class is defined in a .cpp.
QTEST_MAIN(TestFormOps)
#include "test_formops.moc"
