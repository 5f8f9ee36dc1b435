/*
 * Works off the FTP queue with one curl process at a time and shows it as a list. StartNext picks
 * an item and Launch starts curl; the timer and the pipe notifier both lead to DoTimer, which
 * collects output, lets Finish settle the item and calls StartNext again. FProcess and FCurrent
 * together mean a transfer runs, FStopped keeps the queue from going on, and FPartFile names the
 * file an overwriting download writes to. Everything that changes the queue ends in Reload, which
 * rebuilds rows, buttons and status line.
 */
#include "vtftptransferform.h"

#include <unistd.h>

#include <QCloseEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSocketNotifier>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <csignal>
#include <cstdio>

#include "vtdialogparts.h"
#include "vtftpaddform.h"
#include "vtftpqueue.h"
#include "vtfsutil.h"
#include "vtprocess.h"
#include "vtqtstrings.h"
#include "vtquestions.h"

namespace {

// The most curl output kept for one transfer, in bytes.
constexpr size_t kMaxOutput = 64 * 1024;

QPushButton* AddButton(QWidget* AParent, const QString& ACaption, const QString& AName, int ALeft, int AWidth) {
  auto* b = new QPushButton(ACaption, AParent);
  b->setObjectName(AName);
  b->setGeometry(ALeft, 410, AWidth, 28);
  return b;
}

// A name beside the target that nothing uses yet.
std::string PartFileFor(const std::string& ATarget) {
  // Counts on across calls, so names differ within one process; the process id keeps two running
  // programs apart.
  static int counter = 0;
  const std::string dir = VtParentDir(ATarget);
  const std::string base = ATarget.substr(ATarget.find_last_of('/') + 1);
  for (;;) {
    // "/data/a.iso" gives "/data/.vtpart-a.iso.", the process id and "-1". Staying in the target's
    // folder lets a plain rename put the file in place. The root is left out so the path does not
    // start with two slashes.
    std::string part =
        (dir == "/" ? "" : dir) + "/.vtpart-" + base + "." + std::to_string(getpid()) + "-" + std::to_string(++counter);
    if (!VtExists(part)) return part;
  }
}

}  // namespace

TVtFtpTransferForm::TVtFtpTransferForm(QWidget* AOwner, TVtFtpQueue& AQueue)
    : QWidget(nullptr), FOwner(AOwner), FQueue(AQueue) {
  setObjectName(QStringLiteral("FtpTransferForm"));
  setWindowTitle(QStringLiteral("FTP-Transfer"));
  // Closing the main window ends the program even while this one is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  resize(900, 510);
  FList = VtAddReportList(this, QStringLiteral("VtFtpList"),
                          {{QStringLiteral("Nr"), 40},
                           {QStringLiteral("Richtung"), 110},
                           {QStringLiteral("Quelle"), 250},
                           {QStringLiteral("Ziel"), 210},
                           {QStringLiteral("Status"), 100},
                           {QStringLiteral("Meldung"), 160}});
  FList->setGeometry(10, 10, 870, 330);
  // Tooltip events go to the viewport, not to the list itself, so the filter must sit there.
  FList->viewport()->installEventFilter(this);
  FStatus = VtAddLabel(this, 12, 346, 860, QString());
  FStatus->setObjectName(QStringLiteral("VtFtpStatus"));
  FHint = VtAddLabel(this, 12, 368, 860,
                     QStringLiteral("Fuer grosse Dateien mit Fortsetzen. Kleine Dateien: im Panel markieren und F5/F6 "
                                    "(Netzlaufwerk verbinden)."));
  FHint->setObjectName(QStringLiteral("VtFtpHint"));
  FHint->setWordWrap(true);
  FHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FHint->resize(860, 34);
  FBtnAdd = AddButton(this, QStringLiteral("Hinzu..."), QStringLiteral("FtpAdd"), 12, 110);
  FBtnStart = AddButton(this, QStringLiteral("Start"), QStringLiteral("FtpStart"), 132, 90);
  FBtnStop = AddButton(this, QStringLiteral("Abbruch"), QStringLiteral("FtpStop"), 232, 100);
  FBtnRemove = AddButton(this, QStringLiteral("Entfernen"), QStringLiteral("FtpRemove"), 342, 100);
  FBtnClear = AddButton(this, QStringLiteral("Leeren"), QStringLiteral("FtpClear"), 452, 90);
  FBtnClose = AddButton(this, QStringLiteral("Schliessen"), QStringLiteral("FtpClose"), 760, 110);
  connect(FBtnAdd, &QPushButton::clicked, this, &TVtFtpTransferForm::DoAdd);
  connect(FBtnStart, &QPushButton::clicked, this, &TVtFtpTransferForm::DoStart);
  connect(FBtnStop, &QPushButton::clicked, this, &TVtFtpTransferForm::DoStop);
  connect(FBtnRemove, &QPushButton::clicked, this, &TVtFtpTransferForm::DoRemove);
  connect(FBtnClear, &QPushButton::clicked, this, &TVtFtpTransferForm::DoClear);
  connect(FBtnClose, &QPushButton::clicked, this, &QWidget::close);
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
  FTimer = new QTimer(this);
  FTimer->setInterval(500);
  connect(FTimer, &QTimer::timeout, this, &TVtFtpTransferForm::DoTimer);
  // Comes last because it fills the list, the buttons and the status label created above.
  Reload();
}

