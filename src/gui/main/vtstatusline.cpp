/*
 * Lays out three labels side by side and shortens their texts to the room each one gets. FTexts
 * keeps the full strings, while the labels may show elided ones. A changed text or a resize leads
 * to Arrange, which recomputes all three parts, because the width of one depends on the others.
 */
#include "vtstatusline.h"

#include <QLabel>
#include <algorithm>

TVtStatusLine::TVtStatusLine(QWidget* AParent) : QWidget(AParent) {
  setMinimumWidth(0);
  // Ignored makes a surrounding layout disregard the width hint, so long texts cannot widen the
  // window.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  for (int i = 0; i < 3; ++i) {
    FParts[i] = new QLabel(this);
    FParts[i]->setObjectName(QStringLiteral("StatusPart%1").arg(i));
    FParts[i]->setFrameShape(QFrame::StyledPanel);
    FParts[i]->setTextFormat(Qt::PlainText);  // messages carry file names
  }
  // Tall enough for the descenders of the text ("_", "g").
  setMinimumHeight(FParts[0]->fontMetrics().height() + 2 * FParts[0]->frameWidth() + 2);
}

void TVtStatusLine::SetPart(int AIndex, const QString& AText) {
  if (AIndex < 0 || AIndex >= 3 || FTexts[AIndex] == AText) return;
  FTexts[AIndex] = AText;
  FParts[AIndex]->setToolTip(AText);
  Arrange();
}

QString TVtStatusLine::Part(int AIndex) const { return (AIndex >= 0 && AIndex < 3) ? FTexts[AIndex] : QString(); }

void TVtStatusLine::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Arrange();
}

void TVtStatusLine::Arrange() {
  const int w = width();
  const int h = height();
  if (w <= 0) return;
  // The frame, its margins and the label's indent around the text.
  auto natural = [this](int i) {
    const QLabel* l = FParts[i];
    return l->fontMetrics().horizontalAdvance(FTexts[i]) + 2 * l->frameWidth() + 2 * l->margin() + 8;
  };
  const int totals = w - w / 4;
  // Each total may claim half of the shared space, and the left one also gets what the right
  // leaves unused. With w = 400, totals is 300: natural widths 200 and 80 give left 200, right 80,
  // message 120; 200 and 200 give 150, 150 and 100.
  const int left = std::min(natural(0), totals / 2 + (totals / 2 > natural(1) ? totals / 2 - natural(1) : 0));
  const int right = std::min(natural(1), totals - left);
  const int widths[3] = {left, right, w - left - right};
  int x = 0;
  for (int i = 0; i < 3; ++i) {
    QLabel* l = FParts[i];
    l->setGeometry(x, 0, widths[i], h);
    x += widths[i];
    const int advance = l->fontMetrics().horizontalAdvance(FTexts[i]);
    // natural minus advance is the fixed surround of the text. The full text is measured, not the
    // label's current one, so a shortened part grows back when the bar widens.
    const int room = std::max(0, widths[i] - (natural(i) - advance));
    l->setText(advance <= room ? FTexts[i] : l->fontMetrics().elidedText(FTexts[i], Qt::ElideRight, room));
  }
}
