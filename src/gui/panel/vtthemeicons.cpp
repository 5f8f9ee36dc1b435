#include "vtthemeicons.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>

#include "vtfiles.h"
#include "vtqtstrings.h"

namespace {

// Desktops name their theme through the platform; on a bare X server (or
// when the desktop's theme lacks file icons) one of these is taken when it
// is installed.
const char* const kKnownThemes[] = {"Adwaita", "breeze", "Papirus", "elementary", "gnome", "oxygen", "Tango"};

// The XDG icon folders, which only a desktop platform plugin tells Qt about
// (on other platforms its list holds nothing but its own resources).
void AddXdgIconFolders() {
  QStringList paths = QIcon::themeSearchPaths();
  const QString home = QDir::homePath();
  QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
  if (dataHome.isEmpty()) dataHome = home + QStringLiteral("/.local/share");
  QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
  if (dataDirs.isEmpty()) dataDirs = QStringLiteral("/usr/local/share:/usr/share");
  QStringList wanted{home + QStringLiteral("/.icons"), dataHome + QStringLiteral("/icons")};
  for (const QString& d : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) wanted << d + QStringLiteral("/icons");
  for (const QString& d : wanted)
    if (!paths.contains(d) && QFileInfo(d).isDir()) paths << d;
  QIcon::setThemeSearchPaths(paths);
}

bool ThemeHasFileIcons() {
  return QIcon::hasThemeIcon(QStringLiteral("folder")) && QIcon::hasThemeIcon(QStringLiteral("text-x-generic"));
}

}  // namespace

TVtThemeIcons& TVtThemeIcons::Instance() {
  static TVtThemeIcons icons;
  return icons;
}

bool TVtThemeIcons::Available() {
  if (FAvailable < 0) {
    AddXdgIconFolders();
    bool ok = ThemeHasFileIcons();
    for (const char* name : kKnownThemes) {
      if (ok) break;
      QIcon::setThemeName(QString::fromLatin1(name));
      ok = ThemeHasFileIcons();
    }
    FAvailable = ok ? 1 : 0;
  }
  return FAvailable == 1;
}

QString TVtThemeIcons::IconNameForFile(const QString& AName) {
  const int dot = AName.lastIndexOf(QLatin1Char('.'));
  const QString ext = dot > 0 ? AName.mid(dot + 1).toLower() : QString();
  auto it = FByExt.constFind(ext);
  if (it != FByExt.constEnd()) return *it;
  static const QMimeDatabase db;
  // By name only: painting never opens a file.
  const QMimeType mime = db.mimeTypeForFile(AName, QMimeDatabase::MatchExtension);
  QString icon = mime.iconName();
  if (!QIcon::hasThemeIcon(icon)) icon = mime.genericIconName();
  if (!QIcon::hasThemeIcon(icon)) icon = QStringLiteral("text-x-generic");
  FByExt.insert(ext, icon);
  return icon;
}

QString TVtThemeIcons::IconNameFor(const TVtFileEntry& AEntry) {
  if (AEntry.IsParent) return QStringLiteral("go-up");
  if (AEntry.IsDir) return QStringLiteral("folder");
  const QString byName = IconNameForFile(VtQName(AEntry.Name));
  // A program without a known file type shows as one.
  if ((AEntry.Mode & 0100) && byName == QLatin1String("text-x-generic"))
    return QStringLiteral("application-x-executable");
  if ((AEntry.Mode & 0100) && byName == QLatin1String("application-x-generic"))
    return QStringLiteral("application-x-executable");
  return byName;
}

QPixmap TVtThemeIcons::For(const TVtFileEntry& AEntry, int ASize) {
  if (!Available()) return {};
  const QString name = IconNameFor(AEntry);
  const QString key = name + QLatin1Char('@') + QString::number(ASize);
  auto it = FPixmaps.constFind(key);
  if (it != FPixmaps.constEnd()) return *it;
  const QPixmap pix = QIcon::fromTheme(name).pixmap(ASize, ASize);
  FPixmaps.insert(key, pix);
  return pix;
}
