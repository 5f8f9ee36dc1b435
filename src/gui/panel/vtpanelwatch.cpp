#include "vtpanelwatch.h"

#include <QSocketNotifier>
#include <QTimer>

#include "vtclock.h"
#include "vteventcalm.h"
#include "vtfiles.h"

TVtPanelWatch::TVtPanelWatch(TVtFilePanelModel& model, QObject* parent)
    : QObject(parent), FModel(model), FTimer(new QTimer(this)) {
  FTimer->setSingleShot(true);
  connect(FTimer, &QTimer::timeout, this, &TVtPanelWatch::Due);
  if (FWatch.Fd() >= 0) {
    FNotifier = std::make_unique<QSocketNotifier>(FWatch.Fd(), QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, &TVtPanelWatch::Pending);
  }
}

TVtPanelWatch::~TVtPanelWatch() = default;

void TVtPanelWatch::Follow() {
  const auto& loc = FModel.ArchiveLocation();
  const std::string path = loc ? loc->Archive : FModel.Path();
  if (path == FWatch.Path()) return;
  FWatch.Watch(path);
  FTimer->stop();
}

void TVtPanelWatch::Pending() {
  if (!FWatch.Drain(VtTickMs()) || FTimer->isActive()) return;
  FTimer->start(int(FWatch.DueInMs(VtTickMs())));
}

void TVtPanelWatch::Due() {
  FWatch.Drain(VtTickMs());
  const int64_t due = FWatch.DueInMs(VtTickMs());
  if (due < 0) return;
  // A listing still under way gets no second one on top.
  const bool busy = (CanReread && !CanReread()) || !VtEventLoopCalm() || FModel.Reading();
  if (due > 0 || busy) {
    FTimer->start(busy ? int(VtDirWatchDelayMs) : int(due));
    return;
  }
  const int64_t start = VtTickMs();
  FModel.Reread();
  FWatch.Reread(start, VtTickMs());
  ++FRereads;
  if (OnReread) OnReread();
}
