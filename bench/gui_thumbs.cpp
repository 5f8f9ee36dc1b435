// Window benchmark: entering the thumbnail view on a folder of 100 full-HD
// JPEG photos (decoded scaled by the JPEG decoder), against decoding the same
// files completely and stretching them, as a plain QImage load would; then a
// refresh of the unchanged folder, which must decode nothing.

#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest/QtTest>

#include "vtcommands.h"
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
};

QTEST_MAIN(BenchThumbs)
#include "gui_thumbs.moc"
