// The drive-jump window: lists the drive letters with their names and mount
// points and returns the chosen drive's mount point. Rows hold copies of what
// they show, so a drive the watcher drops while the window is open cannot
// leave a row pointing at freed memory.
#pragma once
#include <QDialog>
#include <string>

class QTreeWidget;
class TVtDriveTable;

class TVtDriveJumpForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtDriveJumpForm(QWidget* AOwner = nullptr);
  // True only when closed with "Wechseln" (or a double click) on a row;
  // AMount is then that row's mount point.
  bool Run(const TVtDriveTable& ADrives, std::string& AMount);
  void Reload(const TVtDriveTable& ADrives);
  QTreeWidget* List() const { return FList; }

 private:
  QTreeWidget* FList;
};

// Fills a drive list: letter + ":", volume name, mount point; each row keeps
// its letter (Qt::UserRole) and its mount point's bytes (Qt::UserRole + 1).
void VtFillDriveRows(QTreeWidget* AList, const TVtDriveTable& ADrives);
