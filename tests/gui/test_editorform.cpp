// The internal editor, driven headless: lexers per file name, byte-exact
// load and save, Ctrl+S, failed saves and the question on closing.
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <sys/stat.h>

#include <QLabel>
#include <QTimer>
#include <QtTest/QtTest>

#include "vteditorform.h"
#include "vtguiquestions.h"
#include "vttestmount.h"
#include "vttesttree.h"

namespace {
// The controls are found by type and object name, so the form has to keep the names EditorInfo and
// SynEditor. findChild returns null for an unknown name, and this helper would then dereference
// it.
QString Info(TVtEditorForm& f) { return f.findChild<QLabel*>("EditorInfo")->text(); }
QsciScintilla* Syn(TVtEditorForm& f) { return f.findChild<QsciScintilla*>("SynEditor"); }
// The comparison is done by cmp on the disk files, so nothing the editor holds in memory can
// influence it. Only exit status 0 counts as equal; a file that cannot be read gives another
// status and therefore also yields false.
bool SameBytes(const std::string& a, const std::string& b) {
  return VtTestShell("cmp -s " + VtTestQuote(a) + " " + VtTestQuote(b)) == 0;
}
// Runs the form modally; `step` runs inside the loop and must close it.
void RunModal(TVtEditorForm& f, const std::function<void()>& step) {
  // The step is queued before exec() and runs once the modal loop is turning. exec() blocks until
  // the dialog closes, so a step that leaves the window open would hang the test.
  QTimer::singleShot(0, &f, step);
  f.exec();
}
}  // namespace

class TestEditorForm : public QObject {
  Q_OBJECT
 private slots:
  void windowIsBuiltAsExpected() {
    TVtEditorForm f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Bearbeiten"));
    QCOMPARE(f.size(), QSize(820, 600));
    QVERIFY(Syn(f));
    QCOMPARE(Syn(f)->font().family(), QStringLiteral("monospace"));
    QCOMPARE(Syn(f)->font().pointSize(), 11);
    QVERIFY(f.HasLineNumbers());
    auto* info = f.findChild<QLabel*>("EditorInfo");
    QCOMPARE(info->height(), 22);
    QVERIFY(info->alignment() & Qt::AlignVCenter);
    QCOMPARE(info->text(), QString());
    QVERIFY(VtInternalEditorAvailable());
  }

