// F4 and Shift+F4 on the real main window: the internal editor by default
// (also on a first start, whose configured "nano" is not installed), the
// detected external editor when the internal one is off, and the refusals.
#include <Qsci/qsciscintilla.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtTest/QtTest>

#include "vtcommandroom.h"
#include "vteditorform.h"
#include "vtfileview.h"
#include "vtguimodal.h"
#include "vtguiquestions.h"
#include "vtmainform.h"
#include "vttesttree.h"

namespace {

// PATH for the duration of a test: a private folder of stub programs, so the
// host's own editors never take part.
class TPathGuard {
 public:
  // getenv() returns null for an unset variable, and a std::string must not be built from null, so
  // an unset PATH is kept as an empty string. The copy is taken before setenv(), which may
  // invalidate the pointer getenv() returned.
  explicit TPathGuard(const std::string& path) : FOld(getenv("PATH") ? getenv("PATH") : "") {
    setenv("PATH", path.c_str(), 1);
  }
  ~TPathGuard() { setenv("PATH", FOld.c_str(), 1); }

 private:
  std::string FOld;
};

// What the editor window showed while it was open; it is closed right away.
struct TSeenEditor {
  QString Title;
  std::string File, Language;
};

// Reads what the modal editor shows and closes it.
std::function<void(QWidget*)> CloseEditor(TSeenEditor& seen) {
  // The callback holds `seen` by reference, so `seen` must be declared before the watch that uses
  // it. Windows other than the editor are left alone. reject() ends the editor's modal loop,
  // without which the key press that opened it would not return.
  return [&seen](QWidget* w) {
    if (auto* e = qobject_cast<TVtEditorForm*>(w)) {
      seen = {e->windowTitle(), e->FileName(), e->Language()};
      e->reject();
    }
  };
}

// Tree is declared before Form, so the folder exists when the form starts and is removed only
// after the form is gone.
struct TWindow {
  TVtTestTree Tree;
  TVtMainForm Form;
  TWindow(const std::vector<std::string>& lines, const std::string& ini) : Tree(lines) {
    // An empty `ini` writes no file, so Startup() gets the path of a missing one; that is how a
    // first start is staged.
    if (!ini.empty()) VtTestWriteFile(Tree.Path("zarodo.ini"), ini);
    Form.Startup(Tree.Path("zarodo.ini"));
    Form.show();
    Form.SetActiveSide(psLeft);
    Form.LeftModel().SetPath(Tree.Path("work"));
    Form.RefreshAll();
    Form.View(psLeft)->setFocus();
  }
  void CursorOn(const std::string& name) {
    Form.LeftModel().SetCursor(Form.LeftModel().IndexOfName(name));
    Form.RefreshAll();
  }
  // sendEvent() delivers synchronously: when the key opens a modal editor, this call returns only
  // after that window is closed. Anything that closes it must therefore be set up beforehand.
  void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, m);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &Form, &press);
  }
  const std::string& Status() { return Form.Context().LastMessage; }
};

// Appended to a path in a tree line: "=" starts the content and "@0755" sets the mode. The stub
// writes its arguments one per line to "<its own path>.args", so an argument containing a space
// still shows as a single line.
const char* const kRecorder = "=#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n@0755";

// Waits up to 200 x 10 ms for a program that runs on its own. The shell creates the file before
// printf fills it, hence the extra 50 ms between seeing the file and reading it.
std::string WaitForFile(const std::string& path) {
  for (int i = 0; i < 200 && !VtTestExists(path); ++i) QTest::qWait(10);
  QTest::qWait(50);
  return VtTestReadFile(path);
}

}  // namespace

class TestEditCommands : public QObject {
  Q_OBJECT
 private slots:
  void f4OnAFirstStartOpensTheInternalEditor() {
    TWindow w({"work/notes.py=print(1)\n", "bin/"}, "");  // no configuration yet: first start
    TPathGuard path(w.Tree.Path("bin"));                  // the default "nano" is not installed
    TVtScriptGuard script;
    w.CursorOn("notes.py");
    TSeenEditor seen;
    // Must exist before Key() is called, because the editor blocks inside that call.
    TVtModalWatch watch(CloseEditor(seen));
    w.Key(Qt::Key_F4);
    QCOMPARE(seen.Title, QStringLiteral("notes.py - Bearbeiten"));
    QCOMPARE(seen.File, w.Tree.Path("work/notes.py"));
    QCOMPARE(seen.Language, std::string("python"));
    QCOMPARE(w.Status(), std::string("Editor (intern): notes.py"));
    QCOMPARE(script.Q().Asked.size(), size_t(0));
  }

