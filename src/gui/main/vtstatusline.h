// The three parts of the status bar: left panel totals, right panel totals,
// the message. They are placed by hand inside one host so that their widths
// follow the bar's width and never feed back into the window's minimum size:
// two halves, of which the message takes the right 220 pixels (less on a
// narrow window). Named "StatusPart0".."StatusPart2".
#pragma once
#include <QWidget>

class QLabel;

class TVtStatusLine : public QWidget {
  Q_OBJECT
 public:
  explicit TVtStatusLine(QWidget* AParent);
  void SetPart(int AIndex, const QString& AText);
  QString Part(int AIndex) const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QLabel* FParts[3] = {};
};
