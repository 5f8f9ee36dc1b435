// The grid that draws one panel model: a header row and one row per entry.
// Only the visible rows are painted; nothing is copied out of the model.
#pragma once
#include <QAbstractScrollArea>
#include <QPoint>
#include <QColor>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "vtcolor.h"
#include "vtfiles.h"

class QHeaderView;
class QStandardItemModel;

constexpr int VtColName = 0;
constexpr int VtColExt = 1;
constexpr int VtColSize = 2;
constexpr int VtColDate = 3;
constexpr int VtColComment = 4;
constexpr int VtColumnCount = 5;
constexpr std::array<int32_t, 4> VtDefColWidths = {200, 55, 85, 125};
constexpr std::array<int32_t, 4> VtMinColWidths = {80, 40, 65, 100};

std::string VtCellText(const TVtFileEntry* entry, int column);
QColor VtIconColor(TVtEntryIcon kind);
QString VtIconLetter(TVtEntryIcon kind);
bool VtIconWanted(TVtEntryIcon kind);
TVtSortMode VtSortModeForColumn(int column);

enum TVtMouseButton { vmbLeft, vmbRight };
enum TVtShiftFlag : unsigned { vssShift = 1, vssCtrl = 2, vssDouble = 4 };

class TVtFileListView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TVtFileListView(QWidget* parent = nullptr);

  void Attach(TVtFilePanelModel* model);
  TVtFilePanelModel* Model() const { return FModel; }
  void SetColors(const TVtPanelColors& AColors);
  const TVtPanelColors& Colors() const { return FColors; }
  void RefreshView();
  void SelectModelCursor();
  void SyncModelCursorFromFocus();
  int32_t FocusedRow() const { return FCurrentRow >= 1 ? FCurrentRow - 1 : -1; }
  void SetRightClickMarks(bool b) { FRightClickMarks = b; }
  void SetRightClickMenu(bool b) { FRightClickMenu = b; }
  bool RightClickMenu() const { return FRightClickMenu; }
  void SetTypeIcons(bool b);
  bool TypeIcons() const { return FTypeIcons; }
  // The desktop theme's file icons instead of the letter badges (when a theme is installed).
  void SetThemeIcons(bool b);
  bool ThemeIcons() const { return FThemeIcons; }
  void SetCommentColumns(bool on);
  void SetColumnWidth(int column, int32_t width);
  int32_t ColumnBaseWidth(int column) const;
  void FitColumns();
  // The header's arrow stands on the sorted column and points its direction.
  void ShowSortIndicator();
  bool ProcessClickMark(TVtMouseButton button, unsigned shift, int row);
  int RowHeight() const { return FRowHeight; }
  int VisibleRows() const;
  int TopRow() const;  // first visible entry index
  QHeaderView* Header() const { return FHeader; }
  // Screen point where a context menu opened from the keyboard appears: below
  // the start of the cursor row, kept inside the visible rows.
  QPoint CursorMenuPos() const;
  // Entry index under a viewport point, -1 for none.
  int EntryAt(const QPoint& viewportPos) const;

  std::function<void()> OnCursorMoved;
  std::function<void()> OnMarksChanged;
  std::function<void()> OnEntryActivated;
  std::function<void(int column)> OnColumnSort;
  std::function<void(int column, int width)> OnColumnResized;
  std::function<void(int x, int y)> OnContextRequest;
  // The mouse moved the usual distance with the left button down on an entry:
  // the window starts the drag of that entry (or of the marks, when it is marked).
  std::function<void(int entry)> OnDragStart;
  // Files from a drag (this program's or another's) were dropped on the row
  // AEntry (-1: below the rows), with the action the keys chose.
  std::function<void(const std::vector<std::string>& paths, Qt::DropAction action, int entry)> OnFilesDropped;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent*) override;
  bool viewportEvent(QEvent* e) override;

 private:
  void ApplyRowHeight();
  void UpdateScrollBars();
  void LayoutHeader();
  void Press(QMouseEvent* e, bool dbl);
  void MoveCursorTo(int entry);
  int TotalColumnsWidth() const;
  int32_t ContentWidth(int column) const;

  TVtFilePanelModel* FModel = nullptr;
  QHeaderView* FHeader;
  QStandardItemModel* FHeaderModel;
  bool FUpdating = false;
  TVtPanelColors FColors{Qt::black, Qt::white, QColor(255, 0, 0), QColor(216, 216, 216), QColor(220, 220, 220)};
  std::array<int32_t, 4> FColWidths{};
  bool FRightClickMarks = true;
  bool FRightClickMenu = false;
  bool FContextPending = false;
  int FContextX = 0, FContextY = 0;
  bool FTypeIcons = true;
  bool FThemeIcons = true;
  bool FDblDown = false;
  bool FSuppressCursor = false;
  int32_t FClickCursor = -1;
  int32_t FClickItem = -1;
  QPoint FPressPos;
  bool FDragArmed = false;  // a left press on an entry that may become a drag
  bool FDragged = false;    // that press became a drag: its release is no click
  void UpdateRow(int entry);
  int FRowHeight = 20;
  uint64_t FDrawnGeneration = ~uint64_t(0);
  int FDrawnCursor = -1;
  int FDrawnTop = -1;
  int FCurrentRow = 0;  // grid row (0 = header)
  bool FFitting = false;
};
