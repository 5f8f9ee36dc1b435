// The main window's menu bar, the panel context menu and the user-command
// menus. Every item that stands for a command carries its id as the action's
// data; items that open a submenu carry cmdNone.
#pragma once
#include <QList>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// Local ids of the context menu; numbers from 1000 on never reach the dispatcher.
constexpr int VtCtxSplitFile = 1001;
constexpr int VtCtxJoinFiles = 1002;
constexpr int VtCtxMakeDigest = 1003;
constexpr int VtCtxVerifyDigest = 1004;
constexpr int VtCtxShowTrash = 1005;
constexpr int VtCtxOpenWith = 1006;

struct TVtMenuHandlers {
  std::function<void(int id)> Command;  // an item carrying a command id
  std::function<void()> ShowTrash;
  std::function<void()> SplitFile;
  std::function<void()> JoinFiles;
  std::function<void()> MakeDigest;
  std::function<void()> VerifyDigest;
  std::function<void()> FtpTransfer;
  std::function<void()> JobList;
  std::function<void()> ToggleTypeIcons;
  std::function<void()> ToggleThemeIcons;
  std::function<void()> ToggleDriveButtons;
  std::function<void()> ToggleDriveCombos;
};

// What the window keeps of the bar: the layout check items and "Benutzer".
struct TVtMenuItems {
  QAction* TypeIcons = nullptr;
  QAction* ThemeIcons = nullptr;
  QAction* DriveButtons = nullptr;
  QMenu* Removable = nullptr;  // "Wechseldatentraeger", filled by the window
  QAction* DriveCombos = nullptr;
  QMenu* UserMenu = nullptr;
  QAction* Undo = nullptr;  // "Rueckgaengig", whose caption says what it undoes
};

// A user command as the menu shows it.
struct TVtUserMenuEntry {
  std::string Title;
  std::string HotkeyText;
};

QAction* VtAddMenuItem(QMenu* parent, const QString& caption, int id, const std::function<void()>& onClick);
void VtAddMenuSeparator(QMenu* parent);
TVtMenuItems VtBuildMainMenu(QMenuBar* bar, const TVtMenuHandlers& handlers);
// Replaces the children of the user menu; `run` gets the command's index.
void VtRefreshUserMenu(QMenu* userMenu, const std::vector<TVtUserMenuEntry>& commands,
                       const std::function<void(int index)>& run);
// A pop-up copy of a menu's items (caption, id and enabled state); `run` gets the id.
QMenu* VtCopyMenu(const QMenu* from, QWidget* parent, const std::function<void(int id)>& run);
// The panel context menu; `onClick` gets the command id or local id of the item.
QMenu* VtBuildContextMenu(QWidget* parent, const std::function<void(int tag)>& onClick);
// Gives each item of a menu bar or menu a keyboard mnemonic (Alt+D opens
// "Dateien", then a letter picks an item): the first free letter that starts a
// word, else the first free letter or digit; "&" in a caption stays a plain "&".
// Submenus get their own. The captions must be plain (run once per filling).
void VtAssignMnemonics(QMenuBar* bar);
void VtAssignMnemonics(QMenu* menu);
// The caption as shown, without the mnemonic marker and the key.
QString VtMenuCaption(const QAction* action);
// The key the menu shows beside the caption; empty when none.
QString VtMenuKeyText(const QAction* action);
// Shows AKeyOf(id) beside every item below `actions` that carries a command
// id (submenus included, except those in ASkip), in the menu's key column.
void VtShowMenuKeys(const QList<QAction*>& actions, const std::function<QString(int id)>& AKeyOf,
                    const QList<const QMenu*>& ASkip = {});
// The caption as built, followed by ": ADetail" unless that is empty.
void VtSetMenuDetail(QAction* action, const QString& ADetail);
// The command id or local id an item carries.
int VtMenuTag(const QAction* action);
