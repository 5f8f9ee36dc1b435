// One side of the main window: a row for the drive buttons (filled by the
// drive front), the path header, the tab strip (filled by the tab front) and
// the file grid, in a raised frame. Child names follow the box's name:
// "LeftBoxDriveButtons", "LeftBoxPath", "LeftBoxTabs", "LeftBoxView".
#pragma once
#include <QFrame>

class QLabel;
class QTabBar;
class TVtFileListView;

class TVtPanelBox : public QFrame {
  Q_OBJECT
 public:
  TVtPanelBox(const QString& AName, QWidget* AParent);

  QWidget* DriveButtons() const { return FDriveButtons; }
  QLabel* Header() const { return FHeader; }
  QTabBar* TabStrip() const { return FTabs; }
  TVtFileListView* View() const { return FView; }
  // The header shows the path in drive form; the active side's is highlighted.
  void ShowPath(const QString& ADrivePath, bool AActive);
  // Another view of the panel below the tab strip, sharing the file list's
  // place; hidden until ShowOtherView.
  void AddOtherView(QWidget* AView);
  // Shows the other view instead of the file list, or the file list again.
  void ShowOtherView(bool AShow);

 private:
  QWidget* FDriveButtons;
  QLabel* FHeader;
  QTabBar* FTabs;
  TVtFileListView* FView;
  QWidget* FOther = nullptr;
};
