#include "vtstatusline.h"

#include <QLabel>
#include <algorithm>

namespace {

bool IsBreakAfter(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('/') || c == QLatin1Char('\\'); }

// AText in lines no wider than ARoom: each line takes what fits, ending after
// a blank or a path separator when one stands in its second half, so long
// paths break at their folders. Line breaks of the text are kept.
QStringList WrapToWidth(const QFontMetrics& AFm, const QString& AText, int ARoom) {
  QStringList lines;
  for (QString rest : AText.split(QLatin1Char('\n'))) {
    while (AFm.horizontalAdvance(rest) > ARoom && rest.size() > 1) {
      int lo = 1, hi = rest.size() - 1;  // the longest prefix that fits, at least one character
      while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (AFm.horizontalAdvance(rest.left(mid)) <= ARoom) lo = mid;
        else hi = mid - 1;
      }
      int cut = lo;
      for (int i = lo; i > lo / 2; --i)
        if (IsBreakAfter(rest[i - 1])) {
          cut = i;
          break;
        }
      if (cut > 1 && rest[cut - 1].isHighSurrogate()) --cut;
      lines << rest.left(cut);
      rest = rest.mid(cut);
    }
    lines << rest;
  }
  return lines;
}

}  // namespace

TVtStatusLine::TVtStatusLine(QWidget* AParent) : QWidget(AParent) {
  setMinimumWidth(0);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  for (int i = 0; i < 3; ++i) {
    FParts[i] = new QLabel(this);
    FParts[i]->setObjectName(QStringLiteral("StatusPart%1").arg(i));
    FParts[i]->setFrameShape(QFrame::StyledPanel);
    FParts[i]->setTextFormat(Qt::PlainText);  // messages carry file names
  }
  setFixedHeight(HeightFor(1));
}

int TVtStatusLine::HeightFor(int ALines) const {
  // Tall enough for the descenders of the last line ("_", "g").
  const QFontMetrics fm = FParts[0]->fontMetrics();
  return fm.height() + (ALines - 1) * fm.lineSpacing() + 2 * FParts[0]->frameWidth() + 2;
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
  if (w <= 0) return;
  // The frame, its margins and the label's indent around the text.
  auto chrome = [this](int i) { return 2 * FParts[i]->frameWidth() + 2 * FParts[i]->margin() + 8; };
  auto natural = [&](int i) { return FParts[i]->fontMetrics().horizontalAdvance(FTexts[i]) + chrome(i); };
  // The message is never cut: the totals give way to it down to half the
  // line (they end in "…" then), and what still does not fit goes on
  // further lines.
  const int totals = std::max(w - natural(2), w / 2);
  const int left = std::min(natural(0), totals / 2 + (totals / 2 > natural(1) ? totals / 2 - natural(1) : 0));
  const int right = std::min(natural(1), totals - left);
  const int widths[3] = {left, right, w - left - right};
  const QFontMetrics fm = FParts[2]->fontMetrics();
  const QStringList message = WrapToWidth(fm, FTexts[2], std::max(1, widths[2] - chrome(2)));
  const int h = HeightFor(int(message.size()));
  if (height() != h) setFixedHeight(h);
  int x = 0;
  for (int i = 0; i < 3; ++i) {
    QLabel* l = FParts[i];
    l->setGeometry(x, 0, widths[i], h);
    x += widths[i];
    const int room = std::max(0, widths[i] - chrome(i));
    if (i == 2) l->setText(message.join(QLatin1Char('\n')));
    else if (l->fontMetrics().horizontalAdvance(FTexts[i]) <= room) l->setText(FTexts[i]);
    else l->setText(l->fontMetrics().elidedText(FTexts[i], Qt::ElideRight, room));
  }
}
