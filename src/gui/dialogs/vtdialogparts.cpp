/*
 * Builds ready-made child widgets at fixed pixel positions and centres windows. The AParent handed
 * in owns each widget, so callers keep plain pointers and delete nothing.
 */
#include "vtdialogparts.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

QLabel* VtAddLabel(QWidget* AParent, int AX, int AY, int AWidth, const QString& ACaption) {
  auto* l = new QLabel(ACaption, AParent);
  l->setTextFormat(Qt::PlainText);
  l->setGeometry(AX, AY, AWidth, 20);
  return l;
}

QPushButton* VtAddButton(QWidget* AParent, const char* AName, const char* ACaption, int AX, int AY, int AWidth,
                         int AHeight) {
  auto* b = new QPushButton(QString::fromUtf8(ACaption), AParent);
  b->setObjectName(QString::fromLatin1(AName));
  b->setGeometry(AX, AY, AWidth, AHeight);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then click
  // one.
  b->setAutoDefault(false);
  return b;
}

QTreeWidget* VtAddReportList(QWidget* AParent, const QString& AName,
                             std::initializer_list<std::pair<QString, int>> AColumns) {
  auto* list = new QTreeWidget(AParent);
  list->setObjectName(AName);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setAllColumnsShowFocus(true);
  QStringList captions;
  for (const auto& c : AColumns) captions << c.first;
  list->setHeaderLabels(captions);
  int i = 0;
  // Widths come after the captions, because the header has no sections to resize until the labels
  // are set.
  for (const auto& c : AColumns) list->header()->resizeSection(i++, c.second);
  return list;
}

void VtCenterOnOwner(QWidget* AWindow, QWidget* AOwner) {
  QRect area;
  if (AOwner) area = AOwner->window()->frameGeometry();
  else if (QScreen* s = QGuiApplication::primaryScreen()) area = s->availableGeometry();
  // An owner frame at 100,100 of 800 by 600 has its centre at 499,399; a 520 by 220 window then
  // moves to 240,290. Without owner and screen it stays put.
  if (area.isValid()) AWindow->move(area.center() - AWindow->rect().center());
}
