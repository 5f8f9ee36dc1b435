// File icons from the desktop's icon theme, chosen by the entry's MIME type
// (by name, so no file is opened while painting), scaled to the row height.
// Lookups are cached per extension and per icon, so a frame of a 100,000-entry
// panel costs a hash lookup per visible row. Without an installed theme
// Available() is false and the panel keeps its letter badges.
#pragma once
#include <QHash>
#include <QPixmap>
#include <QString>

struct TVtFileEntry;

class TVtThemeIcons {
 public:
  TVtThemeIcons() = default;
  // The one cache of the program, shared by both panels.
  static TVtThemeIcons& Instance();

  // A theme with file icons is installed (the desktop's, or a known one
  // found in the icon folders when the desktop names none).
  bool Available();
  // The entry's icon at ASize pixels; a null pixmap when the theme has none.
  QPixmap For(const TVtFileEntry& AEntry, int ASize);
  // The theme icon name chosen for an entry ("folder", "text-plain", ...).
  QString IconNameFor(const TVtFileEntry& AEntry);

 private:
  QString IconNameForFile(const QString& AName);

  int FAvailable = -1;               // not yet checked
  QHash<QString, QString> FByExt;    // lower-case extension -> icon name
  QHash<QString, QPixmap> FPixmaps;  // icon name + size -> pixmap
};
