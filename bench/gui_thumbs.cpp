// Window benchmark: entering the thumbnail view on a folder of 100 full-HD
// JPEG photos (decoded scaled by the JPEG decoder) with an empty thumbnail
// cache, against decoding the same files completely and stretching them, as
// a plain QImage load would; a refresh of the unchanged folder, which must
// decode nothing; the same folder after a restart, which must take every
// picture from the cache. The same for 1,000 photos. Then the view of 1,000
// pictures of 5,000 x 5,000 pixels (BENCH_THUMBS sets how many; one JPEG and
// PNG, hard-linked), with the longest gap of the GUI thread.

#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest/QtTest>
#include <ctime>
#include <memory>

#include <unistd.h>

#include "vtcommands.h"
#include "vtguigap.h"
#include "vtmainform.h"
#include "vttesttree.h"
#include "vtthumbcache.h"
#include "vtthumbpane.h"

namespace {

// A photo-like picture: soft gradients with fine noise, about 470 KiB as JPEG.
QImage Photo(int seed) {
  QImage img(1920, 1080, QImage::Format_RGB32);
  QRandomGenerator rnd(quint32(seed + 1));
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const int n = int(rnd.bounded(24));
      line[x] = qRgb((x / 8 + seed * 13 + n) & 255, (y / 5 + n) & 255, ((x + y) / 12 + seed * 7 + n) & 255);
    }
  }
  return img;
}

// CPU time of the whole process so far, in ms: beside the wall time it shows
// what the work costs on cores that nothing else uses.
double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Runs events until the view has every picture; the time it took in ms.
double UntilPictures(TVtMainForm& AForm, const QElapsedTimer& ATimer) {
  while (AForm.Thumbs().Decoding() > 0 && ATimer.elapsed() < 600000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return double(ATimer.nsecsElapsed()) / 1e6;
}

// A main window on ALeft, started afresh (as after a restart of the program).
std::unique_ptr<TVtMainForm> OpenWindow(TVtTestTree& ATree, const std::string& ALeft) {
  VtTestWriteFile(ATree.Path("zarodo.ini"), "[Left]\npath=" + ALeft + "\n[Right]\npath=" + ATree.Path("R") + "\n");
  auto form = std::make_unique<TVtMainForm>();
  form->Startup(ATree.Path("zarodo.ini"));
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get())) qFatal("window not exposed");
  return form;
}

}  // namespace

class BenchThumbs : public QObject {
  Q_OBJECT
  // 100 photos, each also under 9 more names (hard links) in "many"; the
  // thumbnail cache of its own.
  std::unique_ptr<TVtTestTree> FTree;
  qint64 FPhotoBytes = 0;