TVtFtpTransferForm::~TVtFtpTransferForm() {
  FTimer->stop();
  // The process dies with its owner; a half-written part file goes with it.
  EndProcess();
  DropPartFile();
}

void TVtFtpTransferForm::ShowTransfers() {
  if (!FPlaced) {
    VtCenterOnOwner(this, FOwner);
    FPlaced = true;
  }
  Reload();
  show();
  raise();
  activateWindow();
}

QWidget* TVtFtpTransferForm::QuestionOwner() { return isVisible() ? this : FOwner; }

// The row holds its item's address as a number. It is returned only if the queue still knows it,
// so a row that outlived its item gives nullptr.
TVtFtpItem* TVtFtpTransferForm::ItemOfRow(const QTreeWidgetItem* ARow) const {
  if (!ARow) return nullptr;
  auto* item = reinterpret_cast<TVtFtpItem*>(ARow->data(0, Qt::UserRole).value<quintptr>());
  return FQueue.IndexOf(item) >= 0 ? item : nullptr;
}

void TVtFtpTransferForm::Reload() {
  // The selection is kept by position, not by item: with the middle of three rows removed, the
  // former third is selected; with the last one removed, none is.
  const int current = FList->indexOfTopLevelItem(FList->currentItem());
  FList->setUpdatesEnabled(false);
  FList->clear();
  QList<QTreeWidgetItem*> rows;
  rows.reserve(FQueue.Count());
  for (int i = 0; i < FQueue.Count(); ++i) {
    TVtFtpItem* it = FQueue.Item(i);
    const QString remote = VtQ(VtFtpScrubUrl(it->RemoteUrl())), local = VtQName(it->LocalPath());
    // Source and target columns swap with the direction: an upload goes from local to remote, a
    // download from remote to local.
    const bool up = it->Direction == fdUpload;
    auto* row = new QTreeWidgetItem(QStringList{QString::number(i + 1), VtQ(VtFtpDirectionText(it->Direction)),
                                                up ? local : remote, up ? remote : local,
                                                VtQ(VtFtpStatusText(it->Status)), VtQ(it->Message())});
    row->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(it)));
    rows.append(row);
  }
  FList->addTopLevelItems(rows);
  if (current >= 0 && current < rows.size()) FList->setCurrentItem(rows[current]);
  FList->setUpdatesEnabled(true);
  UpdateButtons();
}

void TVtFtpTransferForm::UpdateButtons() {
  FBtnStart->setEnabled(!FProcess && FQueue.CountPending() > 0);
  FBtnStop->setEnabled(Running());
  FBtnRemove->setEnabled(true);
  FBtnClear->setEnabled(FQueue.CountDone() > 0);
  // Overwrites whatever the status line said, so a message meant to stay has to be set after
  // Reload.
  FStatus->setText(VtQ(VtFtpQueueStatusText(FQueue)));
}

void TVtFtpTransferForm::DoAdd() {
  TVtFtpAddForm form(this);
  std::string source, target;
  TVtFtpDirection direction = fdDownload;
  if (form.Run(source, target, direction)) FQueue.Add(source, target, direction);
  Reload();
}

void TVtFtpTransferForm::DoStart() {
  if (FProcess) return;
  // Only here is the stop lifted; DoTimer does not move on to another item while it is set.
  FStopped = false;
  StartNext();
}

