// The bar between the two panels. It owns the panels' widths: dragging it
// with the left button sets the left panel's width (never narrower than
// VtMinPanelWidth on either side), a double click and every resize of the
// panels area put it in the middle. While dragging, a 30 ms timer follows the
// mouse, so the bar keeps up when move events are dropped, and a release
// anywhere in the program ends the drag.
#pragma once
#include <QFrame>
#include <cstdint>

class QTimer;

constexpr int VtMinPanelWidth = 120;

// Left box width while dragging the splitter, and when it is put in the middle.
int32_t VtSplitterNewWidth(int32_t startWidth, int32_t delta, int32_t areaWidth, int32_t splitterWidth,
                           int32_t minWidth);
int32_t VtSplitterHalfWidth(int32_t areaWidth, int32_t splitterWidth, int32_t minWidth);

class TVtPanelSplitter : public QFrame {
  Q_OBJECT
 public:
  // AArea holds both panels and the bar; ALeftBox is the left panel.
  TVtPanelSplitter(QWidget* AArea, QWidget* ALeftBox);
  void CenterHalf();
  // Splits the area in two equal halves when both fit (on resize).
  void SplitEvenly();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* FArea;
  QWidget* FLeftBox;
  QTimer* FDragTimer;
  bool FDragging = false;
  int FDragStartX = 0;
  int FDragStartWidth = 0;
  bool FKeyStateUsable = false;

  void BeginDrag(int x);
  void DragTo(int x);
  void EndDrag();
  void TimerTick();
};
