// The main window: owns every long-lived object, loads and saves the
// configuration, composes the feature units (panel boxes and splitter, drive
// front, command line, key bar, status line, menus) and runs the one refresh
// every command ends with. Commands enter through the command gate, which
// refuses them while a long job runs and merges their refresh requests.
#pragma once
#include <QMainWindow>
#include <memory>
#include <string>

#include "vtcommandroom.h"
#include "vtconfig.h"
#include "vtdrives.h"
#include "vtfiles.h"
#include "vtformhost.h"
#include "vtkeys.h"
#include "vtnetdrives.h"
#include "vtsettingsform.h"
#include "vttempextract.h"

class QLineEdit;
class QMenu;
class QStatusBar;
class QTimer;
class TVtButtonBars;
class TVtCmdLineFront;
class TVtCmdLineHistory;
class TVtOpenWithMenu;
class TVtCommandGate;
class TVtDriveFront;
class TVtFileListView;
class TVtFilterBar;
class TVtFormOps;
class TVtJobRunner;
class TVtKeyBar;
class TVtMenuFront;
class TVtPanelBox;
class TVtPanelLoader;
class TVtPanelWatch;
class TVtPanelSplitter;
class TVtQuickPane;
class TVtRemovableMenu;
class TVtStatusLine;
class TVtTabFront;
class TVtThumbPane;
class TVtTreePane;

// $HOME/.veltrane/zarodo.ini (the current directory without HOME); its folder is created.
std::string DefaultIniPath();

class TVtMainForm : public QMainWindow, public TVtFormHost {
  Q_OBJECT
 public:
  explicit TVtMainForm(QWidget* parent = nullptr);
  ~TVtMainForm() override;

  void Startup(const std::string& iniPath);
  void SaveConfig();
  // Redraws everything from the models; commands ask for it with RequestRefresh.
  void RefreshAll();
  // Inside a command: marks the window for the one refresh when the command
  // ends. Outside one (a test calling a hook, say): refreshes at once.
  void RequestRefresh() override;
  // How many times RefreshAll has run (for tests).
  int RefreshCount() const { return FRefreshCount; }
  // Keeps the panel in step with the disk; follows the panel's path on every refresh.
  TVtPanelWatch& Watch(TVtPanelSide side) const { return *FWatches[side]; }
  // Lists the panel's folder on a worker.
  TVtPanelLoader& Loader(TVtPanelSide side) const { return *FLoaders[side]; }
  TVtCommandGate& Gate() override { return *FGate; }
  // Runs long jobs on workers; null before Startup.
  TVtJobRunner* Jobs() const;
  // How long quitting waits for cancelled jobs before it leaves them behind.
  static constexpr int QuitGraceMs = 900;
  QWidget* HostWidget() override { return this; }

  TVtFilePanelModel& LeftModel() override { return *FLeftModel; }
  TVtFilePanelModel& RightModel() override { return *FRightModel; }
  TVtFilePanelModel& ActiveModel() override { return ActiveSide() == psLeft ? *FLeftModel : *FRightModel; }
  TVtFileListView* View(TVtPanelSide side) const override;
  TVtConfig* Config() const override { return FConfig.get(); }
  QLineEdit* CmdLineEdit() const;
  TVtCmdLineHistory* CmdHistory() const;
  TVtOpenWithMenu* OpenWithMenu() const;
  TVtPanelSide ActiveSide() const override { return FCtx->ActiveSide; }
  void SetActiveSide(TVtPanelSide side) override { FCtx->ActiveSide = side; }
  const std::string& LastMessage() const { return FCtx->LastMessage; }
  void SetLastMessage(const std::string& m) override { FCtx->LastMessage = m; }
  TVtCommandRoom& Room() override { return *FRoom; }
  TVtActionContext& Context() override { return *FCtx; }
  TVtFormOps* FormOps() const override { return FOps.get(); }
  std::string LastQuickFilter() const override;
  TVtDriveTable& Drives() { return *FDrives; }
  TVtTabFront& Tabs() const { return *FTabFront; }
  TVtFilterBar& FilterBar() const { return *FFilterBar; }
  TVtQuickPane& QuickPane() const { return *FQuickPane; }
  TVtTreePane& TreePane() const { return *FTreePane; }
  // The folder tree a panel shows as its view (Ctrl+F8).
  TVtTreePane& PanelTree(TVtPanelSide ASide) const { return *FPanelTrees[ASide]; }
  TVtThumbPane& Thumbs() const { return *FThumbs; }
  TVtRemovableMenu& Removable() const { return *FRemovable; }
  QMenu* ContextMenuForTest() const;

