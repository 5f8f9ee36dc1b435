/*
 * Runs any background job behind a strip with a label, a progress bar and a cancel button. Start
 * launches the job with a shared counter block, waits briefly and reports whether it has already
 * ended. StartFileRead builds on it: its job reads the file, updates the counters and posts the
 * result back to the caller's callback. Tick polls the counters by timer, shows the strip once the
 * job has run long enough and hides it when the job is over.
 */
#include "vtworkstrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "vtclock.h"
#include "vtfiles.h"
#include "vtlister.h"

TVtWorkStrip::TVtWorkStrip(QWidget* AParent)
    : QWidget(AParent),
      FWork(this),
      FLabel(new QLabel(this)),
      FBar(new QProgressBar(this)),
      FCancel(new QPushButton(QStringLiteral("Abbrechen"), this)),
      FTimer(new QTimer(this)) {
  setObjectName(QStringLiteral("LoadProgress"));
  FCancel->setObjectName(QStringLiteral("LoadCancel"));
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(8, 4, 8, 4);
  lay->addWidget(FLabel);
  lay->addWidget(FBar, 1);
  lay->addWidget(FCancel);
  FTimer->setInterval(100);
  connect(FTimer, &QTimer::timeout, this, &TVtWorkStrip::Tick);
  connect(FCancel, &QPushButton::clicked, this, [this] {
    // Stop only clears the display, so the job has to be cancelled separately here.
    FWork.Cancel();
    Stop();
    if (OnCancelled) OnCancelled();
  });
  hide();
}

TVtWorkStrip::~TVtWorkStrip() = default;

bool TVtWorkStrip::Start(const QString& AWhat, std::function<void(TVtBackgroundTask&, TVtWorkCounts&)> AWork) {
  FWhat = AWhat;
  // The job's closure shares this block, so a cancelled job that is still running never writes
  // into its successor's counters.
  FCounts = std::make_shared<TVtWorkCounts>();
  FStarted = VtTickMs();
  FWork.Start([work = std::move(AWork), counts = FCounts](TVtBackgroundTask& task) { work(task, *counts); });
  FTimer->start();
  FWork.Settle(VtSettleMs);
  // A job still running keeps the timer going, and Tick takes over from here.
  if (FWork.Running()) return false;
  Stop();
  return true;
}

bool TVtWorkStrip::StartFileRead(const std::string& APath, int64_t ALimit,
                                 std::function<void(TVtFileLoadResult&&)> ADone) {
  return Start(QString::fromUtf8(VtReadingNote),
               [this, APath, ALimit, ADone](TVtBackgroundTask& task, TVtWorkCounts& counts) {
                 // Shared with the posted step, which needs the result after this function has
                 // returned.
                 auto result = std::make_shared<TVtFileLoadResult>();
                 // Taken first: a change while the file is read shows as a change later.
                 result->Stamp = VtFileStampOf(APath);
                 result->Ok = VtReadFileHead(
                     APath, ALimit, result->Bytes, result->Truncated, result->Error,
                     [&](const std::string&, int64_t ADoneBytes, int64_t ATotal) {
                       counts.Total.store(ATotal);
                       counts.Done.store(ADoneBytes);
                     },
                     [&] { return task.Cancelled(); });
                 task.Post([this, ADone, result] {
                   Stop();
                   ADone(std::move(*result));
                 });
               });
}

void TVtWorkStrip::Stop() {
  FTimer->stop();
  hide();
}

void TVtWorkStrip::Tick() {
  // A job without a closing step of its own does not call Stop, so the next tick notices the end
  // and hides the strip.
  if (!FWork.Running()) {
    Stop();
    return;
  }
  if (VtTickMs() - FStarted < VtLoadProgressMs) return;
  const int64_t total = FCounts->Total.load(), done = FCounts->Done.load();
  if (total > 0) {
    // Set on each tick because the bar may still be in the busy state from before the total was
    // known.
    FBar->setRange(0, 100);
    FBar->setValue(int(done * 100 / total));
    FLabel->setText(FWhat + QStringLiteral(" ") + QString::fromStdString(VtFormatSize(done / 1024)) +
                    QStringLiteral(" KB"));
  } else {
    // An empty range makes the Qt bar show a busy animation instead of a percentage.
    FBar->setRange(0, 0);  // it works, how far is unknown
    FLabel->setText(FWhat);
  }
  show();
}
