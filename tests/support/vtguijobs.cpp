/*
 * Runs the event loop in 2 ms slices until a condition holds, testing it before the clock, so one
 * that is already true succeeds even with a timeout of 0.
 */
#include "vtguijobs.h"

#include <QElapsedTimer>
#include <QtTest/QTest>

#include "vtjobrunner.h"

bool VtWaitUntil(const std::function<bool()>& ADone, int ATimeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!ADone()) {
    if (clock.elapsed() > ATimeoutMs) return false;
    QTest::qWait(2);
  }
  return true;
}

bool VtWaitJobs(const TVtJobRunner& AJobs, int ATimeoutMs) {
  return VtWaitUntil([&] { return !AJobs.Busy(); }, ATimeoutMs);
}
