// File icons from the desktop's icon theme (Debian's adwaita-icon-theme, which
// the test step installs): a folder, a text file and a PNG get their theme
// icons, painted in the panel; with the setting off the panel paints the
// letter badges, and where no theme is found there are no theme icons.
#include <QIcon>
#include <QtTest>

#include "vtfiles.h"
#include "vtfileview.h"
#include "vtguipanel.h"
#include "vttesttree.h"
#include "vtthemeicons.h"

namespace {

// The colour near the top left corner of the icon box of an entry's row,
// beside the badge's letter.
QRgb IconPixel(TVtFileListView& v, int entry) {
  const QImage img = v.viewport()->grab().toImage();
  const int y = (entry - v.TopRow()) * v.RowHeight() + v.RowHeight() / 2;
  return img.pixel(5, y - 4);
}

const QRgb kFolderBadge = qRgb(64, 128, 224);

}  // namespace

class TestThemeIcons : public QObject {
  Q_OBJECT
 private slots:
  // First, before any lookup has found the installed theme.
  void withoutAnInstalledThemeThereAreNoThemeIcons() {
    TVtTestTree t({"home/", "share/"});
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(t.Path("home")));
    qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(t.Path("share")));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(t.Path("share")));
    const QStringList searchPaths = QIcon::themeSearchPaths();
    TVtThemeIcons none;
    TVtFileEntry dir;
    dir.IsDir = true;
    QVERIFY(!none.Available());
    QVERIFY(none.For(dir, 16).isNull());
    qputenv("HOME", home);
    qunsetenv("XDG_DATA_DIRS");
    qunsetenv("XDG_DATA_HOME");
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(QString());
  }

  void fileKindsGetTheirThemeIcons() {
    TVtThemeIcons& icons = TVtThemeIcons::Instance();
    QVERIFY2(icons.Available(), qPrintable(QIcon::themeName()));
    TVtFileEntry dir, text, png, prog;
    dir.Name = "Ordner";
    dir.IsDir = true;
    text.Name = "liesmich.txt";
    png.Name = "bild.PNG";
    prog.Name = "starter";
    prog.Mode = 0100755;
    QCOMPARE(icons.IconNameFor(dir), QStringLiteral("folder"));
    QCOMPARE(icons.IconNameFor(text), QStringLiteral("text-x-generic"));
    QCOMPARE(icons.IconNameFor(png), QStringLiteral("image-x-generic"));
    QCOMPARE(icons.IconNameFor(prog), QStringLiteral("application-x-executable"));
    for (const TVtFileEntry* e : {&dir, &text, &png, &prog}) QVERIFY(!icons.For(*e, 16).isNull());
  }

  void panelPaintsThemeIconsOrBadges() {
    TVtTestTree t({"sub/", "a.txt=x"});
    TVtShownPanel shown(t.Root());
    QVERIFY(shown.Shown());
    TVtFilePanelModel& m = shown.Model;
    TVtFileListView& v = shown.View;
    const int sub = m.IndexOfName("sub");
    QVERIFY(IconPixel(v, sub) != kFolderBadge);
    v.SetThemeIcons(false);
    QCOMPARE(IconPixel(v, sub), kFolderBadge);
  }
};

QTEST_MAIN(TestThemeIcons)
#include "test_themeicons.moc"
