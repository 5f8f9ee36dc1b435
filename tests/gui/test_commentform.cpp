// The comment window, driven headless.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QtTest>
#include <sys/mount.h>

#include "vtguiclick.h"
#include "vtcommentform.h"
#include "vtcomments.h"
#include "vtguiquestions.h"
#include "vttestmount.h"
#include "vttesttree.h"

namespace {
// Drives the comment window through its own widgets and checks what ends up on disk in the
// user.veltrane.comment attribute. Where a test uses Run, the call blocks until the window closes,
// so the test first queues a zero-delay timer whose lambda types and clicks once Run's event loop
// is going. Two tests use LoadPath instead, which returns at once and lets them click directly.
// Each test builds its own tree and form, so no state passes between them.
QPlainTextEdit* Memo(TVtCommentForm& f) { return f.findChild<QPlainTextEdit*>("memComment"); }
// Reads the attribute with the getfattr tool, so saving is checked without relying on the
// program's own reader. Error output is dropped, so a file without the attribute gives an empty
// string, just as an empty value would.
std::string Stored(const std::string& path) {
  std::string out;
  VtTestShell("getfattr --only-values -n user.veltrane.comment " + VtTestQuote(path) + " 2>/dev/null", &out);
  return out;
}
}  // namespace

// The temporary folder's file system must keep user attributes (tmpfs before
// Linux 6.6 does not); elsewhere the saving cases are skipped.
#define VT_NEED_USER_XATTRS(dir) \
  if (!VtCommentsSupported(dir)) QSKIP("no user extended attributes in the temporary folder")

class TestCommentForm : public QObject {
  Q_OBJECT
 private slots:
  void typedTwoLineCommentIsSaved() {
    TVtTestTree t({"f.txt=x"});
    VT_NEED_USER_XATTRS(t.Root());
    TVtCommentForm f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Kommentar bearbeiten"));
    QCOMPARE(f.size(), QSize(480, 320));
    bool result = false;
    // Must be queued before Run; a call placed after it would not start until the window had
    // closed.
    QTimer::singleShot(0, &f, [&] {
      QCOMPARE(f.findChild<QLabel*>("lblHeading")->text().toStdString(), "Kommentar fuer: " + t.Path("f.txt"));
      QTest::keyClicks(Memo(f), QStringLiteral("erste Zeile"));
      QTest::keyClick(Memo(f), Qt::Key_Return);
      QTest::keyClicks(Memo(f), QStringLiteral("zweite"));
      Memo(f)->insertPlainText(QStringLiteral(" – Zeile"));  // keyClicks takes ASCII only
      VT_CLICK(&f, "btnSave");
    });
    result = f.Run(t.Path("f.txt"));
    QVERIFY(result);
    // The Return key has to arrive as a single "\n" and the dash as UTF-8, with no newline added
    // at the end.
    QCOMPARE(Stored(t.Path("f.txt")), std::string("erste Zeile\nzweite – Zeile"));
  }

  void existingCommentIsShownAndCanBeCleared() {
    TVtTestTree t({"f=x"});
    VT_NEED_USER_XATTRS(t.Root());
    // Set from outside the program, so the shown text proves that the window reads the real
    // attribute.
    QCOMPARE(VtTestShell("setfattr -n user.veltrane.comment -v 'alt' " + VtTestQuote(t.Path("f"))), 0);
    TVtCommentForm f;
    QString shown;
    QTimer::singleShot(0, &f, [&] {
      shown = Memo(f)->toPlainText();
      VT_CLICK(&f, "btnClear");
    });
    QVERIFY(f.Run(t.Path("f")));
    QCOMPARE(shown, QStringLiteral("alt"));
    QCOMPARE(Stored(t.Path("f")), std::string());
    // Clearing a file without a comment closes with OK as well.
    QTimer::singleShot(0, &f, [&] { VT_CLICK(&f, "btnClear"); });
    QVERIFY(f.Run(t.Path("f")));
  }

  void cancelKeepsTheComment() {
    TVtTestTree t({"f=x"});
    VT_NEED_USER_XATTRS(t.Root());
    VtSetFileComment(t.Path("f"), "bleibt");
    TVtCommentForm f;
    QTimer::singleShot(0, &f, [&] {
      // The text must differ from the stored one, otherwise a cancel that saved would go
      // unnoticed.
      Memo(f)->setPlainText("anders");
      VT_CLICK(&f, "btnCancel");
    });
    QVERIFY(!f.Run(t.Path("f")));
    QCOMPARE(Stored(t.Path("f")), std::string("bleibt"));
  }

  void untouchedCommentKeepsItsBytes() {
    TVtTestTree t({"f=x"});
    VT_NEED_USER_XATTRS(t.Root());
    // The bytes 0xFF and 0xFE never occur in UTF-8, so a round trip through QString would replace
    // them. The comparison below holds only if saving an unedited text leaves the stored bytes
    // alone.
    std::string raw = "ab\xff\xfe";  // not UTF-8
    VtSetFileComment(t.Path("f"), raw);
    TVtCommentForm f;
    f.LoadPath(t.Path("f"));
    VT_CLICK(&f, "btnSave");
    QCOMPARE(VtGetFileComment(t.Path("f")), raw);
  }

  // ramfs refuses user attributes.
  void unsupportedFileSystemWarnsAndStaysOpen() {
    TVtTestTree t({"mnt/"});
    if (!VtTestMountPrivate("ramfs", t.Path("mnt"))) QSKIP("cannot mount ramfs here");
    // Written after the mount, so the file lies on the ramfs and not in the folder beneath it.
    VtTestWriteFile(t.Path("mnt/f"), "x");
    TVtScriptGuard script;
    TVtCommentForm f;
    f.LoadPath(t.Path("mnt/f"));
    QCOMPARE(f.findChild<QLabel*>("lblHeading")->text().toStdString(),
             "Kommentar fuer: " + t.Path("mnt/f") +
                 "  —  ACHTUNG: Dieses Dateisystem unterstuetzt keine Kommentare (erweiterte Attribute). "
                 "Speichern wird hier fehlschlagen.");
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    Memo(f)->setPlainText("geht nicht");
    VT_CLICK(&f, "btnSave");
    QVERIFY(f.isVisible());
    QCOMPARE(script.Q().Messages(),
             std::vector<std::string>{"Kommentar konnte nicht gespeichert werden.\nDas Dateisystem unterstuetzt "
                                      "erweiterte Attribute (user.*) hier vermutlich nicht — z. B. FAT-USB-Stick "
                                      "oder Netzfreigabe ohne xattr-Unterstuetzung."});
    f.close();
    umount(t.Path("mnt").c_str());
  }
};

QTEST_MAIN(TestCommentForm)
#include "test_commentform.moc"
