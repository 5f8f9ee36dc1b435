// Both link commands through the operation front end: target under the
// cursor, link in the target panel's folder, name and form asked.
#include <unistd.h>

#include <QtTest/QtTest>
#include <memory>

#include "vtcommandroom.h"
#include "vtformops.h"
#include "vtguiquestions.h"
#include "vttesttree.h"

namespace {

// readlink writes no terminating zero, so the string is built from the returned length. A failure
// gives an empty string, which no expected target here equals.
std::string ReadLink(const std::string& path) {
  char buf[4096];
  const ssize_t n = readlink(path.c_str(), buf, sizeof buf);
  return n < 0 ? std::string() : std::string(buf, size_t(n));
}

}  // namespace

// The panel models and Ctx live as long as the test object and carry over from test to test, while
// the tree and Ops are built anew for each one. A test sets the cursor in L, queues its answers,
// runs Extra and then checks the disk, Ctx.LastMessage and the recorded questions.
class TestLinkOps : public QObject {
  Q_OBJECT
  std::unique_ptr<TVtTestTree> T;
  TVtFilePanelModel L, R;
  TVtActionContext Ctx;
  std::unique_ptr<TVtFormOps> Ops;

 private slots:
  void init() {
    // An entry with "=" is a file with that content, one ending in "/" a folder.
    T = std::make_unique<TVtTestTree>(std::vector<std::string>{"l/data.txt=inhalt", "l/dir/", "r/taken=x"});
    Ctx.Left = &L;
    Ctx.Right = &R;
    Ctx.ActiveSide = psLeft;
    L.SetPath(T->Path("l"));
    R.SetPath(T->Path("r"));
    Ops = std::make_unique<TVtFormOps>(nullptr, nullptr, Ctx, nullptr);
    Ops->InstallHooks();
  }
  void cleanup() {
    // Ops works on Ctx and the panels showing the tree's folders, so it goes before the tree.
    Ops.reset();
    T.reset();
  }

  void symbolicLinksRelativeAndAbsolute() {
    TVtScriptGuard script;
    L.SetCursor(L.IndexOfName("data.txt"));
    // Answers are queued before Extra in the order of the questions: first the name, then the
    // form.
    script.Q().AnswerProposal();
    script.Q().AnswerChoice(0);  // Relativ
    Ops->Extra(cmdSymLink);
    // The relative target counts from the link's own folder: up from r, then down into l.
    QCOMPARE(ReadLink(T->Path("r/data.txt")), std::string("../l/data.txt"));
    QCOMPARE(Ctx.LastMessage, "Verknuepfung angelegt: data.txt -> " + T->Path("l/data.txt"));
    QVERIFY(R.IndexOfName("data.txt") >= 0);  // the target panel shows it at once
    QCOMPARE(script.Q().Asked[0].Caption, std::string("Verknuepfung anlegen"));
    QCOMPARE(script.Q().Asked[0].Text, "Name des Links in " + T->Path("r") + ":");

    L.SetCursor(L.IndexOfName("dir"));
    script.Q().AnswerText("zum-ordner");
    script.Q().AnswerChoice(1);  // Absolut
    Ops->Extra(cmdSymLink);
    QCOMPARE(ReadLink(T->Path("r/zum-ordner")), T->Path("l/dir"));

    // An existing name stays; the user learns why.
    L.SetCursor(L.IndexOfName("data.txt"));
    script.Q().AnswerText("taken");
    script.Q().AnswerChoice(1);
    Ops->Extra(cmdSymLink);
    QCOMPARE(VtTestReadFile(T->Path("r/taken")), std::string("x"));
    QVERIFY(script.Q().Messages().back().find("Existiert bereits") != std::string::npos);
    // Abbrechen in the form question makes nothing.
    script.Q().AnswerText("nie");
    // The name is already answered here, so cancelling at the second question must still leave r
    // without "nie".
    script.Q().AnswerChoice(2);
    Ops->Extra(cmdSymLink);
    QVERIFY(!VtTestExists(T->Path("r/nie")));
  }

  void hardLinks() {
    TVtScriptGuard script;
    L.SetCursor(L.IndexOfName("data.txt"));
    script.Q().AnswerText("zweiter-name");
    Ops->Extra(cmdHardLink);
    struct stat a {
    }, b{};
    stat(T->Path("l/data.txt").c_str(), &a);
    // lstat does not follow links, so a symbolic link would show its own inode and fail the
    // comparison below.
    QVERIFY(lstat(T->Path("r/zweiter-name").c_str(), &b) == 0);
    QCOMPARE(a.st_ino, b.st_ino);
    QCOMPARE(a.st_nlink, nlink_t(2));
    QCOMPARE(Ctx.LastMessage, "Harter Link angelegt: zweiter-name -> " + T->Path("l/data.txt"));

    L.SetCursor(L.IndexOfName("dir"));
    script.Q().AnswerProposal();
    Ops->Extra(cmdHardLink);
    QCOMPARE(script.Q().Messages().back(), "Harte Links auf Verzeichnisse sind nicht moeglich: " + T->Path("l/dir"));
    L.SetCursor(0);  // ".."
    Ops->Extra(cmdHardLink);
    QCOMPARE(Ctx.LastMessage, std::string("Kein Eintrag unter dem Cursor."));
  }
};

QTEST_MAIN(TestLinkOps)
#include "test_linkops.moc"
