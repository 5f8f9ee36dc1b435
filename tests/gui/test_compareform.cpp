// The file compare window, driven headless.
#include <QCheckBox>
#include <QComboBox>
#include <QtTest/QtTest>
#include <sys/stat.h>
#include <unistd.h>

#include "vtcompareform.h"
#include "vtdiffview.h"
#include "vtguiquestions.h"
#include "vttesttree.h"

namespace {
TVtDiffView* View(TVtCompareForm& f, const char* name) { return f.findChild<TVtDiffView*>(name); }
int CaretRow(TVtCompareForm& f, const char* name) { return View(f, name)->CurrentRow(); }
}  // namespace

// Reading and comparing run on a worker; a small pair is usually done at once.
void Compared(TVtCompareForm& f) { QTRY_VERIFY_WITH_TIMEOUT(!f.Comparing(), 30000); }

class TestCompareForm : public QObject {
  Q_OBJECT
 private slots:
  void layout() {
    TVtCompareForm f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Inhalt vergleichen"));
    QCOMPARE(f.size(), QSize(1000, 700));
    QCOMPARE(f.findChild<QCheckBox*>("chkBinary")->text(), QStringLiteral("Binary (Hex-Vergleich)"));
    auto* bpl = f.findChild<QComboBox*>("cbBpl");
    QCOMPARE(bpl->currentText(), QStringLiteral("16"));
    QCOMPARE(bpl->count(), 4);
    QCOMPARE(f.findChild<QWidget*>("pnlBottom")->height(), 34);
  }

