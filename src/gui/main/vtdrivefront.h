// Drive letters on the main window: the bar with one drive combo per side,
// a row of drive buttons above each panel, the two-second watcher that turns
// new and vanished mounts into letters and status texts, and the hooks of the
// drive and network-drive commands (drive select, change drive, drive letters,
// connect, disconnect, reconnect) with their windows. Owns its controls and
// the watcher; asks the window for refreshes and shows its texts in the
// window's status line.
#pragma once
#include <QObject>
#include <string>

#include "vtconfig.h"
#include "vtnetdrives.h"

class QComboBox;
class QTimer;
class TVtActionContext;
class TVtDriveTable;
class TVtFilePanelModel;
class TVtFormHost;
struct TVtDriveInfo;

class TVtDriveFront : public QObject {
  Q_OBJECT
 public:
  TVtDriveFront(TVtFormHost& AForm, TVtDriveTable& ADrives, TVtNetEnv& ANet);

  // The bar with the combos ("DriveBar", "DriveLeft", "DriveRight").
  QWidget* BuildBar(QWidget* AParent);
  // The rows the buttons go into ("DriveBtnLeftC", ...), one per side.
  void SetButtonRows(QWidget* ALeft, QWidget* ARight);
  void InstallHooks(TVtActionContext& ACtx);
  void SetVisible(bool AButtons, bool ACombos);

  // Combos and buttons follow the drive table and both panels' paths.
  void Refresh();
  void StartWatcher();
  void StopWatcher();
  // Watcher tick: new and vanished mounts become letters and messages.
  void CheckDrives();
  // Mounts the saved network drives once the event loop runs.
  void ReconnectLater();
  // Status, message box and saving after a network-drive procedure.
  void ShowNetOutcome(const TVtNetOutcome& AOutcome);
  // A panel whose folder is gone goes to the root.
  void FallbackToRoot(TVtPanelSide ASide);
  std::string DrivePath(const std::string& APath) const;

 private:
  TVtFormHost& FForm;
  TVtDriveTable& FDrives;
  TVtNetEnv& FNet;
  QComboBox* FCombos[2] = {};
  QWidget* FBar = nullptr;
  QWidget* FButtonRows[2] = {};
  std::string FButtonsStamp;
  QTimer* FTimer;
  bool FUpdating = false;

  TVtFilePanelModel& Model(TVtPanelSide ASide) const;
  void UpdateCombo(TVtPanelSide ASide);
  void RefreshButtons();
  void ComboChanged(TVtPanelSide ASide, bool ATyped);
  void ButtonClicked(TVtPanelSide ASide, char ALetter);
  void EnterDriveRoot(TVtPanelSide ASide, const TVtDriveInfo& ADrive);
  void HookDriveSelect(TVtPanelSide ASide);
  void HookChangeDrive();
  void HookDriveLetters();
  void HookNetDisconnect();
  void HookNetConnect();
};
