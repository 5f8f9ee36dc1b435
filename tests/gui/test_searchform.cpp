// The search window driven headless: real files, the real worker thread,
// waits on the status text (never on sleeps).
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "vtcommandroom.h"
#include "vtfiles.h"
#include "vtformops.h"
#include "vtguiquestions.h"
#include "vtqtstrings.h"
#include "vtsearchform.h"
#include "vttesttree.h"
#include "vtviewerform.h"

// A form refers to the context, the context points to the two models, and the models show folders
// of the tree. The tests keep their forms on the stack, so a form is gone before cleanup takes the
// rest apart.
class TestSearchForm : public QObject {
  Q_OBJECT
  std::unique_ptr<TVtTestTree> T;
  // Owned here; the context only gets plain pointers to them.
  std::unique_ptr<TVtFilePanelModel> L, R;
  std::unique_ptr<TVtActionContext> Ctx;
  // Counts the context's OnChanged calls since init.
  int Changes = 0;

  template <class W>
  static W* Child(QObject& f, const char* name) {
    // A missing control ends the whole run with its name, which says more than a crash on a null
    // pointer at the caller.
    W* w = f.findChild<W*>(name);
    if (!w) qFatal("no control %s", name);
    return w;
  }
  static QString Status(TVtSearchForm& f) { return Child<QLabel>(f, "FStatus")->text(); }
  // Only fills the fields and starts nothing. Leaving out the content clears that field, so text
  // from an earlier search cannot narrow the next one.
  static void Setup(TVtSearchForm& f, const std::string& root, const QString& mask, const QString& content = {}) {
    Child<QLineEdit>(f, "FRootEdit")->setText(QString::fromStdString(root));
    Child<QLineEdit>(f, "FMaskEdit")->setText(mask);
    Child<QLineEdit>(f, "FContentEdit")->setText(content);
  }
  // Sorted here, so a comparison says which names were found and not in which order the rows
  // stand.
  static QStringList Names(TVtSearchForm& f) {
    QStringList r;
    auto* list = Child<QTreeWidget>(f, "FList");
    for (int i = 0; i < list->topLevelItemCount(); ++i) r << list->topLevelItem(i)->text(0);
    r.sort();
    return r;
  }

 private slots:
  // Qt Test calls init before each test function and cleanup after it, also when the test failed.
  void init() {
    T = std::make_unique<TVtTestTree>(std::vector<std::string>{"l/", "r/"});
    L = std::make_unique<TVtFilePanelModel>();
    R = std::make_unique<TVtFilePanelModel>();
    L->SetPath(T->Path("l"));
    R->SetPath(T->Path("r"));
    Ctx = std::make_unique<TVtActionContext>();
    Ctx->Left = L.get();
    Ctx->Right = R.get();
    Changes = 0;
    Ctx->OnChanged = [this](TVtActionContext&) { ++Changes; };
  }
  // Taken down in reverse: the context goes before the models it points to, and the tree last,
  // after everything that refers to its folders.
  void cleanup() {
    Ctx.reset();
    L.reset();
    R.reset();
    T.reset();
  }