  void externalEditorWhenTheInternalOneIsOff_data() {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("stubs");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("args");
    // "@" in the expected arguments stands for the root of the temporary tree, which is known only
    // when the test runs.
    QTest::newRow("missing nano: first GUI editor") << "nano"
                                                    << "mousepad"
                                                    << "Editor gestartet (mousepad): a b.txt"
                                                    << "@/work/a b.txt\n";
    // The quoted option arrives as one argument without its quotes, and geany is taken because it
    // is configured, although mousepad is there too.
    QTest::newRow("configured editor with options") << "geany \"--title=Mein Text\" -i"
                                                    << "geany mousepad"
                                                    << "Editor gestartet (geany): a b.txt"
                                                    << "--title=Mein Text\n-i\n@/work/a b.txt\n";
    // vim needs a terminal, so the program started, and named in the status, is xterm with "-e
    // vim" before the file.
    QTest::newRow("terminal with vim") << "vim"
                                       << "xterm vim"
                                       << "Editor gestartet (xterm): a b.txt"
                                       << "-e\nvim\n@/work/a b.txt\n";
  }
  void externalEditorWhenTheInternalOneIsOff() {
    QFETCH(QString, editor);
    QFETCH(QString, stubs);
    QFETCH(QString, status);
    QFETCH(QString, args);
    TWindow w({"work/a b.txt=x", "bin/"},
              "[Configuration]\nEditor=" + editor.toStdString() + "\n[Editor]\nUseInternal=0\n");
    for (const QString& s : stubs.split(' ')) w.Tree.Add("bin/" + s.toStdString() + kRecorder);
    TPathGuard path(w.Tree.Path("bin"));
    TVtScriptGuard script;
    w.CursorOn("a b.txt");
    w.Key(Qt::Key_F4);
    QCOMPARE(QString::fromStdString(w.Status()), status);
    // The stub to look at comes from the status text: "Editor gestartet (geany): a b.txt" gives
    // "geany): a b.txt" after the first "(", then "geany" before the ")", hence bin/geany.
    const std::string program = w.Tree.Path("bin/" + status.section('(', 1).section(')', 0, 0).toStdString());
    std::string want = args.toStdString();
    want.replace(want.find('@'), 1, w.Tree.Root());
    QCOMPARE(WaitForFile(program + ".args"), want);
  }

  void noEditorAtAllIsReported() {
    TWindow w({"work/a.txt=x", "bin/"}, "[Editor]\nUseInternal=0\n");
    TPathGuard path(w.Tree.Path("bin"));
    TVtScriptGuard script;
    w.CursorOn("a.txt");
    w.Key(Qt::Key_F4);
    QCOMPARE(script.Q().Messages(),
             std::vector<std::string>{"Kein Editor gefunden.\nBitte in der ini unter [Configuration] den Schluessel "
                                      "Editor=<Programm> setzen (z.B. Editor=xed)."});
  }

  void unloadableFileFallsBackToTheExternalEditor() {
    TWindow w({"work/", "bin/"}, "");
    w.Tree.Add(std::string("bin/xed") + kRecorder);
    // A FIFO is listed like a file but cannot be loaded as text, so F4 has to go on to the
    // external editor although the internal one is not switched off.
    QCOMPARE(mkfifo(w.Tree.Path("work/pipe").c_str(), 0600), 0);
    // The window was built before the stub and the FIFO were added, so the folder is set again
    // before the cursor looks for "pipe".
    w.Form.LeftModel().SetPath(w.Tree.Path("work"));
    TPathGuard path(w.Tree.Path("bin"));
    w.CursorOn("pipe");
    w.Key(Qt::Key_F4);
    QCOMPARE(w.Status(), std::string("Editor gestartet (xed): pipe"));
    QCOMPARE(WaitForFile(w.Tree.Path("bin/xed.args")), w.Tree.Path("work/pipe") + "\n");
  }

  void editingInsideAnArchiveIsRefused() {
    TWindow w({"work/", "bin/"}, "");
    VtTestShell("cd " + VtTestQuote(w.Tree.Path("work")) + " && printf x > in.txt && zip -q a.zip in.txt && rm in.txt");
    // Set only after the shell line above, which still needs the real PATH to find zip.
    TPathGuard path(w.Tree.Path("bin"));
    TVtScriptGuard script;
    // "::" separates the archive file from the path inside it, so this is the root of a.zip.
    w.Form.LeftModel().SetPath(w.Tree.Path("work/a.zip") + "::/");
    w.Form.RefreshAll();
    w.CursorOn("in.txt");
    w.Key(Qt::Key_F4);
    QCOMPARE(w.Status(), std::string("Bearbeiten ist im Archiv nicht verfuegbar."));
    QCOMPARE(script.Q().Asked.size(), size_t(0));
  }

  void shiftF4OpensTheNewFileInTheInternalEditor() {
    TWindow w({"work/", "bin/"}, "");
    TPathGuard path(w.Tree.Path("bin"));
    TVtScriptGuard script;
    // "|" separates several names in one answer. Both files are created, but the editor opens with
    // the last one, zwei.sh.
    script.Q().AnswerText("eins.txt|zwei.sh");
    TSeenEditor seen;
    TVtModalWatch watch(CloseEditor(seen));
    w.Key(Qt::Key_F4, Qt::ShiftModifier);
    QCOMPARE(script.Q().Asked.at(0).Caption, std::string("Neue Datei"));
    QCOMPARE(seen.File, w.Tree.Path("work/zwei.sh"));
    QCOMPARE(seen.Language, std::string("shell"));
    QVERIFY(VtTestExists(w.Tree.Path("work/eins.txt")));
  }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included here,
// below it, or the program does not link.
QTEST_MAIN(TestEditCommands)
#include "test_editcommands.moc"
