/*
 * Runs one file read as a background task and mirrors its progress in a strip that starts hidden.
 * Start hands the worker a shared counter block; the worker writes it while a 100 ms timer lets
 * Tick read it on the GUI side. The finished result is posted back, and Stop runs before the
 * caller's callback, so the strip is already hidden by then. The cancel button goes through the
 * same Stop.
 */
#include "vtfileload.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "vtclock.h"
#include "vtlister.h"
#include "vtfiles.h"

TVtFileLoad::TVtFileLoad(QWidget* AParent)
    : QWidget(AParent),
      FWork(this),
      FLabel(new QLabel(QString::fromUtf8(VtReadingNote), this)),
      FBar(new QProgressBar(this)),
      FCancel(new QPushButton(QStringLiteral("Abbrechen"), this)),
      FTimer(new QTimer(this)) {
  setObjectName(QStringLiteral("LoadProgress"));
  FCancel->setObjectName(QStringLiteral("LoadCancel"));
  FBar->setRange(0, 100);
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(8, 4, 8, 4);
  lay->addWidget(FLabel);
  lay->addWidget(FBar, 1);
  lay->addWidget(FCancel);
  FTimer->setInterval(100);
  connect(FTimer, &QTimer::timeout, this, &TVtFileLoad::Tick);
  connect(FCancel, &QPushButton::clicked, this, [this] {
    Stop();
    if (OnCancelled) OnCancelled();
  });
  hide();
}

TVtFileLoad::~TVtFileLoad() = default;

bool TVtFileLoad::Start(const std::string& APath, int64_t ALimit, std::function<void(TVtFileLoadResult&&)> ADone) {
  // A new block for each start: a read given up earlier but still running holds its own reference
  // and cannot write into the new read's counters.
  FCounts = std::make_shared<TCounts>();
  FStarted = VtTickMs();
  FPending = true;
  FWork.Start([this, APath, ALimit, counts = FCounts, done = std::move(ADone)](TVtBackgroundTask& task) {
    auto result = std::make_shared<TVtFileLoadResult>();
    // Taken first: a change while the file is read shows as a change later.
    result->Stamp = VtFileStampOf(APath);
    result->Ok = VtReadFileHead(
        APath, ALimit, result->Bytes, result->Truncated, result->Error,
        [&](const std::string&, int64_t ADoneBytes, int64_t ATotal) {
          counts->Total.store(ATotal);
          counts->Done.store(ADoneBytes);
        },
        [&] { return task.Cancelled(); });
    task.Post([this, done, result] {
      Stop();
      done(std::move(*result));
    });
  });
  FTimer->start();
  FWork.Settle(VtSettleMs);
  // Stop clears FPending and the posted step calls it just before ADone, so a cleared flag after
  // Settle means the result was handed over.
  return !FPending;
}

void TVtFileLoad::Stop() {
  FPending = false;
  FWork.Cancel();
  FTimer->stop();
  hide();
}

void TVtFileLoad::Tick() {
  if (VtTickMs() - FStarted < VtLoadProgressMs) return;
  const int64_t total = FCounts->Total.load(), done = FCounts->Done.load();
  // An unknown or zero total shows 0 and avoids dividing by zero; 50 of 200 bytes shows 25.
  FBar->setValue(total > 0 ? int(done * 100 / total) : 0);
  FLabel->setText(QString::fromUtf8(VtReadingNote) + QStringLiteral(" ") +
                  QString::fromStdString(VtFormatSize(done / 1024)) + QStringLiteral(" KB"));
  show();
}
