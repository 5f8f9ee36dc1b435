/*
 * Keeps a menu filled with entries for removable block devices and carries out the one chosen.
 * Reload starts lsblk without waiting; when it ends, the parsed volumes replace FVolumes and Fill
 * rebuilds the entries from them. An entry calls Run, which starts a process of its own and passes
 * the outcome to the host and the Finished signal. FLister is also the busy flag of the listing.
 */
#include "vtremovablemenu.h"

#include <QMenu>
#include <QProcess>

#include "vtformhost.h"
#include "vtmainmenu.h"
#include "vtqtstrings.h"

namespace {

// Starts at 1 because argv[0] is the program, which QProcess::start takes separately.
QStringList Args(const std::vector<std::string>& AArgv) {
  QStringList out;
  for (size_t i = 1; i < AArgv.size(); ++i) out << VtQ(AArgv[i]);
  return out;
}

}  // namespace

TVtRemovableMenu::TVtRemovableMenu(TVtFormHost& AHost, QMenu* AMenu) : QObject(AMenu), FHost(AHost), FMenu(AMenu) {
  FMenu->setObjectName(QStringLiteral("MenuRemovable"));
  connect(FMenu, &QMenu::aboutToShow, this, &TVtRemovableMenu::Reload);
  Fill();
}

void TVtRemovableMenu::Reload() {
  if (FLister) return;  // one listing at a time
  FLister = new QProcess(this);
  const std::vector<std::string> argv = VtLsblkArgs();
  connect(FLister, &QProcess::finished, this, [this] {
    FVolumes = VtRemovableVolumes(VtParseLsblkPairs(FLister->readAllStandardOutput().toStdString()));
    // deleteLater, because this runs inside the process's own signal. FLister is reset before
    // Listed goes out, so a receiver can call Reload again.
    FLister->deleteLater();
    FLister = nullptr;
    Fill();
    emit Listed();
  });
  connect(FLister, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
    // A process that crashes still emits finished, which cleans up there; a failed start does not.
    if (e != QProcess::FailedToStart) return;
    FLister->deleteLater();
    FLister = nullptr;
    FVolumes.clear();
    Fill();
    emit Listed();
  });
  FLister->start(VtQ(argv[0]), Args(argv));
}

void TVtRemovableMenu::Fill() {
  FMenu->clear();
  if (FVolumes.empty()) {
    FMenu->addAction(VtQ(FLister ? "Wird gelesen..." : "Kein Wechseldatentraeger angeschlossen"))->setEnabled(false);
    VtAssignMnemonics(FMenu);
    return;
  }
  for (const TVtBlockDevice& d : FVolumes) {
    const QString caption = VtQName(VtBlockDeviceCaption(d));
    if (d.MountPoint.empty()) {
      // The lambda keeps its own copy of d, as a later listing replaces FVolumes.
      connect(FMenu->addAction(VtQ("Einhaengen: ") + caption), &QAction::triggered, this,
              [this, d] { Run(uaMount, d); });
    } else {
      connect(FMenu->addAction(VtQ("Aushaengen: ") + caption), &QAction::triggered, this,
              [this, d] { Run(uaUnmount, d); });
    }
    // Ejecting powers the whole drive off, after its file systems are unmounted.
    connect(FMenu->addAction(VtQ("Auswerfen: ") + caption), &QAction::triggered, this,
            [this, d] { d.MountPoint.empty() ? Run(uaPowerOff, d) : Run(uaUnmount, d, true); });
  }
  VtAssignMnemonics(FMenu);
}

void TVtRemovableMenu::Run(TVtUdisksAction AAction, const TVtBlockDevice& ADevice, bool AThenPowerOff) {
  // Power-off is meant for the drive: with Path /dev/sdb1 and Parent /dev/sdb it gets /dev/sdb,
  // while mounting gets /dev/sdb1.
  const std::string device = AAction == uaPowerOff && !ADevice.Parent.empty() ? ADevice.Parent : ADevice.Path;
  const std::vector<std::string> argv = VtUdisksArgs(AAction, device);
  auto* p = new QProcess(this);
  p->setProcessChannelMode(QProcess::MergedChannels);
  auto done = [this, p, AAction, ADevice, AThenPowerOff](int AExitCode) {
    const std::string outcome = VtUdisksOutcome(AAction, ADevice, AExitCode, p->readAll().toStdString());
    p->deleteLater();
    // A successful unmount goes unreported here; the power-off reports instead. A failed one falls
    // through and the drive stays on.
    if (AExitCode == 0 && AThenPowerOff) {
      Run(uaPowerOff, ADevice);
      return;
    }
    FHost.SetLastMessage(outcome);
    FHost.RequestRefresh();
    emit Finished(VtQName(outcome));
  };
  connect(p, &QProcess::finished, this, [done](int AExitCode) { done(AExitCode); });
  connect(p, &QProcess::errorOccurred, this, [done](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) done(127);
  });
  p->start(VtQ(argv[0]), Args(argv));
}