  // lang is the editor's own language key and lexer is the name QScintilla reports. They are
  // separate columns because they need not match: page.php keeps the key php but is coloured by
  // the HTML lexer.
  void lexerFollowsTheFileName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("lexer");
    QTest::newRow("pascal") << "unit.pas"
                            << "pas"
                            << "Pascal";
    QTest::newRow("c++") << "main.cpp"
                         << "cpp"
                         << "C++";
    // The upper-case extension also shows that the case of the file name does not matter here,
    // while the language keys themselves are matched exactly.
    QTest::newRow("json as javascript") << "data.JSON"
                                        << "js"
                                        << "JavaScript";
    QTest::newRow("html") << "index.htm"
                          << "html"
                          << "HTML";
    QTest::newRow("xml") << "pic.svg"
                         << "xml"
                         << "XML";
    QTest::newRow("php through html") << "page.php"
                                      << "php"
                                      << "HTML";
    QTest::newRow("css") << "site.css"
                         << "css"
                         << "CSS";
    QTest::newRow("python") << "tool.py"
                            << "python"
                            << "Python";
    QTest::newRow("sql") << "q.sql"
                         << "sql"
                         << "SQL";
    QTest::newRow("ini") << "app.desktop"
                         << "ini"
                         << "Properties";
    QTest::newRow("shell script") << "script.sh"
                                  << "shell"
                                  << "Bash";
    QTest::newRow("dot-file") << ".bashrc"
                              << "shell"
                              << "Bash";
    // Two empty strings stand for a file without a language: Language() is empty and no lexer is
    // installed.
    QTest::newRow("no language") << "README"
                                 << ""
                                 << "";
  }
  void lexerFollowsTheFileName() {
    QFETCH(QString, name);
    QFETCH(QString, lang);
    QFETCH(QString, lexer);
    // The tree entry reads name=content, so the pascal row creates unit.pas holding one line of
    // text.
    TVtTestTree t({name.toStdString() + "=text\n"});
    TVtEditorForm f;
    QVERIFY(f.LoadFile(t.Path(name.toStdString())));
    QCOMPARE(QString::fromStdString(f.Language()), lang);
    QsciLexer* l = Syn(f)->lexer();
    // README leaves the lexer pointer null. The null QString used for it compares equal to the
    // empty string from the table.
    QCOMPARE(l ? QString::fromLatin1(l->language()) : QString(), lexer);
    if (l) {
      // A lexer brings fonts of its own for its styles, so the font checked on the bare widget
      // says nothing about highlighted text. Style 0 is checked as a sample.
      QCOMPARE(l->font(0).family(), QStringLiteral("monospace"));
      QCOMPARE(l->font(0).pointSize(), 11);
    }
    QCOMPARE(f.windowTitle(), name + " - Bearbeiten");
    // For main.cpp this is " main.cpp   [STRG+S speichert]   Sprache: cpp"; an empty language is
    // shown as "keine".
    QCOMPARE(Info(f), " " + name + "   [STRG+S speichert]   Sprache: " + (lang.isEmpty() ? "keine" : lang));
    QVERIFY(f.HasLineNumbers());
    QCOMPARE(VtMakeHighlighter("Pas", &f), nullptr);  // exact names only
  }

  // eol is the line-end mode the editor must pick from the content. Rows without any line break,
  // such as the empty file, expect the Unix mode.
  void unmodifiedLoadAndSaveKeepTheBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("eol");
    // The literal is split because a hex escape swallows every hex digit after it: \x9F followed
    // directly by e would be read as the single, too large value \x9Fe. The latin-1 row is split
    // for the same reason.
    QTest::newRow("utf-8") << QByteArray(
                                  "Gr\xC3\xBC\xC3\x9F"
                                  "e \xE2\x80\x94 ok\n")
                           << int(QsciScintilla::EolUnix);
    QTest::newRow("latin-1") << QByteArray(
                                    "Gr\xFC\xDF"
                                    "e\n\xE4\n")
                             << int(QsciScintilla::EolUnix);
    QTest::newRow("cr lf") << QByteArray("a\r\nb\r\n") << int(QsciScintilla::EolWindows);
    QTest::newRow("lone cr") << QByteArray("a\rb\r") << int(QsciScintilla::EolMac);
    QTest::newRow("no final line break") << QByteArray("x\ny") << int(QsciScintilla::EolUnix);
    // The length has to be given, as the constructor would otherwise stop at the zero byte and
    // keep only "ab". The 9 bytes are a, b, NUL, c, d, E4, CR, LF and x.
    QTest::newRow("nul and latin-1") << QByteArray("ab\0cd\xE4\r\nx", 9) << int(QsciScintilla::EolWindows);
    // C3 opens a two-byte UTF-8 sequence that never gets its second byte. The file is thus not
    // valid UTF-8, yet the lone byte must survive loading and saving.
    QTest::newRow("cut utf-8 sequence") << QByteArray("ok\xC3") << int(QsciScintilla::EolUnix);
    QTest::newRow("empty") << QByteArray() << int(QsciScintilla::EolUnix);
  }
  void unmodifiedLoadAndSaveKeepTheBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, eol);
    TVtTestTree t;
    const std::string path = t.Path("f.txt"), copy = t.Path("orig");
    VtTestWriteFile(path, bytes.toStdString());
    VtTestWriteFile(copy, bytes.toStdString());
    TVtEditorForm f;
    QVERIFY(f.LoadFile(path));
    // Text() gives the bytes in the file's own encoding, not a UTF-8 version of them: the latin-1
    // row must return FC as one byte.
    QCOMPARE(f.Text(), bytes.toStdString());
    QCOMPARE(int(Syn(f)->eolMode()), eol);
    QVERIFY(!Syn(f)->isModified());
    // Loading is no edit: undo must not empty the document.
    QTest::keyClick(Syn(f), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.Text(), bytes.toStdString());
    QVERIFY(f.SaveFile());
    QVERIFY2(SameBytes(path, copy), "saved file differs from the original");
  }

  void ctrlSSavesWithAnyFurtherModifier_data() {
    QTest::addColumn<int>("mods");
    QTest::newRow("ctrl+s") << int(Qt::ControlModifier);
    QTest::newRow("ctrl+shift+s") << int(Qt::ControlModifier | Qt::ShiftModifier);
  }
  void ctrlSSavesWithAnyFurtherModifier() {
    QFETCH(int, mods);
    // The file uses CR LF, which decides what the Return key inserts further down.
    TVtTestTree t({"notes.txt=line\r\n"});
    TVtEditorForm f;
    QVERIFY(f.LoadFile(t.Path("notes.txt")));
    const QString status = Info(f);
    // After loading, the caret stands at the start, so the typed text lands before "line". Return
    // adds the file's own line end, which makes the saved content "new ", CR LF, "line", CR LF.
    QTest::keyClicks(Syn(f), "new ");
    QTest::keyClick(Syn(f), Qt::Key_Return);
    QVERIFY(Syn(f)->isModified());
    QTest::keyClick(Syn(f), Qt::Key_S, Qt::KeyboardModifiers(mods));
    QCOMPARE(VtTestReadFile(t.Path("notes.txt")), std::string("new \r\nline\r\n"));
    QVERIFY(!Syn(f)->isModified());
    QCOMPARE(Info(f), status);
    QCOMPARE(Info(f), QStringLiteral(" notes.txt   [STRG+S speichert]   Sprache: keine"));
  }

  void escapeReachesTheEditorAndKeepsTheWindowOpen() {
    TVtTestTree t({"a.txt=x"});
    TVtEditorForm f;
    QVERIFY(f.LoadFile(t.Path("a.txt")));
    // It starts as false, so the test also fails if the step never runs.
    bool openAfterEsc = false;
    RunModal(f, [&] {
      Syn(f)->setFocus();
      // A QDialog closes itself on an Escape key that reaches it, so the editor widget has to
      // consume the key. This can only be observed while the window is shown, hence the modal run.
      QTest::keyClick(Syn(f), Qt::Key_Escape);
      QTest::keyClick(Syn(f), Qt::Key_S);  // plain S is typed, not saved
      openAfterEsc = f.isVisible();
      f.done(QDialog::Accepted);
    });
    QVERIFY(openAfterEsc);
    QCOMPARE(f.Text(), std::string("sx"));
    QCOMPARE(VtTestReadFile(t.Path("a.txt")), std::string("x"));
  }

  void linkedFileIsSavedBehindTheLinkKeepingItsMode() {
    // The first entry is a file with the content "echo" plus line break and mode 0750; the second
    // is a symbolic link to it with a relative target.
    TVtTestTree t({"real/f.sh=echo\n@0750", "f.sh->real/f.sh"});
    TVtEditorForm f;
    QVERIFY(f.LoadFile(t.Path("f.sh")));
    f.SetText("echo hi\n");
    QVERIFY(f.SaveFile());
    struct stat st {};
    // lstat looks at the link itself. A save that simply put a new file at the opened path would
    // turn the link into a regular file and fail here.
    QCOMPARE(lstat(t.Path("f.sh").c_str(), &st), 0);
    QVERIFY(S_ISLNK(st.st_mode));
    QCOMPARE(VtTestReadFile(t.Path("real/f.sh")), std::string("echo hi\n"));
    QCOMPARE(stat(t.Path("real/f.sh").c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits together with setuid, setgid and
    // sticky.
    QCOMPARE(st.st_mode & 07777, 0750u);
  }

  void failedSaveIsReportedAndKeepsTheFile() {
    TVtTestTree t({"d/f.txt=old", "full/"});
    TVtScriptGuard g;
    {
      TVtEditorForm f;
      QVERIFY(!f.SaveFile());  // nothing loaded: nothing written, nothing asked
      QCOMPARE(g.Q().Asked.size(), size_t(0));
    }
    // The folder is replaced by a file while the editor is open: ENOTDIR.
    TVtEditorForm f;
    QVERIFY(f.LoadFile(t.Path("d/f.txt")));
    const QString status = Info(f);
    QVERIFY(rename(t.Path("d").c_str(), t.Path("moved").c_str()) == 0);
    VtTestWriteFile(t.Path("d"), "plain");
    f.SetText("new");
    // Both answers must be queued before the key press, because the questions come up while
    // keyClick is still running. The first is about the changed file and becomes Asked[0]; the
    // second confirms the error message, Asked[1].
    g.Q().AnswerChoice(0);  // gone since it was loaded: save all the same
    g.Q().AnswerButton(mbOK);
    QTest::keyClick(Syn(f), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(g.Q().Asked.size(), size_t(2));
    QCOMPARE(g.Q().Asked[1].Caption, std::string("Bearbeiten"));
    QCOMPARE(g.Q().Asked[1].Text, "Speichern fehlgeschlagen: " + t.Path("d/f.txt") + " (Ist kein Verzeichnis)");
    QCOMPARE(Info(f), status);
    QVERIFY(Syn(f)->isModified());
    QCOMPARE(VtTestReadFile(t.Path("moved/f.txt")), std::string("old"));

    // A full file system: the original stays whole.
    TVtTestTmpfs mnt(t.Path("full"), "64k");
    // The skip comes after the ENOTDIR checks, so those have already run on a machine that cannot
    // mount a tmpfs.
    if (!mnt.Ok()) QSKIP("no tmpfs mount");
    const std::string path = t.Path("full/f.txt");
    VtTestWriteFile(path, "original\n");
    // dd has no count and writes until the file system is full, so it ends with an error and its
    // status is ignored. The original must be written before this, while there is still room.
    VtTestShell("dd if=/dev/zero of=" + VtTestQuote(t.Path("full/fill")) + " bs=4k 2>/dev/null");
    TVtEditorForm g2;
    QVERIFY(g2.LoadFile(path));
    // 200000 bytes exceed the whole 64k file system, so this save could not fit even without the
    // fill file.
    g2.SetText(std::string(200000, 'x'));
    g.Q().AnswerButton(mbOK);
    QVERIFY(!g2.SaveFile());
    QCOMPARE(g.Q().Asked.back().Text, "Speichern fehlgeschlagen: " + path + " (Kein Speicherplatz mehr)");
    QCOMPARE(VtTestReadFile(path), std::string("original\n"));
    // Just f.txt and fill may remain. ls -A lists hidden names too, so a temporary file left
    // behind by the failed save would raise the count to 3.
    QCOMPARE(VtTestShell("ls -A " + VtTestQuote(t.Path("full")) + " | wc -l | grep -qx 2"), 0);
  }

  // A file another program wrote since loading is not overwritten without a
  // question: No keeps it, "Neu laden" shows it, Yes saves. A read-only file
  // asks before it is replaced; hard links keep seeing the saved content.
  void savingOverOtherChangesAsks() {
    TVtTestTree t({"f.txt=mine", "ro.txt=locked@0444"});
    QCOMPARE(link(t.Path("f.txt").c_str(), t.Path("other-name.txt").c_str()), 0);
    TVtScriptGuard g;
    TVtEditorForm f;
    QVERIFY(f.LoadFile(t.Path("f.txt")));
    // The new content has 14 bytes against the 4 loaded, so the change shows in the size as well
    // as in the file time.
    VtTestWriteFile(t.Path("f.txt"), "theirs, longer");
    f.SetText("edited");
    // The number is an index into the buttons checked below: 0 is "Ja", 1 is "Nein", 2 is "Neu
    // laden".
    g.Q().AnswerChoice(1);
    QVERIFY(!f.SaveFile());
    QCOMPARE(g.Q().Asked.back().Kind, std::string("buttons"));
    QCOMPARE(g.Q().Asked.back().Text, std::string("Die Datei wurde inzwischen geaendert. Trotzdem speichern?"));
    QCOMPARE(g.Q().Asked.back().Buttons, (std::vector<std::string>{"Ja", "Nein", "Neu laden"}));
    QCOMPARE(VtTestReadFile(t.Path("f.txt")), std::string("theirs, longer"));
    g.Q().AnswerChoice(2);
    // Reloading also returns false, since nothing was written; the text "edited" is dropped in
    // favour of the file's content.
    QVERIFY(!f.SaveFile());
    QCOMPARE(f.Text(), std::string("theirs, longer"));
    QVERIFY(f.SaveFile());  // reloaded: nothing to ask
    f.SetText("edited");
    VtTestWriteFile(t.Path("f.txt"), "again");
    g.Q().AnswerChoice(0);
    QVERIFY(f.SaveFile());
    // Both names refer to one inode. A save that renamed a new file over f.txt would leave the
    // other name with the old content.
    QCOMPARE(VtTestReadFile(t.Path("other-name.txt")), std::string("edited"));
    QCOMPARE(g.Q().Asked.size(), size_t(3));

    TVtEditorForm r;
    QVERIFY(r.LoadFile(t.Path("ro.txt")));
    r.SetText("unlocked");
    g.Q().AnswerButton(mbNo);
    // Refusing leaves the edited text in the form, so the next SaveFile() asks again and can then
    // write it.
    QVERIFY(!r.SaveFile());
    QCOMPARE(g.Q().Asked.back().Text,
             "Die Datei ist schreibgeschuetzt: " + t.Path("ro.txt") + "\n\nTrotzdem ersetzen?");
    QCOMPARE(VtTestReadFile(t.Path("ro.txt")), std::string("locked"));
    g.Q().AnswerButton(mbYes);
    QVERIFY(r.SaveFile());
    QCOMPARE(VtTestReadFile(t.Path("ro.txt")), std::string("unlocked"));
  }

  // mbNone means that no answer is queued because no question may appear. closed tells whether
  // close() took the window away, and content is what the file on disk holds afterwards.
  void closingAsksOnlyAboutUnsavedChanges_data() {
    QTest::addColumn<bool>("edit");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("content");
    QTest::newRow("unchanged: no question") << false << int(mbNone) << true << "old";
    QTest::newRow("yes saves") << true << int(mbYes) << true << "Xold";
    QTest::newRow("no drops") << true << int(mbNo) << true << "old";
    QTest::newRow("cancel stays") << true << int(mbCancel) << false << "old";
  }
  void closingAsksOnlyAboutUnsavedChanges() {
    QFETCH(bool, edit);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QString, content);
    TVtTestTree t({"f.txt=old"});
    TVtScriptGuard g;
    TVtEditorForm f;
    QVERIFY(f.LoadFile(t.Path("f.txt")));
    bool visibleAfterClose = true;
    RunModal(f, [&] {
      if (edit) QTest::keyClicks(Syn(f), "X");
      // close() asks its question before it returns, so the answer has to be waiting beforehand.
      if (answer != mbNone) g.Q().AnswerButton(TVtModalResult(answer));
      f.close();
      visibleAfterClose = f.isVisible();
      // After "cancel" the window is still open and the modal loop would run on; done() ends it.
      if (visibleAfterClose) f.done(QDialog::Accepted);
    });
    QCOMPARE(!visibleAfterClose, closed);
    QCOMPARE(g.Q().Asked.size(), size_t(edit ? 1 : 0));
    if (edit) QCOMPARE(g.Q().Asked[0].Text, std::string("Aenderungen an f.txt speichern?"));
    QCOMPARE(QString::fromStdString(VtTestReadFile(t.Path("f.txt"))), content);
  }

  void filesThatCannotBeLoadedChangeNothing() {
    TVtTestTree t({"ok.py=x", "dir/"});
    // Opening a FIFO for reading normally blocks until a writer appears, so the loader has to
    // refuse it without waiting.
    QCOMPARE(mkfifo(t.Path("fifo").c_str(), 0600), 0);
    TVtEditorForm f;
    QVERIFY(f.LoadFile(t.Path("ok.py")));
    const QString title = f.windowTitle(), status = Info(f);
    // One valid file is loaded first, so each failure can be checked against a known state. The
    // last path treats the regular file ok.py as a folder and therefore cannot be resolved.
    for (const char* rel : {"missing.txt", "fifo", "dir", "ok.py/x"}) {
      QVERIFY2(!f.LoadFile(t.Path(rel)), rel);
      QCOMPARE(f.FileName(), t.Path("ok.py"));
      QCOMPARE(f.Language(), std::string("python"));
      QCOMPARE(f.windowTitle(), title);
      QCOMPARE(Info(f), status);
      QCOMPARE(f.Text(), std::string("x"));
    }
    // No window is shown for a file that does not load (a test would hang).
    QVERIFY(!VtOpenInInternalEditor(nullptr, t.Path("fifo")));
  }
};

// The test class is declared in a source file rather than a header, so its moc output has to be
// included at the end, after the class definition.
QTEST_MAIN(TestEditorForm)
#include "test_editorform.moc"
