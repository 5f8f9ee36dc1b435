// The multi-rename window driven headless on real files: every file holds its
// original name, so a lost or swapped file shows in the content.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "vtcommandroom.h"
#include "vtcommands.h"
#include "vtfiles.h"
#include "vtformops.h"
#include "vtguijobs.h"
#include "vtguiquestions.h"
#include "vtjobrunner.h"
#include "vtmultirenameform.h"
#include "vtrenamejournal.h"
#include "vttesttree.h"

// Drives the multi-rename window on a real temporary folder and checks both what it shows and what
// ends up on disk. Each test writes files, marks some or sets the cursor in the left panel model,
// builds the form on the shared action context and calls LoadSelection; it then sets controls
// looked up by object name. Results are read back from preview rows, labels and file contents.
// Replies to message boxes are queued on a script guard before the action that asks, and where
// renames run as jobs a test waits for them before looking at the outcome.
class TestMultiRenameForm : public QObject {
  Q_OBJECT
  std::unique_ptr<TVtTestTree> T;
  std::unique_ptr<TVtFilePanelModel> L, R;
  // Keeps raw pointers to L and R, so it must go before them; being declared last, it is also
  // destroyed first.
  std::unique_ptr<TVtActionContext> Ctx;

  template <class W>
  static W* Child(QObject& f, const char* name) {
    // The lookup needs both the object name and the widget type to match. A miss aborts the whole
    // run with the control's name instead of ending in a null dereference.
    W* w = f.findChild<W*>(name);
    if (!w) qFatal("no control %s", name);
    return w;
  }
  static QString Text(QObject& f, const char* label) { return Child<QLabel>(f, label)->text(); }
  // Sends a mouse click through the widget's event handling, so a disabled button does not react
  // to it.
  static void Click(QObject& f, const char* name) { QTest::mouseClick(Child<QPushButton>(f, name), Qt::LeftButton); }
  // Turns each row into "old>new" from columns 0 and 1 of the model, so comparisons cover order
  // and row count as well. No rows gives an empty list.
  static QStringList Preview(TVtMultiRenameForm& f) {
    QStringList r;
    auto* m = Child<QTreeView>(f, "FPreviewList")->model();
    for (int i = 0; i < m->rowCount(); ++i)
      r << m->index(i, 0).data().toString() + ">" + m->index(i, 1).data().toString();
    return r;
  }
  // Reloads the panel after writing, because IndexOfName finds only names in the current listing.
  // Call it before Mark or SetCursor.
  void Files(const std::vector<std::string>& names) {
    for (const auto& n : names) VtTestWriteFile(T->Path("l/" + n), n);
    L->Reload();
  }
  void Mark(const std::vector<std::string>& names) {
    for (const auto& n : names) L->SetMark(L->IndexOfName(n), true);
  }
  // Reads from disk, not from the panel model, so it proves which bytes now sit under a name.
  std::string Content(const std::string& name) { return VtTestReadFile(T->Path("l/" + name)); }

 private slots:
  // Qt Test runs this before each test function and cleanup after it, so no files, marks or undo
  // steps carry over.
  void init() {
    T = std::make_unique<TVtTestTree>(std::vector<std::string>{"l/", "r/"});
    L = std::make_unique<TVtFilePanelModel>();
    R = std::make_unique<TVtFilePanelModel>();
    L->SetPath(T->Path("l"));
    R->SetPath(T->Path("r"));
    Ctx = std::make_unique<TVtActionContext>();
    Ctx->Left = L.get();
    Ctx->Right = R.get();
  }
  void cleanup() {
    Ctx.reset();
    L.reset();
    R.reset();
    T.reset();
  }

  void windowDefaultsAndLoading() {
    Files({"a.TXT", "b.txt", "c.txt"});
    TVtMultiRenameForm f(nullptr, *Ctx);
    QCOMPARE(f.windowTitle(), QStringLiteral("Mehrfach umbenennen"));
    QCOMPARE(f.size(), QSize(720, 520));
    QCOMPARE(Child<QLineEdit>(f, "FPatternEdit")->text(), QStringLiteral("[N]"));
    QCOMPARE(Child<QComboBox>(f, "FCaseCombo")->currentText(), QStringLiteral("unveraendert"));
    QCOMPARE(Child<QComboBox>(f, "FExtModeCombo")->currentText(), QStringLiteral("behalten"));
    QCOMPARE(Child<QLineEdit>(f, "FDigitsEdit")->text(), QStringLiteral("3"));
    QVERIFY(!Child<QPushButton>(f, "FBtnUndo")->isEnabled());
    QCOMPARE(Child<QPushButton>(f, "FBtnApply")->text(), QStringLiteral("Ubernehmen!"));

    // Nothing marked: the cursor entry; on ".." nothing.
    L->SetCursor(L->IndexOfName("b.txt"));
    f.LoadSelection();
    QCOMPARE(Preview(f), QStringList{"b.txt>b.txt"});
    QCOMPARE(Text(f, "FStatusLabel"), QStringLiteral("1 Eintrag/Eintraege"));
    // Row 0 is the ".." entry, which cannot be renamed, so the preview becomes empty.
    L->SetCursor(0);
    f.LoadSelection();
    QCOMPARE(Preview(f), QStringList{});
    // Marks take precedence: the cursor is still on "..", yet the two marked files are loaded and
    // b.txt stays out.
    Mark({"a.TXT", "c.txt"});
    f.LoadSelection();
    QCOMPARE(f.Dir(), T->Path("l"));
    // Even with the extension mode at "behalten" the extension comes out in lower case, so a.TXT
    // becomes a.txt.
    QCOMPARE(Preview(f), (QStringList{"a.TXT>a.txt", "c.txt>c.txt"}));
  }

