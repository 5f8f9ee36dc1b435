// The main window: owns every long-lived object, loads and saves the
// configuration, and runs the one refresh every command ends with.
#pragma once
#include <QMainWindow>
#include <memory>
#include <string>

#include "vtcommandroom.h"
#include "vtconfig.h"
#include "vtdrives.h"
#include "vtfiles.h"
#include "vtkeys.h"
#include "vtmainmenu.h"
#include "vtnetdrives.h"

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QLineEdit;
class TVtCmdLineHistory;
class TVtOpenWithMenu;
class QFrame;
class QStatusBar;
class TVtFileListView;
class TVtFormOps;

constexpr int VtMinPanelWidth = 120;

// Left box width while dragging the splitter, and when it is put in the middle.
int32_t VtSplitterNewWidth(int32_t startWidth, int32_t delta, int32_t areaWidth, int32_t splitterWidth,
                           int32_t minWidth);
int32_t VtSplitterHalfWidth(int32_t areaWidth, int32_t splitterWidth, int32_t minWidth);
// A name for the command line: names with anything beyond letters, digits and
// . _ - + , : @ % / = are quoted for the shell.
std::string VtCmdLineWord(const std::string& name);

// $HOME/.veltrane/zarodo.ini (the current directory without HOME); its folder is created.
std::string DefaultIniPath();

class TVtMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TVtMainForm(QWidget* parent = nullptr);
  ~TVtMainForm() override;

  void Startup(const std::string& iniPath);
  void SaveConfig();
  void RefreshAll();
  void UpdatePanelHeader(const std::string& path, QLabel* label, bool active);

  TVtFilePanelModel& LeftModel() { return *FLeftModel; }
  TVtFilePanelModel& RightModel() { return *FRightModel; }
  TVtFilePanelModel& ActiveModel() { return ActiveSide() == psLeft ? *FLeftModel : *FRightModel; }
  TVtFileListView* View(TVtPanelSide side) const { return side == psLeft ? FLeftView : FRightView; }
  TVtConfig* Config() const { return FConfig.get(); }
  QLineEdit* CmdLineEdit() const { return FCmdLine; }
  TVtCmdLineHistory* CmdHistory() const { return FCmdHist; }
  TVtOpenWithMenu* OpenWithMenu() const { return FOpenWith; }
  TVtPanelSide ActiveSide() const { return FCtx->ActiveSide; }
  void SetActiveSide(TVtPanelSide side) { FCtx->ActiveSide = side; }
  const std::string& LastMessage() const { return FCtx->LastMessage; }
  void SetLastMessage(const std::string& m) { FCtx->LastMessage = m; }
  TVtCommandRoom& Room() { return *FRoom; }
  TVtActionContext& Context() { return *FCtx; }
  TVtFormOps* FormOps() const { return FOps.get(); }
  TVtDriveTable& Drives() { return *FDrives; }
  QMenu* ContextMenuForTest() const { return FContextMenu; }

  // Keyboard: the window sees every key first.
  bool DoFormKeyDown(QObject* receiver, const TVtKeyPress& key);
  bool DispatchRoomKey(const TVtKeyPress& key);
  // Drive watcher tick: new and vanished mounts become letters and messages.
  void CheckDrives();
  // Status, message box and saving after a network-drive procedure.
  void ShowNetOutcome(const TVtNetOutcome& outcome);
  void HookNetDisconnect();
  void HookProperties();
  // Runs a split/join/checksum command on the active panel, then re-reads both.
  void RunToolCommand(std::string (*tool)(const TVtFilePanelModel&));
  void FallbackToRoot(TVtPanelSide side);
  void ApplyViewMode(int32_t mode);
  void ApplyLayoutSwitches();
  void ShowContextMenuAt(const QPoint& globalPos);
  void ShowLocalMenu();
  // Status parts 0..2 (left totals, right totals, message).
  QString StatusPart(int i) const;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* MakeSide(const QString& boxName, TVtPanelSide side, QLabel*& header, TVtFileListView*& view);
  void ConnectView(TVtFileListView* view, TVtPanelSide side);
  void ApplyColors();
  void UpdateStatus();
  void SyncStatusPanels();
  void VtPanelsResize();
  // Chrome built by the constructor.
  void BuildDriveBar(QWidget* parent);
  void BuildKeyBar(QWidget* parent);
  void BuildMenu();
  void InstallHooks();
  void LayoutKeyButtons();
  // Splitter dragging.
  void SplitterBeginDrag(int x);
  void SplitterDragTo(int x);
  void SplitterEndDrag();
  void SplitterCenterHalf();
  void DoSplitterTimerTick();
  bool DoSplitterEvent(QEvent* event);
  // Drives.
  void UpdateDriveCombo(QComboBox* combo, TVtFilePanelModel& model);
  void DoDriveChanged(QComboBox* combo, bool typed);
  void RefreshDriveButtons();
  void DoDriveButtonClick(TVtPanelSide side, char letter);
  void EnterDriveRoot(TVtPanelSide side, const TVtDriveInfo& drive);
  std::string DrivePath(const std::string& path) const;
  // Command line and keys.
  bool DoCmdLineKeyDown(const TVtKeyPress& key);
  void RunCommandLine();
  void HookCommandLineFocus();
  void HookTypeToCmdLine();
  void HookAppendToCmdLine(bool withPath);
  void HookCopyPathToCmdLine();
  void HookRestoreSelection();
  void HookUserMenuPopup();
  void HookChangeDrive();
  void HookDriveLetters();
  void HookEditComment();
  void HookShowTrash();
  void HookExtra(int32_t id);
  void DoContextItemClick(int tag);
  void ShowOpenWithMenu();
  void DoMenuToggleTypeIcons();
  void ToggleLayoutSwitch(const char* key, const char* onText, const char* offText);
  void RunMenuCommand(int id);

  std::unique_ptr<TVtConfig> FConfig;
  std::unique_ptr<TVtFilePanelModel> FLeftModel;
  std::unique_ptr<TVtFilePanelModel> FRightModel;
  std::unique_ptr<TVtDriveTable> FDrives;
  std::unique_ptr<TVtNetDriveList> FNetDrives;
  std::unique_ptr<TVtGioRunner> FNetRunner;
  TVtNetEnv FNetEnv;
  std::unique_ptr<TVtActionContext> FCtx;
  std::unique_ptr<TVtCommandRoom> FRoom;
  // After the room: its hooks point into it, so it goes first.
  std::unique_ptr<TVtFormOps> FOps;
  bool FCloseWhenIdle = false;  // a close came while a file operation ran
  bool FUpdating = false;
  bool FSaved = false;
  bool FWidthInit = false;

  QWidget* FPanelsArea = nullptr;
  QWidget* FLeftBox = nullptr;
  QWidget* FRightBox = nullptr;
  QFrame* FSplitter = nullptr;
  QLabel* FLeftPath = nullptr;
  QLabel* FRightPath = nullptr;
  TVtFileListView* FLeftView = nullptr;
  TVtFileListView* FRightView = nullptr;
  QLineEdit* FCmdLine = nullptr;
  TVtCmdLineHistory* FCmdHist = nullptr;
  TVtOpenWithMenu* FOpenWith = nullptr;
  QStatusBar* FStatus = nullptr;
  QWidget* FStatusHost = nullptr;
  QLabel* FStatusParts[3] = {nullptr, nullptr, nullptr};

  QWidget* FDriveBar = nullptr;
  QComboBox* FDriveLeft = nullptr;
  QComboBox* FDriveRight = nullptr;
  QWidget* FLeftDriveButtons = nullptr;
  QWidget* FRightDriveButtons = nullptr;
  std::string FDriveButtonsStamp;
  QTimer* FDriveTimer = nullptr;
  QWidget* FKeyBar = nullptr;
  QPushButton* FKeyButtons[6] = {};
  TVtMenuItems FMenu;
  QMenu* FContextMenu = nullptr;
  bool FDragging = false;
  int FDragStartX = 0;
  int FDragStartWidth = 0;
  bool FKeyStateUsable = false;
  QTimer* FDragTimer = nullptr;
};
