// The context menu's "Oeffnen mit...": the applications that declare the
// cursor file's MIME type, the default one first, and a second menu that
// makes one of them the default. It remembers the file, its type and the
// candidates between the two menus. Menus are shown with popup() and carry
// object names, so tests can trigger their actions.
#pragma once
#include <QObject>
#include <QPoint>
#include <functional>
#include <string>
#include <vector>

class QMenu;
class QWidget;

class TVtOpenWithMenu : public QObject {
  Q_OBJECT
 public:
  explicit TVtOpenWithMenu(QWidget* AOwner);

  // Status-line texts; messages go through the question interface.
  std::function<void(const std::string&)> OnStatus;

  // Shows the menu for APath (AIsFile false for folders and the parent
  // entry, which get only a status text). Returns the menu, or nullptr.
  QMenu* ShowOpenWithMenu(const std::string& APath, bool AIsFile, const QPoint& APos);
  // Shows the candidates to choose the default from.
  QMenu* ShowSetDefaultMenu(const QPoint& APos);

  const std::vector<std::string>& Apps() const { return FOpenWithApps; }
  const std::string& Mime() const { return FOpenWithMime; }

 private:
  QWidget* FOwner;
  std::vector<std::string> FOpenWithApps;  // "desktop id TAB name"
  std::string FOpenWithMime;
  std::string FOpenWithPath;
  std::string FDefaultApp;

  void Status(const std::string& AText);
  void Recompute(const std::string& APath);
  QMenu* NewMenu(const char* AName);
  void OpenWith(const std::string& AId);
  void SetDefault(const std::string& AId);
};
