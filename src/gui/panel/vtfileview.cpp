#include "vtfileview.h"

#include <QApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <algorithm>

#include "vtcolor.h"
#include "vtfilemime.h"
#include "vtqtstrings.h"
#include "vtthemeicons.h"

namespace {

unsigned ShiftOf(Qt::KeyboardModifiers m) {
  unsigned s = 0;
  if (m & Qt::ShiftModifier) s |= vssShift;
  if (m & Qt::ControlModifier) s |= vssCtrl;
  return s;
}

}  // namespace

std::string VtCellText(const TVtFileEntry* e, int column) {
  if (!e) return {};
  // Handled before the switch so that the parent entry shows nothing but its name cell, not even
  // "<DIR>".
  if (e->IsParent) return column == VtColName ? "[..]" : std::string();
  switch (column) {
    case VtColName: return e->Name;
    case VtColExt: return e->Ext();
    case VtColSize: return e->IsDir ? "<DIR>" : VtFormatSize(e->Size);
    case VtColDate: return VtFormatDateTime(e->Time);
    case VtColComment: return e->Comment;
    default: return {};
  }
}

QColor VtIconColor(TVtEntryIcon kind) {
  switch (kind) {
    case eiParent: return QColor(90, 90, 90);
    case eiDir: return QColor(64, 128, 224);
    case eiArchive: return QColor(200, 140, 40);
    case eiExec: return QColor(60, 170, 80);
    case eiImage: return QColor(200, 80, 200);
    case eiAudio: return QColor(230, 140, 60);
    case eiVideo: return QColor(220, 80, 80);
    case eiText: return QColor(220, 190, 60);
    case eiDocument: return QColor(150, 150, 150);
    default: return QColor(110, 110, 110);
  }
}

QString VtIconLetter(TVtEntryIcon kind) {
  switch (kind) {
    case eiParent: return QStringLiteral("^");
    case eiDir: return QStringLiteral("R");
    case eiArchive: return QStringLiteral("Z");
    case eiExec: return QStringLiteral("*");
    case eiImage: return QStringLiteral("B");
    case eiAudio: return QStringLiteral("A");
    case eiVideo: return QStringLiteral("V");
    case eiText: return QStringLiteral("T");
    case eiDocument: return QStringLiteral("D");
    default: return QStringLiteral("-");
  }
}

bool VtIconWanted(TVtEntryIcon kind) { return kind != eiNone; }

// Columns without a sort mode of their own, the comment column among them, sort by name.
TVtSortMode VtSortModeForColumn(int column) {
  switch (column) {
    case VtColExt: return smExt;
    case VtColSize: return smSize;
    case VtColDate: return smDate;
    default: return smName;
  }
}

TVtFileListView::TVtFileListView(QWidget* parent) : QAbstractScrollArea(parent) {
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  FHeaderModel = new QStandardItemModel(0, VtColumnCount, this);
  const char* titles[VtColumnCount] = {"Name", "Erw.", "Groesse", "Datum", "Kommentar"};
  for (int c = 0; c < VtColumnCount; ++c) FHeaderModel->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(titles[c]));
  FHeaderModel->setHeaderData(VtColSize, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
  FHeader = new QHeaderView(Qt::Horizontal, this);
  FHeader->setObjectName(QStringLiteral("Header"));
  FHeader->setModel(FHeaderModel);
  FHeader->setSectionsClickable(true);
  FHeader->setSectionsMovable(true);
  FHeader->setStretchLastSection(false);
  FHeader->setMinimumSectionSize(10);
  for (int c = 0; c < 4; ++c) FHeader->resizeSection(c, VtDefColWidths[size_t(c)]);
  FHeader->resizeSection(VtColComment, 220);
  FHeader->setSectionHidden(VtColComment, true);
  connect(FHeader, &QHeaderView::sectionClicked, this, [this](int logical) {
    if (OnColumnSort) OnColumnSort(logical);
  });
  connect(FHeader, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    if (!FFitting && logical >= 0 && logical < 4 && size > 0) {
      FColWidths[size_t(logical)] = size;
      if (OnColumnResized) OnColumnResized(logical, size);
    }
    UpdateScrollBars();
    viewport()->update();
  });
  connect(FHeader, &QHeaderView::sectionMoved, viewport(), [this] { viewport()->update(); });
  ApplyRowHeight();
  LayoutHeader();
}

