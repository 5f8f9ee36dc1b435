// Window benchmark: entering the thumbnail view on a folder of 100 full-HD
// JPEG photos (decoded scaled by the JPEG decoder), against decoding the same
// files completely and stretching them, as a plain QImage load would; then a
// refresh of the unchanged folder, which must decode nothing. Then the view
// of 1,000 pictures of 5,000 x 5,000 pixels (BENCH_THUMBS sets how many; one
// JPEG and PNG, hard-linked), with the longest gap of the GUI thread.

#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest/QtTest>

#include <unistd.h>

#include "vtcommands.h"
#include "vtguigap.h"
#include "vtmainform.h"
#include "vttesttree.h"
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

}  // namespace

class BenchThumbs : public QObject {
  Q_OBJECT

 private slots:
  void hundredFullHdPhotos() {
    TVtTestTree t({"L/", "R/"});
    qint64 bytes = 0;
    for (int i = 0; i < 100; ++i) {
      const QString name = QString::fromStdString(t.Path("L/photo" + std::to_string(1000 + i) + ".jpg"));
      QVERIFY(Photo(i).save(name, "JPEG", 90));
      bytes += QFileInfo(name).size();
    }
    VtTestWriteFile(t.Path("zarodo.ini"), "[Left]\npath=" + t.Path("L") + "\n[Right]\npath=" + t.Path("R") + "\n");
    TVtMainForm form;
    form.Startup(t.Path("zarodo.ini"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    double best = 1e9;
    int64_t again = 0;
    for (int round = 0; round < 3; ++round) {
      form.RunMenuCommand(cmdViewLong);
      QElapsedTimer timer;
      timer.start();
      form.RunMenuCommand(cmdViewThumbs);
      form.Thumbs().List()->repaint();
      QTRY_COMPARE_WITH_TIMEOUT(form.Thumbs().Decoding(), int64_t(0), 60000);
      best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
      QCOMPARE(form.Thumbs().List()->count(), 100);
      const int64_t decodes = form.Thumbs().DecodeCount();
      form.RefreshAll();
      again = form.Thumbs().DecodeCount() - decodes;
    }

    // The same pictures decoded whole and stretched onto 96 x 96.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 100; ++i) {
      QImage full(QString::fromStdString(t.Path("L/photo" + std::to_string(1000 + i) + ".jpg")));
      QImage thumb(96, 96, QImage::Format_RGB32);
      thumb.fill(Qt::white);
      QPainter p(&thumb);
      p.drawImage(QRect(0, 0, 96, 96), full);
    }
    const double fullMs = double(timer.nsecsElapsed()) / 1e6;
    qInfo(
        "thumbnails of 100 full-HD JPEGs (%.0f KiB each): best of 3 %.0f ms (figure: 1000 ms at most); "
        "full decode and stretch %.0f ms, ratio %.2f; decodes on a refresh of the unchanged folder: %d (figure: 0)",
        double(bytes) / 100 / 1024, best, fullMs, best / fullMs, int(again));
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
