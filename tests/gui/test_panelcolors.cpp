// Panel colours and the desktop's colour scheme: with the default colours a
// dark palette gives dark panels whose names, marks, cursor row and lines can
// be read; colours set in zarodo.ini still win; a palette change while the
// window is open recolours it.
#include <QApplication>
#include <QtTest>

#include "vtcolor.h"
#include "vtconfig.h"
#include "vtfileview.h"
#include "vtmainform.h"
#include "vttesttree.h"

namespace {

QPalette DarkPalette() {
  QPalette p;
  p.setColor(QPalette::Base, QColor(30, 30, 30));
  p.setColor(QPalette::Text, QColor(230, 230, 230));
  p.setColor(QPalette::Window, QColor(45, 45, 45));
  p.setColor(QPalette::WindowText, QColor(230, 230, 230));
  p.setColor(QPalette::Button, QColor(50, 50, 50));
  p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
  p.setColor(QPalette::Highlight, QColor(40, 110, 200));
  p.setColor(QPalette::HighlightedText, Qt::white);
  return p;
}

// Lightness difference, enough for text to stand out from its background.
bool Readable(const QColor& fg, const QColor& bg) { return std::abs(fg.lightness() - bg.lightness()) >= 90; }

}  // namespace

class TestPanelColors : public QObject {
  Q_OBJECT
 private slots:
  void defaultsFollowThePalette() {
    const TVtPanelColors dark = VtPanelColors(VtDefForeColor, VtDefBackColor, VtDefMarkColor, DarkPalette());
    QCOMPARE(dark.Back, QColor(30, 30, 30));
    QCOMPARE(dark.Fore, QColor(230, 230, 230));
    QVERIFY(Readable(dark.Fore, dark.Back));
    QVERIFY(Readable(dark.Mark, dark.Back));
    QVERIFY(Readable(dark.Fore, dark.Cursor));
    QVERIFY(dark.Cursor != dark.Back && dark.Line != dark.Back);
    QVERIFY(dark.Line.lightness() < 128);

    // A light desktop keeps the panel as it always was.
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    const TVtPanelColors plain = VtPanelColors(VtDefForeColor, VtDefBackColor, VtDefMarkColor, light);
    QCOMPARE(plain.Back, QColor(Qt::white));
    QCOMPARE(plain.Mark, VtToQColor(VtDefMarkColor));
    QCOMPARE(plain.Cursor, QColor(216, 216, 216));

    // Set colours win over the palette.
    const TVtPanelColors own = VtPanelColors(0x00FFFF, 0x400000, 0x00FF00, DarkPalette());
    QCOMPARE(own.Back, VtToQColor(0x400000));
    QCOMPARE(own.Fore, VtToQColor(0x00FFFF));
    QCOMPARE(own.Mark, VtToQColor(0x00FF00));
  }

  void darkSchemeGivesDarkPanels() {
    const QPalette before = QApplication::palette();
    TVtTestTree t({"l/a=1", "r/"});
    VtTestWriteFile(t.Path("zarodo.ini"), "[Left]\npath=" + t.Path("l") + "\n[Right]\npath=" + t.Path("r") + "\n");
    QApplication::setPalette(DarkPalette());
    {
      TVtMainForm f;
      f.Startup(t.Path("zarodo.ini"));
      f.show();
      QVERIFY(QTest::qWaitForWindowExposed(&f));
      TVtFileListView* v = f.View(psLeft);
      QCOMPARE(v->Colors().Back, QColor(30, 30, 30));
      const QImage shot = v->viewport()->grab().toImage();
      QVERIFY(QColor(shot.pixel(shot.width() - 5, shot.height() - 5)).lightness() < 60);

      // Back to a light scheme while the window is open.
      QApplication::setPalette(before);
      QTRY_COMPARE(v->Colors().Back, before.color(QPalette::Base));
    }
    // An explicit background in the INI file wins over a dark scheme.
    VtTestWriteFile(t.Path("zarodo.ini"), "[Left]\npath=" + t.Path("l") + "\n[Right]\npath=" + t.Path("r") +
                                              "\n[Colors]\nBackColor=$e0ffff\n");
    QApplication::setPalette(DarkPalette());
    TVtMainForm f;
    f.Startup(t.Path("zarodo.ini"));
    QCOMPARE(f.View(psRight)->Colors().Back, VtToQColor(0xE0FFFF));
    QApplication::setPalette(before);
  }
};

QTEST_MAIN(TestPanelColors)
#include "test_panelcolors.moc"
