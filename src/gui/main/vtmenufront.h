// The main window's menus: the menu bar, the panel context menu and the
// user-command pop-up, with the items that are no catalogue command (trash,
// split, join, checksum files, layout switches). Every item enters through the
// window's command gate. Fills the main-menu, source-menu and local-menu hooks.
#pragma once
#include <QObject>
#include <QPoint>
#include <functional>
#include <string>

#include "vtcommands.h"
#include "vtmainmenu.h"
#include "vttoolcmds.h"
#include "vtusercmd.h"

class QMenuBar;
class TVtActionContext;
class TVtOpenWithMenu;
class TVtFilePanelModel;
class TVtFormHost;

class TVtMenuFront : public QObject {
  Q_OBJECT
 public:
  explicit TVtMenuFront(TVtFormHost& AForm);

  void Build(QMenuBar* ABar);
  // Shows a current key of every command item of the menu bar and the
  // context menu; after the keys were changed too.
  void ShowKeys();
  // The key a menu shows for a command: of several the one with the fewest modifiers.
  QString KeyTextOf(int AId) const;
  // "Rueckgaengig: Umbenennen von a.txt"; disabled while nothing can be undone.
  void RefreshUndoItem();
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

  // Loads "user.cmd" from AIniDir, else from the program's folder, and
  // rebuilds "Benutzer". Returns the number of commands.
  int32_t LoadUserCommands(const std::string& AIniDir);
  const TVtUserCommandFile& UserCommands() const { return FUserCmds; }
  // Runs user command AIndex as a command-line entry.
  void RunUserCommand(int32_t AIndex);
  // Runs the user command whose hot key this is, when no built-in binding
  // has the key; true when one ran.
  bool RunUserHotkey(uint16_t AKey, TVtModifiers AMods);

 signals:
  // The window's own switches, already admitted by the gate.
  void TypeIconsToggleRequested();
  void LayoutSwitchToggleRequested(const char* AKey, const char* AOnText, const char* AOffText);

 private:
  TVtFormHost& FForm;
  QMenuBar* FBar = nullptr;
  TVtMenuItems FItems;
  QMenu* FContextMenu = nullptr;
  TVtOpenWithMenu* FOpenWith;
  TVtUserCommandFile FUserCmds;

  // An item that is no catalogue command: refused while a job runs.
  void RunGuarded(const std::function<void()>& ABody);
  void ContextItemClicked(int ATag);
  // Runs a split/join/checksum command on the active panel, then re-reads both.
  void RunToolCommand(const char* ATitle, TVtToolCommand ATool);
  void ShowTrash();
  void ShowOpenWithMenu();
  void UserMenuPopup();
};
