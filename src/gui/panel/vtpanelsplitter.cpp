/*
 * Sets the left panel's fixed width, by which the bar's place in the area is decided. A press
 * records the start values in BeginDrag; mouse moves and the timer then both go through DragTo,
 * and EndDrag undoes what BeginDrag installed. The event filter sits on the area for good, for
 * resizes, and on the application only during a drag.
 */
#include "vtpanelsplitter.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>

int32_t VtSplitterNewWidth(int32_t startWidth, int32_t delta, int32_t areaWidth, int32_t splitterWidth,
                           int32_t minWidth) {
  // The outer max lets the left minimum win in a narrow area. With a bar of 8 and a minimum of
  // 120, an area of 1000 gives an upper limit of 872, while an area of 200 gives 120 instead of
  // 72.
  const int32_t upper = std::max(areaWidth - splitterWidth - minWidth, minWidth);
  const int32_t wanted = std::max(startWidth + delta, minWidth);
  return std::min(upper, wanted);
}

int32_t VtSplitterHalfWidth(int32_t areaWidth, int32_t splitterWidth, int32_t minWidth) {
  const int32_t upper = std::max(areaWidth - splitterWidth - minWidth, minWidth);
  // An odd pixel goes to the right: area 1001 and bar 8 leave 993, so the left side gets 496.
  const int32_t half = std::max((areaWidth - splitterWidth) / 2, minWidth);
  return std::min(upper, half);
}

TVtPanelSplitter::TVtPanelSplitter(QWidget* AArea, QWidget* ALeftBox)
    : QFrame(AArea), FArea(AArea), FLeftBox(ALeftBox), FDragTimer(new QTimer(this)) {
  setObjectName(QStringLiteral("Splitter"));
  setFixedWidth(8);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Dark);
  setCursor(Qt::SplitHCursor);
  FDragTimer->setInterval(30);
  connect(FDragTimer, &QTimer::timeout, this, &TVtPanelSplitter::TimerTick);
  FArea->installEventFilter(this);
}

void TVtPanelSplitter::SplitEvenly() {
  const int avail = FArea->width() - width();
  // An area too narrow for two minimum widths leaves the left width as it is, where CenterHalf
  // would still set one.
  if (avail >= 2 * VtMinPanelWidth) FLeftBox->setFixedWidth(avail / 2);
}

void TVtPanelSplitter::CenterHalf() {
  FLeftBox->setFixedWidth(VtSplitterHalfWidth(FArea->width(), width(), VtMinPanelWidth));
}

void TVtPanelSplitter::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) CenterHalf();
  else QFrame::mouseDoubleClickEvent(e);
}

void TVtPanelSplitter::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) BeginDrag(int(e->globalPosition().x()));
  else QFrame::mousePressEvent(e);
}

void TVtPanelSplitter::mouseMoveEvent(QMouseEvent* e) {
  if (FDragging) DragTo(int(e->globalPosition().x()));
  else QFrame::mouseMoveEvent(e);
}

bool TVtPanelSplitter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FArea && event->type() == QEvent::Resize) SplitEvenly();
  // A release anywhere ends the drag (the button may come up outside the bar).
  if (FDragging && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    EndDrag();
  return QFrame::eventFilter(watched, event);
}

void TVtPanelSplitter::BeginDrag(int x) {
  FDragging = true;
  FDragStartX = x;
  FDragStartWidth = FLeftBox->width();
  // Notes whether Qt reports the button as down at the press. If it does not, TimerTick must not
  // take "not pressed" for a release, or the drag would end at its first tick.
  FKeyStateUsable = (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
  qApp->installEventFilter(this);
  grabMouse(Qt::SplitHCursor);
  FDragTimer->start();
}

void TVtPanelSplitter::DragTo(int x) {
  // Each step counts from the start of the drag, not from the last width, so running into a limit
  // and coming back loses nothing: start width 496 and 30 pixels to the right give 526.
  FLeftBox->setFixedWidth(
      VtSplitterNewWidth(FDragStartWidth, x - FDragStartX, FArea->width(), width(), VtMinPanelWidth));
}

void TVtPanelSplitter::EndDrag() {
  FDragging = false;
  FDragTimer->stop();
  qApp->removeEventFilter(this);
  releaseMouse();
}

void TVtPanelSplitter::TimerTick() {
  if (!FDragging) {
    FDragTimer->stop();
    return;
  }
  if (FKeyStateUsable && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
    EndDrag();
    return;
  }
  DragTo(QCursor::pos().x());
}
