// The "Wechseldatentraeger" submenu of the drive menu: removable drives that
// are plugged in, to mount (they then get a drive letter from the drive
// watcher), unmount or eject. The device list is read by lsblk and the
// actions run through udisksctl, both without the window waiting for them.
#pragma once
#include <QObject>
#include <vector>

#include "vtudisks.h"

class QMenu;
class QProcess;
class TVtFormHost;

class TVtRemovableMenu : public QObject {
  Q_OBJECT
 public:
  // AMenu: the submenu of the drive menu the entries go into.
  TVtRemovableMenu(TVtFormHost& AHost, QMenu* AMenu);
  QMenu* Menu() const { return FMenu; }
  // Reads the devices again; the menu shows them once lsblk has answered.
  void Reload();
  // Starts udisksctl on a device; the outcome goes to the status line. With
  // AThenPowerOff a successful unmount is followed by powering the drive off.
  void Run(TVtUdisksAction AAction, const TVtBlockDevice& ADevice, bool AThenPowerOff = false);

 signals:
  // The menu was filled from a fresh listing (for tests).
  void Listed();
  // A udisksctl run ended; its German outcome is the status text.
  void Finished(const QString& AOutcome);

 private:
  TVtFormHost& FHost;
  QMenu* FMenu;
  QProcess* FLister = nullptr;
  std::vector<TVtBlockDevice> FVolumes;
  void Fill();
};