// Takes the larger of the sample's box plus 6 and the font height plus 2. A box of 13 and a font
// height of 18 give 19 and 20, so the row is 20 pixels high.
void TVtFileListView::ApplyRowHeight() {
  QFontMetrics fm(font());
  FRowHeight = fm.boundingRect(QStringLiteral("Ag")).height() + 6;
  if (FRowHeight < fm.height() + 2) FRowHeight = fm.height() + 2;
  verticalScrollBar()->setSingleStep(1);
}

void TVtFileListView::LayoutHeader() {
  int h = FHeader->sizeHint().height();
  // The margin opens the gap above the viewport that the header then fills, so the viewport
  // geometry must be read after it is set.
  setViewportMargins(0, h, 0, 0);
  QRect vg = viewport()->geometry();
  FHeader->setGeometry(vg.left(), vg.top() - h, vg.width(), h);
}

void TVtFileListView::Attach(TVtFilePanelModel* model) {
  FModel = model;
  // A value of all ones stands for "nothing drawn yet", so the RefreshView below repaints
  // everything for the new model.
  FDrawnGeneration = ~uint64_t(0);
  ApplyRowHeight();
  RefreshView();
}

void TVtFileListView::SetColors(const TVtPanelColors& AColors) {
  FColors = AColors;
  QPalette p = viewport()->palette();
  p.setColor(QPalette::Base, AColors.Back);
  p.setColor(QPalette::Text, AColors.Fore);
  viewport()->setPalette(p);
  ApplyRowHeight();
  UpdateScrollBars();
  viewport()->update();
}

// Counts only rows that fit completely, and at least one, so that page steps and scroll ranges
// stay usable in a very low window.
int TVtFileListView::VisibleRows() const {
  int v = viewport()->height() / (FRowHeight > 0 ? FRowHeight : 1);
  return v < 1 ? 1 : v;
}

int TVtFileListView::TopRow() const { return verticalScrollBar()->value(); }

void TVtFileListView::UpdateScrollBars() {
  const int count = FModel ? FModel->Count() : 0;
  const int vis = VisibleRows();
  verticalScrollBar()->setPageStep(vis);
  // The vertical bar counts entries, not pixels: 100 entries with 30 visible rows give the range 0
  // to 70, and the last page is full.
  verticalScrollBar()->setRange(0, count > vis ? count - vis : 0);
  const int total = TotalColumnsWidth();
  const int w = viewport()->width();
  horizontalScrollBar()->setPageStep(w);
  horizontalScrollBar()->setRange(0, total > w ? total - w : 0);
  FHeader->setOffset(horizontalScrollBar()->value());
}

int TVtFileListView::TotalColumnsWidth() const {
  int sum = 0;
  for (int c = 0; c < VtColumnCount; ++c)
    if (!FHeader->isSectionHidden(c)) sum += FHeader->sectionSize(c);
  return sum;
}

void TVtFileListView::RefreshView() {
  FUpdating = true;
  FCurrentRow = (FModel && FModel->Count() > 0 && FModel->Cursor() >= 0) ? FModel->Cursor() + 1 : 0;
  FitColumns();
  ShowSortIndicator();
  UpdateScrollBars();
  SelectModelCursor();
  const uint64_t gen = FModel ? FModel->Generation() : 0;
  const int cursor = FModel ? FModel->Cursor() : -1;
  if (gen == FDrawnGeneration && TopRow() == FDrawnTop) {
    // Only the cursor moved: redraw its old and new row, not the whole list.
    if (cursor != FDrawnCursor) {
      UpdateRow(FDrawnCursor);
      UpdateRow(cursor);
    }
  } else {
    viewport()->update();
  }
  FDrawnGeneration = gen;
  FDrawnCursor = cursor;
  FDrawnTop = TopRow();
  FUpdating = false;
}

