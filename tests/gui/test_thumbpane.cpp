// The thumbnail view (view mode 4) over real pictures written by Qt and by an
// independent encoder (netpbm), driven through the real window.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QtTest/QtTest>
#include <cstdio>
#include <memory>

#include "vtcommands.h"
#include "vtfileview.h"
#include "vtguiquestions.h"
#include "vtmainform.h"
#include "vttestenv.h"
#include "vttesttree.h"
#include "vtthumbcache.h"
#include "vtthumbpane.h"

namespace {

struct TVtThumbWindow {
  TVtTestTree& Tree;
  std::unique_ptr<TVtMainForm> Form = std::make_unique<TVtMainForm>();
  explicit TVtThumbWindow(TVtTestTree& ATree) : Tree(ATree) {
    VtTestWriteFile(Tree.Path("zarodo.ini"), "[Left]\npath=" + Tree.Path("L") + "\n[Right]\npath=" + Tree.Path("R") +
                                                 "\n[Layout]\nSeparateTree=1\n");
    Form->Startup(Tree.Path("zarodo.ini"));
    Form->show();
    Form->activateWindow();
    Form->View(psLeft)->setFocus();
  }
  TVtThumbPane& Thumbs() { return Form->Thumbs(); }
  void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Form.get();
    QTest::keyClick(target, k, m);
  }
  void EnterThumbs() {
    Key(Qt::Key_F1, Qt::ShiftModifier | Qt::ControlModifier);
    WaitForPictures();
  }
  // The pictures come from workers, a moment after the items.
  void WaitForPictures() { QTRY_COMPARE(Thumbs().Decoding(), int64_t(0)); }
  // "name" or "name(no picture)" per item, in order.
  QStringList Items() {
    QStringList r;
    QListWidget* l = Thumbs().List();
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text() + (l->item(i)->icon().isNull() ? "(-)" : "");
    return r;
  }
};

void SaveQt(const std::string& path, const char* format, int w = 40, int h = 30) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor(200, 30, 30));
  QVERIFY(img.save(QString::fromStdString(path), format));
}

}  // namespace

class TestThumbPane : public QObject {
  Q_OBJECT
  // Thumbnails made here go to a cache of this run, also when the test runs
  // on its own, never to the user's.
  TVtTestTree FCacheHome;
  TVtTestEnv FCacheEnv{"XDG_CACHE_HOME", FCacheHome.Root()};

 private slots:
  void picturesOfEveryKindBecomeItems() {
    if (!VtTestHaveProgram("pnmtopng")) QSKIP("netpbm is not installed");
    TVtTestTree t({"L/notes.txt=hello", "L/dir.png/", "R/"});
    SaveQt(t.Path("L/qt.png"), "PNG");
    SaveQt(t.Path("L/qt.jpg"), "JPEG");
    SaveQt(t.Path("L/qt.bmp"), "BMP");
    const std::string ppm = VtTestQuote(t.Path("src.ppm"));
    QCOMPARE(VtTestShell("ppmmake rgb:10/80/20 33 17 > " + ppm), 0);
    QCOMPARE(VtTestShell("pnmtopng " + ppm + " > " + VtTestQuote(t.Path("L/nb.png")) + " 2>/dev/null"), 0);
    QCOMPARE(VtTestShell("pnmtojpeg " + ppm + " > " + VtTestQuote(t.Path("L/nb.jpeg")) + " 2>/dev/null"), 0);
    QCOMPARE(VtTestShell("ppmtobmp " + ppm + " > " + VtTestQuote(t.Path("L/nb.BMP")) + " 2>/dev/null"), 0);
    QCOMPARE(VtTestShell("pamtogif " + ppm + " > " + VtTestQuote(t.Path("L/nb.gif")) + " 2>/dev/null"), 0);
    // A damaged picture: a real JPEG cut to its first bytes, and text under a picture's name.
    const std::string jpeg = VtTestReadFile(t.Path("L/nb.jpeg"));
    VtTestWriteFile(t.Path("L/cut.jpg"), jpeg.substr(0, 100));
    VtTestWriteFile(t.Path("L/fake.gif"), "not a picture");

    TVtScriptGuard script;
    TVtThumbWindow w(t);
    w.EnterThumbs();
    QVERIFY(w.Thumbs().InThumbView());
    QVERIFY(w.Thumbs().List()->isVisible());
    QCOMPARE(w.Form->LastMessage(), std::string("Miniaturansicht"));
    QCOMPARE(w.Items(), QStringList({"cut.jpg(-)", "fake.gif(-)", "nb.BMP", "nb.gif", "nb.jpeg", "nb.png", "qt.bmp",
                                     "qt.jpg", "qt.png"}));
    // Entering decoded each picture once, the refresh after it none again.
    QCOMPARE(w.Thumbs().DecodeCount(), 9);
    w.Form->RefreshAll();
    QCOMPARE(w.Thumbs().DecodeCount(), 9);
    const QSize size = w.Thumbs().List()->item(2)->icon().availableSizes().value(0);
    QCOMPARE(size, QSize(96, 96));
    // Each item has room for a whole picture and its caption, also when the
    // first one has no picture and the pictures came in after the items.
    QListWidget* list = w.Thumbs().List();
    for (int i = 0; i < list->count(); ++i)
      QVERIFY2(list->visualItemRect(list->item(i)).height() >= 96 + list->fontMetrics().height(),
               qPrintable(list->item(i)->text()));
  }

