// The longest time the GUI thread went without running a 5 ms timer while a
// window works: what a user feels as a frozen window. Started on creation.
#pragma once
#include <QElapsedTimer>
#include <QTimer>

class TVtGuiGap {
 public:
  TVtGuiGap() {
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      const qint64 now = FClock.elapsed();
      if (now - FLast > FLongest) FLongest = now - FLast;
      FLast = now;
    });
    Reset();
    FTimer.start();
  }
  // Starts measuring anew from now.
  void Reset() {
    FClock.start();
    FLast = 0;
    FLongest = 0;
  }
  // The longest gap so far, counting the one still open.
  qint64 LongestMs() const { return std::max(FLongest, FClock.elapsed() - FLast); }

 private:
  QTimer FTimer;
  QElapsedTimer FClock;
  qint64 FLast = 0;
  qint64 FLongest = 0;
};
