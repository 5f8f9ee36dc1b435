// The small non-modal window of one job (copy, move, delete, pack, ...) that
// runs on a worker: current file, a percentage bar, the bytes done of the
// total with speed and time left, "Hintergrund" (the job goes on without the
// window) and "Abbrechen" (also Escape and closing the window). The window
// only shows and reports; the job runner acts on its requests. SetStatus
// redraws at most about 30 times a second.
#pragma once
#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

class TVtProgressForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtProgressForm(QWidget* AOwner = nullptr);

  void SetStatus(const std::string& AName, int64_t ADone, int64_t ATotal);
  // The job waits in its queue: the text says behind what.
  void SetWaiting(const std::string& AText);
  void SetPaused(bool APaused);
  // Shows that the job is being cancelled (the button stays disabled).
  void MarkCancelled();
  bool Cancelled() const { return FCancelled; }
  // What the window shows now (for tests and the status line).
  QString CurrentName() const;
  int Percent() const;
  bool Indeterminate() const;
  QString Figures() const;

  // Shortest time between two repaints.
  static constexpr int64_t RepaintIntervalMs = 33;

 signals:
  void CancelRequested();
  void BackgroundRequested();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  QLabel* FLbl;
  QProgressBar* FBar;
  QLabel* FInfo;
  QPushButton* FBtn;
  QPushButton* FBackground;
  bool FCancelled = false;
  int64_t FLastFlush = -1;
  int64_t FStarted = -1;
  int FPercent = 0;  // kept while the bar runs without a known total

  void CancelClicked();
};