  // A multi-rename killed half-way in the folder is finished when the window
  // loads it, and the user is told; the preview offers the recovered names.
  void loadingFinishesAnInterruptedRename() {
    Files({"a.txt"});
    const std::string prefix = TVtRenameJournal::NewPrefix();
    {
      TVtRenameJournal killed;
      std::string err;
      // One entry: temporary name, old name b.txt, new name c.txt. Marking the second pass records
      // that the files already have their temporary names, so recovery goes forward to c.txt and
      // not back to b.txt.
      QVERIFY(killed.Write(T->Path("l"), prefix, {{prefix + "0.tmp", "b.txt", "c.txt"}}, err));
      QVERIFY(killed.MarkSecondPass());
      VtTestWriteFile(T->Path("l/" + prefix + "0.tmp"), "b");
    }
    Mark({"a.txt"});
    // Must exist before LoadSelection, since the recovery message appears during loading.
    TVtScriptGuard g;
    TVtMultiRenameForm f(nullptr, *Ctx);
    f.LoadSelection();
    QCOMPARE(g.Q().Messages(), std::vector<std::string>{"Eine abgebrochene Umbenennung wurde abgeschlossen: "
                                                        "1 umbenannt, 0 zurueckbenannt, 0 fehlgeschlagen"});
    QCOMPARE(Content("c.txt"), std::string("b"));
    QVERIFY(L->IndexOfName("c.txt") >= 0);
    QCOMPARE(Preview(f), QStringList{"a.txt>a.txt"});
  }

  void previewFollowsEveryKeystrokeAndShowsCollisions() {
    Files({"a.txt", "b.txt", "x.txt"});
    Mark({"a.txt", "b.txt"});
    TVtMultiRenameForm f(nullptr, *Ctx);
    f.LoadSelection();
    auto* pattern = Child<QLineEdit>(f, "FPatternEdit");
    // The field starts with "[N]"; without clearing it the typed keys would be added to that text.
    pattern->clear();
    QTest::keyClicks(pattern, "[N]-");
    QCOMPARE(Preview(f), (QStringList{"a.txt>a-.txt", "b.txt>b-.txt"}));
    // Extends the pattern to "[N]-[C]". The counter starts at 1 with three digits and follows the
    // list order, giving 001 and 002.
    QTest::keyClicks(pattern, "[C]");
    QCOMPARE(Preview(f), (QStringList{"a.txt>a-001.txt", "b.txt>b-002.txt"}));
    auto* label = Child<QLabel>(f, "FCollisionLabel");
    QVERIFY(label->isHidden());
    // Both to the same name, and that name is another file of the folder.
    pattern->setText("x");
    QCOMPARE(label->text(), QStringLiteral("KOLLISION: x.txt"));
    QVERIFY(!label->isHidden());
    pattern->setText("../[N]");
    QCOMPARE(label->text(), QStringLiteral("Ungueltiger Zielname: ../a, ../b"));
    // Search and replace, also as an expression; an invalid one is named.
    pattern->setText("[N]");
    // As plain text "(a|b)" occurs in neither name, so nothing changes until the expression box is
    // ticked. Then group 1 is doubled, a to aa, and the extension is left alone.
    Child<QLineEdit>(f, "FSearchEdit")->setText("(a|b)");
    Child<QLineEdit>(f, "FReplaceEdit")->setText("$1$1");
    QCOMPARE(Preview(f), (QStringList{"a.txt>a.txt", "b.txt>b.txt"}));
    Child<QCheckBox>(f, "FRegexCheck")->setChecked(true);
    QCOMPARE(Preview(f), (QStringList{"a.txt>aa.txt", "b.txt>bb.txt"}));
    // The group is never closed; the reported position 3 is just past the two characters.
    Child<QLineEdit>(f, "FSearchEdit")->setText("(a");
    QCOMPARE(Text(f, "FStatusLabel"),
             QStringLiteral("2 Eintrag/Eintraege; Ungueltiger regulaerer Ausdruck (Stelle 3)"));
    // Counter fields that are not numbers fall back to their defaults.
    Child<QLineEdit>(f, "FSearchEdit")->clear();
    pattern->setText("[C]");
    Child<QLineEdit>(f, "FStartEdit")->setText("x");
    Child<QLineEdit>(f, "FDigitsEdit")->setText("");
    QCOMPARE(Preview(f), (QStringList{"a.txt>001.txt", "b.txt>002.txt"}));
    Child<QComboBox>(f, "FExtModeCombo")->setCurrentIndex(1);
    // The leading dot is not doubled, and the case setting chosen next also lowers the new
    // extension: .JPG ends as 001.jpg.
    Child<QLineEdit>(f, "FExtValueEdit")->setText(".JPG");
    Child<QComboBox>(f, "FCaseCombo")->setCurrentIndex(2);
    QCOMPARE(Preview(f), (QStringList{"a.txt>001.jpg", "b.txt>002.jpg"}));
  }

