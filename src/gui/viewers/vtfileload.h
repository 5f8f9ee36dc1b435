// Reads a file for a viewer window on a worker, so a file on a hung share or
// a large one never holds the window. A read that ends within a moment is
// handed over in the same step; a longer one leaves the window open on
// "Wird gelesen..." and, after `VtLoadProgressMs`, shows this strip: the
// bytes read so far and "Abbrechen", which gives the read up at once (a read
// stuck in the kernel stays behind on its thread). Closing the window gives
// it up as well.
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

struct TVtFileLoadResult {
  bool Ok = false;
  std::string Bytes;
  bool Truncated = false;
  std::string Error;
  TVtFileStamp Stamp;  // the file as it was when reading began
};

class TVtFileLoad : public QWidget {
  Q_OBJECT
 public:
  explicit TVtFileLoad(QWidget* AParent);
  ~TVtFileLoad() override;

  // Reads up to ALimit bytes of APath; ADone runs on the GUI thread with the
  // result unless the read is given up first. True when it has run already.
  bool Start(const std::string& APath, int64_t ALimit, std::function<void(TVtFileLoadResult&&)> ADone);
  bool Running() const { return FWork.Running(); }
  // Abbrechen was pressed (the read is given up already).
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
  int64_t FStarted = 0;
  struct TCounts {
    std::atomic<int64_t> Done{0};
    std::atomic<int64_t> Total{0};
  };
  std::shared_ptr<TCounts> FCounts;
  bool FPending = false;
};
