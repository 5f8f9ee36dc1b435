// The status line's job indicator: "Auftraege: 1 laufend, 2 wartend" while
// the runner has jobs in its list, hidden otherwise; a click opens the job
// list. Named "JobIndicator".
#pragma once
#include <QToolButton>

class TVtJobRunner;

class TVtJobIndicator : public QToolButton {
  Q_OBJECT
 public:
  TVtJobIndicator(QWidget* AParent, TVtJobRunner& AJobs);
  void Update();

 private:
  TVtJobRunner& FJobs;
};
