// Window benchmark: keys through the window's key preview, the command room
// and the full refresh on a panel of 100,000 entries. Cursor, mark and
// quick-search keys must never re-read the directory.

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QtTest/QtTest>

#include "vtfileview.h"
#include "vtfilterbar.h"
#include "vtmainform.h"
#include "vtpanelloader.h"
#include "vtquickpane.h"
#include "vttabfront.h"
#include "vttesttree.h"

class BenchKeys : public QObject {
  Q_OBJECT
  std::unique_ptr<TVtTestTree> FTree;

  // A re-read frees and rebuilds every entry, so the address of an entry changes.
  static const void* Listing(TVtFilePanelModel& m) { return m.Entry(m.Count() / 2); }

  // Sends n key presses to the focused panel and returns the mean time per key
  // in ms; `reads` counts the listings seen meanwhile.
  static double Press(TVtMainForm& f, int n, const std::function<QKeyEvent(int)>& key, int& reads) {
    const void* listing = Listing(f.LeftModel());
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
      QKeyEvent e = key(i);
      QApplication::sendEvent(QApplication::focusWidget(), &e);
      if (Listing(f.LeftModel()) != listing) {
        ++reads;
        listing = Listing(f.LeftModel());
      }
    }
    return double(t.nsecsElapsed()) / 1e6 / n;
  }

  static QKeyEvent CursorKey(int i) {
    return QKeyEvent(QEvent::KeyPress, (i / 5000) % 2 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
  }

  // The window on the 100,000-entry folder, left panel focused.
  void Open(TVtMainForm& f) {
    f.Startup(FTree->Path("bench.ini"));
    f.LeftModel().SetPath(FTree->Path("big"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.LeftModel().Reading(), 30000);
    f.RefreshAll();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.View(psLeft)->setFocus();
    QCOMPARE(f.LeftModel().EntryCount(), 100000);
  }

 private slots:
  void initTestCase() {
    FTree = std::make_unique<TVtTestTree>(std::vector<std::string>{"big/", "bin/"});
    VtTestMakeFlatFiles(FTree->Path("big"), 100000);
    // 200 binary files of 64 KiB: every step of the cursor reads and dumps one.
    std::string bytes(65536, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 31 + i / 7) & 0xff);
    for (int i = 0; i < 200; ++i) {
      bytes[0] = char(i);
      VtTestWriteFile(FTree->Path("bin/f" + std::to_string(1000 + i) + ".bin"), bytes);
    }
  }

  void keysOn100kPanel() {
    TVtMainForm f;
    Open(f);

    int reads = 0;
    const double cursor = Press(f, 10000, CursorKey, reads);
    const double page = Press(
        f, 2000,
        [](int i) { return QKeyEvent(QEvent::KeyPress, i % 2 ? Qt::Key_PageUp : Qt::Key_PageDown, Qt::NoModifier); },
        reads);
    const double mark = Press(
        f, 2000, [](int) { return QKeyEvent(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier); }, reads);
    // Ctrl+Alt+F, I, L, E, _, 7, 7 then Escape, over and over.
    const double search = Press(
        f, 2400,
        [](int i) {
          static const int keys[] = {Qt::Key_F,          Qt::Key_I, Qt::Key_L, Qt::Key_E,
                                     Qt::Key_Underscore, Qt::Key_7, Qt::Key_7};
          static const char* texts = "file_77";
          if (i % 8 == 7) return QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
          return QKeyEvent(QEvent::KeyPress, keys[i % 8], Qt::ControlModifier | Qt::AltModifier,
                           QString(QChar(texts[i % 8])));
        },
        reads);
    QCoreApplication::processEvents();
    qInfo("cursor keys through the key preview, room and refresh: %.4f ms per key (figure: under 0.2 ms)", cursor);
    qInfo("page keys %.4f ms, mark keys %.4f ms, quick-search keys %.4f ms per key", page, mark, search);
    qInfo("directory reads during cursor, mark and quick-search keys: %d (figure: 0)", reads);
    QCOMPARE(reads, 0);
    QVERIFY(f.LeftModel().SelectedCount() > 0);
  }

  // Tab strips are redrawn by every refresh; with 20 tabs per side a cursor
  // key must cost about what it costs with one tab per side.
  void cursorKeysWith20Tabs() {
    TVtMainForm f;
    Open(f);
    QVERIFY(f.Tabs().Strip(psLeft)->isVisible());
    int reads = 0;
    double alone = 1e9, tabbed = 1e9;
    for (int round = 0; round < 3; ++round) {
      for (TVtPanelSide side : {psLeft, psRight}) {
        TVtTabList& tabs = f.Tabs().TabListOf(side);
        tabs.Reset(side == psLeft ? f.LeftModel().Path() : f.RightModel().Path());
      }
      f.RefreshAll();
      alone = std::min(alone, Press(f, 4000, CursorKey, reads));
      for (TVtPanelSide side : {psLeft, psRight}) {
        TVtTabList& tabs = f.Tabs().TabListOf(side);
        for (int i = 1; i < 20; ++i) tabs.Add(FTree->Path("tab" + std::to_string(i)), false);
      }
      f.RefreshAll();
      QCOMPARE(f.Tabs().Strip(psLeft)->count(), 20);
      tabbed = std::min(tabbed, Press(f, 4000, CursorKey, reads));
    }
    qInfo(
        "cursor keys with one tab per side %.4f ms, with 20 tabs per side %.4f ms per key: ratio %.2f (figure: "
        "1.1 at most)",
        alone, tabbed, tabbed / alone);
    QCOMPARE(reads, 0);
  }

  // With the quick-view pane shown every cursor key reads the new file's
  // 64 KiB and shows their hex dump of 4,096 lines.
  void cursorKeysWithQuickView() {
    TVtMainForm f;
    f.Startup(FTree->Path("bench.ini"));
    f.LeftModel().SetPath(FTree->Path("bin"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.LeftModel().Reading(), 30000);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.View(psLeft)->setFocus();
    QTest::keyClick(f.View(psLeft), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(f.QuickPane().Shown());
    QTest::keyClick(f.View(psLeft), Qt::Key_Down);
    const int64_t before = f.QuickPane().Cache().ReadCount();
    int reads = 0;
    // Down over the 200 files and back up, so that every key reaches a new file.
    const int keys = 398;
    const double perKey = Press(
        f, keys, [](int i) { return QKeyEvent(QEvent::KeyPress, i < 199 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier); },
        reads);
    const int64_t files = f.QuickPane().Cache().ReadCount() - before;
    qInfo(
        "cursor keys with the quick-view pane on 64 KiB binary files: %.2f ms per key, %lld file reads for %d keys "
        "(figure: 30 ms at most)",
        perKey, static_cast<long long>(files), keys);
    QCOMPARE(files, int64_t(keys));
    QVERIFY(f.QuickPane().Memo()->blockCount() >= 4096);
  }

  // Typing into the filter bar re-reads the 100,000-entry folder once per
  // keystroke, never more.
  void liveFilterKeystrokes() {
    TVtMainForm f;
    Open(f);
    TVtFilePanelModel& m = f.LeftModel();
    QTest::keyClick(f.View(psLeft), Qt::Key_F11);
    QLineEdit* edit = f.FilterBar().Edit();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
    const int before = f.Loader(psLeft).Listings();
    QElapsedTimer t;
    t.start();
    const QString typed = QStringLiteral("file_9");
    for (QChar c : typed) QTest::keyClick(edit, c.toLatin1());
    QTRY_VERIFY(!m.Reading());
    const int32_t narrowed = m.EntryCount();
    for (int i = 0; i < typed.size(); ++i) QTest::keyClick(edit, Qt::Key_Backspace);
    QTRY_VERIFY(!m.Reading());
    const int listings = f.Loader(psLeft).Listings() - before;
    const int keystrokes = 2 * int(typed.size());
    const double perKey = double(t.nsecsElapsed()) / 1e6 / keystrokes;
    qInfo(
        "live filter on 100,000 entries: %d listings for %d keystrokes, %.1f ms per keystroke (figure: one "
        "listing per keystroke)",
        listings, keystrokes, perKey);
    QCOMPARE(listings, keystrokes);
    QCOMPARE(narrowed, 11111);
    QCOMPARE(m.EntryCount(), 100000);
  }
};

QTEST_MAIN(BenchKeys)
#include "gui_keys.moc"
