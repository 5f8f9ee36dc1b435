// One side of the file compare window: the lister's line view (only the rows
// on screen are painted, so 100,000 lines open at once) with marked rows
// drawn on a background colour and a current row that the difference jumps
// move and keep in sight.
#pragma once
#include <vector>

#include "vtlineview.h"

class TVtDiffView : public TVtLineView {
  Q_OBJECT
 public:
  explicit TVtDiffView(QWidget* AParent = nullptr);

  // Per row, non-zero marks it as differing.
  void SetMarks(std::vector<char> AMarks);
  int CurrentRow() const { return FCurrent; }
  // Scrolls the row into the middle of the view when it is not in sight.
  void SetCurrentRow(int ARow);

 protected:
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  std::vector<char> FMarks;
  int FCurrent = 0;
};