void TVtFileListView::ShowSortIndicator() {
  const TVtSortMode mode = FModel ? FModel->SortMode() : smUnsorted;
  const int column = mode == smExt    ? VtColExt
                     : mode == smSize ? VtColSize
                     : mode == smDate ? VtColDate
                     : mode == smName ? VtColName
                                      : -1;
  // Read order is no column's order: no arrow then.
  FHeader->setSortIndicatorShown(column >= 0);
  if (column >= 0) FHeader->setSortIndicator(column, FModel->SortDesc() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TVtFileListView::UpdateRow(int entry) {
  const int r = entry - TopRow();
  // A row number equal to VisibleRows() is let through because it is the partly visible row at the
  // bottom.
  if (entry < 0 || r < 0 || r > VisibleRows()) return;
  viewport()->update(0, r * FRowHeight, viewport()->width(), FRowHeight);
}

// Scrolls no further than needed. With top 10 and 20 visible rows, entry 35 lies below the last
// row 29, so top becomes 35 - 20 + 1 = 16 and the entry lands on the bottom row.
void TVtFileListView::SelectModelCursor() {
  if (!FModel || FModel->Count() == 0 || FModel->Cursor() < 0) return;
  int target = FModel->Cursor() + 1;
  if (target > FModel->Count()) target = FModel->Count();
  const int entry = target - 1;
  const int vis = VisibleRows();
  int top = TopRow();
  if (entry < top) top = entry;
  else if (entry > top + vis - 1) top = entry - vis + 1;
  if (top != TopRow()) verticalScrollBar()->setValue(top);
  if (FCurrentRow != target) {
    FCurrentRow = target;
    viewport()->update();
  }
}

void TVtFileListView::SyncModelCursorFromFocus() {
  if (FModel && FCurrentRow >= 1 && FCurrentRow <= FModel->Count()) FModel->SetCursor(FCurrentRow - 1);
}

void TVtFileListView::SetTypeIcons(bool b) {
  if (b == FTypeIcons) return;
  FTypeIcons = b;
  viewport()->update();
}

void TVtFileListView::SetThemeIcons(bool b) {
  if (b == FThemeIcons) return;
  FThemeIcons = b;
  viewport()->update();
}

void TVtFileListView::SetCommentColumns(bool on) {
  for (int c = 0; c < VtColumnCount; ++c)
    FHeader->setSectionHidden(c, on ? !(c == VtColName || c == VtColComment) : c == VtColComment);
  FitColumns();
  UpdateScrollBars();
  viewport()->update();
}

void TVtFileListView::SetColumnWidth(int column, int32_t width) {
  if (column < 0 || column > 3 || width <= 0) return;
  FColWidths[size_t(column)] = width;
  // FitColumns resizes with FFitting set, so a width set from code does not come back through
  // OnColumnResized.
  FitColumns();
  UpdateScrollBars();
}

// A stored width wins, then the measured content for size and date, then the default. The comment
// column is not covered and yields 0.
int32_t TVtFileListView::ColumnBaseWidth(int column) const {
  if (column < 0 || column > 3) return 0;
  if (FColWidths[size_t(column)] > 0) return FColWidths[size_t(column)];
  if (column == VtColSize || column == VtColDate) return std::max(VtMinColWidths[size_t(column)], ContentWidth(column));
  return VtDefColWidths[size_t(column)];
}

// Sizes and dates are never cut, so without a width set by the user their
// columns are as wide as the widest text of the listing (plus the cell's
// padding and grid line). Only the largest size needs measuring: every size
// has the same digits and separators.
int32_t TVtFileListView::ContentWidth(int column) const {
  const QFontMetrics fm = viewport()->fontMetrics();
  if (column == VtColDate) return fm.horizontalAdvance(QStringLiteral("0000-00-00 00:00")) + 6;
  if (column != VtColSize) return 0;
  int w = fm.horizontalAdvance(VtQ(VtFormatSize(FModel ? FModel->LargestFileSize() : 0)));
  if (FModel && FModel->HasDirs()) w = std::max(w, fm.horizontalAdvance(QStringLiteral("<DIR>")));
  return w + 6;
}

void TVtFileListView::FitColumns() {
  FFitting = true;
  const int gridLine = 1;
  // Six pixels are kept back for grid lines, and a visible comment column keeps its width, so only
  // the rest is shared out among the first four columns.
  int avail = viewport()->width() - (VtColumnCount + 1) * gridLine;
  if (!FHeader->isSectionHidden(VtColComment)) avail -= FHeader->sectionSize(VtColComment);
  std::array<int, 4> base{};
  int sum = 0, others = 0;
  for (int c = 0; c < 4; ++c)
    if (!FHeader->isSectionHidden(c)) {
      base[size_t(c)] = ColumnBaseWidth(c);
      sum += base[size_t(c)];
      if (c != VtColName) others += base[size_t(c)];
    }
  // Bases of 200, 55, 85 and 125 add up to 465. With 400 available the others take 265 and the
  // name gets 135; with 300 only 35 would be left, so the name stops at its minimum of 80 and the
  // row becomes wider than the view.
  if (avail <= 0 || sum >= avail || sum == 0) {
    // Too narrow: the name gives way first (it is shortened with "..."), the
    // other columns keep their widths; below the name's minimum the grid scrolls.
    for (int c = 1; c < 4; ++c)
      if (!FHeader->isSectionHidden(c)) FHeader->resizeSection(c, base[size_t(c)]);
    if (!FHeader->isSectionHidden(VtColName))
      FHeader->resizeSection(VtColName,
                             std::clamp(avail - others, VtMinColWidths[0], std::max(base[0], VtMinColWidths[0])));
  } else {
    int used = 0;
    for (int c = 1; c < 4; ++c) {
      if (FHeader->isSectionHidden(c)) continue;
      const int b = base[size_t(c)];
      // Spare room is shared in proportion to the base widths. With the same bases and 600
      // available, 135 is spare: the columns after the name become 70, 109 and 161, and the name
      // takes the remaining 260, including what rounding cut off. The product is formed in 64 bits
      // so that it cannot overflow.
      int w = b + int(int64_t(avail - sum) * b / sum);
      if (w < VtMinColWidths[size_t(c)]) w = VtMinColWidths[size_t(c)];
      FHeader->resizeSection(c, w);
      used += w;
    }
    if (!FHeader->isSectionHidden(VtColName)) {
      int w = avail - used;
      FHeader->resizeSection(VtColName, w < VtMinColWidths[0] ? VtMinColWidths[0] : w);
    }
  }
  FFitting = false;
}

// Returns true when it changed marks, which tells the caller to refresh. Double clicks never mark,
// the right button ignores Ctrl and Shift, and Ctrl wins when both keys are held with the left
// button.
bool TVtFileListView::ProcessClickMark(TVtMouseButton button, unsigned shift, int row) {
  if (!FModel || row < 1 || row > FModel->Count() || (shift & vssDouble)) return false;
  const int index = row - 1;
  if (button == vmbRight) {
    if (!FRightClickMarks) return false;
    FModel->ToggleMark(index);
    return true;
  }
  if (shift & vssCtrl) {
    FModel->ToggleMark(index);
    return true;
  }
  if (shift & vssShift) {
    // The range runs from the cursor as it was at the press; without one it is just the clicked
    // entry.
    FModel->MarkRange(FClickCursor >= 0 ? FClickCursor : index, index);
    return true;
  }
  return false;
}

QPoint TVtFileListView::CursorMenuPos() const {
  const int cursor = FModel ? FModel->Cursor() : 0;
  // The cursor may be scrolled out of view or be -1, so its row is clamped first; the menu then
  // opens at the nearest visible row.
  const int row = std::clamp(cursor - TopRow(), 0, VisibleRows() - 1);
  const int x = std::max(0, FHeader->sectionViewportPosition(VtColName)) + 24;
  return viewport()->mapToGlobal(QPoint(x, std::min((row + 1) * FRowHeight, viewport()->height() - 1)));
}

// Negative positions need their own check: integer division rounds towards zero, so y = -5 would
// otherwise count as the top row.
int TVtFileListView::EntryAt(const QPoint& p) const {
  if (!FModel || p.y() < 0) return -1;
  int i = TopRow() + p.y() / FRowHeight;
  return i < FModel->Count() ? i : -1;
}

// Does nothing for the entry that already has the cursor, so OnCursorMoved reports real changes
// only.
void TVtFileListView::MoveCursorTo(int entry) {
  if (!FModel || entry < 0 || entry == FModel->Cursor()) return;
  FModel->SetCursor(entry);
  FCurrentRow = entry + 1;
  viewport()->update();
  if (OnCursorMoved) OnCursorMoved();
}

void TVtFileListView::Press(QMouseEvent* e, bool dbl) {
  FSuppressCursor = false;
  FClickCursor = -1;
  FClickItem = -1;
  FContextPending = false;
  FDblDown = dbl;
  const bool right = e->button() == Qt::RightButton;
  const unsigned shift = ShiftOf(e->modifiers());
  const int entry = EntryAt(e->position().toPoint());
  if (right && (FRightClickMenu || (shift & vssShift)) && OnContextRequest) {
    if (entry >= 0) MoveCursorTo(entry);
    QPoint g = e->globalPosition().toPoint();
    FContextX = g.x();
    FContextY = g.y();
    FContextPending = true;
    FSuppressCursor = true;
    return;
  }
  if (e->button() != Qt::LeftButton && !right) return;
  FClickCursor = FModel ? FModel->Cursor() : -1;
  FClickItem = entry;
  FDragged = false;
  FDragArmed = e->button() == Qt::LeftButton && !dbl && entry >= 0 && FModel && !FModel->Entry(entry)->IsParent;
  FPressPos = e->position().toPoint();
  FSuppressCursor = right || (shift & (vssCtrl | vssShift));
  if (!FSuppressCursor && !FUpdating && entry >= 0) MoveCursorTo(entry);
}

void TVtFileListView::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  Press(e, false);
}

void TVtFileListView::mouseDoubleClickEvent(QMouseEvent* e) {
  // Qt sends the double click in place of the second press, so the press state has to be recorded
  // here too. FDblDown then keeps the following release from marking.
  Press(e, true);
  if (e->button() == Qt::LeftButton && EntryAt(e->position().toPoint()) >= 0 && OnEntryActivated) OnEntryActivated();
}

void TVtFileListView::mouseMoveEvent(QMouseEvent* e) {
  if (!FDragArmed || !(e->buttons() & Qt::LeftButton)) return;
  if ((e->position().toPoint() - FPressPos).manhattanLength() < QApplication::startDragDistance()) return;
  // From here on the press is a drag, not a click: the release marks nothing.
  FDragArmed = false;
  FDragged = true;
  const int entry = FClickItem;
  FClickItem = -1;
  FSuppressCursor = false;
  if (OnDragStart) OnDragStart(entry);
}

void TVtFileListView::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls() || e->mimeData()->hasFormat(QStringLiteral("x-special/gnome-copied-files")))
    e->acceptProposedAction();
}

