// The text viewer and the output window, driven headless.
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QTimer>
#include <QtTest/QtTest>
#include <sys/stat.h>
#include <unistd.h>

#include "vtlineview.h"
#include "vtoutputform.h"
#include "vttesttree.h"
#include "vtviewerform.h"

namespace {
// Must match the viewer's note exactly. The number is the default limit in KB: 4194304 / 1024 =
// 4096. Files that fit are checked for its absence.
const QString kNote = QStringLiteral("*** Nur die ersten 4096 KB werden angezeigt. Die Datei ist groesser. ***");

// Each line carries the offset at which it starts ("Zeile mit Text 0", then "Zeile mit Text 17"),
// so lost or shifted text shows up in a comparison. A shorter pattern is a prefix of every longer
// one, which the cut test relies on.
std::string Pattern(size_t n) {
  std::string s;
  s.reserve(n);
  while (s.size() < n) s += "Zeile mit Text " + std::to_string(s.size()) + "\n";
  // The loop stops only after a whole line, so the excess goes to give exactly n bytes; the last
  // line may end midway.
  s.resize(n);
  return s;
}
}  // namespace

// QtTest runs the private slots in turn, and loadsFiles once per row of loadsFiles_data. Every
// test builds its own temporary tree and forms, so none depends on what another left behind.
class TestViewerForm : public QObject {
  Q_OBJECT
 private slots:
  void loadsFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("lines");  // -1: not checked
    QTest::addColumn<QString>("first");
    QTest::addRow("empty") << QByteArray() << "f (UTF-8)" << int(pkText) << 1 << "";
    // CR LF counts as one break and leaves no CR in the line's text.
    QTest::addRow("utf8") << QByteArray("gr\xc3\xbcn\r\nzwei") << "f (UTF-8)" << int(pkText) << 2
                          << QString::fromUtf8("gr\xc3\xbcn");
    // A lone FC byte is not valid UTF-8, so the loader falls back to Latin-1 and still arrives at
    // the same "ü".
    QTest::addRow("latin1") << QByteArray("gr\xfcn") << "f (Latin-1)" << int(pkText) << 1
                            << QString::fromUtf8("gr\xc3\xbcn");
    // A line without breaks is split after 200 characters: 201 bytes give lines of 200 and 1.
    QTest::addRow("201 bytes") << QByteArray(201, 'x') << "f (UTF-8)" << int(pkText) << 2 << QString(200, 'x');
    // The explicit length keeps the leading NUL from ending the data, and the split literal keeps
    // "AB" from being read as more hex digits of \x01.
    QTest::addRow("binary") << QByteArray(
                                   "\x00\x01"
                                   "AB",
                                   4)
                            << "f - Hex-Ansicht (Binaer)" << int(pkHex) << 1
                            << "00000000  00 01 41 42                                       ..AB            ";
    // A file of exactly the limit is still whole; one byte more is cut in
    // longFilesAreCutWithANote.
    QTest::addRow("exact limit") << QByteArray::fromStdString(Pattern(4194304)) << "f (UTF-8)" << int(pkText) << -1
                                 << "Zeile mit Text 0";
  }
  void loadsFiles() {
    QFETCH(QByteArray, content);
    TVtTestTree t;
    VtTestWriteFile(t.Path("f"), content.toStdString());
    TVtTextViewerForm f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Anzeigen"));
    QCOMPARE(f.size(), QSize(760, 560));
    QVERIFY(f.LoadTextFile(t.Path("f"), VtViewerMaxBytes));
    QTEST(f.windowTitle(), "title");
    QTEST(int(f.PreviewKind()), "kind");
    QFETCH(int, lines);
    if (lines >= 0) QCOMPARE(f.View()->LineCount(), lines);
    QTEST(f.View()->LineText(0), "first");
    QVERIFY(!f.Truncated());
    QVERIFY(!f.Text().contains(kNote));
  }

  void longFilesAreCutWithANote() {
    TVtTestTree t;
    VtTestWriteFile(t.Path("big.txt"), Pattern(4194305));
    std::string bin(4194305, '\0');
    VtTestWriteFile(t.Path("big.bin"), bin);
    TVtTextViewerForm f;
    // Limit 0 gives the same cut and note as VtViewerMaxBytes, passed below.
    QVERIFY(f.LoadTextFile(t.Path("big.txt"), 0));
    QCOMPARE(f.windowTitle(), QStringLiteral("big.txt (UTF-8) [gekuerzt]"));
    TVtLineView* v = f.View();
    QCOMPARE(v->LineText(v->LineCount() - 1), kNote);
    QCOMPARE(v->LineText(v->LineCount() - 2), QString());
    // The text before the note is exactly the first 4194304 bytes (a final
    // line break starts no line of its own).
    QString head = QString::fromStdString(Pattern(4194304));
    if (head.endsWith('\n')) head.chop(1);
    QCOMPARE(f.Text(), head + "\n\n" + kNote);
    QVERIFY(f.LoadTextFile(t.Path("big.bin"), VtViewerMaxBytes));
    QCOMPARE(f.windowTitle(), QStringLiteral("big.bin - Hex-Ansicht (Binaer) [gekuerzt]"));
    // 16 bytes a row make 262144 rows; two more lines follow, the last being the note.
    QCOMPARE(v->LineCount(), 4194304 / 16 + 2);
    // The last row starts at 262143 * 16 = 4194288, which is 3FFFF0 in hex.
    QCOMPARE(v->LineText(4194304 / 16 - 1).left(8), QStringLiteral("003FFFF0"));
    QCOMPARE(v->LineText(v->LineCount() - 1), kNote);
  }

  void cutInsideACharacterStaysUtf8() {
    TVtTestTree t;
    // The limit falls between the two bytes of the last "ü".
    VtTestWriteFile(t.Path("u.txt"), std::string(99, 'a') + "\xc3\xbc" + "zz");
    TVtTextViewerForm f;
    // 99 letters and the first byte of "ü" make up the 100 bytes; that half character must not
    // turn the whole text into Latin-1.
    QVERIFY(f.LoadTextFile(t.Path("u.txt"), 100));
    QCOMPARE(f.EncodingName(), std::string("UTF-8"));
    QCOMPARE(f.windowTitle(), QStringLiteral("u.txt (UTF-8) [gekuerzt]"));
    QCOMPARE(f.View()->LineText(2),
             QStringLiteral("*** Nur die ersten 0 KB werden angezeigt. Die Datei ist groesser. ***"));
  }

  void refusesWhatCannotBeShown() {
    TVtTestTree t({"ok.txt=keep"});
    TVtTextViewerForm f;
    // Loaded first so that the refusals below have a title and text they could wrongly replace.
    QVERIFY(f.LoadTextFile(t.Path("ok.txt"), 0));
    QVERIFY(mkfifo(t.Path("fifo").c_str(), 0600) == 0);
    alarm(20);  // a blocking open would hang here; the alarm ends the test instead
    QVERIFY(!f.LoadTextFile(t.Path("fifo"), 0));
    // A pending alarm would otherwise end the process during a later test.
    alarm(0);
    QVERIFY(!f.LoadTextFile(t.Path("missing"), 0));
    QVERIFY(!f.LoadTextFile(t.Root(), 0));
    QCOMPARE(f.windowTitle(), QStringLiteral("ok.txt (UTF-8)"));  // nothing changed
    QCOMPARE(f.Text(), QStringLiteral("keep"));
    // Size 0 in stat, content when read.
    QVERIFY(f.LoadTextFile("/proc/self/status", 0));
    QVERIFY(f.Text().startsWith(QStringLiteral("Name:")));
  }

  void escClosesTheViewerAndTheOutputWindow() {
    TVtTestTree t({"a.txt=x"});
    TVtTextViewerForm v;
    QVERIFY(v.LoadTextFile(t.Path("a.txt"), 0));
    // exec() blocks in its own event loop, so the key press is queued beforehand. It goes to the
    // inner view, from where Esc has to reach the dialog.
    QTimer::singleShot(0, &v, [&] { QTest::keyClick(v.View(), Qt::Key_Escape); });
    QCOMPARE(v.exec(), int(QDialog::Rejected));

    TVtTextOutputForm o;
    QCOMPARE(o.windowTitle(), QStringLiteral("Ausgabe"));
    QCOMPARE(o.size(), QSize(720, 460));
    o.SetOutput("Ausgabe: ls", "eins\r\nzwei\n");
    QCOMPARE(o.windowTitle(), QStringLiteral("Ausgabe: ls"));
    QCOMPARE(o.Text(), QStringLiteral("eins\nzwei\n"));
    // Esc closes the output window too: some desktops give it no close button.
    QTimer::singleShot(0, &o, [&] { QTest::keyClick(o.View(), Qt::Key_Escape); });
    QCOMPARE(o.exec(), int(QDialog::Rejected));
  }

  void pngAndHugeFilesOpenAsHex() {
    TVtTestTree t;
    QImage img(64, 64, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels.
    img.fill(Qt::red);
    QVERIFY(img.save(QString::fromStdString(t.Path("image.png"))));
    // A 1 GiB sparse file: only the head is read.
    const std::string big = t.Path("huge.bin");
    VtTestWriteFile(big, "");
    QVERIFY(truncate(big.c_str(), int64_t(1) << 30) == 0);
    TVtTextViewerForm f;
    QVERIFY(f.LoadTextFile(t.Path("image.png"), 0));
    QCOMPARE(f.windowTitle(), QStringLiteral("image.png - Hex-Ansicht (Binaer)"));
    QVERIFY(f.View()->LineText(0).startsWith(QStringLiteral("00000000  89 50 4e 47")));
    QVERIFY(f.LoadTextFile(big, 0));
    f.show();
    // Paging depends on the height of the view, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const int before = f.View()->TopLine();
    QTest::keyClick(f.View(), Qt::Key_PageDown);
    QVERIFY(f.View()->TopLine() > before);
    QTest::keyClick(f.View(), Qt::Key_End);
    QCOMPARE(f.View()->TopLine(), f.View()->verticalScrollBar()->maximum());
  }
};

// Supplies main() with the QApplication the widgets need.
QTEST_MAIN(TestViewerForm)
#include "test_viewerform.moc"
