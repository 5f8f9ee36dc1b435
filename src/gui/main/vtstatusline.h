// The three parts of the status bar: left panel totals, right panel totals,
// the message. They are placed by hand inside one host so that their widths
// follow the bar's width and never feed back into the window's minimum size.
// The totals are as wide as their texts and the message takes the rest. A
// message is never cut: one that does not fit beside the totals gets a line
// of its own below them, over the whole width, and wraps over more lines
// when it needs them; the bar grows by those lines. Texts that may be
// shortened (the active folder shown when there is no message) and totals
// too wide for their half end in "…". Every part shows its full text as
// tooltip. Named "StatusPart0".."StatusPart2".
#pragma once
#include <QWidget>

class QLabel;

class TVtStatusLine : public QWidget {
  Q_OBJECT
 public:
  explicit TVtStatusLine(QWidget* AParent);
  // AMayShorten: a text for part 2 that is no message and may be shortened
  // rather than take more lines.
  void SetPart(int AIndex, const QString& AText, bool AMayShorten = false);
  // The full text of a part, also when it is shown shortened.
  QString Part(int AIndex) const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Arrange();
  int HeightFor(int ALines) const;
  QLabel* FParts[3] = {};
  QString FTexts[3];
  bool FMayShorten = false;
};
