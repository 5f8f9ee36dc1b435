// The clipboard and drag and drop against a real X server (an Xvfb the test
// starts), with xclip as the other program and xdotool as the user's mouse:
// what Veltrane copies or cuts another program reads in all three forms,
// what another program copied or cut Veltrane pastes, and a drag from one
// panel to the other copies (with Shift: moves).
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QtTest>

#include "vtcommandroom.h"
#include "vtfileview.h"
#include "vtformops.h"
#include "vtguijobs.h"
#include "vtguiquestions.h"
#include "vtmainform.h"
#include "vttesttree.h"

namespace {

// What xclip finds on the clipboard in one form; the event loop runs while
// it asks, since this process is the one that answers.
QByteArray ClipboardAs(const char* ATarget) {
  QProcess p;
  p.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard", "-t", ATarget});
  if (!VtWaitUntil([&] { return p.state() == QProcess::NotRunning; }, 10000)) return "(xclip hangs)";
  return p.readAllStandardOutput();
}

// Another program takes the clipboard with one form; xclip stays in the
// background to serve it. Its foreground part may end before the background
// part owns the clipboard, so the test waits until the server says so.
bool OfferToClipboard(const char* ATarget, const QByteArray& AData) {
  QProcess p;
  p.start(QStringLiteral("xclip"), {"-i", "-selection", "clipboard", "-t", ATarget});
  p.write(AData);
  p.closeWriteChannel();
  if (!VtWaitUntil([&] { return p.state() == QProcess::NotRunning; }, 10000) || p.exitCode() != 0) return false;
  return VtWaitUntil([&] { return !QGuiApplication::clipboard()->ownsClipboard() && ClipboardAs(ATarget) == AData; },
                     10000);
}

// The global centre of an entry's name cell.
QPoint RowCentre(TVtFileListView* v, int entry) {
  return v->viewport()->mapToGlobal(QPoint(60, (entry - v->TopRow()) * v->RowHeight() + v->RowHeight() / 2));
}

void StartOn(TVtMainForm& f, const TVtTestTree& t) {
  VtTestWriteFile(t.Path("zarodo.ini"), "[Left]\npath=" + t.Path("l") + "\n[Right]\npath=" + t.Path("r") + "\n");
  f.Startup(t.Path("zarodo.ini"));
  f.resize(900, 600);
  f.show();
}

}  // namespace

class TestX11Desktop : public QObject {
  Q_OBJECT
 private slots:
  void copyAndCutAreReadByAnotherProgram() {
    TVtScriptGuard script;
    TVtTestTree t({"l/a b.txt=A", "l/c.txt=C", "r/"});
    TVtMainForm f;
    StartOn(f, t);
    f.SetActiveSide(psLeft);
    f.LeftModel().SetMark(f.LeftModel().IndexOfName("a b.txt"), true);
    f.LeftModel().SetMark(f.LeftModel().IndexOfName("c.txt"), true);
    f.Context().OnClipboard(0);
    const QByteArray a = "file://" + QByteArray::fromStdString(t.Path("l/a%20b.txt"));
    const QByteArray c = "file://" + QByteArray::fromStdString(t.Path("l/c.txt"));
    QCOMPARE(ClipboardAs("text/uri-list"), a + "\r\n" + c + "\r\n");
    QCOMPARE(ClipboardAs("x-special/gnome-copied-files"), "copy\n" + a + "\n" + c);
    QCOMPARE(ClipboardAs("application/x-kde-cutselection"), QByteArray("0"));
    QCOMPARE(ClipboardAs("UTF8_STRING"), QByteArray::fromStdString(t.Path("l/a b.txt") + "\n" + t.Path("l/c.txt")));
    f.Context().OnClipboard(1);
    QCOMPARE(ClipboardAs("x-special/gnome-copied-files"), "cut\n" + a + "\n" + c);
    QCOMPARE(ClipboardAs("application/x-kde-cutselection"), QByteArray("1"));
  }