void TVtFtpTransferForm::StartNext() {
  // The question below runs a nested event loop, in which the timer, the
  // pipe or a click could ask for the next item again.
  if (FStarting || FProcess) return;
  FStarting = true;
  for (;;) {
    TVtFtpItem* item = FQueue.NextPending();
    if (!item) {
      Reload();
      FStatus->setText(QStringLiteral("Keine wartenden Eintraege mehr."));
      break;
    }
    const std::string local = item->LocalPath();
    if (item->Direction == fdUpload && !VtIsFile(local)) {
      // The loop goes straight on to the next item and relies on a failed one no longer being
      // returned by NextPending.
      FQueue.MarkFailed(item, "Die Quelldatei existiert nicht: " + local);
      continue;
    }
    bool overwrite = false;
    if (item->Direction == fdDownload && VtExists(local)) {
      int answer = -1;
      VtFtpAsk(QuestionOwner(), VtFtpExistingFileQuestion(local), {"Ueberschreiben", "Fortsetzen", "Abbrechen"},
               answer);
      // Only a chosen button goes on: closing the question must not start
      // anything, least of all a resumed download.
      if (answer != 0 && answer != 1) {
        // The item is not marked, so it stays pending and Start asks about it again.
        FStopped = true;
        Reload();
        break;
      }
      // "Fortsetzen" leaves this false, and curl then works on the existing target itself.
      overwrite = answer == 0;
    }
    std::string error;
    if (!Launch(item, overwrite, error)) {
      FQueue.MarkFailed(item, error);
      continue;
    }
    // Set only once curl has started. The previous output is dropped here and not at the end of
    // its transfer, so Output() can still be read in between.
    FCurrent = item;
    FOutput.clear();
    FAborting = false;
    FQueue.MarkRunning(item);
    FTimer->start();
    Reload();
    break;
  }
  FStarting = false;
}

bool TVtFtpTransferForm::Launch(TVtFtpItem* AItem, bool AOverwrite, std::string& AErr) {
  // Overwriting fetches into a fresh file (curl then starts at the
  // beginning); the old file is replaced only when the new one is complete.
  TVtFtpItem into = *AItem;
  // Only the copy gets the part file as its target; the queue's item keeps the real one, which
  // Finish needs for the rename.
  if (AOverwrite) into.Target = FPartFile = PartFileFor(AItem->LocalPath());
  FProcess = std::make_unique<TVtProcess>();
  if (!VtFtpStartCurl(&into, *FProcess, AErr, FQueue.StallSeconds())) {
    FProcess.reset();
    FPartFile.clear();
    return false;
  }
  if (FProcess->OutputFd() >= 0) {
    FWake = new QSocketNotifier(qintptr(FProcess->OutputFd()), QSocketNotifier::Read, this);
    connect(FWake, &QSocketNotifier::activated, this, &TVtFtpTransferForm::DoTimer);
  }
  return true;
}

void TVtFtpTransferForm::DrainOutput() {
  if (!FProcess) return;
  std::string chunk;
  const bool open = FProcess->ReadAvailable(chunk);
  // With 65000 bytes held, a chunk of 1000 adds 536 and the rest is dropped. The pipe is still
  // read when the limit is reached, or curl could block on a full pipe.
  if (FOutput.size() < kMaxOutput) FOutput.append(chunk, 0, kMaxOutput - FOutput.size());
  // At its end the pipe is closed: the notifier must not watch that number.
  if (!open && FWake) {
    FWake->setEnabled(false);
    FWake->deleteLater();
    FWake = nullptr;
  }
}

// Called by the timer and by the notifier, so it must cope with a call when no process is left.
void TVtFtpTransferForm::DoTimer() {
  if (!FProcess) {
    FTimer->stop();
    return;
  }
  DrainOutput();
  if (FProcess->Running()) {
    // curl closes its output just before it exits: a short wait then saves
    // a whole tick.
    if (FProcess->OutputFd() >= 0) return;
    FProcess->WaitEvent(20);
    if (FProcess->Running()) return;
  }
  // Read before EndProcess, which destroys the process object. The second drain fetches what curl
  // wrote between the first one and its exit.
  const int exitCode = FProcess->ExitCode();
  DrainOutput();
  FTimer->stop();
  // FProcess must be gone before StartNext below, which returns at once while one exists.
  EndProcess();
  if (FCurrent) Finish(exitCode);
  FCurrent = nullptr;
  FAborting = false;
  Reload();
  if (!FStopped) StartNext();
}