void TVtFileListView::dragMoveEvent(QDragMoveEvent* e) {
  e->setDropAction(VtDropActionFor(e->modifiers()));
  e->accept();
}

void TVtFileListView::dropEvent(QDropEvent* e) {
  std::vector<std::string> paths;
  bool cut = false;
  if (!VtFilesFromMimeData(e->mimeData(), paths, cut)) return;
  const Qt::DropAction action = VtDropActionFor(e->modifiers());
  e->setDropAction(action);
  e->accept();
  if (OnFilesDropped) OnFilesDropped(paths, action, EntryAt(e->position().toPoint()));
}

void TVtFileListView::mouseReleaseEvent(QMouseEvent* e) {
  FDragArmed = false;
  if (FDragged) {
    FDragged = false;
    return;
  }
  if (FContextPending) {
    FContextPending = false;
    FSuppressCursor = false;
    if (OnContextRequest) OnContextRequest(FContextX, FContextY);
    return;
  }
  const bool right = e->button() == Qt::RightButton;
  if (e->button() != Qt::LeftButton && !right) return;
  int item = FClickItem >= 0 ? FClickItem : EntryAt(e->position().toPoint());
  if (item < 0 || !FModel) {
    FSuppressCursor = false;
    return;
  }
  unsigned shift = ShiftOf(e->modifiers());
  if (FDblDown) shift |= vssDouble;
  FDblDown = false;
  const bool marked = ProcessClickMark(right ? vmbRight : vmbLeft, shift, item + 1);
  if (right || (shift & (vssCtrl | vssShift))) FModel->SetCursor(FClickCursor);
  FSuppressCursor = false;
  if (marked) {
    RefreshView();
    if (OnMarksChanged) OnMarksChanged();
  } else {
    SelectModelCursor();
  }
}

