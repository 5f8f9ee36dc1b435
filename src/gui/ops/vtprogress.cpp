/*
 * Shows one job's progress and turns the user's wishes into signals, without acting on the job
 * itself. The bar's range doubles as state: 0 to 0 means no known total, and SetWaiting, SetStatus
 * and Indeterminate rely on it. Button, Escape and closing meet in CancelClicked.
 */
#include "vtprogress.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "vtclock.h"
#include "vtpath.h"
#include "vtprogressfigures.h"
#include "vtqtstrings.h"

TVtProgressForm::TVtProgressForm(QWidget* AOwner) : QDialog(AOwner) {
  setObjectName(QStringLiteral("TVtProgressForm"));
  setWindowTitle(QStringLiteral("Dateioperation"));
  setModal(false);
  resize(520, 120);
  if (AOwner) move(AOwner->geometry().center() - QPoint(260, 60));
  FLbl = new QLabel(QStringLiteral("Bitte warten ..."), this);
  FLbl->setObjectName(QStringLiteral("FLbl"));
  FLbl->setGeometry(12, 12, 480, 20);
  FBar = new QProgressBar(this);
  FBar->setObjectName(QStringLiteral("FBar"));
  FBar->setGeometry(12, 38, 480, 18);
  FBar->setRange(0, 100);
  FBar->setValue(0);
  FInfo = new QLabel(this);
  FInfo->setObjectName(QStringLiteral("FInfo"));
  FInfo->setGeometry(12, 66, 300, 26);
  FBackground = new QPushButton(QStringLiteral("&Hintergrund"), this);
  FBackground->setObjectName(QStringLiteral("FBackground"));
  FBackground->setGeometry(318, 66, 90, 26);
  connect(FBackground, &QPushButton::clicked, this, &TVtProgressForm::BackgroundRequested);
  FBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
  FBtn->setObjectName(QStringLiteral("FBtn"));
  FBtn->setGeometry(414, 66, 90, 26);
  connect(FBtn, &QPushButton::clicked, this, &TVtProgressForm::CancelClicked);
}

// Emits at most once however often the user asks. The flag is set before the signal, so a slot
// that leads back here finds it set and returns.
void TVtProgressForm::CancelClicked() {
  if (FCancelled) return;
  MarkCancelled();
  emit CancelRequested();
}

void TVtProgressForm::MarkCancelled() {
  FCancelled = true;
  FBtn->setEnabled(false);
  setWindowTitle(QString::fromUtf8("Dateioperation \xe2\x80\x94 wird abgebrochen ..."));
}

void TVtProgressForm::SetWaiting(const std::string& AText) {
  FLbl->setText(VtQ(AText));
  FBar->setRange(0, 0);
}

void TVtProgressForm::SetPaused(bool APaused) { FInfo->setText(APaused ? QStringLiteral("Angehalten") : QString()); }

// Closing the window or pressing Escape while the operation runs means cancel.
void TVtProgressForm::closeEvent(QCloseEvent* e) {
  // Ignoring the event keeps the window open while the cancel is still being carried out.
  e->ignore();
  CancelClicked();
}

// The base version would hide the dialog, so it is not called.
void TVtProgressForm::reject() { CancelClicked(); }

void TVtProgressForm::SetStatus(const std::string& AName, int64_t ADone, int64_t ATotal) {
  bool wasIndeterminate = Indeterminate();
  bool indeterminate = ATotal <= 0;
  int64_t now = VtTickMs();
  // Time runs from the first status, so waiting in the queue before it does not count.
  if (FStarted < 0) FStarted = now;
  // Widgets and events are touched only when something visible must change
  // now: the first call, a change of style, the end, or the repaint interval.
  bool flush = FLastFlush < 0 || indeterminate != wasIndeterminate || (ATotal > 0 && ADone >= ATotal) ||
               now - FLastFlush >= RepaintIntervalMs;
  // A skipped call is lost, not queued: calls at 0, 10, 20 and 35 ms in mid-job draw at 0 and 35,
  // the latter with its own figures.
  if (!flush) return;
  FLastFlush = now;
  if (!AName.empty()) FLbl->setText(QString::fromUtf8(VtLastPathPart(AName).c_str()));
  if (indeterminate) {
    FBar->setRange(0, 0);
  } else {
    // Multiplied first, since the integer quotient alone would stay 0 until the end: 2 of 3 gives
    // 200 / 3 = 66.
    FPercent = int(ADone * 100 / ATotal);
    FBar->setRange(0, 100);
    FBar->setValue(FPercent);
  }
  if (ADone > 0 || ATotal > 0)
    FInfo->setText(QString::fromUtf8(VtProgressFigures(ADone, ATotal, now - FStarted).c_str()));
}

QString TVtProgressForm::CurrentName() const { return FLbl->text(); }
int TVtProgressForm::Percent() const { return FPercent; }
QString TVtProgressForm::Figures() const { return FInfo->text(); }
bool TVtProgressForm::Indeterminate() const { return FBar->maximum() == 0; }
