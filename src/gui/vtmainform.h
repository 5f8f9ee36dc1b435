// The main window: owns every long-lived object, loads and saves the
// configuration, and runs the one refresh every command ends with.
#pragma once
#include <QMainWindow>
#include <memory>
#include <string>

#include "vtconfig.h"
#include "vtfiles.h"

class QLabel;
class QLineEdit;
class QFrame;
class QStatusBar;
class TVtFileListView;

constexpr int VtMinPanelWidth = 120;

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
  // Any side other than psLeft means the right one, the same test View() makes, so model and view
  // agree. The pointer is dereferenced unchecked, so both models must exist before this or the two
  // getters above are called.
  TVtFilePanelModel& ActiveModel() { return FActiveSide == psLeft ? *FLeftModel : *FRightModel; }
  TVtFileListView* View(TVtPanelSide side) const { return side == psLeft ? FLeftView : FRightView; }
  TVtConfig* Config() const { return FConfig.get(); }
  QLineEdit* CmdLineEdit() const { return FCmdLine; }
  TVtPanelSide ActiveSide() const { return FActiveSide; }
  // Only stores the side. Nothing is redrawn here, so the caller has to refresh before the window
  // can show the change.
  void SetActiveSide(TVtPanelSide side) { FActiveSide = side; }
  const std::string& LastMessage() const { return FLastMessage; }
  void SetLastMessage(const std::string& m) { FLastMessage = m; }
  // Status parts 0..2 (left totals, right totals, message).
  QString StatusPart(int i) const;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // header and view are references to pointers, so the method can fill members such as FLeftPath
  // and FLeftView for whichever side it builds.
  QWidget* MakeSide(const QString& boxName, TVtPanelSide side, QLabel*& header, TVtFileListView*& view);
  void ConnectView(TVtFileListView* view, TVtPanelSide side);
  void ApplyColors();
  void UpdateStatus();
  void SyncStatusPanels();
  void VtPanelsResize();

  // Members are destroyed in reverse order, so both models go before FConfig. Child widgets are
  // deleted later still, by the QWidget destructor, so a view must not touch its model while it is
  // being destroyed.
  std::unique_ptr<TVtConfig> FConfig;
  std::unique_ptr<TVtFilePanelModel> FLeftModel;
  std::unique_ptr<TVtFilePanelModel> FRightModel;
  TVtPanelSide FActiveSide = psLeft;
  std::string FLastMessage;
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
  QStatusBar* FStatus = nullptr;
  QWidget* FStatusHost = nullptr;
  QLabel* FStatusParts[3] = {nullptr, nullptr, nullptr};
};
