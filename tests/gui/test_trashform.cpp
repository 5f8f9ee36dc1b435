/*
 * Drives the trash window by object names and button clicks against a private trash, so the user's
 * own is left alone. Before each test two files are moved into that trash; the window then lists
 * them, and the tests restore, remove or empty them. Effects are checked in three places: the rows
 * of the list, the files on disk and the recorded questions. Answers have to be queued before the
 * click that asks.
 */
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "vtguiclick.h"
#include "vtguiquestions.h"
#include "vttesttree.h"
#include "vttrash.h"
#include "vttrashform.h"

// The window works on a private trash (XDG_DATA_HOME inside a temporary tree);
// what trash-put puts there must show up and restore like Veltrane's own entries.
class TestTrashForm : public QObject {
  Q_OBJECT
  std::unique_ptr<TVtTestTree> T;

  QTreeWidget* List(TVtTrashForm& f) { return f.findChild<QTreeWidget*>("FList"); }
  // Makes the row current, which is the entry the Restore and Remove buttons act on. Row numbers
  // shift after each removal, so tests select again before the next click.
  void Select(TVtTrashForm& f, int row) { List(f)->setCurrentItem(List(f)->topLevelItem(row)); }

 private slots:
  // QtTest calls this before each test function, so each one starts with a.txt and b.txt in the
  // trash and c.txt still in place.
  void init() {
    T = std::make_unique<TVtTestTree>(
        std::vector<std::string>{"data/", "work/a.txt=A", "work/b.txt=B", "work/c.txt=C"});
    // Has to happen before the first VtTrashMove, which would otherwise use the real data folder
    // of the account.
    setenv("XDG_DATA_HOME", T->Path("data").c_str(), 1);
    std::string err;
    QVERIFY(VtTrashMove(T->Path("work/a.txt"), err));
    QVERIFY(VtTrashMove(T->Path("work/b.txt"), err));
  }
  // Runs after each test function, also after a failed one. The variable is removed before the
  // folder it points to.
  void cleanup() {
    unsetenv("XDG_DATA_HOME");
    T.reset();
  }

  void ListsEntriesWithOrigin() {
    if (VtTestHaveProgram("trash-put"))
      QCOMPARE(VtTestShell("XDG_DATA_HOME=" + VtTestQuote(T->Path("data")) + " trash-put " +
                           VtTestQuote(T->Path("work/c.txt"))),
               0);
    TVtTrashForm f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Papierkorb"));
    // trash-put is optional: with it c.txt becomes a third entry, without it the two from init
    // remain.
    int rows = VtTestHaveProgram("trash-put") ? 3 : 2;
    QCOMPARE(List(f)->topLevelItemCount(), rows);
    QCOMPARE(List(f)->topLevelItem(0)->text(0), QStringLiteral("a.txt"));
    QCOMPARE(List(f)->topLevelItem(1)->text(1), QString::fromStdString(T->Path("work/b.txt")));
    QCOMPARE(f.findChild<QLabel*>("FInfo")->text(), QStringLiteral(" %1 Eintraege im Papierkorb  (%2)")
                                                        .arg(rows)
                                                        .arg(QString::fromStdString(T->Path("data/Trash"))));
    // Row 2 was written by the other program, so restoring it shows that its record of the
    // original place is understood.
    if (rows == 3) {
      Select(f, 2);
      VT_CLICK(&f, "FBtnRestore");
      QCOMPARE(VtTestReadFile(T->Path("work/c.txt")), std::string("C"));
      QCOMPARE(List(f)->topLevelItemCount(), 2);
    }
  }

