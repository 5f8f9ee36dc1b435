/*
 * Answers tick queries from the monotonic clock unless an atomic override holds a non-zero value,
 * which then wins in all threads.
 */
#include "vtclock.h"

#include <atomic>
#include <ctime>

namespace {
std::atomic<int64_t> gOverride{0};
}

int64_t VtTickMs() {
  int64_t o = gOverride.load(std::memory_order_relaxed);
  if (o != 0) return o;
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void VtSetTickOverride(int64_t ms) { gOverride.store(ms, std::memory_order_relaxed); }
