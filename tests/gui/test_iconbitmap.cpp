// The built-in icons against Qt's own XPM reader: every icon read by our
// reader equals Qt's picture pixel for pixel, transparent exactly where Qt's
// is. Also the pixmap wrapper for names with and without an icon.
#include <QtTest>

#include "vticonbitmap.h"

class TestIconBitmap : public QObject {
  Q_OBJECT
 private slots:
  void matchesQtReader_data();
  void matchesQtReader();
  void pixmapsByName();
};

void TestIconBitmap::matchesQtReader_data() {
  QTest::addColumn<QString>("name");
  for (const char* n : {"view", "edit", "copy", "move", "mkdir", "delete", "reload", "tree", "search", "exit"})
    QTest::newRow(n) << QString::fromLatin1(n);
}

void TestIconBitmap::matchesQtReader() {
  QFETCH(QString, name);
  const std::string xpm = VtIconXpm(name.toStdString());
  QVERIFY(!xpm.empty());
  const QImage oracle = QImage::fromData(QByteArray::fromStdString(xpm), "XPM").convertToFormat(QImage::Format_ARGB32);
  QVERIFY2(!oracle.isNull(), "Qt cannot read the icon");
  const std::optional<TVtRgbaImage> ours = VtXpmToBitmap(xpm);
  QVERIFY(ours);
  const QImage img = VtRgbaToQImage(*ours);
  QCOMPARE(img.size(), oracle.size());
  int transparent = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const QRgb a = img.pixel(x, y), b = oracle.pixel(x, y);
      QCOMPARE(qAlpha(a), qAlpha(b));
      if (qAlpha(b) == 0) {
        ++transparent;
        continue;
      }
      QVERIFY2(a == b, qPrintable(QStringLiteral("%1,%2: %3 vs Qt %4").arg(x).arg(y).arg(a, 8, 16).arg(b, 8, 16)));
    }
  QVERIFY(transparent > 0);
}

void TestIconBitmap::pixmapsByName() {
  const QPixmap copy = VtIconBitmap(" Copy ");
  QCOMPARE(copy.size(), QSize(16, 16));
  QVERIFY(copy.hasAlphaChannel());
  QVERIFY(VtIconBitmap("copy2").isNull());
  QVERIFY(VtCreateIconBitmap("del").toImage() == VtIconToBitmap("delete").toImage());
  QVERIFY(!VtMakeIconBitmap("quit").isNull());
}

QTEST_MAIN(TestIconBitmap)
#include "test_iconbitmap.moc"