  void collisionIsRefusedWithAMessage() {
    // Needs a file system that tells upper and lower case apart. Lowering the extension makes
    // Photo.JPG aim at Photo.jpg, which is a different file.
    Files({"Photo.JPG", "Photo.jpg"});
    Mark({"Photo.JPG"});
    TVtScriptGuard g;
    g.Q().AnswerButton(mbOK);
    TVtMultiRenameForm f(nullptr, *Ctx);
    f.LoadSelection();
    QCOMPARE(Text(f, "FCollisionLabel"), QStringLiteral("KOLLISION: Photo.jpg"));
    Click(f, "FBtnApply");
    QCOMPARE(g.Q().Asked.at(0).Caption, std::string("Kollision"));
    QCOMPARE(g.Q().Asked.at(0).Text, std::string("Folgende Zielnamen existieren bereits oder sind doppelt:\r\n"
                                                 "Photo.jpg\r\nUmbennen wird abgebrochen."));
    QCOMPARE(Content("Photo.JPG"), std::string("Photo.JPG"));
    QCOMPARE(Content("Photo.jpg"), std::string("Photo.jpg"));
  }

  void twoAppliesThenTwoUndos() {
    Files({"a", "b", "c"});
    Mark({"a", "b", "c"});
    TVtScriptGuard g;
    TVtJobRunner jobs(nullptr);  // renames and undos run as jobs
    TVtMultiRenameForm f(nullptr, *Ctx, &jobs);
    f.LoadSelection();
    Child<QCheckBox>(f, "FRegexCheck")->setChecked(true);
    // The anchors match only the name c, so a and b keep their names and the report says 1 of 3.
    Child<QLineEdit>(f, "FSearchEdit")->setText("^c$");
    Child<QLineEdit>(f, "FReplaceEdit")->setText("d");
    g.Q().AnswerButton(mbOK);
    Click(f, "FBtnApply");  // c -> d
    // The final message, the panel refresh and the undo button are checked only after the job has
    // ended.
    QVERIFY(VtWaitJobs(jobs));
    QCOMPARE(g.Q().Asked.back().Caption, std::string("Fertig"));
    QCOMPARE(g.Q().Asked.back().Text, std::string("1 von 3 Datei(en) umbenannt."));
    QCOMPARE(Ctx->LastMessage, std::string("1 umbenannt"));
    QVERIFY(Child<QPushButton>(f, "FBtnUndo")->isEnabled());
    QCOMPARE(Content("d"), std::string("c"));
    QVERIFY(L->IndexOfName("d") > 0);  // the panel was re-read

    // The items stay as loaded; the second apply renames by pattern.
    Child<QCheckBox>(f, "FRegexCheck")->setChecked(false);
    Child<QLineEdit>(f, "FSearchEdit")->clear();
    Child<QLineEdit>(f, "FPatternEdit")->setText("[N]2");
    g.Q().AnswerButton(mbOK);
    Click(f, "FBtnApply");  // a -> a2, b -> b2, c missing now
    QVERIFY(VtWaitJobs(jobs));
    // Compares only the start of the message, as more text may follow the count when an item was
    // missing.
    QCOMPARE(g.Q().Asked.back().Text.rfind("2 von 3 Datei(en) umbenannt.", 0), 0u);
    QCOMPARE(Content("a2"), std::string("a"));
    // Each apply adds one undo step, however many files it renamed.
    QCOMPARE(f.UndoDepth(), size_t(2));

    g.Q().AnswerButton(mbOK);
    Click(f, "FBtnUndo");
    QVERIFY(VtWaitJobs(jobs));
    QCOMPARE(g.Q().Asked.back().Caption, std::string("Undo"));
    QCOMPARE(g.Q().Asked.back().Text, std::string("Letzte Umbenennung rueckgaengig gemacht."));
    QCOMPARE(Ctx->LastMessage, std::string("Undo: zurueckgesetzt"));
    // The first undo takes back a2 and b2; the step from c to d is still left, so the button stays
    // enabled.
    QVERIFY(Child<QPushButton>(f, "FBtnUndo")->isEnabled());
    g.Q().AnswerButton(mbOK);
    Click(f, "FBtnUndo");
    QVERIFY(VtWaitJobs(jobs));
    QVERIFY(!Child<QPushButton>(f, "FBtnUndo")->isEnabled());
    for (const char* n : {"a", "b", "c"}) QCOMPARE(Content(n), std::string(n));
    // Exactly three names remain, so neither d, a2 and b2 nor temporary names were left behind.
    QCOMPARE(VtRenameExistingNames(T->Path("l")).size(), size_t(3));
    QCOMPARE(g.Q().Pending(), size_t(0));
  }