 private slots:
  void initTestCase() {
    FTree = std::make_unique<TVtTestTree>(std::vector<std::string>{"L/", "R/", "many/"});
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(FTree->Path("cache")));
    for (int i = 0; i < 100; ++i) {
      const std::string name = FTree->Path("L/photo" + std::to_string(1000 + i) + ".jpg");
      QVERIFY(Photo(i).save(QString::fromStdString(name), "JPEG", 90));
      FPhotoBytes += QFileInfo(QString::fromStdString(name)).size();
      for (int k = 0; k < 10; ++k)
        QCOMPARE(
            link(name.c_str(), FTree->Path("many/p" + std::to_string(k) + "-" + std::to_string(i) + ".jpg").c_str()),
            0);
    }
  }

  void hundredFullHdPhotos() {
    TVtTestTree& t = *FTree;
    auto form = OpenWindow(t, t.Path("L"));
    QElapsedTimer timer;
    timer.start();
    form->RunMenuCommand(cmdViewThumbs);
    form->Thumbs().List()->repaint();
    const double firstMs = UntilPictures(*form, timer);
    QCOMPARE(form->Thumbs().List()->count(), 100);
    const int64_t decodes = form->Thumbs().DecodeCount();
    form->RefreshAll();
    const int64_t again = form->Thumbs().DecodeCount() - decodes;
    form.reset();

    // After a restart every picture comes from the thumbnail cache.
    form = OpenWindow(t, t.Path("L"));
    timer.start();
    form->RunMenuCommand(cmdViewThumbs);
    form->Thumbs().List()->repaint();
    const double cachedMs = UntilPictures(*form, timer);
    const int64_t cachedDecodes = form->Thumbs().DecodeCount();

    // The same pictures decoded whole and stretched onto 96 x 96.
    timer.start();
    for (int i = 0; i < 100; ++i) {
      QImage full(QString::fromStdString(t.Path("L/photo" + std::to_string(1000 + i) + ".jpg")));
      QImage thumb(96, 96, QImage::Format_RGB32);
      thumb.fill(Qt::white);
      QPainter p(&thumb);
      p.drawImage(QRect(0, 0, 96, 96), full);
    }
    const double fullMs = double(timer.nsecsElapsed()) / 1e6;
    // And one after another as the workers make them, without the cache.
    timer.start();
    for (int i = 0; i < 100; ++i) VtThumbnailOf(t.Path("L/photo" + std::to_string(1000 + i) + ".jpg"));
    const double oneMs = double(timer.nsecsElapsed()) / 1e6;
    const TVtThumbCache scratch(t.Path("scratch"));
    timer.start();
    for (int i = 0; i < 100; ++i) VtThumbnailOf(t.Path("L/photo" + std::to_string(1000 + i) + ".jpg"), &scratch);
    const double oneStoreMs = double(timer.nsecsElapsed()) / 1e6;
    qInfo(
        "thumbnails of 100 full-HD JPEGs (%.0f KiB each), empty thumbnail cache: %.0f ms (figure: 1000 ms at most); "
        "full decode and stretch %.0f ms, ratio %.2f; decodes on a refresh of the unchanged folder: %d (figure: 0)",
        double(FPhotoBytes) / 100 / 1024, firstMs, fullMs, firstMs / fullMs, int(again));
    qInfo(
        "the same folder after a restart: %.1f ms (figure: under 100 ms), %d decodes (figure: 0); "
        "one thread decoding them: %.0f ms, decoding and storing them: %.0f ms",
        cachedMs, int(cachedDecodes), oneMs, oneStoreMs);
  }

  void thousandPhotos() {
    TVtTestTree& t = *FTree;
    auto form = OpenWindow(t, t.Path("many"));
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = CpuMs();
    form->RunMenuCommand(cmdViewThumbs);
    const double firstMs = UntilPictures(*form, timer);
    const double cpuMs = CpuMs() - cpu0;
    QCOMPARE(form->Thumbs().List()->count(), 1000);
    const int64_t decodes = form->Thumbs().DecodeCount();
    form = OpenWindow(t, t.Path("many"));
    timer.start();
    form->RunMenuCommand(cmdViewThumbs);
    const double cachedMs = UntilPictures(*form, timer);
    qInfo(
        "thumbnails of 1,000 full-HD JPEGs (100 photos under 10 names each), empty thumbnail cache: %.0f ms, "
        "%d decodes (figure: 2000 ms at most on 4 cores), CPU time %.0f ms (a quarter: %.0f ms); after a restart "
        "%.0f ms, %d decodes",
        firstMs, int(decodes), cpuMs, cpuMs / 4, cachedMs, int(form->Thumbs().DecodeCount()));
  }

  void thousandHugePictures() {
    const int count = qEnvironmentVariableIsSet("BENCH_THUMBS") ? qEnvironmentVariableIntValue("BENCH_THUMBS") : 1000;
    TVtTestTree t({"L/", "R/"});
    QImage big(5000, 5000, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(big.scanLine(y));
      for (int x = 0; x < big.width(); ++x) line[x] = qRgb((x / 20) & 255, (y / 20) & 255, ((x + y) / 40) & 255);
    }
    const std::string jpg = t.Path("R/big.jpg"), png = t.Path("R/big.png");
    QVERIFY(big.save(QString::fromStdString(jpg), "JPEG", 85));
    QVERIFY(big.save(QString::fromStdString(png), "PNG"));
    for (int i = 0; i < count; ++i) {
      const std::string name = t.Path("L/p" + std::to_string(10000 + i) + (i % 2 ? ".png" : ".jpg"));
      QCOMPARE(link((i % 2 ? png : jpg).c_str(), name.c_str()), 0);
    }
    VtTestWriteFile(t.Path("zarodo.ini"), "[Left]\npath=" + t.Path("L") + "\n[Right]\npath=" + t.Path("R") + "\n");
    TVtMainForm form;
    form.Startup(t.Path("zarodo.ini"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TVtGuiGap gap;
    QElapsedTimer timer;
    timer.start();
    form.RunMenuCommand(cmdViewThumbs);
    const qint64 itemsMs = timer.elapsed();
    QTRY_COMPARE_WITH_TIMEOUT(form.Thumbs().Decoding(), int64_t(0), 600000);
    qInfo(
        "thumbnails of %d pictures of 5000 x 5000 (JPEG and PNG): items after %lld ms, all pictures after %lld ms, "
        "longest gap of the GUI thread %lld ms (figure: 50 ms at most)",
        count, itemsMs, timer.elapsed(), gap.LongestMs());
    QCOMPARE(form.Thumbs().List()->count(), count);
  }
};

QTEST_MAIN(BenchThumbs)
#include "gui_thumbs.moc"
