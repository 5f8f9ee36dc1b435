// Lists one panel's folder on a worker, so that a slow or hung file system
// never holds the window. A listing that comes back within a moment is shown
// in the same step, as if read at once; a longer one leaves the panel usable
// on its old content (or, for a new folder, on the parent entry and
// "Wird gelesen..."), shows the first screenful of a large folder as soon as
// it is read, shows the running count once it takes longer than
// `VtListingCountMs`, and replaces the content in one step when it is done.
// Everything that would walk all entries (sorting, finding the cursor's
// entry, the widest size) is done on the worker; the swap itself is a move.
// Leaving the folder gives the listing up; a read that never returns stays
// behind on its thread and is never waited for.
//
// A result that arrives while a command runs (a modal window, a pop-up menu
// or a nested event loop is open) waits for the command to end, because
// commands hold entries of the model across their questions.
#pragma once
#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "vtbackground.h"
#include "vtfiles.h"

class QTimer;

constexpr int VtListingCountMs = 300;
// The first entries of a new folder shown while the rest is read.
constexpr size_t VtListingFirstBatch = 256;
// A listing replaced that is at least this long is freed off the GUI thread.
constexpr size_t VtListingFreeAway = 10000;

class TVtPanelLoader : public QObject {
  Q_OBJECT
 public:
  // Becomes the model's listing runner.
  TVtPanelLoader(TVtFilePanelModel& model, QObject* parent = nullptr);
  ~TVtPanelLoader() override;

  std::function<bool()> CanApply;   // empty: always
  std::function<void()> OnChanged;  // the model changed between commands: redraw
  // Listings started so far.
  int Listings() const { return FListings; }

 private:
  void Start(const TVtListingRequest& request);
  void Deliver(uint64_t ticket, const std::shared_ptr<TVtListing>& listing, bool now);
  void Tick();

  TVtFilePanelModel& FModel;
  TVtBackground FWork;
  QTimer* FTimer;
  std::shared_ptr<std::atomic<int64_t>> FCount;
  int64_t FStarted = 0;
  uint64_t FWaitingTicket = 0;  // a result that waits for the command to end
  std::shared_ptr<TVtListing> FWaiting;
  bool FSettling = false;
  int FListings = 0;
};