  // A picture keeps its proportions: it fills the square's width (or
  // height) and stands in its middle on white; JPEG takes the decoder's own
  // scaling, the others are scaled after decoding.
  void thumbnailsKeepTheAspectRatio_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::newRow("wide png") << "PNG" << 400 << 100;
    QTest::newRow("tall jpeg") << "JPEG" << 160 << 640;
    QTest::newRow("small square bmp") << "BMP" << 12 << 12;
    QTest::newRow("one-bit palette png") << "PNG1" << 300 << 80;
  }
  void thumbnailsKeepTheAspectRatio() {
    QFETCH(QString, format);
    QFETCH(int, w);
    QFETCH(int, h);
    TVtTestTree t({"d/"});
    const std::string path = t.Path("d/p." + format.toLower().left(3).toStdString() + (format == "PNG1" ? "g" : ""));
    if (format == "PNG1") {
      // Two colours in a palette, one bit a pixel, as drawing programs save flat pictures.
      QImage mono(w, h, QImage::Format_Mono);
      mono.setColorTable({qRgb(200, 30, 30), qRgb(0, 0, 0)});
      mono.fill(0);
      QVERIFY(mono.save(QString::fromStdString(path), "PNG"));
    } else {
      SaveQt(path, qPrintable(format), w, h);
    }
    const QImage thumb = VtThumbnailOf(path);
    QCOMPARE(thumb.size(), QSize(96, 96));
    // The picture's part, measured along the middle lines.
    auto red = [&](int x, int y) { return qRed(thumb.pixel(x, y)) > 150 && qGreen(thumb.pixel(x, y)) < 100; };
    int across = 0, down = 0;
    for (int i = 0; i < 96; ++i) {
      across += red(i, 48);
      down += red(48, i);
    }
    const double wanted = double(w) / h;
    QVERIFY2(std::abs(double(across) / down - wanted) < 0.1 * wanted,
             qPrintable(QString("%1 x %2").arg(across).arg(down)));
    QVERIFY(std::max(across, down) >= 94);
    QVERIFY(!red(w >= h ? 48 : 1, w >= h ? 1 : 48) || w == h);
  }

  void twoPicturesAndTextGiveTwoItemsAndRebuildOnlyOnChange() {
    TVtTestTree t({"L/a.txt=x", "R/"});
    SaveQt(t.Path("L/one.png"), "PNG");
    SaveQt(t.Path("L/two.jpg"), "JPEG");
    TVtScriptGuard script;
    TVtThumbWindow w(t);
    w.EnterThumbs();
    w.Thumbs().RefreshThumbnails();
    w.WaitForPictures();
    QCOMPARE(w.Form->LastMessage(), std::string("2 Miniaturbild(er)"));
    const int64_t decodes = w.Thumbs().DecodeCount();
    // Cursor moves and plain refreshes keep the pictures ...
    w.Key(Qt::Key_Down);
    w.Form->RefreshAll();
    QCOMPARE(w.Thumbs().DecodeCount(), decodes);
    // ... a new entry in the folder rebuilds them.
    SaveQt(t.Path("L/three.bmp"), "BMP");
    w.Form->LeftModel().Reread();
    w.Form->RefreshAll();
    w.WaitForPictures();
    QCOMPARE(w.Thumbs().List()->count(), 3);
    QCOMPARE(w.Thumbs().DecodeCount(), decodes + 1);  // the other two come from the thumbnail cache
    // A renamed picture keeps the number of entries but is a new listing.
    QCOMPARE(std::rename(t.Path("L/three.bmp").c_str(), t.Path("L/vier.bmp").c_str()), 0);
    w.Form->LeftModel().Reread();
    w.Form->RefreshAll();
    QCOMPARE(w.Thumbs().List()->findItems(QStringLiteral("vier.bmp"), Qt::MatchExactly).size(), 1);
    QCOMPARE(w.Thumbs().List()->findItems(QStringLiteral("three.bmp"), Qt::MatchExactly).size(), 0);
  }

  // A second window (a restart) takes every picture from the shared cache;
  // a picture changed since is decoded again; the cache's own pictures get
  // no thumbnails of their own.
  void aSecondWindowDecodesOnlyWhatChanged() {
    TVtTestTree t({"L/", "R/", "cache/"});
    const TVtTestEnv cacheHome("XDG_CACHE_HOME", t.Path("cache"));
    SaveQt(t.Path("L/one.png"), "PNG", 300, 200);
    SaveQt(t.Path("L/two.jpg"), "JPEG");
    VtTestWriteFile(t.Path("L/bad.gif"), "not a picture");
    TVtScriptGuard script;
    {
      TVtThumbWindow w(t);
      w.EnterThumbs();
      QCOMPARE(w.Thumbs().DecodeCount(), 3);
    }
    const TVtThumbCache cache;
    const std::string one = cache.FileOf(VtThumbUri(t.Path("L/one.png")), "normal");
    QCOMPARE(QImage(QString::fromStdString(one)).size(), QSize(128, 85));  // the aspect ratio kept
    {
      TVtThumbWindow w(t);
      w.EnterThumbs();
      QCOMPARE(w.Thumbs().DecodeCount(), 1);  // only the damaged file, which has no thumbnail to keep
      QCOMPARE(w.Items(), QStringList({"bad.gif(-)", "one.png", "two.jpg"}));
      // A new modification time: decoded anew when the view is rebuilt.
      const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
      QCOMPARE(utimensat(AT_FDCWD, t.Path("L/two.jpg").c_str(), times, 0), 0);
      w.Thumbs().RefreshThumbnails();
      w.WaitForPictures();
      QCOMPARE(w.Thumbs().DecodeCount(), 3);
    }
    const std::string normal = t.Path("cache/thumbnails/normal");
    auto thumbnails = [&normal] {
      std::string count;
      VtTestShell("ls " + VtTestQuote(normal) + " | wc -l", &count);
      return std::stoi(count);
    };
    QCOMPARE(thumbnails(), 2);
    VtTestWriteFile(t.Path("zarodo.ini"), "[Left]\npath=" + normal + "\n[Right]\npath=" + t.Path("R") + "\n");
    TVtMainForm form;
    form.Startup(t.Path("zarodo.ini"));
    form.RunMenuCommand(cmdViewThumbs);
    QTRY_COMPARE(form.Thumbs().Decoding(), int64_t(0));
    QCOMPARE(form.Thumbs().DecodeCount(), 2);
    QCOMPARE(thumbnails(), 2);
  }

  void thumbnailIsTheWholePictureOnWhite() {
    TVtTestTree t;
    // Left half red, right half blue, 200 x 50; a half-transparent corner.
    QImage img(200, 50, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(0, 0, 100, 50, Qt::red);
    p.fillRect(100, 0, 100, 25, Qt::blue);
    p.end();
    QVERIFY(img.save(QString::fromStdString(t.Path("p.png")), "PNG"));
    const QImage thumb = VtThumbnailOf(t.Path("p.png"));
    QCOMPARE(thumb.size(), QSize(96, 96));
    // 96 x 24 in the middle: rows 36 to 59.
    QCOMPARE(QColor(thumb.pixel(10, 40)), QColor(Qt::red));
    QCOMPARE(QColor(thumb.pixel(10, 57)), QColor(Qt::red));
    QCOMPARE(QColor(thumb.pixel(90, 40)), QColor(Qt::blue));
    QCOMPARE(QColor(thumb.pixel(90, 57)), QColor(Qt::white));  // the transparent corner
    QCOMPARE(QColor(thumb.pixel(10, 10)), QColor(Qt::white));  // above and below the picture
    QCOMPARE(QColor(thumb.pixel(10, 90)), QColor(Qt::white));
    QVERIFY(VtThumbnailOf(t.Path("missing.png")).isNull());
  }

  // A FIFO named like a picture is listed without a picture, and entering the
  // view does not wait for a writer. The alarm ends a hanging run.
  void fifoUnderAPictureNameDoesNotBlock() {
    TVtTestTree t({"L/", "R/"});
    QCOMPARE(mkfifo(t.Path("L/x.png").c_str(), 0600), 0);
    SaveQt(t.Path("L/y.png"), "PNG");
    TVtScriptGuard script;
    TVtThumbWindow w(t);
    alarm(30);
    w.EnterThumbs();
    alarm(0);
    QCOMPARE(w.Items(), QStringList({"x.png(-)", "y.png"}));
  }

  void doubleClickOpensTheEntryAndSelectionFollowsTheCursor() {
    TVtTestTree t({"L/", "R/"});
    SaveQt(t.Path("L/a.png"), "PNG");
    SaveQt(t.Path("L/b.png"), "PNG");
    TVtScriptGuard script;
    TVtThumbWindow w(t);
    std::string opened;
    w.Form->Context().OnOpenExternal = [&](TVtActionContext& c) { opened = c.LastEntryPath; };
    w.EnterThumbs();
    QListWidget* list = w.Thumbs().List();
    QCOMPARE(list->count(), 2);
    const QRect r = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(w.Form->LeftModel().CursorEntry()->Name, std::string("b.png"));
    QVERIFY(opened.empty());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(opened, t.Path("L/b.png"));
    QCOMPARE(w.Form->LeftModel().CursorEntry()->Name, std::string("b.png"));
    // The panel's cursor moved by a key: the selection goes with it.
    w.Form->LeftModel().SetCursor(w.Form->LeftModel().IndexOfName("a.png"));
    w.Form->RefreshAll();
    QCOMPARE(list->currentItem()->text(), QStringLiteral("a.png"));
  }
};

QTEST_MAIN(TestThumbPane)
#include "test_thumbpane.moc"
