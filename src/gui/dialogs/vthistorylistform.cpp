/*
 * Shows folder paths in a modal dialog and hands back the one behind the picked row. The
 * constructor builds the window once; Run copies the paths, fills the list, waits for the answer
 * and turns the current row into a path. Row i of the list stands for FPlaces[i], so the two must
 * stay in the same order.
 */
#include "vthistorylistform.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "vtqtstrings.h"
#include "vtquestions.h"

TVtHistoryListForm::TVtHistoryListForm(QWidget* AOwner) : QDialog(AOwner) {
  setObjectName(QStringLiteral("HistoryListForm"));
  setWindowTitle(QStringLiteral("Verlauf"));
  resize(620, 380);
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("lstHistory"));
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* go = buttons->addButton(QStringLiteral("Springen"), QDialogButtonBox::AcceptRole);
  go->setObjectName(QStringLiteral("btnGo"));
  go->setDefault(true);
  buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole)
      ->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FList, &QListWidget::itemActivated, this, &QDialog::accept);
  connect(FList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* AItem) {
    // Run reads the current row after the dialog closes, so the clicked item has to be current
    // before accept().
    FList->setCurrentItem(AItem);
    accept();
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FList);
  layout->addWidget(buttons);
  if (AOwner) move(AOwner->window()->geometry().center() - rect().center());
}

bool TVtHistoryListForm::Run(const std::vector<std::string>& APlaces, const std::string& ACurrent,
                             std::string& AChosen) {
  FPlaces = APlaces;
  FList->clear();
  for (const std::string& p : FPlaces) FList->addItem(VtQName(VtShownPath(p)));
  int current = 0;
  // A path that occurs twice preselects its last row, as the loop does not stop at a match;
  // without a match row 0 stays preselected.
  for (size_t i = 0; i < FPlaces.size(); ++i)
    if (FPlaces[i] == ACurrent) current = int(i);
  if (!FPlaces.empty()) FList->setCurrentRow(current);
  FList->setFocus();
  if (exec() != QDialog::Accepted) return false;
  // The row number picks the answer because the row's text is only the display form of the path.
  // An empty list gives row -1, which counts as no choice and leaves AChosen untouched.
  const int row = FList->currentRow();
  if (row < 0 || row >= int(FPlaces.size())) return false;
  AChosen = FPlaces[size_t(row)];
  return true;
}