  void closeAsksAndNoKeepsTheWindow() {
    Files({"a"});
    TVtScriptGuard g;
    TVtMultiRenameForm f(nullptr, *Ctx);
    L->SetCursor(L->IndexOfName("a"));
    f.LoadSelection();
    f.show();
    // Nothing changed yet: Escape closes without a question.
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    QVERIFY(g.Q().Asked.empty());
    f.show();
    Child<QLineEdit>(f, "FPatternEdit")->setText(QStringLiteral("x[N]"));
    Click(f, "FBtnPreview");
    // Queued before the click, because the question is asked while the click is being handled.
    g.Q().AnswerButton(mbNo);
    Click(f, "FBtnClose");
    QCOMPARE(g.Q().Asked.back().Caption, std::string("Abbrechen?"));
    QCOMPARE(g.Q().Asked.back().Text, std::string("Nicht uebernommene Aenderungen gehen verloren."));
    QVERIFY(f.isVisible());
    g.Q().AnswerButton(mbYes);
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Rejected));
  }

  void frontEndOpensTheWindowForTheSelection() {
    Files({"a.txt", "b.txt"});
    Mark({"a.txt", "b.txt"});
    TVtFormOps ops(nullptr, nullptr, *Ctx, nullptr);
    int changes = 0;
    ops.OnChanged = [&] { ++changes; };
    TVtScriptGuard g;
    g.Q().AnswerButton(mbOK);   // "Fertig"
    g.Q().AnswerButton(mbYes);  // "Abbrechen?" on closing
    QStringList shown;
    // Set up before Extra is called, because Extra blocks in the modal window's own event loop,
    // and the timer fires inside that loop.
    QTimer::singleShot(0, [&] {
      auto* f = qobject_cast<TVtMultiRenameForm*>(QApplication::activeModalWidget());
      if (!f) return;
      shown = Preview(*f);
      Child<QLineEdit>(*f, "FPatternEdit")->setText("x[N]");
      Click(*f, "FBtnApply");
      QVERIFY(VtWaitJobs(ops.Jobs()));  // the renames run as a job
      Click(*f, "FBtnClose");
    });
    ops.Extra(cmdMultiRename);
    QCOMPARE(shown, (QStringList{"a.txt>a.txt", "b.txt>b.txt"}));
    QCOMPARE(Ctx->LastMessage, std::string("Mehrfach umbenennen beendet"));
    QVERIFY(changes > 0);
    QVERIFY(L->IndexOfName("xa.txt") > 0);
    QCOMPARE(Content("xb.txt"), std::string("b.txt"));
  }

  void dateFieldsComeFromTheFileTime() {
    Files({"pic.jpg"});
    QCOMPARE(VtTestShell("TZ=UTC touch -d '2023-07-08 09:10:11' " + VtTestQuote(T->Path("l/pic.jpg"))), 0);
    // The file time was set in UTC, so the process must use UTC as local time too; tzset makes the
    // C library take over the changed variable.
    qputenv("TZ", "UTC");
    tzset();
    // Reads the entry again so that it carries the time set by touch.
    L->Reload();
    L->SetCursor(L->IndexOfName("pic.jpg"));
    TVtMultiRenameForm f(nullptr, *Ctx);
    f.LoadSelection();
    // 2023-07-08 09:10:11 becomes 20230708_091011, with each field padded to two digits after the
    // four-digit year.
    Child<QLineEdit>(f, "FPatternEdit")->setText("[Y][M][D]_[h][i][s]");
    QCOMPARE(Preview(f), QStringList{"pic.jpg>20230708_091011.jpg"});
  }
};

// Supplies main with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TestMultiRenameForm)
#include "test_multirenameform.moc"
