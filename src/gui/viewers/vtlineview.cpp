/*
 * Paints a list of byte lines, or a hex dump followed by lines, decoding or formatting a row when
 * it is asked for. SetText splits into lines and passes them to SetLines; SetLines and SetHex
 * first Reset the old content, then store the new one and recompute the scroll ranges. The
 * vertical scroll bar's value is the index of the first visible row, so keys act on the bars and
 * painting starts from there. Rows are numbered across both parts, with dump rows before stored
 * lines.
 */
#include "vtlineview.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <thread>

#include "vtlister.h"

TVtLineView::TVtLineView(QWidget* AParent) : QAbstractScrollArea(AParent) {
  QFont font(QStringLiteral("monospace"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  setFont(font);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
}

namespace {
// Freeing millions of lines takes a good part of a second: a long text is
// freed on a thread of its own, so replacing or closing a view never holds
// the window.
void FreeLines(std::vector<std::string>&& ALines) {
  constexpr size_t kFreedAside = 100000;
  // Short lists are cleared in place, since starting a thread would cost more than it saves. A
  // long one moves into the thread's closure and is freed when that closure is destroyed.
  if (ALines.size() < kFreedAside) return ALines.clear();
  std::thread([lines = std::move(ALines)] {}).detach();
}
}  // namespace

TVtLineView::~TVtLineView() { FreeLines(std::move(FLines)); }

void TVtLineView::Reset() {
  FreeLines(std::move(FLines));
  // A vector that was moved from has no promised content, so it is cleared explicitly before
  // reuse.
  FLines.clear();
  FBytes.clear();
  FHexRows = 0;
  FWidestChars = 0;
}

void TVtLineView::SetLines(std::vector<std::string> ALines, bool ALatin1) {
  Reset();
  FLines = std::move(ALines);
  FLatin1 = ALatin1;
  // Bytes, not characters: an upper bound that is cheap for 4 MiB.
  for (const std::string& l : FLines) FWidestChars = std::max(FWidestChars, int(l.size()));
  UpdateScrollBars();
}

void TVtLineView::SetHex(std::string ABytes, std::vector<std::string> ATail) {
  Reset();
  FBytes = std::move(ABytes);
  // Rounds up, so a last partial row counts; an empty file still gets one row.
  FHexRows = int(FBytes.empty() ? 1 : (FBytes.size() + VtHexRowBytes - 1) / VtHexRowBytes);
  FLines = std::move(ATail);
  FLatin1 = false;
  // The width comes from one formatted row without data at the end offset, which spares formatting
  // the entire dump.
  FWidestChars = int(VtHexLine("", FBytes.size()).size());
  for (const std::string& l : FLines) FWidestChars = std::max(FWidestChars, int(l.size()));
  UpdateScrollBars();
}

void TVtLineView::SetText(const std::string& AText) {
  std::vector<std::string> lines;
  size_t pos = 0;
  // The text after the last LF is a line too: "a\r\nb\n" gives "a", "b" and an empty line, and an
  // empty text gives one empty line. Only a single CR directly before the break is dropped.
  for (;;) {
    size_t e = AText.find('\n', pos);
    std::string line = AText.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (e == std::string::npos) break;
    pos = e + 1;
  }
  SetLines(std::move(lines), false);
}

int TVtLineView::LineCount() const { return FHexRows + int(FLines.size()); }

QString TVtLineView::LineText(int AIndex) const {
  if (AIndex < 0 || AIndex >= LineCount()) return {};
  if (AIndex < FHexRows) {
    // substr stops at the end of the bytes, so the last row may be shorter.
    const size_t off = size_t(AIndex) * VtHexRowBytes;
    return QString::fromLatin1(VtHexLine(std::string_view(FBytes).substr(off, VtHexRowBytes), off));
  }
  const std::string& l = FLines[size_t(AIndex - FHexRows)];
  return FLatin1 ? QString::fromLatin1(l.data(), qsizetype(l.size()))
                 : QString::fromUtf8(l.data(), qsizetype(l.size()));
}

QString TVtLineView::Text() const {
  QStringList all;
  all.reserve(LineCount());
  for (int i = 0; i < LineCount(); ++i) all << LineText(i);
  return all.join(QLatin1Char('\n'));
}

int TVtLineView::TopLine() const { return verticalScrollBar()->value(); }

int TVtLineView::PageLines() const {
  // Counts whole rows: a height of 95 with a spacing of 20 gives 4. The inner max prevents a
  // division by zero, the outer one keeps a page step of at least one row in a tiny window.
  return std::max(1, viewport()->height() / std::max(1, fontMetrics().lineSpacing()));
}

void TVtLineView::UpdateScrollBars() {
  const int page = PageLines();
  // The maximum is the top row of the last full page: 100 lines with a page of 30 scroll to 70. A
  // text that fits gives 0.
  verticalScrollBar()->setRange(0, std::max(0, LineCount() - page));
  verticalScrollBar()->setPageStep(page);
  verticalScrollBar()->setSingleStep(1);
  const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // The 8 pixels cover the left margin of 4 used in painting and the same on the right.
  horizontalScrollBar()->setRange(0, std::max(0, FWidestChars * charWidth + 8 - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(charWidth);
  viewport()->update();
}

void TVtLineView::resizeEvent(QResizeEvent* AEvent) {
  QAbstractScrollArea::resizeEvent(AEvent);
  UpdateScrollBars();
}

void TVtLineView::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.setFont(font());
  p.setPen(palette().color(QPalette::Text));
  const QFontMetrics fm = fontMetrics();
  const int step = fm.lineSpacing();
  const int x = 4 - horizontalScrollBar()->value();
  // drawText takes the baseline, so the first row starts one ascent down. The loop tests y minus
  // the ascent, the row's top edge, so a row cut off by the lower edge is still drawn.
  int y = fm.ascent();
  for (int i = TopLine(); i < LineCount() && y - fm.ascent() < viewport()->height(); ++i, y += step)
    p.drawText(x, y, LineText(i));
}

void TVtLineView::keyPressEvent(QKeyEvent* AEvent) {
  QScrollBar* v = verticalScrollBar();
  QScrollBar* h = horizontalScrollBar();
  if (AEvent->matches(QKeySequence::Copy)) {
    QApplication::clipboard()->setText(Text());
    return;
  }
  switch (AEvent->key()) {
    case Qt::Key_Up: v->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Down: v->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_PageUp: v->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown:
    case Qt::Key_Space: v->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case Qt::Key_Home: v->setValue(0); break;
    case Qt::Key_End: v->setValue(v->maximum()); break;
    case Qt::Key_Left: h->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Right: h->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    // Keys not handled here go to the base class and must not reach the accept below.
    default: QAbstractScrollArea::keyPressEvent(AEvent); return;
  }
  AEvent->accept();
}
