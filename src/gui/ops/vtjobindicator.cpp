/*
 * Mirrors the runner's job list in a tool button: each JobsChanged signal triggers a recount that
 * sets text and visibility, and the constructor's own call sets both before a first signal
 * arrives.
 */
#include "vtjobindicator.h"

#include "vtjobrunner.h"

TVtJobIndicator::TVtJobIndicator(QWidget* AParent, TVtJobRunner& AJobs) : QToolButton(AParent), FJobs(AJobs) {
  setObjectName(QStringLiteral("JobIndicator"));
  setAutoRaise(true);
  setToolTip(QStringLiteral("Auftragsliste anzeigen"));
  connect(&FJobs, &TVtJobRunner::JobsChanged, this, &TVtJobIndicator::Update);
  Update();
}

void TVtJobIndicator::Update() {
  const int running = FJobs.RunningCount(), waiting = FJobs.WaitingCount();
  setVisible(!FJobs.Jobs().empty());
  setText(running + waiting == 0 ? QStringLiteral("Auftraege: alle fertig")
                                 : QStringLiteral("Auftraege: %1 laufend, %2 wartend").arg(running).arg(waiting));
}