  // Rows carry the entry itself: a TAB in a stored name never makes a row act
  // on another entry.
  void RowsActOnTheirOwnEntry() {
    T->Add("work/tab=plain");
    T->Add("work/tab\there=tabbed");
    std::string err;
    QVERIFY(VtTrashMove(T->Path("work/tab"), err));
    QVERIFY(VtTrashMove(T->Path("work/tab\there"), err));
    TVtScriptGuard g;
    TVtTrashForm f;
    // a.txt and b.txt from init plus the two added here; "tab" is row 2 and the name with the TAB
    // row 3.
    QCOMPARE(List(f)->topLevelItemCount(), 4);
    QCOMPARE(List(f)->topLevelItem(3)->text(0), QStringLiteral("tab\there"));
    QCOMPARE(List(f)->topLevelItem(3)->text(1), QString::fromStdString(T->Path("work/tab\there")));
    Select(f, 3);
    VT_CLICK(&f, "FBtnRestore");
    QCOMPARE(VtTestReadFile(T->Path("work/tab\there")), std::string("tabbed"));
    QVERIFY(!VtTestExists(T->Path("work/tab")));
    g.Q().AnswerButton(mbYes);
    Select(f, 2);
    QCOMPARE(List(f)->topLevelItem(2)->text(0), QStringLiteral("tab"));
    // Takes the place of the restored entry, so that "tab" again has a neighbour whose name starts
    // with the same letters and a TAB.
    T->Add("work/tab\tx=again");
    QVERIFY(VtTrashMove(T->Path("work/tab\tx"), err));
    // The window does not see entries trashed behind its back until it reloads; then the new one
    // is row 3.
    f.Reload();
    Select(f, 3);
    VT_CLICK(&f, "FBtnRemove");
    QCOMPARE(g.Q().Asked.back().Text, std::string("\"tab\tx\" unwiderruflich aus dem Papierkorb entfernen?"));
    // Four entries less the removed one. The file "tab" being still in the trash shows that its
    // neighbour was the one deleted.
    QCOMPARE(VtTrashCount(), 3);
    QVERIFY(VtTestExists(T->Path("data/Trash/files/tab")));
  }

  void RestoreRemoveAndEmptyAskFirst() {
    TVtScriptGuard g;
    TVtTrashForm f;
    VT_CLICK(&f, "FBtnRestore");  // nothing selected
    QCOMPARE(g.Q().Messages().back(), std::string("Bitte zuerst einen Eintrag auswaehlen."));

    // Occupies the original place of a.txt, so the restore has to refuse instead of overwriting.
    VtTestWriteFile(T->Path("work/a.txt"), "new");
    Select(f, 0);
    VT_CLICK(&f, "FBtnRestore");
    QCOMPARE(g.Q().Messages().back(),
             std::string("Wiederherstellen fehlgeschlagen:\nZiel existiert bereits: ") + T->Path("work/a.txt"));

    g.Q().AnswerButton(mbNo);
    Select(f, 1);
    VT_CLICK(&f, "FBtnRemove");
    QCOMPARE(g.Q().Asked.back().Caption, std::string("Endgueltig loeschen?"));
    QCOMPARE(g.Q().Asked.back().Text, std::string("\"b.txt\" unwiderruflich aus dem Papierkorb entfernen?"));
    // After No both entries are still there: a.txt, whose restore failed, and b.txt.
    QCOMPARE(List(f)->topLevelItemCount(), 2);
    g.Q().AnswerButton(mbYes);
    Select(f, 1);
    VT_CLICK(&f, "FBtnRemove");
    QCOMPARE(List(f)->topLevelItemCount(), 1);
    QCOMPARE(VtTrashCount(), 1);

    g.Q().AnswerButton(mbYes);
    VT_CLICK(&f, "FBtnEmpty");
    // The one entry left is a.txt: the failed restore did not take it out of the trash.
    QCOMPARE(g.Q().Asked.back().Text, std::string("1 Eintraege endgueltig loeschen?"));
    QCOMPARE(List(f)->topLevelItemCount(), 0);
    QCOMPARE(f.findChild<QLabel*>("FInfo")->text(), QStringLiteral(" 1 Eintraege geloescht."));
    size_t asked = g.Q().Asked.size();
    VT_CLICK(&f, "FBtnEmpty");  // empty list: no question
    QCOMPARE(g.Q().Asked.size(), asked);
    // The file that blocked the restore still has its own content after everything else was
    // deleted.
    QCOMPARE(VtTestReadFile(T->Path("work/a.txt")), std::string("new"));
  }
};

QTEST_MAIN(TestTrashForm)
#include "test_trashform.moc"