  void windowAndDefaults() {
    TVtSearchForm f(nullptr, *Ctx);
    QCOMPARE(f.windowTitle(), QStringLiteral("Suchen"));
    QCOMPARE(f.size(), QSize(720, 520));
    QCOMPARE(Child<QLineEdit>(f, "FMaskEdit")->text(), QStringLiteral("*.*"));
    QCOMPARE(Child<QLineEdit>(f, "FMaskEdit")->placeholderText(), QStringLiteral("Namensmaske, z.B. *.pas;*.txt"));
    QCOMPARE(Child<QLineEdit>(f, "FRootEdit")->text().toStdString(), T->Path("l"));
    QVERIFY(!Child<QCheckBox>(f, "FRegexChk")->isChecked());
    for (const char* c : {"FRecurseChk", "FSkipHiddenChk", "FShowHeaderChk"})
      QVERIFY(Child<QCheckBox>(f, c)->isChecked());
    QVERIFY(!Child<QPushButton>(f, "FBtnCancel")->isEnabled());
    QVERIFY(Child<QPushButton>(f, "FBtnStart")->isDefault());
    QVERIFY(Child<QProgressBar>(f, "FProgress")->isHidden());
    auto* list = Child<QTreeWidget>(f, "FList");
    QCOMPARE(list->headerItem()->text(3), QStringLiteral("Datum"));
    // Every column fits in the window: the path takes what name, size and
    // date leave, and the date its whole text.
    f.show();
    // Column widths are only meaningful once the window is really shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    int total = 0;
    for (int c = 0; c < 4; ++c) total += list->columnWidth(c);
    QVERIFY(total <= list->viewport()->width());
    QVERIFY(list->columnWidth(1) > list->columnWidth(0));
    // The present time, formatted as the program does it, serves as the sample for a full date
    // text.
    QVERIFY(list->columnWidth(3) > list->fontMetrics().horizontalAdvance(VtQ(VtFormatDateTime(VtNow()))));
    // The size and date columns follow the box.
    QTest::mouseClick(Child<QCheckBox>(f, "FShowHeaderChk"), Qt::LeftButton);
    QVERIFY(list->isColumnHidden(2) && list->isColumnHidden(3));
  }

