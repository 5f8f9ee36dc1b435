/*
 * Shows a hotlist as rows of title and path and edits it in place while the dialog is open. Run
 * keeps a pointer to the caller's hotlist and the current path, which DoAdd and DoRemove then work
 * on. Each row carries the index of its entry, and SelectedEntry reads it back. Rows and entries
 * must therefore be refilled together, which is why both edits end in Reload.
 */
#include "vthotlistform.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "vtdialogparts.h"
#include "vthotlist.h"
#include "vtqtstrings.h"
#include "vtquestions.h"

TVtHotlistForm::TVtHotlistForm(QWidget* AOwner) : QDialog(AOwner) {
  setObjectName(QStringLiteral("HotlistForm"));
  setWindowTitle(QStringLiteral("Verzeichnis-Hotlist"));
  resize(520, 380);
  FList = VtAddReportList(this, QStringLiteral("HotlistList"),
                          {{QStringLiteral("Titel"), 160}, {QStringLiteral("Pfad"), 320}});
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(FList, 1);
  // Stacked bottom-up in the order they are made: "Abbrechen" lowest.
  struct TButton {
    const char* Caption;
    const char* Name;
    void (TVtHotlistForm::*Slot)();
  };
  const TButton buttons[] = {{"Springen", "HotlistGo", nullptr},
                             {"Aktuellen Pfad hinzufuegen", "HotlistAdd", &TVtHotlistForm::DoAdd},
                             {"Loeschen", "HotlistRemove", &TVtHotlistForm::DoRemove},
                             {"Abbrechen", "HotlistCancel", nullptr}};
  for (const TButton& b : buttons) {
    auto* btn = new QPushButton(VtQ(b.Caption), this);
    btn->setObjectName(VtQ(b.Name));
    // The tree passes Enter on to the dialog after activating a row; with an auto-default button
    // the dialog would press that button as well.
    btn->setAutoDefault(false);
    btn->setFixedHeight(28);
    lay->addWidget(btn);
    // The two buttons without a slot here end the dialog through QDialog's own accept and reject,
    // which do not fit this member pointer type; they are wired by name below.
    if (b.Slot) connect(btn, &QPushButton::clicked, this, b.Slot);
  }
  connect(findChild<QPushButton*>(QStringLiteral("HotlistGo")), &QPushButton::clicked, this, &QDialog::accept);
  connect(findChild<QPushButton*>(QStringLiteral("HotlistCancel")), &QPushButton::clicked, this, &QDialog::reject);
  // Activation is a double click or Enter on a row.
  connect(FList, &QTreeWidget::itemActivated, this, [this] { DoGo(); });
}

bool TVtHotlistForm::Run(TVtHotlist& AHotlist, const std::string& ACurrent, std::string& AChosen) {
  AChosen.clear();
  FHotlist = &AHotlist;
  FCurrent = ACurrent;
  Reload();
  VtCenterOnOwner(this, parentWidget());
  if (exec() != QDialog::Accepted) return false;
  // The dialog is only hidden after exec, so the selection can still be read here.
  if (const TVtHotEntry* e = FHotlist->Entry(SelectedEntry())) AChosen = e->Path;
  return true;
}

void TVtHotlistForm::Reload() {
  FList->clear();
  if (!FHotlist) return;
  QList<QTreeWidgetItem*> rows;
  rows.reserve(FHotlist->GetCount());
  for (int i = 0; i < FHotlist->GetCount(); ++i) {
    const TVtHotEntry* e = FHotlist->Entry(i);
    auto* row = new QTreeWidgetItem(QStringList{VtQ(e->Title), VtQName(e->Path)});
    row->setData(0, Qt::UserRole, i);
    rows << row;
  }
  FList->addTopLevelItems(rows);
}

int TVtHotlistForm::SelectedEntry() const {
  const QList<QTreeWidgetItem*> sel = FList->selectedItems();
  // -1 stands for no selection; DoGo relies on it to ignore an activation without a selected row.
  return sel.isEmpty() ? -1 : sel.first()->data(0, Qt::UserRole).toInt();
}

void TVtHotlistForm::DoRemove() {
  if (!FHotlist) return;
  FHotlist->Remove(SelectedEntry());
  Reload();
}

void TVtHotlistForm::DoAdd() {
  if (!FHotlist) return;
  std::string title = VtHotTitleOf(FCurrent);
  if (!VtQuestions().InputQuery("Hotlist", "Titel:", title)) return;
  const int added = FHotlist->Add(title, FCurrent);
  Reload();
  // The new entry is the one the user most likely jumps to next.
  FList->setCurrentItem(FList->topLevelItem(added));
}

void TVtHotlistForm::DoGo() {
  if (SelectedEntry() >= 0) accept();
}
