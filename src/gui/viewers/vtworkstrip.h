// Runs a window's long read or computation on a worker, so a file on a hung
// share, a large file or a long diff never holds the window. Work that ends
// within a moment is handed over in the same step; longer work leaves the
// window open on its waiting state and, after `VtLoadProgressMs`, shows this
// strip: what is being done, how far it got (when the work can tell) and
// "Abbrechen", which gives the work up at once (a read stuck in the kernel
// stays behind on its thread). Closing the window gives it up as well.
#pragma once
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vtbackground.h"
#include "vtsafesave.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

constexpr int VtLoadProgressMs = 300;

// What the work tells the strip, from its thread.
struct TVtWorkCounts {
  std::atomic<int64_t> Done{0};
  std::atomic<int64_t> Total{0};  // 0: unknown, the bar only shows that it works
};

struct TVtFileLoadResult {
  bool Ok = false;
  std::string Bytes;
  bool Truncated = false;
  std::string Error;
  TVtFileStamp Stamp;  // the file as it was when reading began
};

class TVtWorkStrip : public QWidget {
  Q_OBJECT
 public:
  explicit TVtWorkStrip(QWidget* AParent);
  ~TVtWorkStrip() override;

  // Runs AWork on a worker under the caption AWhat; what it posts runs on the
  // GUI thread unless the work is given up first, the last post ends the
  // strip. True when the work has ended (and its posts have run) already.
  bool Start(const QString& AWhat, std::function<void(TVtBackgroundTask&, TVtWorkCounts&)> AWork);
  // Reads up to ALimit bytes of APath; ADone gets the result.
  bool StartFileRead(const std::string& APath, int64_t ALimit, std::function<void(TVtFileLoadResult&&)> ADone);
  bool Running() const { return FWork.Running(); }
  // Abbrechen was pressed (the work is given up already).
  std::function<void()> OnCancelled;
  QPushButton* CancelButton() const { return FCancel; }

 private:
  void Tick();
  void Stop();

  TVtBackground FWork;
  QLabel* FLabel;
  QProgressBar* FBar;
  QPushButton* FCancel;
  QTimer* FTimer;
  QString FWhat;
  int64_t FStarted = 0;
  std::shared_ptr<TVtWorkCounts> FCounts;
};
