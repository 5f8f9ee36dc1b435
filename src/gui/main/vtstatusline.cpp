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

void TVtStatusLine::SetPart(int AIndex, const QString& AText, bool AMayShorten) {
  if (AIndex < 0 || AIndex >= 3) return;
  if (FTexts[AIndex] == AText && (AIndex != 2 || FMayShorten == AMayShorten)) return;
  FTexts[AIndex] = AText;
  if (AIndex == 2) FMayShorten = AMayShorten;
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
  auto show = [this](int i, const QRect& ARect, const QString& AText) {
    FParts[i]->setGeometry(ARect);
    FParts[i]->setText(AText);
  };
  // The totals are as wide as their texts, within their half of the line
  // (what is left over on one side goes to the other).
  auto totals = [&](int AWidth, int& ALeft, int& ARight) {
    const int half = AWidth / 2;
    ALeft = std::min(natural(0), half + std::max(0, half - natural(1)));
    ARight = std::min(natural(1), AWidth - ALeft);
  };
  auto fitted = [&](int i, int AWidth) {
    const QFontMetrics fm = FParts[i]->fontMetrics();
    const int room = std::max(0, AWidth - chrome(i));
    return fm.horizontalAdvance(FTexts[i]) <= room ? FTexts[i] : fm.elidedText(FTexts[i], Qt::ElideRight, room);
  };
  const int one = HeightFor(1);
  int left = 0, right = 0;
  totals(w - w / 4, left, right);
  if (FMayShorten || left + right + natural(2) <= w) {
    // One line: the message takes what the totals leave (at least a quarter).
    if (height() != one) setFixedHeight(one);
    const int rest = w - left - right;
    show(0, QRect(0, 0, left, one), fitted(0, left));
    show(1, QRect(left, 0, right, one), fitted(1, right));
    const QFontMetrics fm = FParts[2]->fontMetrics();
    const int room = std::max(0, rest - chrome(2));
    show(2, QRect(left + right, 0, rest, one),
         fm.horizontalAdvance(FTexts[2]) <= room ? FTexts[2] : fm.elidedText(FTexts[2], Qt::ElideMiddle, room));
    return;
  }
  // A message is never cut: it gets a line of its own below the totals, over
  // the whole width, and wraps over further lines when it needs them.
  totals(w, left, right);
  const QStringList message = WrapToWidth(FParts[2]->fontMetrics(), FTexts[2], std::max(1, w - chrome(2)));
  const int h = one + HeightFor(int(message.size()));
  if (height() != h) setFixedHeight(h);
  show(0, QRect(0, 0, left, one), fitted(0, left));
  show(1, QRect(left, 0, w - left, one), fitted(1, w - left));
  show(2, QRect(0, one, w, h - one), message.join(QLatin1Char('\n')));
}
