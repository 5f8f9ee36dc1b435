/*
 * Installs itself as the model's listing runner, so a listing request lands in Start, which reads
 * and sorts on the worker and posts the results back with the request's ticket. Deliver moves a
 * finished listing into the model or parks it in FWaiting, and Tick, every 100 ms, retries a
 * parked one or updates the count. FSettling is true only during the Settle call in Start and
 * tells the posted steps that the requester is still on the stack.
 */
#include "vtpanelloader.h"

#include <QTimer>
#include <thread>

#include "vtclock.h"
#include "vteventcalm.h"

TVtPanelLoader::TVtPanelLoader(TVtFilePanelModel& model, QObject* parent)
    : QObject(parent), FModel(model), FWork(this), FTimer(new QTimer(this)) {
  FTimer->setInterval(100);
  connect(FTimer, &QTimer::timeout, this, &TVtPanelLoader::Tick);
  FModel.ListingRunner = [this](const TVtListingRequest& request) { Start(request); };
}

// The runner captures this, and the model is only referenced here, so a request after this point
// would call into a destroyed loader.
TVtPanelLoader::~TVtPanelLoader() { FModel.ListingRunner = nullptr; }

void TVtPanelLoader::Start(const TVtListingRequest& request) {
  ++FListings;
  FWaiting.reset();
  FWaitingTicket = 0;
  // Each listing gets its own counter: a read given up but still running goes on counting into its
  // old one, not into the number shown now.
  FCount = std::make_shared<std::atomic<int64_t>>(0);
  FStarted = VtTickMs();
  const uint64_t ticket = request.Ticket;
  FWork.Start([this, request, ticket, count = FCount](TVtBackgroundTask& task) {
    auto listing = std::make_shared<TVtListing>();
    bool firstSent = false;
    VtReadListing(
        request, *listing, [&task] { return task.Cancelled(); },
        [&](const TVtEntryList& sofar) {
          count->store(int64_t(sofar.size()));
          if (firstSent || sofar.size() < VtListingFirstBatch) return;
          firstSent = true;
          auto first = std::make_shared<TVtEntryList>();
          // The entries are copied because the worker goes on filling its own list while the model
          // takes these.
          for (const auto& e : sofar) first->push_back(std::make_unique<TVtFileEntry>(*e));
          task.Post([this, ticket, first] {
            if (!FSettling && !VtEventLoopCalm()) return;  // the whole listing follows anyway
            FModel.ShowFirstEntries(ticket, std::move(*first));
            if (!FSettling && OnChanged) OnChanged();
          });
        });
    if (task.Cancelled()) return;
    VtSortListing(*listing, request.Sort);
    task.Post([this, ticket, listing] { Deliver(ticket, listing, FSettling); });
  });
  FTimer->start();
  FSettling = true;
  FWork.Settle(VtSettleMs);
  FSettling = false;
}

void TVtPanelLoader::Deliver(uint64_t ticket, const std::shared_ptr<TVtListing>& listing, bool now) {
  // Inside the step that started the listing the command itself wants the
  // result; later it must not pull entries from under a running command.
  if (!now && !VtEventLoopCalm()) {
    FWaitingTicket = ticket;
    FWaiting = listing;
    return;
  }
  FTimer->stop();
  FWaiting.reset();
  FWaitingTicket = 0;
  TVtEntryList dropped;
  // The model puts the entries it replaces into dropped, and took guards the redraw below.
  const bool took = FModel.FinishListing(ticket, std::move(*listing), &dropped);
  // Freeing a huge listing takes a long moment: the old one goes on a thread of its own.
  if (dropped.size() >= VtListingFreeAway) std::thread([gone = std::move(dropped)] {}).detach();
  if (took && !now && OnChanged) OnChanged();
}

void TVtPanelLoader::Tick() {
  if (FWaiting) {
    Deliver(FWaitingTicket, FWaiting, false);
    return;
  }
  if (!FModel.Reading()) {
    FTimer->stop();
    return;
  }
  if (VtTickMs() - FStarted < VtListingCountMs) return;
  FModel.SetReadingCount(FCount->load());
  if (OnChanged) OnChanged();
}
