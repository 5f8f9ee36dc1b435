// The small non-modal window shown while a copy, move or delete runs on the
// main thread: current file, a percentage bar, the bytes done of the total
// with speed and time left, and a cancel button. SetStatus
// lets the toolkit process its events, but at most about 30 times a second,
// so tiny chunks cost nothing measurable.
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
  bool Cancelled() const { return FCancelled; }
  // What the window shows now (for tests and the status line).
  QString CurrentName() const;
  int Percent() const;
  bool Indeterminate() const;
  QString Figures() const;

  // Shortest time between two repaints.
  static constexpr int64_t RepaintIntervalMs = 33;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  QLabel* FLbl;
  QProgressBar* FBar;
  QLabel* FInfo;
  QPushButton* FBtn;
  bool FCancelled = false;
  int64_t FLastFlush = -1;
  int64_t FStarted = -1;
  int FPercent = 0;  // kept while the bar runs without a known total

  void CancelClicked();
};
