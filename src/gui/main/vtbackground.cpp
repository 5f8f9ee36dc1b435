#include "vtbackground.h"

#include <QMetaObject>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {
std::atomic<int> GUnfinished{0};
}

// Outlives the owner for the threads it started, so that their end can be
// told to it while it lives and is dropped once it has gone.
struct TVtBackground::THost {
  std::mutex Lock;
  TVtBackground* Self = nullptr;
};

struct TVtBackground::TState final : TVtBackgroundTask {
  std::mutex Lock;
  std::condition_variable Returned;
  TVtBackground* Owner = nullptr;  // null once the read is given up
  std::atomic<bool> Abandoned{false};
  bool Done = false;
  std::vector<std::function<void()>> Posted;

  bool Cancelled() const override { return Abandoned.load(); }

  void Post(std::function<void()> show) override {
    std::lock_guard<std::mutex> hold(Lock);
    if (!Owner) return;
    const bool wake = Posted.empty();
    Posted.push_back(std::move(show));
    // Under the lock: the owner cannot go away while the wake-up is posted,
    // and Qt drops a posted call whose receiver has gone.
    if (wake) {
      TVtBackground* owner = Owner;
      std::shared_ptr<TState> self = SharedSelf.lock();
      QMetaObject::invokeMethod(
          owner, [owner, self] { owner->RunPosted(self); }, Qt::QueuedConnection);
    }
  }

  void Finish() {
    {
      std::lock_guard<std::mutex> hold(Lock);
      Done = true;
      Returned.notify_all();
    }
    std::lock_guard<std::mutex> hold(Host->Lock);
    if (TVtBackground* self = Host->Self) {
      const uint64_t serial = Serial;
      QMetaObject::invokeMethod(
          self,
          [self, serial] {
            if (self->OnEnded) self->OnEnded(serial == self->FSerial);
          },
          Qt::QueuedConnection);
    }
  }

  void GiveUp() {
    std::lock_guard<std::mutex> hold(Lock);
    Owner = nullptr;
    Abandoned = true;
    Posted.clear();
  }

  std::weak_ptr<TState> SharedSelf;
  std::shared_ptr<THost> Host;
  uint64_t Serial = 0;
};

TVtBackground::TVtBackground(QObject* parent) : QObject(parent), FHost(std::make_shared<THost>()) {
  FHost->Self = this;
}

TVtBackground::~TVtBackground() {
  Cancel();
  std::lock_guard<std::mutex> hold(FHost->Lock);
  FHost->Self = nullptr;
}

void TVtBackground::Start(std::function<void(TVtBackgroundTask&)> work) {
  Cancel();
  auto state = std::make_shared<TState>();
  state->SharedSelf = state;
  state->Owner = this;
  state->Host = FHost;
  state->Serial = ++FSerial;
  FState = state;
  ++GUnfinished;
  std::thread([state, work = std::move(work)] {
    work(*state);
    state->Finish();
    --GUnfinished;
  }).detach();
}

void TVtBackground::Cancel() {
  if (!FState) return;
  FState->GiveUp();
  FState.reset();
}

bool TVtBackground::Running() const {
  if (!FState) return false;
  std::lock_guard<std::mutex> hold(FState->Lock);
  return !FState->Done || !FState->Posted.empty();
}

bool TVtBackground::Settle(int ms) {
  if (!FState) return true;
  std::shared_ptr<TState> state = FState;
  bool done = false;
  {
    std::unique_lock<std::mutex> hold(state->Lock);
    done = state->Returned.wait_for(hold, std::chrono::milliseconds(ms), [&] { return state->Done; });
  }
  RunPosted(state);
  return done;
}

void TVtBackground::RunPosted(const std::shared_ptr<TState>& state) {
  for (;;) {
    std::function<void()> next;
    {
      std::lock_guard<std::mutex> hold(state->Lock);
      if (state->Owner != this || state->Posted.empty()) return;
      next = std::move(state->Posted.front());
      state->Posted.erase(state->Posted.begin());
    }
    next();  // may start a new read or cancel this one
  }
}

int TVtBackground::Unfinished() { return GUnfinished.load(); }