void TVtFtpTransferForm::Finish(int AExitCode) {
  // An abort counts even if curl still ended with 0: the part file is then dropped and the old
  // target stays.
  if (!FPartFile.empty() && AExitCode == 0 && !FAborting) {
    if (std::rename(FPartFile.c_str(), FCurrent->LocalPath().c_str()) != 0) {
      // Saved first, because the unlink in DropPartFile may change errno.
      const int e = errno;
      DropPartFile();
      FQueue.MarkFailed(FCurrent, VtIoErrorText("Die Zieldatei laesst sich nicht ersetzen", FCurrent->LocalPath(), e));
      return;
    }
    // Forgets the name after the rename, so that DropPartFile below has nothing to remove.
    FPartFile.clear();
  }
  DropPartFile();
  VtFtpFinish(FQueue, FCurrent, AExitCode, FOutput, FAborting);
}

void TVtFtpTransferForm::EndProcess() {
  if (FWake) {
    FWake->setEnabled(false);
    // DoTimer may be running from this notifier's own signal, so it is deleted later and not on
    // the spot. It is switched off before the process and its pipe go away.
    FWake->deleteLater();
    FWake = nullptr;
  }
  FProcess.reset();
}

void TVtFtpTransferForm::DropPartFile() {
  if (!FPartFile.empty()) unlink(FPartFile.c_str());
  FPartFile.clear();
}

void TVtFtpTransferForm::DoStop() {
  FStopped = true;
  if (Running()) {
    // Only asks curl to end. The item stays current until DoTimer sees the exit, and this flag
    // then tells Finish that it was aborted.
    FAborting = true;
    FProcess->Kill(SIGTERM);
    FStatus->setText(QStringLiteral("Transfer wird abgebrochen..."));
  } else {
    FStatus->setText(QStringLiteral("Es laeuft kein Transfer."));
  }
}

void TVtFtpTransferForm::StopTransfer() {
  // Stopping one transfer stops the queue: the next item must not start
  // right after the user asked to abort.
  FStopped = true;
  if (!Running()) return;
  // Unlike DoStop this settles everything within the call: DoTimer and Finish are not involved, so
  // the part file and the item's mark are dealt with here.
  FTimer->stop();
  FProcess->Kill(SIGTERM);
  EndProcess();
  DropPartFile();
  FQueue.MarkAborted(FCurrent);
  FCurrent = nullptr;
  FAborting = false;
  Reload();
}

void TVtFtpTransferForm::DoRemove() {
  const QList<QTreeWidgetItem*> sel = FList->selectedItems();
  TVtFtpItem* item = sel.isEmpty() ? nullptr : ItemOfRow(sel.first());
  if (!item) {
    FStatus->setText(QStringLiteral("Bitte einen Eintrag auswaehlen."));
    return;
  }
  // FCurrent points at this item until the transfer ends, so removing it would leave that pointer
  // dangling.
  if (item == FCurrent) {
    VtQuestions().ShowMessage("Der laufende Eintrag kann nicht entfernt werden.");
    return;
  }
  FQueue.Remove(item);
  Reload();
}

void TVtFtpTransferForm::DoClear() {
  FQueue.ClearDone();
  Reload();
}

bool TVtFtpTransferForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // Long addresses and curl's messages do not fit their columns: the cell
  // under the mouse shows its whole text (asked for here rather than stored
  // in every row, which would slow down Reload).
  if (AWatched == FList->viewport() && AEvent->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(AEvent);
    const QTreeWidgetItem* row = FList->itemAt(help->pos());
    const int col = FList->columnAt(help->pos().x());
    // Below the last row there is no item, and right of the last column the index is -1; an older
    // tip is then hidden.
    if (row && col >= 0) QToolTip::showText(help->globalPos(), row->text(col), FList->viewport());
    else QToolTip::hideText();
    return true;
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

void TVtFtpTransferForm::closeEvent(QCloseEvent* AEvent) {
  if (Running()) {
    int answer = -1;
    VtFtpAsk(this, "Es laeuft noch ein Transfer. Soll er abgebrochen werden?", {"Ja, abbrechen", "Nein, weiterlaufen"},
             answer);
    // Any other answer, including none, lets curl go on in the hidden window. The transfer may
    // have ended while the question was open; StopTransfer then only stops the queue.
    if (answer == 0) StopTransfer();
  }
  // Runs after a possible StopTransfer, so the owner sees the item already marked as aborted.
  if (OnClosed) OnClosed();
  AEvent->accept();
}