  // a,X1,X2,b against a,Y1,Y2,b: equal, delete, change, insert, equal.
  void textDifferencesAndKeys() {
    TVtTestTree t({"l.txt=a\nX1\nX2\nb\n", "r.txt=a\r\nY1\r\nY2\r\nb"});
    TVtScriptGuard g;
    TVtCompareForm f;
    f.SetFiles(t.Path("l.txt"), t.Path("r.txt"));
    Compared(f);
    QVERIFY(!f.BinaryMode());
    QCOMPARE(f.windowTitle(), QStringLiteral("Inhalt vergleichen - l.txt <-> r.txt"));
    QCOMPARE(View(f, "memLeft")->Text(), QStringLiteral("0001: a\n0002: X1\n0003: X2\n0004: b"));
    QCOMPARE(View(f, "memRight")->Text(), QStringLiteral("0001: a\n0002: Y1\n0003: Y2\n0004: b"));
    QCOMPARE(f.CurrentDiffIdx(), 1);  // the deletion of X1
    QCOMPARE(CaretRow(f, "memLeft"), 1);
    QTest::keyClick(&f, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(f.CurrentDiffIdx(), 2);  // X2 -> Y1
    QCOMPARE(CaretRow(f, "memLeft"), 2);
    QCOMPARE(CaretRow(f, "memRight"), 1);
    // The keys work from inside a view and with Shift held too.
    QTest::keyClick(View(f, "memLeft"), Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(f.CurrentDiffIdx(), 3);  // insertion of Y2: only the right caret moves
    QCOMPARE(CaretRow(f, "memLeft"), 2);
    QCOMPARE(CaretRow(f, "memRight"), 2);
    QTest::keyClick(&f, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(f.CurrentDiffIdx(), 3);  // nothing after it
    QTest::keyClick(View(f, "memRight"), Qt::Key_Up, Qt::AltModifier);
    QTest::keyClick(&f, Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(f.CurrentDiffIdx(), 1);
    QTest::keyClick(&f, Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(f.CurrentDiffIdx(), 1);
    // A plain arrow is the view's own.
    View(f, "memLeft")->setFocus();
    QTest::keyClick(View(f, "memLeft"), Qt::Key_Down);
    QCOMPARE(f.CurrentDiffIdx(), 1);
  }

  void identicalFilesHaveNothingToJumpTo() {
    TVtTestTree t({"a=same\ntext\n", "b=same\ntext\n"});
    TVtCompareForm f;
    f.SetFiles(t.Path("a"), t.Path("b"));
    Compared(f);
    QCOMPARE(f.CurrentDiffIdx(), -1);
    QTest::keyClick(&f, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(&f, Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(f.CurrentDiffIdx(), -1);
  }

  // A zero byte in the head of either file opens the hex rows; the width
  // list and the box reload the view from disk.
  void binaryRowsAndReload() {
    TVtTestTree t({"l.txt=plain text only", "r.bin=plain text\0only"});
    VtTestWriteFile(t.Path("r.bin"), std::string("0123456789abcdefXYZ\0", 20));
    VtTestWriteFile(t.Path("l.txt"), "0123456789abcdef");
    TVtCompareForm f;
    f.SetFiles(t.Path("l.txt"), t.Path("r.bin"));
    Compared(f);
    QVERIFY(f.BinaryMode());
    QVERIFY(f.findChild<QCheckBox*>("chkBinary")->isChecked());
    QCOMPARE(f.windowTitle(),
             QString::fromUtf8("Inhalt vergleichen - l.txt <-> r.bin \xE2\x80\x94 1 von 2 Zeilen verschieden"));
    QCOMPARE(View(f, "memRight")->LineText(1), QStringLiteral("00000010  58 59 5A 00  XYZ."));
    QCOMPARE(View(f, "memLeft")->LineText(1), QStringLiteral("00000010    "));
    QCOMPARE(f.CurrentDiffIdx(), 1);
    VtTestWriteFile(t.Path("l.txt"), "0123456789abcdeX");
    f.findChild<QComboBox*>("cbBpl")->setCurrentText("8");
    QCOMPARE(f.windowTitle(),
             QString::fromUtf8("Inhalt vergleichen - l.txt <-> r.bin \xE2\x80\x94 2 von 3 Zeilen verschieden"));
    QCOMPARE(f.CurrentDiffIdx(), 1);
    QTest::keyClick(&f, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(f.CurrentDiffIdx(), 2);
    QCOMPARE(CaretRow(f, "memRight"), 2);
    f.findChild<QCheckBox*>("chkBinary")->setChecked(false);
    Compared(f);
    QVERIFY(!f.BinaryMode());
  }

  // FIFOs, a link to /dev/zero and a directory are never read: the text view
  // says so and shows them empty; a missing file is empty without a word.
  void unreadableInputsAreEmptyAndSaySo() {
    TVtTestTree t({"a.txt=one\n", "zero->/dev/zero", "dir/"});
    QCOMPARE(mkfifo(t.Path("fifo").c_str(), 0644), 0);
    TVtScriptGuard g;
    TVtCompareForm f;
    f.SetFiles(t.Path("a.txt"), t.Path("fifo"));
    Compared(f);
    f.SetFiles(t.Path("zero"), t.Path("dir"));
    Compared(f);
    f.SetFiles(t.Path("a.txt"), t.Path("missing"));
    Compared(f);
    QCOMPARE(g.Q().Messages(),
             (std::vector<std::string>{"Datei nicht lesbar: " + t.Path("fifo"), "Datei nicht lesbar: " + t.Path("zero"),
                                       "Datei nicht lesbar: " + t.Path("dir")}));
    QCOMPARE(View(f, "memLeft")->Text(), QStringLiteral("0001: one"));
    QCOMPARE(View(f, "memRight")->Text(), QString());
    QCOMPARE(f.CurrentDiffIdx(), 0);
    f.findChild<QCheckBox*>("chkBinary")->setChecked(true);  // binary mode asks nothing
    Compared(f);
    QCOMPARE(g.Q().Messages().size(), size_t(3));
  }

  // Text beyond the bound of the text view shows as hex rows, with a note.
  void hugeTextFallsBackToHexRows() {
    TVtTestTree t({"small.txt=text at the start\n"});
    std::string big(size_t(VtCompareTextMaxBytes) + 1, 'x');
    for (size_t i = 79; i < big.size(); i += 80) big[i] = '\n';
    VtTestWriteFile(t.Path("big.txt"), big);
    TVtCompareForm f;
    f.SetFiles(t.Path("small.txt"), t.Path("big.txt"));
    Compared(f);
    QVERIFY(f.BinaryMode());
    QVERIFY(f.windowTitle().endsWith(QStringLiteral("(zu gross fuer den Textvergleich)")));
    QCOMPARE(View(f, "memRight")->LineCount(), 65536);
  }
};

QTEST_MAIN(TestCompareForm)
#include "test_compareform.moc"
