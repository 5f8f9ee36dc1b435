// The main window's menus: the menu bar, the panel context menu and the
// user-command pop-up, with the items that are no catalogue command (trash,
// split, join, checksum files, layout switches). Every item enters through the
// window's command gate. Fills the main-menu, source-menu and local-menu hooks.
#pragma once
#include <QObject>
#include <QPoint>
#include <functional>
#include <string>

#include "vtmainmenu.h"

class QMenuBar;
class TVtActionContext;
class TVtOpenWithMenu;
class TVtFilePanelModel;
class TVtMainForm;

class TVtMenuFront : public QObject {
  Q_OBJECT
 public:
  explicit TVtMenuFront(TVtMainForm& AForm);

  void Build(QMenuBar* ABar);
  void InstallHooks(TVtActionContext& ACtx);
  void ShowContextMenuAt(const QPoint& AGlobalPos);
  // From the keyboard: at the cursor row of the active panel, not at the mouse.
  void ShowContextMenuAtCursorRow();
  // Built on first use.
  QMenu* ContextMenu() const { return FContextMenu; }
  // The check items of the layout switches, and "Benutzer".
  const TVtMenuItems& Items() const { return FItems; }
  // The context menu's "Oeffnen mit..." and its set-default menu.
  TVtOpenWithMenu* OpenWith() const { return FOpenWith; }

 private:
  TVtMainForm& FForm;
  TVtMenuItems FItems;
  QMenu* FContextMenu = nullptr;
  TVtOpenWithMenu* FOpenWith;

  // An item that is no catalogue command: refused while a job runs.
  void RunGuarded(const std::function<void()>& ABody);
  void ContextItemClicked(int ATag);
  // Runs a split/join/checksum command on the active panel, then re-reads both.
  void RunToolCommand(std::string (*ATool)(const TVtFilePanelModel&));
  void ShowTrash();
  void ShowOpenWithMenu();
  void UserMenuPopup();
};