  void searchFillsTheListAndASecondSearchReplacesIt() {
    T->Add("s/a.txt=Hallo Welt");
    T->Add("s/b.TXT=nichts");
    T->Add("s/sub/c.txt=HALLO");
    T->Add("s/.hidden/d.txt=hallo");
    T->Add("s/e.pas=x");
    TVtSearchForm f(nullptr, *Ctx);
    // The blank after the root is deliberate: the folder must be found all the same.
    Setup(f, T->Path("s") + " ", "*.txt");
    QTest::keyClick(Child<QLineEdit>(f, "FMaskEdit"), Qt::Key_Return);
    // Waiting this way keeps the event loop running, which lets the worker's results reach the
    // window. The three hits are a.txt, b.TXT, as the mask ignores case, and sub/c.txt; d.txt lies
    // in a hidden folder.
    QTRY_COMPARE(Status(f), QStringLiteral("Fertig. 3 Treffer."));
    QCOMPARE(Names(f), (QStringList{"a.txt", "b.TXT", "c.txt"}));
    QVERIFY(Child<QPushButton>(f, "FBtnStart")->isEnabled());
    QVERIFY(!Child<QPushButton>(f, "FBtnCancel")->isEnabled());
    const TVtSearchHit h = f.Hits().GetHit(0);
    QVERIFY(!h.IsDir);
    QVERIFY(h.Modified > 0);
    // An index past the end yields an empty hit.
    QCOMPARE(f.Hits().GetHit(99).Path, std::string());

    // The content is compared without case: "Hallo Welt" and "HALLO" match, "nichts" does not.
    Child<QLineEdit>(f, "FContentEdit")->setText(QStringLiteral("hallo"));
    QTest::mouseClick(Child<QPushButton>(f, "FBtnStart"), Qt::LeftButton);
    QTRY_COMPARE(Status(f), QStringLiteral("Fertig. 2 Treffer."));
    QCOMPARE(Names(f), (QStringList{"a.txt", "c.txt"}));
    auto* list = Child<QTreeWidget>(f, "FList");
    QCOMPARE(list->topLevelItemCount(), 2);

    // Hidden entries count when the box is off; with it on, directories too.
    Child<QCheckBox>(f, "FSkipHiddenChk")->setChecked(false);
    Setup(f, T->Path("s"), "*", "");
    f.DoStart();
    // Three files and two folders directly in s, plus c.txt and d.txt one level down, make seven;
    // the start folder itself is no hit.
    QTRY_COMPARE(Status(f), QStringLiteral("Fertig. 7 Treffer."));
    QVERIFY(Names(f).contains(".hidden"));
    QVERIFY(Names(f).contains("sub"));
    int dirRow = -1;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(0) == "sub") dirRow = i;
    QCOMPARE(list->topLevelItem(dirRow)->text(2), QStringLiteral("<DIR>"));
  }

  // The search starts in the active panel's folder; inside an archive in
  // the folder holding it; without panels in the current directory.
  void startFolderIsTheActivePanels() {
    Ctx->ActiveSide = psRight;
    // Each check builds a new form, as the start folder is looked at right after construction.
    QCOMPARE(TVtSearchForm(nullptr, *Ctx).findChild<QLineEdit*>("FRootEdit")->text().toStdString(), T->Path("r"));
    VtTestShell("cd " + VtTestQuote(T->Path("r")) + " && mkdir in && echo x > in/a.txt && zip -qr p.zip in");
    R->SetPath(T->Path("r/p.zip") + "::in");
    // Makes sure the panel really is inside the archive; otherwise the next comparison would hold
    // without proving anything.
    QVERIFY(R->InArchive());
    QCOMPARE(TVtSearchForm(nullptr, *Ctx).findChild<QLineEdit*>("FRootEdit")->text().toStdString(), T->Path("r"));
    TVtActionContext bare;
    QCOMPARE(TVtSearchForm(nullptr, bare).findChild<QLineEdit*>("FRootEdit")->text(), QDir::currentPath());
  }

  // Hits are listed by path whatever order the walk found them in (a
  // folder's names without case, then its sub-folders); a header click sorts
  // by that column. The content may be a regular expression; one that does
  // not compile is reported and starts nothing.
  void hitsSortedByPathAndRegexContent() {
    for (const char* f : {"s/b.txt=Wort 1", "s/A.txt=wort 22", "s/a/z.txt=WORT 333", "s/a.b/y.txt=Wort", "s/C.txt=Wo"})
      T->Add(f);
    TVtSearchForm f(nullptr, *Ctx);
    Setup(f, T->Path("s"), "*.txt");
    f.DoStart();
    QTRY_COMPARE(Status(f), QStringLiteral("Fertig. 5 Treffer."));
    auto* list = Child<QTreeWidget>(f, "FList");
    auto rows = [&] {
      QStringList r;
      for (int i = 0; i < list->topLevelItemCount(); ++i) {
        // The row carries the index of its hit in the UserRole data of column 0. Row numbers
        // change with sorting, so a hit must be fetched through this index.
        const TVtSearchHit h = f.Hits().GetHit(list->topLevelItem(i)->data(0, Qt::UserRole).toInt());
        // Cuts off the root and the slash after it, leaving the path relative to s.
        r << QString::fromStdString(h.Path.substr(T->Path("s").size() + 1));
      }
      return r;
    };
    // Paths are ordered folder by folder and without case. Plain byte order would put "a.b/y.txt"
    // before "a/z.txt", because '.' comes before '/'; here folder a precedes a.b.
    QCOMPARE(rows(), (QStringList{"a/z.txt", "a.b/y.txt", "A.txt", "b.txt", "C.txt"}));
    // The first row is current without a click, so keys sent to the list have a hit to act on.
    QCOMPARE(list->currentItem(), list->topLevelItem(0));
    list->sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(rows(), (QStringList{"A.txt", "b.txt", "C.txt", "a.b/y.txt", "a/z.txt"}));
    // Back to the path order, which the rows compared below rely on.
    list->sortByColumn(1, Qt::AscendingOrder);

    auto* regex = Child<QCheckBox>(f, "FRegexChk");
    regex->setChecked(true);
    // At least two digits must end the line, and case does not count: "wort 22" and "WORT 333"
    // match, "Wort 1" has one digit too few, and "Wort" and "Wo" have none.
    Setup(f, T->Path("s"), "*.txt", "^wort [0-9]{2,}$");
    f.DoStart();
    QTRY_COMPARE(Status(f), QStringLiteral("Fertig. 2 Treffer."));
    QCOMPARE(rows(), (QStringList{"a/z.txt", "A.txt"}));
    // Without the box the same text is a plain piece of text.
    regex->setChecked(false);
    f.DoStart();
    QTRY_COMPARE(Status(f), QStringLiteral("Fertig. 0 Treffer."));
    regex->setChecked(true);
    // The open bracket is never closed, so the expression does not compile.
    Setup(f, T->Path("s"), "*.txt", "wort (");
    f.DoStart();
    // Checked without waiting: the refusal comes before any worker is started.
    QVERIFY(!f.Running());
    QVERIFY2(Status(f).startsWith("Ungueltiger regulaerer Ausdruck"), qPrintable(Status(f)));
    QCOMPARE(list->topLevelItemCount(), 0);
  }

  void missingRootFindsNothing() {
    TVtSearchForm f(nullptr, *Ctx);
    // A start folder that does not exist ends like an ordinary search without hits, not with an
    // error.
    Setup(f, T->Path("nowhere"), "*");
    f.DoStart();
    QTRY_COMPARE(Status(f), QStringLiteral("Fertig. 0 Treffer."));
  }

  void choosingAHitOpensItsDirectoryInTheTarget() {
    // The byte E9 alone is not valid UTF-8, so decoding these names loses it. The two differ only
    // in the case of their first letter, and the mask below matches both; the content "y" singles
    // out the second.
    T->Add("s/deep/caf\xe9.txt=x");
    T->Add("s/deep/Caf\xe9.txt=y");
    TVtSearchForm f(nullptr, *Ctx);
    Setup(f, T->Path("s"), "caf?.txt", "y");
    // Run blocks until the window closes, so the search and the choice are queued first and happen
    // inside its event loop.
    QTimer::singleShot(0, [&] {
      f.DoStart();
      QTRY_COMPARE(Status(f), QStringLiteral("Fertig. 1 Treffer."));
      auto* list = Child<QTreeWidget>(f, "FList");
      list->setFocus();
      // Return on the current row chooses that hit and closes the window, which makes Run return
      // true.
      QTest::keyClick(list, Qt::Key_Return);
    });
    QVERIFY(f.Run(false));
    // The left panel is the active one, so the hit opens in the right one; the left must stay
    // where it was.
    QCOMPARE(R->Path(), T->Path("s/deep"));
    // The name's own bytes, not a decoded copy, and the exact one of the two.
    QCOMPARE(R->CursorEntry()->Name, std::string("Caf\xe9.txt"));
    QCOMPARE(Ctx->LastMessage, "Trefferverzeichnis: " + T->Path("s/deep"));
    QVERIFY(Changes > 0);
    QCOMPARE(L->Path(), T->Path("l"));
  }

  void cancelAndRestartWhileTheWalkRuns() {
    // A tree large enough that the walk is still running when Abbrechen comes.
    T->Add("big/");
    // 20 folders with 2000 files each, 40000 in all, and a content to look for in them that never
    // matches.
    for (int d = 0; d < 20; ++d) {
      T->Add("big/d" + std::to_string(d) + "/");
      VtTestMakeFlatFiles(T->Path("big/d" + std::to_string(d)), 2000);
    }
    TVtSearchForm f(nullptr, *Ctx);
    Setup(f, T->Path("big"), "*", "needle-that-is-nowhere");
    f.DoStart();
    QVERIFY(f.Running());
    QVERIFY(!Child<QPushButton>(f, "FBtnStart")->isEnabled());
    QVERIFY(!Child<QLineEdit>(f, "FMaskEdit")->isEnabled());
    QVERIFY(!Child<QProgressBar>(f, "FProgress")->isHidden());
    QTest::mouseClick(Child<QPushButton>(f, "FBtnCancel"), Qt::LeftButton);
    // The window counts as idle at once, although the worker may still be on its way out; that is
    // why the status reads "Abbruch..." and not yet "Abgebrochen.".
    QVERIFY(!f.Running());
    QCOMPARE(Status(f), QStringLiteral("Abbruch..."));
    QVERIFY(Child<QPushButton>(f, "FBtnStart")->isEnabled());
    // Start again at once: the old worker lives on until it ends, and its
    // results (if any) never mix with the new search.
    Setup(f, T->Path("big/d3"), "file_1?.dat");
    f.DoStart();
    // The question mark stands for one character, so ten of the 2000 files match. Hits or a
    // closing status from the cancelled search would spoil this text.
    QTRY_COMPARE(Status(f), QStringLiteral("Fertig. 10 Treffer."));
    QVERIFY(Child<QProgressBar>(f, "FProgress")->isHidden());
    // A cancelled walk ends soon and delivers nothing.
    Setup(f, T->Path("big"), "*", "needle-that-is-nowhere");
    f.DoStart();
    f.DoCancel();
    // No new search follows this cancel, so the worker's own end is what changes the status.
    QTRY_COMPARE(Status(f), QStringLiteral("Abgebrochen."));
    QCOMPARE(f.Hits().Count(), 0);
    // Destroying the window while a worker runs never waits for it.
    f.DoStart();
    // The function ends here, and the form is destroyed with its worker still running.
    QVERIFY(f.Running());
  }

  void f3ShowsTheHitInTheViewer() {
    T->Add("s/a.txt=Inhalt der Datei");
    TVtSearchForm f(nullptr, *Ctx);
    Setup(f, T->Path("s"), "*.txt");
    f.DoStart();
    QTRY_COMPARE(Status(f), QStringLiteral("Fertig. 1 Treffer."));
    QString shown;
    // The viewer is modal and holds up the key click below until it closes, so reading its text
    // and closing it are queued beforehand. If no viewer opens, the text stays empty and the last
    // check fails.
    QTimer::singleShot(0, [&] {
      if (auto* v = qobject_cast<TVtTextViewerForm*>(QApplication::activeModalWidget())) {
        shown = v->Text();
        v->reject();
      }
    });
    QTest::keyClick(Child<QTreeWidget>(f, "FList"), Qt::Key_F3);
    QVERIFY2(shown.contains("Inhalt der Datei"), qPrintable(shown));
  }

  void frontEndHooksOpenTheWindow() {
    T->Add("l/hit.txt=Wort");
    TVtFormOps ops(nullptr, nullptr, *Ctx, nullptr);
    // Puts the search window behind the context's OnFind and OnFindByContent, which init leaves
    // unset.
    ops.InstallHooks();
    int changes = 0;
    ops.OnChanged = [&] { ++changes; };
    // Both hooks open the same window; the field that has the focus tells them apart.
    for (bool withContent : {false, true}) {
      QString focused;
      QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TVtSearchForm*>(QApplication::activeModalWidget());
        if (!f) return;
        if (QWidget* w = f->focusWidget()) focused = w->objectName();
        f->reject();
      });
      if (withContent) Ctx->OnFindByContent(*Ctx);
      else Ctx->OnFind(*Ctx);
      QCOMPARE(focused, withContent ? QStringLiteral("FContentEdit") : QStringLiteral("FMaskEdit"));
    }
    // One change is reported for each hook call, even though the window was dismissed both times.
    QCOMPARE(changes, 2);
  }

  void browseButtonAsksForTheStartDirectory() {
    TVtScriptGuard g;
    // The answer has to be in place before the click, because the question is answered from the
    // script and no dialog is operated.
    g.Q().AnswerText(T->Path("r"));
    TVtSearchForm f(nullptr, *Ctx);
    Child<QLineEdit>(f, "FRootEdit")->setText(QString::fromStdString(T->Path("l")));
    QTest::mouseClick(Child<QPushButton>(f, "FRootBtn"), Qt::LeftButton);
    QCOMPARE(g.Q().Asked.at(0).Kind, std::string("directory"));
    QCOMPARE(g.Q().Asked.at(0).Caption, std::string("Startverzeichnis waehlen"));
    // The question starts from what the field holds at that moment, and the answer then replaces
    // it.
    QCOMPARE(g.Q().Asked.at(0).Proposed, T->Path("l"));
    QCOMPARE(Child<QLineEdit>(f, "FRootEdit")->text().toStdString(), T->Path("r"));
  }
};

QTEST_MAIN(TestSearchForm)
#include "test_searchform.moc"
