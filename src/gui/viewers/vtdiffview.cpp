/*
 * Paints two background layers, difference marks first and the current row above them, then lets
 * TVtLineView draw the text over both; the setters store state and request a repaint.
 */
#include "vtdiffview.h"

#include <QPainter>
#include <QScrollBar>

TVtDiffView::TVtDiffView(QWidget* AParent) : TVtLineView(AParent) {}

void TVtDiffView::SetMarks(std::vector<char> AMarks) {
  FMarks = std::move(AMarks);
  FCurrent = 0;
  viewport()->update();
}

void TVtDiffView::SetCurrentRow(int ARow) {
  FCurrent = ARow;
  // With 40 rows on a page, row 500 out of sight becomes visible by putting row 480 on top.
  if (ARow < TopLine() || ARow >= TopLine() + PageLines()) verticalScrollBar()->setValue(ARow - PageLines() / 2);
  viewport()->update();
}

void TVtDiffView::paintEvent(QPaintEvent* AEvent) {
  {
    // This painter must end with the block, because the base class opens its own on the same
    // viewport.
    QPainter p(viewport());
    const int step = fontMetrics().lineSpacing();
    const int width = viewport()->width();
    const QColor marked(255, 230, 170);
    QColor current = palette().color(QPalette::Highlight);
    current.setAlpha(hasFocus() ? 90 : 45);
    for (int i = TopLine(), y = 0; i < LineCount() && y < viewport()->height(); ++i, y += step) {
      if (size_t(i) < FMarks.size() && FMarks[size_t(i)]) p.fillRect(0, y, width, step, marked);
      if (i == FCurrent) p.fillRect(0, y, width, step, current);
    }
  }
  TVtLineView::paintEvent(AEvent);
}
