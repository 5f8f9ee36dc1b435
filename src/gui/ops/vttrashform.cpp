/*
 * Builds a modal window with fixed coordinates that lists the trash entries and acts on the
 * selected row or on the whole trash. Reload fills the rows and stores each entry's raw name
 * beside its visible text; SelectedName reads that raw name back for restoring and removing. After
 * a change the handlers call Reload again, so the rows mirror what the trash holds and not what
 * the window assumes. Both deleting actions ask first and go on only after a yes.
 */
#include "vttrashform.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

#include "vtquestions.h"
#include "vttrash.h"
#include "vtqtstrings.h"

TVtTrashForm::TVtTrashForm(QWidget* AOwner) : QDialog(AOwner) {
  setObjectName(QStringLiteral("TVtTrashForm"));
  setWindowTitle(QStringLiteral("Papierkorb"));
  setModal(true);
  resize(640, 430);
  if (AOwner) move(AOwner->geometry().center() - QPoint(320, 215));

  FInfo = new QLabel(this);
  FInfo->setObjectName(QStringLiteral("FInfo"));
  FInfo->setGeometry(0, 0, 640, 24);

  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("FList"));
  // The list fills what the 24 pixel info line and the 44 pixel button bar leave: 430 - 24 - 44 =
  // 362.
  FList->setGeometry(0, 24, 640, 430 - 24 - 44);
  FList->setColumnCount(2);
  FList->setHeaderLabels({QStringLiteral("Name"), QString::fromUtf8("Urspruenglicher Pfad")});
  FList->setColumnWidth(0, 220);
  FList->setColumnWidth(1, 360);
  FList->setRootIsDecorated(false);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);

  auto* bottom = new QWidget(this);
  bottom->setGeometry(0, 430 - 44, 640, 44);
  auto button = [bottom](const char* name, const char* text, int left, int width) {
    auto* b = new QPushButton(QString::fromUtf8(text), bottom);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(left, 8, width, 28);
    return b;
  };
  FBtnRestore = button("FBtnRestore", "Wiederherstellen", 8, 150);
  FBtnRemove = button("FBtnRemove", "Endgueltig loeschen", 166, 170);
  FBtnEmpty = button("FBtnEmpty", "Papierkorb leeren", 344, 140);
  FBtnClose = button("FBtnClose", "Schliessen", 492, 130);
  connect(FBtnRestore, &QPushButton::clicked, this, &TVtTrashForm::RestoreSelected);
  connect(FBtnRemove, &QPushButton::clicked, this, &TVtTrashForm::RemoveSelected);
  connect(FBtnEmpty, &QPushButton::clicked, this, &TVtTrashForm::EmptyTrash);
  connect(FBtnClose, &QPushButton::clicked, this, &QDialog::accept);
  Reload();
}

void TVtTrashForm::Reload() {
  FList->clear();
  std::vector<TVtTrashEntry> entries = VtTrashEntries();
  for (const TVtTrashEntry& e : entries) {
    // Passing the tree as parent appends the row and makes the tree its owner, so clear() above
    // also deletes the old rows.
    auto* item = new QTreeWidgetItem(FList);
    // The stored name's own bytes travel with the row; the column shows them decoded.
    item->setText(0, VtQ(e.Name));
    item->setData(0, Qt::UserRole, QByteArray(e.Name.data(), qsizetype(e.Name.size())));
    item->setText(1, VtQ(e.Origin));
  }
  FInfo->setText(QStringLiteral(" %1 Eintraege im Papierkorb  (%2)").arg(entries.size()).arg(VtQ(VtTrashRootDir())));
}

bool TVtTrashForm::SelectedName(std::string& AName) {
  QTreeWidgetItem* item = FList->currentItem();
  // Qt can keep a current item that is no longer selected, for instance after a Ctrl click on it,
  // so both are checked before a name is handed out.
  if (!item || !item->isSelected()) {
    VtQuestions().ShowMessage("Bitte zuerst einen Eintrag auswaehlen.");
    return false;
  }
  AName = item->data(0, Qt::UserRole).toByteArray().toStdString();
  return true;
}

void TVtTrashForm::RestoreSelected() {
  std::string name, err;
  if (!SelectedName(name)) return;
  // The list is read again only on success; after a failure the rows and the selection stay as
  // they were.
  if (VtTrashRestore(name, err)) Reload();
  else VtQuestions().ShowMessage("Wiederherstellen fehlgeschlagen:\n" + err);
}

void TVtTrashForm::RemoveSelected() {
  std::string name;
  if (!SelectedName(name)) return;
  if (VtQuestions().MessageDlg("Endgueltig loeschen?", "\"" + name + "\" unwiderruflich aus dem Papierkorb entfernen?",
                               dkWarning, mbYes | mbNo) != mbYes)
    return;
  VtTrashRemoveEntry(name);
  Reload();
}

void TVtTrashForm::EmptyTrash() {
  // The count comes from the rows on show, so the question names the number the user sees.
  int rows = FList->topLevelItemCount();
  if (rows == 0) return;
  if (VtQuestions().MessageDlg("Papierkorb leeren?", std::to_string(rows) + " Eintraege endgueltig loeschen?",
                               dkWarning, mbYes | mbNo) != mbYes)
    return;
  std::string err;
  int32_t n = VtTrashEmpty(err);
  // Reload writes its own text into FInfo, so it has to run before the line with the deleted count
  // is set, or that line would be overwritten.
  Reload();
  if (!err.empty()) VtQuestions().ShowMessage(err);
  else FInfo->setText(QStringLiteral(" %1 Eintraege geloescht.").arg(n));
}