  // Keyboard: the window sees every key first.
  bool DoFormKeyDown(QObject* receiver, const TVtKeyPress& key);
  bool DispatchRoomKey(const TVtKeyPress& key) override;
  // A command from the menu, a key button or the mouse.
  void RunMenuCommand(int id) override;
  void CheckDrives();
  void ApplyViewMode(int32_t mode);
  // The side shows its folder tree instead of its file list, or the list again.
  void ShowPanelTree(TVtPanelSide side, bool on);
  void ApplyLayoutSwitches();
  void ApplyPanelFont();
  // The settings window (cmdSettings), and what it changed put into effect at once.
  void OpenSettings();
  void ApplySettings(TVtSettingsArea area);
  // Menu items: flip a layout switch or the type icons, save, show the result.
  void ToggleLayoutSwitch(const char* key, const char* onText, const char* offText);
  void ToggleTypeIcons();
  // Status parts 0..2 (left totals, right totals, message).
  QString StatusPart(int i) const;

 protected:
  void closeEvent(QCloseEvent* e) override;
  // A new desktop palette (a dark scheme switched on) recolours the panels.
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The menus and the key bar show the keys the commands have now.
  void ShowKeys();
  void ConnectView(TVtFileListView* view, TVtPanelSide side);
  // The saved path of a panel, or its nearest existing folder when it has gone.
  std::string StartPath(const std::string& saved, std::string& notice) const;
  void ApplyColors();
  void UpdateStatus();
  void InstallHooks();
  void HookRestoreSelection();
  void HookEditComment();
  void HookExtra(int32_t id);

  // First member, so it ends last: the private folder of archive copies goes
  // with the window, after everything that owns a copy.
  TVtTempFolderUse FTempUse;
  std::unique_ptr<TVtConfig> FConfig;
  std::unique_ptr<TVtFilePanelModel> FLeftModel;
  std::unique_ptr<TVtFilePanelModel> FRightModel;
  // After the models: they go first, and with them the models' listing runners.
  std::unique_ptr<TVtPanelLoader> FLoaders[2];
  std::unique_ptr<TVtDriveTable> FDrives;
  std::unique_ptr<TVtNetDriveList> FNetDrives;
  std::unique_ptr<TVtGioRunner> FNetRunner;
  TVtNetEnv FNetEnv;
  std::unique_ptr<TVtActionContext> FCtx;
  std::unique_ptr<TVtCommandRoom> FRoom;
  // After the room: its hooks point into it, so it goes first.
  std::unique_ptr<TVtFormOps> FOps;
  std::unique_ptr<TVtCommandGate> FGate;
  int FRefreshCount = 0;
  bool FQuitting = false;  // the user quit while jobs ran; they are being cancelled
  bool FClosed = false;
  bool FUpdating = false;
  bool FSaved = false;

  TVtPanelBox* FBoxes[2] = {};
  TVtPanelWatch* FWatches[2] = {};
  TVtPanelSplitter* FSplitter = nullptr;
  TVtDriveFront* FDriveFront = nullptr;
  TVtCmdLineFront* FCmdLine = nullptr;
  TVtTabFront* FTabFront = nullptr;
  TVtFilterBar* FFilterBar = nullptr;
  TVtQuickPane* FQuickPane = nullptr;
  TVtButtonBars* FBars = nullptr;
  TVtTreePane* FTreePane = nullptr;
  TVtTreePane* FPanelTrees[2] = {};
  TVtThumbPane* FThumbs = nullptr;
  QWidget* FCmdLineBar = nullptr;
  TVtKeyBar* FKeyBar = nullptr;
  QStatusBar* FStatus = nullptr;
  TVtStatusLine* FStatusLine = nullptr;
  TVtMenuFront* FMenuFront = nullptr;
  TVtRemovableMenu* FRemovable = nullptr;
  QTimer* FQuickSearchEnd = nullptr;  // takes the quick search out of the status line
};
