// The three parts of the status bar: left panel totals, right panel totals,
// the message. They are placed by hand inside one host so that their widths
// follow the bar's width and never feed back into the window's minimum size.
// The totals are as wide as their texts and the message takes the rest. The
// message is never cut: when it needs more, the totals give way down to half
// the bar (a total that does not fit ends in "…"), and a message longer still
// wraps and the bar grows by its lines. Every part shows its full text as
// tooltip. Named "StatusPart0".."StatusPart2".
#pragma once
#include <QWidget>

class QLabel;

class TVtStatusLine : public QWidget {
  Q_OBJECT
 public:
  explicit TVtStatusLine(QWidget* AParent);
  void SetPart(int AIndex, const QString& AText);
  // The full text of a part, also when it is shown shortened.
  QString Part(int AIndex) const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Arrange();
  int HeightFor(int ALines) const;
  QLabel* FParts[3] = {};
  QString FTexts[3];
};
