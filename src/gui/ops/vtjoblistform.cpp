/*
 * Shows the runner's jobs as rows of a tree and passes the buttons' clicks back to the runner by
 * job id. Nothing is cached here but the id in each row's user data: Fill takes a new snapshot on
 * each JobsChanged, rewrites the rows and puts the selection back, and UpdateButtons then reads
 * the selected job's state again. A click therefore changes the runner first, and the form follows
 * through the signal.
 */
#include "vtjoblistform.h"

#include <QPushButton>
#include <QTreeWidget>

#include "vtdialogparts.h"
#include "vtpath.h"
#include "vtqtstrings.h"

TVtJobListForm::TVtJobListForm(QWidget* AOwner, TVtJobRunner& AJobs) : QDialog(AOwner), FJobs(AJobs) {
  setObjectName(QStringLiteral("TVtJobListForm"));
  setWindowTitle(QStringLiteral("Auftraege"));
  setModal(false);
  resize(900, 300);
  // The dialog's own centre is (449, 149) at 900 x 300, so the resize has to come before this
  // subtraction.
  if (AOwner) move(AOwner->window()->geometry().center() - rect().center());
  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("FList"));
  FList->setGeometry(12, 12, 876, 236);
  FList->setRootIsDecorated(false);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setHeaderLabels(
      {QStringLiteral("Auftrag"), QStringLiteral("Status"), QStringLiteral("Fortschritt"), QStringLiteral("Ergebnis")});
  // The job's line ("Kopieren: \"x\" nach /ziel") and the result take the room;
  // what does not fit shows as a tip.
  FList->setColumnWidth(0, 380);
  FList->setColumnWidth(1, 100);
  FList->setColumnWidth(2, 170);
  auto button = [this](const char* name, const char* text, int left, int width) {
    auto* b = new QPushButton(VtQ(text), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, 260, width, 28);
    // Push buttons in a QDialog are auto-default, so Enter could otherwise press one of them.
    b->setAutoDefault(false);
    return b;
  };
  FCancel = button("btnCancel", "&Abbrechen", 12, 110);
  FPause = button("btnPause", "&Pause", 130, 110);
  FClear = button("btnClear", "&Erledigte entfernen", 248, 160);
  QPushButton* close = button("btnClose", "&Schliessen", 778, 110);
  connect(FCancel, &QPushButton::clicked, this, [this] { FJobs.Cancel(SelectedId()); });
  connect(FPause, &QPushButton::clicked, this, &TVtJobListForm::TogglePause);
  connect(FClear, &QPushButton::clicked, this, [this] { FJobs.ClearEnded(); });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  connect(FList, &QTreeWidget::itemSelectionChanged, this, &TVtJobListForm::UpdateButtons);
  connect(&FJobs, &TVtJobRunner::JobsChanged, this, &TVtJobListForm::Fill);
  // Comes last because Fill ends in UpdateButtons, which writes to the buttons created above.
  Fill();
}

QString TVtJobListForm::StatusText(TVtJobStatus AStatus) {
  switch (AStatus) {
    case jsWaiting: return QStringLiteral("wartet");
    case jsRunning: return QStringLiteral("laeuft");
    case jsPaused: return QStringLiteral("angehalten");
    case jsDone: return QStringLiteral("fertig");
    case jsCancelled: return QStringLiteral("abgebrochen");
    case jsAbandoned: return QStringLiteral("antwortet nicht");
  }
  return {};
}

void TVtJobListForm::Fill() {
  // Read before rows are rewritten: with jobs 1, 2, 3 and job 3 selected, clearing job 1 deletes
  // the last row and turns rows 0 and 1 into jobs 2 and 3, so the selection has to be found again
  // by id.
  const int selected = SelectedId();
  const std::vector<TVtJobInfo> jobs = FJobs.Jobs();
  // Rows are kept and rewritten so that a list refreshed 30 times a second
  // keeps its scroll position and selection.
  while (FList->topLevelItemCount() > int(jobs.size())) delete FList->topLevelItem(FList->topLevelItemCount() - 1);
  for (size_t i = 0; i < jobs.size(); ++i) {
    const TVtJobInfo& j = jobs[i];
    QTreeWidgetItem* row = FList->topLevelItem(int(i));
    if (!row) row = new QTreeWidgetItem(FList);
    row->setData(0, Qt::UserRole, j.Id);
    row->setText(0, VtQ(j.What.empty() ? j.Title : j.Title + ": " + j.What));
    row->setToolTip(0, row->text(0));
    row->setText(1, StatusText(j.Status));
    QString progress;
    if (j.Status == jsRunning || j.Status == jsPaused) {
      // A percent of -1 means unknown and leaves just the name; 42 with /a/b.txt gives "42 %
      // b.txt".
      if (j.Percent >= 0) progress = QString::number(j.Percent) + QStringLiteral(" % ");
      if (!j.Name.empty()) progress += VtQName(VtLastPathPart(j.Name));
    }
    row->setText(2, progress);
    row->setToolTip(2, progress);
    row->setText(3, VtQ(j.Result));
    row->setToolTip(3, row->text(3));
  }
  SelectId(selected);
  UpdateButtons();
}

// Ids start at 1 in the runner, so 0 can stand for no selection, and the runner's Find matches no
// job for it.
int TVtJobListForm::SelectedId() const {
  const QList<QTreeWidgetItem*> rows = FList->selectedItems();
  return rows.isEmpty() ? 0 : rows.front()->data(0, Qt::UserRole).toInt();
}

void TVtJobListForm::SelectId(int AId) {
  for (int i = 0; i < FList->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = FList->topLevelItem(i);
    if (row->data(0, Qt::UserRole).toInt() == AId) {
      FList->setCurrentItem(row);
      return;
    }
  }
}

void TVtJobListForm::UpdateButtons() {
  // Stays jsDone when the selected id is not in the list, which disables both Cancel and Pause.
  TVtJobStatus status = jsDone;
  const int id = SelectedId();
  for (const TVtJobInfo& j : FJobs.Jobs())
    if (j.Id == id) status = j.Status;
  const bool live = id != 0 && (status == jsWaiting || status == jsRunning || status == jsPaused);
  FCancel->setEnabled(live);
  // A waiting job can be cancelled but has no worker to hold, and the runner ignores Pause for it.
  FPause->setEnabled(id != 0 && (status == jsRunning || status == jsPaused));
  FPause->setText(status == jsPaused ? QStringLiteral("&Fortsetzen") : QStringLiteral("&Pause"));
}

void TVtJobListForm::TogglePause() {
  const int id = SelectedId();
  // Jobs() returns a copy, so the loop stays valid although Pause emits JobsChanged and Fill runs
  // inside it.
  for (const TVtJobInfo& j : FJobs.Jobs())
    if (j.Id == id) FJobs.Pause(id, j.Status != jsPaused);
}
