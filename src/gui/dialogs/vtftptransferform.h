// The FTP transfer window: the queue as a list, and curl working it off one
// item at a time. A non-modal window without parent; closing only hides it.
//
// One transfer, in order:
//  1. StartNext takes the next pending item. An upload whose source is not a
//     regular file fails at once (a FIFO or a folder would hold curl, and the
//     queue, for its whole time limit). A download whose target exists asks
//     first: overwrite, resume, or stop the queue (also when the question is
//     closed without an answer).
//  2. curl starts (VtFtpStartCurl); the item is running. An overwriting
//     download goes into a ".vtpart-" file beside the target, so the old file
//     stays until the new one is complete.
//  3. DoTimer reads curl's output every 500 ms, and at once when the pipe has
//     something or reaches its end: the next item starts when curl ends, not
//     at the next tick. Only the first 64 KiB of output are kept (the first
//     line becomes the error text).
//  4. When curl has ended the item is done, failed or aborted; the part file
//     is renamed over the target or removed. Unless the queue was stopped,
//     step 1 follows.
// Abbruch and "Ja, abbrechen" on close stop the queue: nothing further starts
// until Start is pressed. OnClosed is called on every close (the owner saves
// the queue there); a running transfer goes on in the hidden window.
#pragma once
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QPushButton;
class QSocketNotifier;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TVtFtpItem;
class TVtFtpQueue;
class TVtProcess;

class TVtFtpTransferForm : public QWidget {
  Q_OBJECT
 public:
  // AOwner is the main window: the window is centred on it and questions go
  // there while this one is hidden. It is not the parent.
  TVtFtpTransferForm(QWidget* AOwner, TVtFtpQueue& AQueue);
  ~TVtFtpTransferForm() override;

  std::function<void()> OnClosed;

  // Shows the window (centred on the owner the first time) and raises it.
  void ShowTransfers();
  void Reload();
  void UpdateButtons();
  void StartNext();
  void DrainOutput();
  // Ends a running transfer at once (its item aborted) and stops the queue.
  void StopTransfer();
  bool Running() const { return FProcess && FCurrent; }
  // What curl wrote during the current or last transfer (the first 64 KiB).
  const std::string& Output() const { return FOutput; }

 protected:
  void closeEvent(QCloseEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  QWidget* FOwner;
  TVtFtpQueue& FQueue;
  std::unique_ptr<TVtProcess> FProcess;
  QTimer* FTimer;
  QSocketNotifier* FWake = nullptr;  // on curl's output pipe while it is open
  TVtFtpItem* FCurrent = nullptr;
  std::string FOutput;
  std::string FPartFile;  // an overwriting download: curl's file until it succeeded
  bool FAborting = false;
  bool FStopped = false;
  bool FStarting = false;  // StartNext is asking or starting
  bool FPlaced = false;
  QTreeWidget* FList;
  QLabel* FStatus;
  QLabel* FHint;
  QPushButton* FBtnAdd;
  QPushButton* FBtnStart;
  QPushButton* FBtnStop;
  QPushButton* FBtnRemove;
  QPushButton* FBtnClear;
  QPushButton* FBtnClose;

  void DoAdd();
  void DoStart();
  void DoStop();
  void DoRemove();
  void DoClear();
  void DoTimer();
  // Starts curl for an item, into a part file when AOverwrite; false with the
  // German reason.
  bool Launch(TVtFtpItem* AItem, bool AOverwrite, std::string& AErr);
  // Marks the current item after curl ended, and puts a part file in place
  // or away.
  void Finish(int AExitCode);
  void EndProcess();
  void DropPartFile();
  TVtFtpItem* ItemOfRow(const QTreeWidgetItem* ARow) const;
  QWidget* QuestionOwner();
};
