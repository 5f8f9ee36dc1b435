// The main window and its panel grids, driven headless.
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QScrollBar>
#include <QtTest/QtTest>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "vtfilemime.h"
#include "vtfileview.h"
#include "vtformops.h"
#include "vtftpqueue.h"
#include "vtguimodal.h"
#include "vtguiquestions.h"
#include "vtgio.h"
#include "vtinifile.h"
#include "vtlaunch.h"
#include "vtmainform.h"
#include "vtmainmenu.h"
#include "vtpanelwatch.h"
#include "vtpath.h"
#include "vtremovablemenu.h"
#include "vtstrings.h"
#include "vttempextract.h"
#include "vttestenv.h"
#include "vtviewerform.h"
#include "vttestmodel.h"
#include "vttestmount.h"
#include "vtguipanel.h"
#include "vttesttree.h"

// Every hook slot of the context by name, and whether something fills it.
std::map<std::string, bool> FilledSlots(const TVtActionContext& c) {
#define VT_SLOT(n) \
  { #n, bool(c.n) }
  return {VT_SLOT(OnChanged),
          VT_SLOT(OnReread),
          VT_SLOT(OnViewFile),
          VT_SLOT(OnEditFile),
          VT_SLOT(OnCreateFile),
          VT_SLOT(OnCopy),
          VT_SLOT(OnCopySameDir),
          VT_SLOT(OnMove),
          VT_SLOT(OnRename),
          VT_SLOT(OnMkDir),
          VT_SLOT(OnDelete),
          VT_SLOT(OnDeleteDirect),
          VT_SLOT(OnSelectGroup),
          VT_SLOT(OnMarkBySize),
          VT_SLOT(OnFindByContent),
          VT_SLOT(OnFind),
          VT_SLOT(OnRestoreSelection),
          VT_SLOT(OnSetViewMode),
          VT_SLOT(OnOpenExternal),
          VT_SLOT(OnQuickFilter),
          VT_SLOT(OnQuickFilterLast),
          VT_SLOT(OnDirHotlist),
          VT_SLOT(OnCDTree),
          VT_SLOT(OnHistoryBack),
          VT_SLOT(OnHistoryForward),
          VT_SLOT(OnHistoryList),
          VT_SLOT(OnDriveSelect),
          VT_SLOT(OnChangeDrive),
          VT_SLOT(OnDriveLetters),
          VT_SLOT(OnNetConnect),
          VT_SLOT(OnNetDisconnect),
          VT_SLOT(OnNetReconnect),
          VT_SLOT(OnCommandLineFocus),
          VT_SLOT(OnCommandLineHistory),
          VT_SLOT(OnTypeToCmdLine),
          VT_SLOT(OnAppendToCmdLine),
          VT_SLOT(OnCopyPathToCmdLine),
          VT_SLOT(OnNewTab),
          VT_SLOT(OnCloseTab),
          VT_SLOT(OnSwitchTab),
          VT_SLOT(OnTabsList),
          VT_SLOT(OnQuickView),
          VT_SLOT(OnQuickViewWin),
          VT_SLOT(OnFtpConnect),
          VT_SLOT(OnFtpDisconnect),
          VT_SLOT(OnMainMenu),
          VT_SLOT(OnSourceMenu),
          VT_SLOT(OnLocalMenu),
          VT_SLOT(OnHelp),
          VT_SLOT(OnManual),
          VT_SLOT(OnAbout),
          VT_SLOT(OnMinimize),
          VT_SLOT(OnQuit),
          VT_SLOT(OnClipboard),
          VT_SLOT(OnExtra),
          VT_SLOT(OnSwapWithTabs)};
#undef VT_SLOT
}

// Starts and shows the window with the panels on two folders of the tree;
// `more` is appended to the configuration.
void StartOn(TVtMainForm& f, const TVtTestTree& t, const std::string& left, const std::string& right,
             const std::string& more = {}) {
  const std::string ini = t.Path("zarodo.ini");
  VtTestWriteFile(ini, "[Left]\npath=" + t.Path(left) + "\n[Right]\npath=" + t.Path(right) + "\n" + more);
  f.Startup(ini);
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
}

class TestMainForm : public QObject {
  Q_OBJECT

  static QPoint RowPoint(TVtFileListView* v, int entry) {
    return QPoint(30, (entry - v->TopRow()) * v->RowHeight() + v->RowHeight() / 2);
  }

 private slots:
  void firstStartWritesDefaultsAndShowsStartAndHome() {
    TVtTestTree t({"home/", "start/a.txt=1", "start/sub/"});
    const std::string ini = t.Path("zarodo.ini");
    VtTestWriteFile(ini, "");
    setenv("HOME", t.Path("home").c_str(), 1);
    QCOMPARE(chdir(t.Path("start").c_str()), 0);
    {
      TVtMainForm f;
      f.Startup(ini);
      // Written before the window is shown.
      const std::string text = VtTestReadFile(ini);
      QVERIFY2(text.rfind("[Configuration]", 0) == 0, text.c_str());
      QVERIFY(text.find("[Colors]") != std::string::npos);
      QCOMPARE(f.LeftModel().Path(), t.Path("start"));
      QCOMPARE(f.RightModel().Path(), t.Path("home"));
      QCOMPARE(f.size(), QSize(940, 620));
      QCOMPARE(f.windowTitle(), QStringLiteral("Veltrane"));
      f.show();
      QVERIFY(QTest::qWaitForWindowExposed(&f));
      auto* header = f.findChild<QLabel*>("LeftBoxPath");
      QVERIFY(header);
      QCOMPARE(header->text(), QString::fromStdString(" " + f.Drives().ToDrivePath(t.Path("start"))));
      QVERIFY(header->text().startsWith(" C:\\"));
      QVERIFY(f.StatusPart(0).startsWith("Links: 2 Dateien, 0 markiert, "));
      // Moving both panels and closing writes them back.
      f.LeftModel().SetPath(t.Path("start/sub"));
      f.RightModel().SetPath(t.Path("start"));
      f.RightModel().SetSort(smSize, true);
      f.close();
    }
    TVtIniFile saved;
    QVERIFY(saved.LoadFromFile(ini));
    QCOMPARE(saved.GetString("Left", "path", ""), t.Path("start/sub"));
    QCOMPARE(saved.GetString("Right", "path", ""), t.Path("start"));
    QCOMPARE(saved.GetString("Right", "sortorder", ""), std::string("3"));
    QCOMPARE(chdir("/"), 0);
  }

  // One row per hook slot: whether it is filled once the window has started.
  // A feature that lands flips its rows; a lost wiring shows as one failing row.
  void hookSlotsAfterStartup_data() {
    QTest::addColumn<QString>("slotName");
    QTest::addColumn<bool>("filled");
    const char* filled[] = {"OnChanged",
                            "OnReread",
                            "OnViewFile",
                            "OnEditFile",
                            "OnCreateFile",
                            "OnCopy",
                            "OnCopySameDir",
                            "OnMove",
                            "OnRename",
                            "OnMkDir",
                            "OnDelete",
                            "OnDeleteDirect",
                            "OnRestoreSelection",
                            "OnSetViewMode",
                            "OnOpenExternal",
                            "OnDriveSelect",
                            "OnChangeDrive",
                            "OnDriveLetters",
                            "OnNetDisconnect",
                            "OnNetReconnect",
                            "OnCommandLineFocus",
                            "OnCommandLineHistory",
                            "OnTypeToCmdLine",
                            "OnAppendToCmdLine",
                            "OnCopyPathToCmdLine",
                            "OnMainMenu",
                            "OnSourceMenu",
                            "OnLocalMenu",
                            "OnMinimize",
                            "OnQuit",
                            "OnExtra",
                            "OnManual",
                            "OnFind",
                            "OnFindByContent",
                            "OnSelectGroup",
                            "OnMarkBySize",
                            "OnQuickFilter",
                            "OnHelp",
                            "OnAbout",
                            "OnDirHotlist",
                            "OnHistoryBack",
                            "OnHistoryForward",
                            "OnHistoryList",
                            "OnNewTab",
                            "OnCloseTab",
                            "OnSwitchTab",
                            "OnTabsList",
                            "OnSwapWithTabs",
                            "OnNetConnect",
                            "OnFtpConnect",
                            "OnFtpDisconnect",
                            "OnQuickFilterLast",
                            "OnQuickView",
                            "OnQuickViewWin",
                            "OnCDTree",
                            "OnClipboard"};
    for (const char* n : filled) QTest::newRow(n) << QString(n) << true;
  }
  void hookSlotsAfterStartup() {
    QFETCH(QString, slotName);
    QFETCH(bool, filled);
    TVtTestTree t({"l/", "r/"});
    VtTestWriteFile(t.Path("zarodo.ini"), "[Left]\npath=" + t.Path("l") + "\n[Right]\npath=" + t.Path("r") + "\n");
    TVtMainForm f;
    f.Startup(t.Path("zarodo.ini"));
    const std::map<std::string, bool> byName = FilledSlots(f.Context());
    QCOMPARE(byName.size(), size_t(56));
    const auto it = byName.find(slotName.toStdString());
    QVERIFY2(it != byName.end(), qPrintable("no slot " + slotName));
    QCOMPARE(it->second, filled);
  }

  // Files made by another program show up without F2, the cursor entry and
  // the marks stay; an unmounted medium is no longer listed.
  void panelsFollowTheDisk() {
    TVtTestTree t({"w/a=1", "w/b=1", "w/c=1", "mnt/"});
    TVtMainForm f;
    StartOn(f, t, "w", "mnt");
    TVtFilePanelModel& m = f.LeftModel();
    m.SetCursor(m.IndexOfName("b"));
    m.SetMark(m.IndexOfName("c"), true);
    QCOMPARE(VtTestShell("cd " + VtTestQuote(t.Path("w")) + " && touch new1 new2 && rm a"), 0);
    QTRY_COMPARE(VtTestNames(m), (std::vector<std::string>{"..", "b", "c", "new1", "new2"}));
    QCOMPARE(m.CursorEntry()->Name, std::string("b"));
    QVERIFY(m.Entry(m.IndexOfName("c"))->Marked);
    QCOMPARE(VtTestCheckModel(m), std::string());
    QVERIFY(f.StatusPart(0).startsWith("Links: 4 Dateien, 1 markiert"));
    // A second burst costs one more re-read, not one per file.
    const int before = f.Watch(psLeft).Rereads();
    QCOMPARE(VtTestShell("cd " + VtTestQuote(t.Path("w")) + " && seq 1 200 | sed s/^/m/ | xargs touch"), 0);
    QTRY_COMPARE(m.EntryCount(), 204);
    QTest::qWait(400);
    QVERIFY2(f.Watch(psLeft).Rereads() - before <= 2, qPrintable(QString::number(f.Watch(psLeft).Rereads())));

    // The right panel follows a new path and sees its medium go.
    {
      TVtTestTmpfs stick(t.Path("mnt/stick"), "1m");
      if (!stick.Ok()) QSKIP("tmpfs cannot be mounted here (needs root)");
      f.RightModel().SetPath(t.Path("mnt/stick"));
      f.RefreshAll();
      QCOMPARE(f.Watch(psRight).WatchedPath(), t.Path("mnt/stick"));
      QCOMPARE(VtTestShell("touch " + VtTestQuote(t.Path("mnt/stick/on-stick"))), 0);
      QTRY_COMPARE(VtTestNames(f.RightModel()), (std::vector<std::string>{"..", "on-stick"}));
    }
    QTRY_COMPARE(VtTestNames(f.RightModel()), (std::vector<std::string>{".."}));
  }

  // A saved path that has gone opens its nearest existing folder, and says so;
  // only widths the user stored are kept, the others fit the listing.
  void startUpWithAMissingPathAndNoStoredWidths() {
    TVtTestTree t({"keep/x=1"});
    VtTestShell("truncate -s 1572864000 " + VtTestQuote(t.Path("keep/big.iso")));
    TVtMainForm f;
    StartOn(f, t, "keep/gone/deeper", "keep", "[Columns]\nRight-Date=150\n");
    QCOMPARE(f.LeftModel().Path(), t.Path("keep"));
    QVERIFY2(f.StatusPart(2).startsWith("Gespeicherter Pfad nicht gefunden: ") && f.StatusPart(2).contains("deeper"),
             qPrintable(f.StatusPart(2)));
    TVtFileListView* v = f.View(psLeft);
    const QFontMetrics fm = v->viewport()->fontMetrics();
    QVERIFY2(v->Header()->sectionSize(VtColSize) - 4 >= fm.horizontalAdvance(QStringLiteral("1.572.864.000")),
             qPrintable(QString::number(v->Header()->sectionSize(VtColSize))));
    QCOMPARE(f.View(psRight)->Header()->sectionSize(VtColDate), 150);
  }

  // A real folder with "::" in its name is a folder, not a place in an
  // archive "a": restored at start-up, watched, and entered with Enter.
  void folderWithSeparatorInItsName() {
    TVtTestTree t({"w/a::b/inner.txt=1", "w/a::b/sub/", "w/plain=1"});
    TVtMainForm f;
    StartOn(f, t, "w/a::b", "w");
    const std::vector<std::string> inside{"..", "sub", "inner.txt"};
    QCOMPARE(f.LeftModel().Path(), t.Path("w/a::b"));
    QCOMPARE(VtTestNames(f.LeftModel()), inside);
    QVERIFY2(!f.StatusPart(2).startsWith("Gespeicherter Pfad"), qPrintable(f.StatusPart(2)));
    QCOMPARE(f.Watch(psLeft).WatchedPath(), t.Path("w/a::b"));

    TVtFilePanelModel& r = f.RightModel();
    f.View(psRight)->setFocus();
    f.SetActiveSide(psRight);
    r.SetCursor(r.IndexOfName("a::b"));
    QTest::keyClick(f.View(psRight), Qt::Key_Return);
    QCOMPARE(r.Path(), t.Path("w/a::b"));
    QCOMPARE(VtTestNames(r), inside);
    QCOMPARE(r.LastError(), std::string());
  }

  // Copies of archive members go with their owner (the viewer), the rest
  // with the window; private folders of runs that ended without cleaning up
  // are swept at start-up, those of running processes kept.
  void archiveCopiesGoWithTheWindow() {
    TVtTestTree t({"w/src/m.txt=im Archiv", "tmp/", "mnt/"});
    QCOMPARE(VtTestShell("cd " + VtTestQuote(t.Path("w/src")) + " && zip -q ../a.zip m.txt"), 0);
    TVtTestEnv tmp("TMPDIR", t.Path("tmp"));
    auto folder = [&](int pid, const std::string& rest) {
      return t.Path(VtFormat("tmp/veltrane-open-%u-%d-", unsigned(getuid()), pid) + rest);
    };
    const std::string stale = folder(VtTestEndedPid(), "old"), running = folder(int(getppid()), "run");
    QCOMPARE(VtTestShell("mkdir -p " + VtTestQuote(stale + "/x-1") + " " + VtTestQuote(running)), 0);
    auto mine = [&] {
      std::string out;
      VtTestShell("cd " + VtTestQuote(t.Path("tmp")) + " && ls -d " +
                      VtTestQuote(VtLastPathPart(folder(getpid(), ""))) + "* 2>/dev/null",
                  &out);
      return out;
    };
    std::string left;
    {
      TVtMainForm f;
      StartOn(f, t, "w", "mnt");
      QVERIFY(!VtTestExists(stale));
      QVERIFY(VtTestExists(running));
      TVtFilePanelModel& m = f.LeftModel();
      m.SetPath(t.Path("w/a.zip") + "::");
      QTRY_COMPARE(VtTestNames(m), (std::vector<std::string>{"..", "m.txt"}));
      m.SetCursor(m.IndexOfName("m.txt"));
      f.View(psLeft)->setFocus();
      std::string whileShown;
      VtWithModal<TVtTextViewerForm>(
          [&](TVtTextViewerForm* v) {
            VtTestShell("find " + VtTestQuote(t.Path("tmp")) + " -name m.txt", &whileShown);
            v->reject();
          },
          [&] { QTest::keyClick(f.View(psLeft), Qt::Key_F3); });
      QVERIFY2(whileShown.find("/x-") != std::string::npos, whileShown.c_str());
      std::string after;
      VtTestShell("find " + VtTestQuote(t.Path("tmp")) + " -name m.txt", &after);
      QCOMPARE(after, std::string());
      // A copy handed to another program stays while the window lives.
      TVtTempExtract handed;
      QVERIFY(VtExtractInnerToTemp(m.MemberPath("m.txt"), handed));
      left = handed.Release();
      QVERIFY(VtTestExists(left));
      QVERIFY(!mine().empty());
    }
    QVERIFY(!VtTestExists(left));
    QCOMPARE(mine(), std::string());
  }

  // The message takes the width the totals leave. It is never cut: one too
  // long for that gets a line of its own below the totals, over the whole
  // width, and wraps further when it needs to; the totals stay whole. The
  // active folder shown without a message may be shortened instead. Every
  // part has its full text as tooltip; a message goes with the next command.
  void statusMessageTakesTheFreeWidth() {
    TVtTestTree t({"l/a=1", "l/b=1", "r/"});
    TVtMainForm f;
    StartOn(f, t, "l", "r");
    QLabel* parts[3];
    for (int i = 0; i < 3; ++i) QVERIFY(parts[i] = f.findChild<QLabel*>(QStringLiteral("StatusPart%1").arg(i)));
    QWidget* line = parts[0]->parentWidget();
    const int width = line->width(), oneLine = line->height();
    f.SetLastMessage("Kopiert: 3 Eintraege");
    f.RefreshAll();
    QCOMPARE(parts[0]->width() + parts[1]->width() + parts[2]->width(), width);
    QCOMPARE(parts[2]->text(), f.StatusPart(2));
    // With room for all three every text is shown in full; none is cut at the bottom.
    f.resize(1200, f.height());
    QTRY_COMPARE(line->width() > width, true);
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(parts[i]->text(), f.StatusPart(i));
      QCOMPARE(parts[i]->toolTip(), f.StatusPart(i));
      QVERIFY(parts[i]->height() >= parts[i]->sizeHint().height());
    }
    f.resize(940, f.height());
    QTRY_COMPARE(line->width(), width);
    const QFontMetrics fm = parts[2]->fontMetrics();
    auto shownInFull = [&](const QString& text) {
      QCOMPARE(QString(parts[2]->text()).remove(QLatin1Char('\n')), text);
      QCOMPARE(parts[2]->toolTip(), text);
      for (const QString& piece : parts[2]->text().split(QLatin1Char('\n')))
        QVERIFY2(fm.horizontalAdvance(piece) <= parts[2]->contentsRect().width(), qPrintable(piece));
      QVERIFY(parts[2]->contentsRect().height() >=
              parts[2]->text().count(QLatin1Char('\n')) * fm.lineSpacing() + fm.height());
      for (int i = 0; i < 2; ++i) QCOMPARE(parts[i]->text(), f.StatusPart(i));
    };
    // Longer than the room beside the totals: a line of its own.
    QString path = QStringLiteral("Kopiert nach ");
    while (fm.horizontalAdvance(path) < width * 3 / 5) path += QStringLiteral("/ordner");
    f.SetLastMessage(path.toStdString());
    f.RefreshAll();
    shownInFull(path);
    QVERIFY(!parts[2]->text().contains(QLatin1Char('\n')));
    QCOMPARE(parts[2]->width(), width);
    QCOMPARE(parts[2]->y(), parts[0]->y() + parts[0]->height());
    QTRY_COMPARE(line->height(), 2 * oneLine);
    // Longer than the whole line: it wraps, at a folder of the path.
    QString longText = "Fehler: ";
    while (fm.horizontalAdvance(longText) < width * 2) longText += "/home/benutzer/Dokumente/Datei nicht lesbar";
    f.SetLastMessage(longText.toStdString());
    f.RefreshAll();
    shownInFull(longText);
    QVERIFY(parts[2]->text().count(QLatin1Char('\n')) >= 2);
    QTRY_VERIFY(line->height() > 2 * oneLine);
    QCOMPARE(parts[2]->y() + parts[2]->height(), line->height());
    // A click moving the cursor is the next action too.
    f.SetLastMessage("Editor (intern): a");
    f.RefreshAll();
    QCOMPARE(f.StatusPart(2), QStringLiteral("Editor (intern): a"));
    TVtFileListView* v = f.View(psLeft);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(40, v->RowHeight() * 2 + v->RowHeight() / 2));
    QVERIFY2(f.StatusPart(2).startsWith("Quelle: "), qPrintable(f.StatusPart(2)));
    // The next command takes the message away: the active folder in one line,
    // shortened in the middle where it must be.
    f.SetLastMessage(longText.toStdString());
    f.RefreshAll();
    QTest::keyClick(f.View(psLeft), Qt::Key_Down);
    QVERIFY2(f.StatusPart(2).startsWith("Quelle: "), qPrintable(f.StatusPart(2)));
    QTRY_COMPARE(line->height(), oneLine);
    QCOMPARE(parts[2]->toolTip(), f.StatusPart(2));
    QVERIFY(fm.horizontalAdvance(parts[2]->text()) <= parts[2]->contentsRect().width());
  }

  // Pending FTP transfers come back at start-up and go into the file when
  // the window closes.
  void ftpQueueLivesInTheIniFile() {
    TVtTestTree t({"l/"});
    VtTestWriteFile(t.Path("zarodo.ini"), "[Left]\npath=" + t.Path("l") +
                                              "\n[FtpQueue]\n1.src=ftp://host/a.iso\n1.dst=/tmp/a.iso\n1.dir=down\n");
    {
      TVtMainForm f;
      f.Startup(t.Path("zarodo.ini"));
      QCOMPARE(f.FormOps()->FtpQueue().Count(), 1);
      f.FormOps()->FtpQueue().Add("/tmp/b.bin", "sftp://host/b.bin", fdUpload);
      f.close();
    }
    TVtIniFile ini;
    QVERIFY(ini.LoadFromFile(t.Path("zarodo.ini")));
    QCOMPARE(ini.GetString("FtpQueue", "0.src", ""), std::string("ftp://host/a.iso"));
    QCOMPARE(ini.GetString("FtpQueue", "1.dst", ""), std::string("sftp://host/b.bin"));
  }

  void unreadableConfigIsReported() {
    TVtTestTree t({"zarodo.ini/"});  // a folder where the file should be: cannot be read
    TVtScriptGuard script;
    {
      TVtMainForm f;
      f.Startup(t.Path("zarodo.ini"));
      f.close();
    }
    QCOMPARE(script.Q().Messages().size(), size_t(1));
    QVERIFY(VtTestExists(t.Path("zarodo.ini")));
    QVERIFY(!VtTestExists(t.Path("zarodo.ini.tmp")));
  }

  void cellTexts_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("dir");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("expected");
    QTest::newRow("size 0") << 2 << false << qint64(0) << "0";
    QTest::newRow("size 1000") << 2 << false << qint64(1000) << "1.000";
    QTest::newRow("size 1234567") << 2 << false << qint64(1234567) << "1.234.567";
    QTest::newRow("dir size") << 2 << true << qint64(0) << "<DIR>";
    QTest::newRow("dir ext") << 1 << true << qint64(0) << "";
    QTest::newRow("file ext") << 1 << false << qint64(0) << "txt";
    QTest::newRow("no date") << 3 << false << qint64(0) << "";
  }
  void cellTexts() {
    QFETCH(int, column);
    QFETCH(bool, dir);
    QFETCH(qint64, size);
    QFETCH(QString, expected);
    TVtFileEntry e;
    e.Name = "Notes.TXT";
    e.IsDir = dir;
    e.Size = size;
    QCOMPARE(QString::fromStdString(VtCellText(&e, column)), expected);
    TVtFileEntry parent;
    parent.Name = "..";
    parent.IsParent = parent.IsDir = true;
    QCOMPARE(QString::fromStdString(VtCellText(&parent, column)), column == 0 ? "[..]" : "");
  }

  void mouseMarking() {
    TVtTestTree t({"a=", "b=", "c=", "d=", "e="});
    TVtShownPanel shown(t.Root());
    QVERIFY(shown.Shown());
    TVtFilePanelModel& m = shown.Model;
    TVtFileListView& v = shown.View;
    int moved = 0, marked = 0, activated = 0;
    v.OnCursorMoved = [&] { ++moved; };
    v.OnMarksChanged = [&] { ++marked; };
    v.OnEntryActivated = [&] { ++activated; };
    QWidget* vp = v.viewport();

    QTest::mouseClick(vp, Qt::LeftButton, {}, RowPoint(&v, 1));
    QCOMPARE(m.Cursor(), 1);
    QCOMPARE(moved, 1);
    // Ctrl+click toggles and leaves the cursor where it was.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, RowPoint(&v, 3));
    QVERIFY(m.Entry(3)->Marked);
    QCOMPARE(m.Cursor(), 1);
    QCOMPARE(marked, 1);
    // Shift+click marks from the old cursor to the clicked row.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, RowPoint(&v, 5));
    for (int i = 1; i <= 5; ++i) QVERIFY(m.Entry(i)->Marked);
    QCOMPARE(m.Cursor(), 1);
    // The parent entry never takes a mark; right click toggles.
    QTest::mouseClick(vp, Qt::RightButton, {}, RowPoint(&v, 0));
    QVERIFY(!m.Entry(0)->Marked);
    QTest::mouseClick(vp, Qt::RightButton, {}, RowPoint(&v, 2));
    QVERIFY(!m.Entry(2)->Marked);
    // Right click with marking off does nothing.
    v.SetRightClickMarks(false);
    QTest::mouseClick(vp, Qt::RightButton, {}, RowPoint(&v, 2));
    QVERIFY(!m.Entry(2)->Marked);
    // A double click activates and marks nothing.
    QTest::mouseDClick(vp, Qt::LeftButton, Qt::ControlModifier, RowPoint(&v, 4));
    QCOMPARE(activated, 1);
    // Shift+right click asks for the context menu at the clicked row.
    int contexts = 0;
    v.OnContextRequest = [&](int, int) { ++contexts; };
    QTest::mouseClick(vp, Qt::RightButton, Qt::ShiftModifier, RowPoint(&v, 2));
    QCOMPARE(contexts, 1);
    QCOMPARE(m.Cursor(), 2);
  }

  // At a panel's default width a size of 1,572,864,000 and a date are shown in
  // full, also with a vertical scroll bar; the name column gives way. A width
  // the user set still wins.
  void sizesAndDatesAreNeverCut() {
    TVtTestTree t({"a-very-long-file-name-that-will-not-fit-into-its-column.txt=x", "dir/"});
    for (int i = 0; i < 60; ++i) t.Add("f" + std::to_string(i) + "=x");
    VtTestShell("truncate -s 1572864000 " + VtTestQuote(t.Path("big.iso")));
    TVtFilePanelModel m;
    m.SetPath(t.Root());
    TVtFileListView v;
    v.resize(450, 300);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.Attach(&m);
    QTRY_VERIFY(v.verticalScrollBar()->isVisible());
    QHeaderView* h = v.Header();
    const QFontMetrics fm = v.viewport()->fontMetrics();
    QVERIFY2(h->sectionSize(VtColSize) - 4 >= fm.horizontalAdvance(QStringLiteral("1.572.864.000")),
             qPrintable(QString::number(h->sectionSize(VtColSize))));
    QVERIFY(h->sectionSize(VtColDate) - 4 >=
            fm.horizontalAdvance(QString::fromStdString(VtCellText(m.Entry(1), VtColDate))));
    int total = 0;
    for (int c = 0; c < 4; ++c) total += h->sectionSize(c);
    QVERIFY2(total <= v.viewport()->width(), qPrintable(QString("%1 > %2").arg(total).arg(v.viewport()->width())));
    QCOMPARE(v.horizontalScrollBar()->maximum(), 0);
    // The widest size is measured once per listing: a bigger file after a re-read widens the column.
    VtTestShell("truncate -s 15728640000 " + VtTestQuote(t.Path("big2.iso")));
    m.Reload();
    v.RefreshView();
    QVERIFY2(h->sectionSize(VtColSize) - 4 >= fm.horizontalAdvance(QStringLiteral("15.728.640.000")),
             qPrintable(QString::number(h->sectionSize(VtColSize))));
    v.SetColumnWidth(VtColSize, 70);  // as stored after the user dragged it
    QCOMPARE(h->sectionSize(VtColSize), 70);
  }

  // The header's arrow stands on the sorted column and turns with the
  // order; read order (unsorted) shows none. Each panel shows its own.
  void sortedColumnShowsTheDirection() {
    TVtTestTree t({"l/a.txt=1", "l/b.bin=22", "r/"});
    TVtMainForm f;
    StartOn(f, t, "l", "r");
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QHeaderView* h = f.View(psLeft)->Header();
    auto arrow = [h] {
      if (!h->isSortIndicatorShown()) return QStringLiteral("none");
      return QStringLiteral("%1 %2")
          .arg(h->sortIndicatorSection())
          .arg(h->sortIndicatorOrder() == Qt::AscendingOrder ? "up" : "down");
    };
    QCOMPARE(arrow(), QStringLiteral("%1 up").arg(VtColName));
    auto click = [h](int column) {
      QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                        QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
    };
    click(VtColSize);
    QCOMPARE(f.LeftModel().SortMode(), smSize);
    QCOMPARE(arrow(), QStringLiteral("%1 up").arg(VtColSize));
    click(VtColSize);
    QVERIFY(f.LeftModel().SortDesc());
    QCOMPARE(arrow(), QStringLiteral("%1 down").arg(VtColSize));
    // Keys sort too; the other panel keeps its own arrow.
    QTest::keyClick(f.View(psLeft), Qt::Key_F5, Qt::ControlModifier);
    QCOMPARE(f.LeftModel().SortMode(), smDate);
    QCOMPARE(arrow(), QStringLiteral("%1 up").arg(VtColDate));
    QCOMPARE(f.View(psRight)->Header()->sortIndicatorSection(), VtColName);
    QTest::keyClick(f.View(psLeft), Qt::Key_F7, Qt::ControlModifier);
    QCOMPARE(f.LeftModel().SortMode(), smUnsorted);
    QCOMPARE(arrow(), QStringLiteral("none"));
  }

  // Enter on a text file inside an archive (GNU tar) extracts it and hands
  // the copy to the type's default application, which reads the member.
  void enterOnATextMemberOpensItsDefaultApplication() {
    if (VtGioProgram().empty()) QSKIP("gio not installed");
    TVtTestTree t({"l/", "r/", "home/.local/share/applications/", "src/liesmich.txt=Hallo aus dem Archiv"});
    QCOMPARE(VtTestShell("tar -C " + VtTestQuote(t.Path("src")) + " -cf " + VtTestQuote(t.Path("l/pack.tar")) +
                         " liesmich.txt"),
             0);
    const TVtTestEnv home("HOME", t.Path("home"));
    const TVtTestEnv config("XDG_CONFIG_HOME", std::nullopt), data("XDG_DATA_HOME", std::nullopt),
        dirs("XDG_DATA_DIRS", std::nullopt);
    // The application copies what it was given, so the test reads what it saw.
    const std::string app = t.Path("home/leser.sh"), seen = t.Path("seen.txt");
    VtTestWriteFile(app, "#!/bin/sh\ncat \"$1\" > " + VtTestQuote(seen) + ".part && mv " + VtTestQuote(seen) +
                             ".part " + VtTestQuote(seen) + "\n");
    QCOMPARE(chmod(app.c_str(), 0755), 0);
    VtTestWriteFile(t.Path("home/.local/share/applications/vt-leser.desktop"),
                    "[Desktop Entry]\nType=Application\nName=Leser\nExec=" + app + " %f\nMimeType=text/plain;\n");
    QVERIFY(VtSetDefaultApp("text/plain", "vt-leser.desktop"));
    TVtScriptGuard script;
    TVtMainForm f;
    StartOn(f, t, "l", "r");
    f.LeftModel().SetCursor(f.LeftModel().IndexOfName("pack.tar"));
    QTest::keyClick(f.View(psLeft), Qt::Key_Return);
    QVERIFY(f.LeftModel().InArchive());
    f.LeftModel().SetCursor(f.LeftModel().IndexOfName("liesmich.txt"));
    QTest::keyClick(f.View(psLeft), Qt::Key_Return);
    QCOMPARE(script.Q().Messages(), std::vector<std::string>());
    QCOMPARE(QString::fromStdString(f.LastMessage()), QStringLiteral("Geoeffnet (Standard-App): liesmich.txt"));
    QTRY_VERIFY_WITH_TIMEOUT(VtTestExists(seen), 10000);
    QCOMPARE(VtTestReadFile(seen), std::string("Hallo aus dem Archiv"));

    // The default runs only in a terminal and there is none: where no other
    // application takes text, the program's own viewer shows the member.
    VtTestWriteFile(
        t.Path("home/.local/share/applications/vt-leser.desktop"),
        "[Desktop Entry]\nType=Application\nName=Leser\nExec=" + app + " %f\nTerminal=true\nMimeType=text/plain;\n");
    if (!VtWindowedAppForMime("text/plain", "vt-leser.desktop").empty()) return;  // another one would open it
    QCOMPARE(VtTestShell("mkdir " + VtTestQuote(t.Path("bin")) + " && ln -s " + VtTestQuote(VtGioProgram()) + " " +
                         VtTestQuote(t.Path("bin/gio"))),
             0);
    const TVtTestEnv path("PATH", t.Path("bin")), terminal("TERMINAL", std::nullopt);
    QString shown;
    QTimer::singleShot(0, [&] {
      if (auto* v = qobject_cast<TVtTextViewerForm*>(QApplication::activeModalWidget())) {
        shown = v->Text();
        v->reject();
      }
    });
    QTest::keyClick(f.View(psLeft), Qt::Key_Return);
    QCOMPARE(shown, QStringLiteral("Hallo aus dem Archiv"));
    QCOMPARE(script.Q().Messages(), std::vector<std::string>());
    QVERIFY2(f.LastMessage().find("laeuft nur in einem Terminal") != std::string::npos, f.LastMessage().c_str());
  }

  // A deep folder's path in the panel header is cut at the panel's edge and
  // never widens the window.
  void longPathDoesNotWidenTheWindow() {
    std::string deep = "r";
    for (int i = 0; i < 8; ++i) deep += "/ein-ziemlich-langer-ordnername-" + std::to_string(i);
    TVtTestTree t({"l/", deep + "/"});
    TVtMainForm f;
    StartOn(f, t, "l", deep);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY2(f.minimumSizeHint().width() <= 940, qPrintable(QString::number(f.minimumSizeHint().width())));
    auto* header = f.findChild<QLabel*>(QStringLiteral("RightBoxPath"));
    QVERIFY(header);
    QVERIFY(header->toolTip().endsWith(QStringLiteral("ein-ziemlich-langer-ordnername-7")));
  }

  void columnsFitAndNarrowKeepsBase() {
    TVtFilePanelModel m;
    TVtFileListView v;
    v.resize(1000, 200);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.Attach(&m);
    QHeaderView* h = v.Header();
    const int avail = v.viewport()->width() - 6;
    int sum = 0;
    for (int c = 0; c < 4; ++c) sum += h->sectionSize(c);
    QCOMPARE(sum, avail);
    QVERIFY(h->sectionSize(2) > 85);
    v.resize(200, 200);
    v.FitColumns();
    QCOMPARE(h->sectionSize(0), VtMinColWidths[0]);  // the name gives way first
    for (int c = 1; c < 4; ++c) QCOMPARE(h->sectionSize(c), v.ColumnBaseWidth(c));
    v.SetCommentColumns(true);
    QVERIFY(h->isSectionHidden(1) && !h->isSectionHidden(4));
  }

  // A press becomes a drag only after the desktop's drag distance; a short
  // wobble stays a click, and after a drag the release marks nothing.
  void dragStartsAfterTheDistance() {
    TVtTestTree t({"a=", "b=", "c="});
    TVtShownPanel shown(t.Root());
    QVERIFY(shown.Shown());
    TVtFilePanelModel& m = shown.Model;
    TVtFileListView& v = shown.View;
    std::vector<int> drags;
    v.OnDragStart = [&](int entry) { drags.push_back(entry); };
    QWidget* vp = v.viewport();
    const QPoint p = RowPoint(&v, 2);
    QTest::mousePress(vp, Qt::LeftButton, {}, p);
    QMouseEvent small(QEvent::MouseMove, p + QPoint(1, 1), vp->mapToGlobal(p + QPoint(1, 1)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &small);
    QVERIFY(drags.empty());
    const QPoint far = p + QPoint(QApplication::startDragDistance() + 5, 0);
    QMouseEvent move(QEvent::MouseMove, far, vp->mapToGlobal(far), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(vp, &move);
    QCOMPARE(drags, std::vector<int>({2}));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::ControlModifier, far);
    QCOMPARE(m.SelectedCount(), 0);
    QTest::mousePress(vp, Qt::LeftButton, {}, RowPoint(&v, 0));  // ".." is never dragged
    QApplication::sendEvent(vp, &move);
    QCOMPARE(drags.size(), size_t(1));
  }

  // Files dropped on a panel: copied into its folder, moved with Shift, linked
  // with Ctrl+Shift, into a folder row's folder when dropped on one.
  void dropsCopyMoveAndLink() {
    TVtScriptGuard script;
    TVtTestTree t({"l/one=1", "l/two=2", "l/three=3", "l/four=4", "r/sub/"});
    TVtMainForm f;
    StartOn(f, t, "l", "r");
    TVtFileListView* v = f.View(psRight);
    auto drop = [&](const std::string& name, Qt::KeyboardModifiers mods, QPoint at) {
      auto data = VtFileMimeData({t.Path("l/" + name)}, false);
      const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
      // As a drag arrives: entering makes the panel the drop target.
      QDragEnterEvent enter(at, all, data.get(), Qt::LeftButton, mods);
      QApplication::sendEvent(v->viewport(), &enter);
      QVERIFY(enter.isAccepted());
      QDropEvent e(at, all, data.get(), Qt::LeftButton, mods);
      QApplication::sendEvent(v->viewport(), &e);
      QVERIFY(e.isAccepted());
    };
    const QPoint below(50, v->viewport()->height() - 5);
    drop("one", Qt::NoModifier, below);
    QTRY_VERIFY(VtTestExists(t.Path("r/one")));
    QVERIFY(VtTestExists(t.Path("l/one")));
    drop("two", Qt::ShiftModifier, below);
    QTRY_VERIFY(VtTestExists(t.Path("r/two")));
    QVERIFY(!VtTestExists(t.Path("l/two")));
    drop("three", Qt::ShiftModifier | Qt::ControlModifier, below);
    QTRY_VERIFY(VtTestExists(t.Path("r/three")));
    char target[256] = {};
    QVERIFY(readlink(t.Path("r/three").c_str(), target, sizeof target - 1) > 0);
    QCOMPARE(std::string(target), t.Path("l/three"));
    QCOMPARE(f.LastMessage(), std::string("Verknuepft: 1 Eintrag"));
    f.RefreshAll();
    drop("four", Qt::NoModifier, RowPoint(v, f.RightModel().IndexOfName("sub")));
    QTRY_VERIFY(VtTestExists(t.Path("r/sub/four")));
    QTRY_VERIFY(f.RightModel().IndexOfName("one") >= 0);

    // On the command line the dropped paths become quoted words.
    QLineEdit* cmd = f.CmdLineEdit();
    cmd->setText(QStringLiteral("ls -l"));
    cmd->setCursorPosition(5);
    t.Add("l/a b");
    auto data = VtFileMimeData({t.Path("l/a b"), t.Path("l/one")}, false);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cmd, &enter);
    QDropEvent e(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cmd, &e);
    QCOMPARE(cmd->text(), QString::fromStdString("ls -l \"" + t.Path("l/a b") + "\" " + t.Path("l/one")));
  }

  // Removable drives in the drive menu. No stick is plugged into a test
  // machine and no udisks daemon runs there, so stand-ins named lsblk and
  // udisksctl answer as the real ones do and log how they were called.
  void removableDrivesMountFromTheDriveMenu() {
    TVtTestTree t({"l/", "r/"});
    t.Add(
        "bin/lsblk=#!/bin/sh\necho 'NAME=\"sdz1\" PATH=\"/dev/sdz1\" PKNAME=\"sdz\" RM=\"1\" HOTPLUG=\"1\" "
        "TYPE=\"part\" FSTYPE=\"vfat\" LABEL=\"STICK\" SIZE=\"1048576\" MOUNTPOINT=\"\"'\n@0755");
    t.Add("bin/udisksctl=#!/bin/sh\necho \"$@\" >>\"$0.log\"\necho \"Mounted $5 at /media/anna/STICK\"\n@0755");
    const std::string oldPath = getenv("PATH");
    setenv("PATH", (t.Path("bin") + ":" + oldPath).c_str(), 1);
    TVtMainForm f;
    StartOn(f, t, "l", "r");
    QMenu* menu = f.Removable().Menu();
    QSignalSpy listed(&f.Removable(), &TVtRemovableMenu::Listed);
    f.Removable().Reload();
    QVERIFY(listed.wait(5000));
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(VtMenuCaption(actions[0]), QStringLiteral("Einhaengen: STICK (1,0 MB, /dev/sdz1)"));
    QCOMPARE(VtMenuCaption(actions[1]), QStringLiteral("Auswerfen: STICK (1,0 MB, /dev/sdz1)"));
    QSignalSpy finished(&f.Removable(), &TVtRemovableMenu::Finished);
    actions[0]->trigger();
    QVERIFY(finished.wait(5000));
    QCOMPARE(f.LastMessage(), std::string("Eingehaengt: STICK (1,0 MB, /dev/sdz1) unter /media/anna/STICK"));
    actions[1]->trigger();
    QVERIFY(finished.wait(5000));
    QCOMPARE(VtTestReadFile(t.Path("bin/udisksctl.log")),
             std::string("mount --no-user-interaction -b /dev/sdz1\npower-off --no-user-interaction -b /dev/sdz\n"));

    // Without udisksctl the menu says what is missing.
    unlink(t.Path("bin/udisksctl").c_str());
    setenv("PATH", t.Path("bin").c_str(), 1);
    actions[0]->trigger();
    QVERIFY(finished.wait(5000));
    setenv("PATH", oldPath.c_str(), 1);
    QVERIFY2(f.LastMessage().find("udisks2") != std::string::npos, f.LastMessage().c_str());
  }
};

QTEST_MAIN(TestMainForm)
#include "test_vtmainform.moc"
