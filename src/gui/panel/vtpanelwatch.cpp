#include "vtpanelwatch.h"

#include <QSocketNotifier>
#include <QTimer>

#include "vtclock.h"
#include "vteventcalm.h"
#include "vtfiles.h"

#include <thread>

namespace {

// A watcher that ends on a thread of its own, wherever its holder goes: the
// kernel unmarks every cached entry of a huge folder when its watch ends.
struct TVtWatchHolder {
  TVtDirWatch Watch;
  explicit TVtWatchHolder(TVtDirWatch&& AWatch) : Watch(std::move(AWatch)) {}
  ~TVtWatchHolder() {
    if (Watch.Fd() >= 0) std::thread([gone = std::move(Watch)] {}).detach();
  }
  TVtWatchHolder(const TVtWatchHolder&) = delete;
  TVtWatchHolder& operator=(const TVtWatchHolder&) = delete;
};

}  // namespace

TVtPanelWatch::TVtPanelWatch(TVtFilePanelModel& model, QObject* parent)
    : QObject(parent), FModel(model), FMove(this), FTimer(new QTimer(this)) {
  FTimer->setSingleShot(true);
  connect(FTimer, &QTimer::timeout, this, &TVtPanelWatch::Due);
}

void TVtPanelWatch::Adopt(TVtDirWatch&& AWatch) {
  FWatch = std::move(AWatch);
  if (FWatch.Fd() < 0) return;
  FNotifier = std::make_unique<QSocketNotifier>(FWatch.Fd(), QSocketNotifier::Read);
  connect(FNotifier.get(), &QSocketNotifier::activated, this, &TVtPanelWatch::Pending);
  Pending();  // what changed while the watch was on its way
}

TVtPanelWatch::~TVtPanelWatch() {
  FNotifier.reset();
  TVtWatchHolder gone(std::move(FWatch));  // a huge folder's watch must not hold up quitting
}

void TVtPanelWatch::Follow() {
  const auto& loc = FModel.ArchiveLocation();
  const std::string path = loc ? loc->Archive : FModel.Path();
  if (path == FWanted) return;
  FWanted = path;
  FTimer->stop();
  // The old watcher ends elsewhere (its notifier first: that must not
  // outlive the descriptor), and the worker starts the new one; a move given
  // up meanwhile ends its watcher the same way.
  FNotifier.reset();
  { TVtWatchHolder gone(std::move(FWatch)); }
  FMove.Start([this, path](TVtBackgroundTask& task) {
    TVtDirWatch fresh;
    fresh.Watch(path);
    auto held = std::make_shared<TVtWatchHolder>(std::move(fresh));
    task.Post([this, held] { Adopt(std::move(held->Watch)); });
  });
}

void TVtPanelWatch::Pending() {
  // A running timer is left alone; Due asks for the remaining time itself.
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