  void pastesWhatAnotherProgramCopiedOrCut() {
    TVtScriptGuard script;
    TVtTestTree t({"l/", "r/", "other/copied.txt=1", "other/cut.txt=2"});
    TVtMainForm f;
    StartOn(f, t);
    f.SetActiveSide(psRight);
    QVERIFY(OfferToClipboard("x-special/gnome-copied-files",
                             "copy\nfile://" + QByteArray::fromStdString(t.Path("other/copied.txt"))));
    f.Context().OnClipboard(2);
    QVERIFY(VtWaitJobs(*f.Jobs()));
    QCOMPARE(VtTestReadFile(t.Path("r/copied.txt")), std::string("1"));
    QVERIFY(VtTestExists(t.Path("other/copied.txt")));

    QVERIFY(OfferToClipboard("text/uri-list", "file://" + QByteArray::fromStdString(t.Path("other/cut.txt")) + "\r\n"));
    QVERIFY(OfferToClipboard("x-special/gnome-copied-files",
                             "cut\nfile://" + QByteArray::fromStdString(t.Path("other/cut.txt"))));
    f.Context().OnClipboard(2);
    QVERIFY(VtWaitJobs(*f.Jobs()));
    QCOMPARE(VtTestReadFile(t.Path("r/cut.txt")), std::string("2"));
    QVERIFY(!VtTestExists(t.Path("other/cut.txt")));
    QCOMPARE(f.LastMessage(), std::string("Verschoben (Zwischenablage): 1 erledigt, 0 uebersprungen, 0 Fehler"));
  }

  // The mouse of a user, through the X server: press on a name, move over to
  // the other panel, release (with Shift held for a move).
  void dragFromOnePanelToTheOther_data() {
    QTest::addColumn<bool>("shift");
    QTest::newRow("copy") << false;
    QTest::newRow("Shift moves") << true;
  }
  void dragFromOnePanelToTheOther() {
    QFETCH(bool, shift);
    TVtScriptGuard script;
    TVtTestTree t({"l/zieh.txt=Z", "r/"});
    TVtMainForm f;
    StartOn(f, t);
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    TVtFileListView* left = f.View(psLeft);
    TVtFileListView* right = f.View(psRight);
    const QPoint from = RowCentre(left, f.LeftModel().IndexOfName("zieh.txt"));
    const QPoint to = right->viewport()->mapToGlobal(QPoint(80, right->viewport()->height() - 20));
    QStringList steps{"mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.2", "mousedown",
                      "1"};
    for (int i = 1; i <= 12; ++i) {
      const QPoint p = from + (to - from) * i / 12;
      steps << "mousemove" << QString::number(p.x()) << QString::number(p.y()) << "sleep"
            << "0.05";
      if (i == 2 && shift)
        steps << "keydown"
              << "shift";
    }
    steps << "sleep"
          << "0.3"
          << "mouseup"
          << "1";
    if (shift)
      steps << "keyup"
            << "shift";
    QVERIFY(QProcess::startDetached(QStringLiteral("xdotool"), steps));
    QVERIFY(VtWaitUntil([&] { return VtTestExists(t.Path("r/zieh.txt")); }, 15000));
    QVERIFY(VtWaitJobs(*f.Jobs()));
    QCOMPARE(VtTestExists(t.Path("l/zieh.txt")), !shift);
  }
};

int main(int argc, char** argv) {
  // An X server of the test's own, so the clipboard and the drag go through
  // a real one whatever display (or none) the machine has.
  const QString display = QStringLiteral(":%1").arg(70 + getpid() % 200);
  QProcess xvfb;
  xvfb.start(QStringLiteral("Xvfb"), {display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
  if (!xvfb.waitForStarted(5000)) {
    fprintf(stderr, "Xvfb does not start (Debian package xvfb)\n");
    return 1;
  }
  const std::string socket = "/tmp/.X11-unix/X" + display.mid(1).toStdString();
  for (int i = 0; i < 100 && access(socket.c_str(), F_OK) != 0; ++i) usleep(50000);
  setenv("DISPLAY", display.toLocal8Bit().constData(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  int rc = 1;
  {
    QApplication app(argc, argv);
    TestX11Desktop test;
    rc = QTest::qExec(&test, argc, argv);
  }
  // xclip children that still serve a selection end with the server.
  xvfb.terminate();
  xvfb.waitForFinished(5000);
  return rc;
}
#include "test_x11desktop.moc"