void TVtFileListView::scrollContentsBy(int, int) {
  // The header lies outside the viewport and does not scroll with it, so its offset is set by hand
  // to keep titles above their columns.
  FHeader->setOffset(horizontalScrollBar()->value());
  viewport()->update();
}

void TVtFileListView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  LayoutHeader();
  FitColumns();
  UpdateScrollBars();
}

// The viewport gets its final size only after the area's own resize event, so
// the columns are fitted again once the viewport itself has been resized.
bool TVtFileListView::viewportEvent(QEvent* e) {
  const bool r = QAbstractScrollArea::viewportEvent(e);
  if (e->type() == QEvent::Resize) {
    LayoutHeader();
    FitColumns();
    UpdateScrollBars();
  }
  return r;
}

void TVtFileListView::changeEvent(QEvent* e) {
  QAbstractScrollArea::changeEvent(e);
  if (e->type() == QEvent::FontChange) {
    // Row height comes first because the number of visible rows, and with it the scroll range,
    // depends on it.
    ApplyRowHeight();
    LayoutHeader();
    UpdateScrollBars();
  }
}

void TVtFileListView::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const QRect area = viewport()->rect();
  p.fillRect(area, FColors.Back);
  if (!FModel) return;
  const int top = TopRow();
  const int rows = area.height() / FRowHeight + 1;
  const int cursor = FModel->Cursor();
  const QColor& cursorBack = FColors.Cursor;
  const QColor& lineColor = FColors.Line;
  const QFontMetrics fm = p.fontMetrics();
  const int fontHeight = fm.height();
  const int baseline = (FRowHeight - fm.height()) / 2 + fm.ascent();
  for (int i = 0; i < rows; ++i) {
    const int idx = top + i;
    const TVtFileEntry* e = FModel->Entry(idx);
    if (!e) break;
    const int y = i * FRowHeight;
    const bool isCursor = idx == cursor;
    const QColor back = isCursor ? cursorBack : FColors.Back;
    const QColor text = (e->Marked && !e->IsParent) ? FColors.Mark : FColors.Fore;
    int rowLeft = INT_MAX, rowRight = INT_MIN;
    for (int c = 0; c < VtColumnCount; ++c) {
      if (FHeader->isSectionHidden(c)) continue;
      const int x = FHeader->sectionViewportPosition(c);
      const int w = FHeader->sectionSize(c);
      if (x + w < 0 || x > area.width()) continue;
      QRect cell(x, y, w, FRowHeight);
      rowLeft = std::min(rowLeft, x);
      rowRight = std::max(rowRight, x + w);
      p.fillRect(cell, back);
      p.setPen(lineColor);
      p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
      p.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
      QRect textRect = cell.adjusted(2, 0, -2, 0);
      if (c == VtColName && FTypeIcons && VtIconWanted(e->IconKind())) {
        const TVtEntryIcon kind = e->IconKind();
        int d = fontHeight != 0 ? std::abs(fontHeight) + 2 : 12;
        if (d > 20) d = 20;
        const int centre = cell.top() + cell.height() / 2;
        QRect box(cell.left() + 3, centre - d / 2, d, d / 2 + d / 2);
        const QPixmap themed = FThemeIcons ? TVtThemeIcons::Instance().For(*e, d) : QPixmap();
        if (!themed.isNull()) {
          p.drawPixmap(box, themed);
        } else {
          p.fillRect(box, VtIconColor(kind));
          p.setPen(QColor(48, 48, 48));
          p.drawRect(box.adjusted(0, 0, -1, -1));
          p.setPen(Qt::white);
          p.drawText(box, Qt::AlignCenter, VtIconLetter(kind));
        }
        textRect.setLeft(textRect.left() + 18);
      }
      // The plain point form of drawText skips the layout pass of the
      // rectangle form, which dominates the cost of a frame.
      QString str = c == VtColName ? VtQName(VtCellText(e, c)) : VtQ(VtCellText(e, c));
      // A name too long for its cell ends in "…"; numbers are never shortened.
      if (c == VtColName && fm.horizontalAdvance(str) > textRect.width())
        str = fm.elidedText(str, Qt::ElideRight, textRect.width());
      if (!str.isEmpty()) {
        p.setPen(text);
        p.setClipRect(textRect);
        const int tx = c == VtColSize ? textRect.right() + 1 - fm.horizontalAdvance(str) : textRect.left();
        p.drawText(tx, baseline + y, str);
        p.setClipping(false);
      }
    }
    if (isCursor && rowLeft < rowRight) {
      QPen pen(QColor(128, 128, 128));
      pen.setStyle(Qt::DotLine);
      p.setPen(pen);
      p.drawRect(QRect(rowLeft, y, rowRight - rowLeft - 1, FRowHeight - 1));
    }
  }
  // A new folder that is still being read: say so below what is there.
  if (FModel->Reading() && FModel->EntryCount() == 0) {
    const int y = (FModel->Count() - top) * FRowHeight;
    p.setPen(FColors.Fore);
    p.drawText(QRect(6, y, area.width() - 12, FRowHeight), Qt::AlignVCenter | Qt::AlignLeft,
               VtQ(VtReadingText(*FModel)));
  }
}
