// Pieces the small windows share: a fixed label, a push button, a read-only
// report list with whole-row selection, and placing a window in the middle of its owner.
// Labels show their text as it is (never as rich text), since they carry
// names, paths and hints.
#pragma once
#include <QString>
#include <initializer_list>
#include <utility>

class QLabel;
class QPushButton;
class QTreeWidget;
class QWidget;

// A label at x, y of the given width, 20 pixels high, plain text.
QLabel* VtAddLabel(QWidget* AParent, int AX, int AY, int AWidth, const QString& ACaption);
// A push button named AName with a UTF-8 caption at x, y, AWidth by AHeight;
// Enter in the window does not press it.
QPushButton* VtAddButton(QWidget* AParent, const char* AName, const char* ACaption, int AX, int AY, int AWidth,
                         int AHeight);
// A report list with the given column captions and widths; items are not
// editable, one whole row is selected at a time.
QTreeWidget* VtAddReportList(QWidget* AParent, const QString& AName,
                             std::initializer_list<std::pair<QString, int>> AColumns);
// Moves AWindow to the middle of AOwner's window (of the screen without one).
void VtCenterOnOwner(QWidget* AWindow, QWidget* AOwner);
