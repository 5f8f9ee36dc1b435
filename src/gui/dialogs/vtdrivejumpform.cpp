/*
 * Offers the drives as a modal list and hands back the mount point of the chosen row. Run refills
 * the list, shows the window and, after an accept, reads the answer from the selected row alone,
 * not from the drive table. VtFillDriveRows also serves the drive-letter window, so both depend on
 * the roles it writes.
 */
#include "vtdrivejumpform.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "vtdialogparts.h"
#include "vtdrives.h"
#include "vtqtstrings.h"

void VtFillDriveRows(QTreeWidget* AList, const TVtDriveTable& ADrives) {
  AList->clear();
  for (int i = 0; i < ADrives.Count(); ++i) {
    const TVtDriveInfo* d = ADrives.Drive(i);
    auto* row =
        new QTreeWidgetItem(QStringList{QString(QChar(d->Letter)) + ":", VtQ(d->VolumeLabel), VtQName(d->MountPoint)});
    row->setData(0, Qt::UserRole, QChar(d->Letter));
    // Kept as bytes because a Linux path need not be valid UTF-8; the third column's text is for
    // display only.
    row->setData(0, Qt::UserRole + 1, QByteArray(d->MountPoint.data(), qsizetype(d->MountPoint.size())));
    AList->addTopLevelItem(row);
  }
}

TVtDriveJumpForm::TVtDriveJumpForm(QWidget* AOwner) : QDialog(AOwner) {
  setObjectName(QStringLiteral("DriveJumpForm"));
  setWindowTitle(QStringLiteral("Gehe zu Laufwerk"));
  setWindowFlag(Qt::Tool);
  resize(480, 320);
  FList =
      VtAddReportList(this, QStringLiteral("DriveJumpList"),
                      {{QStringLiteral("Laufwerk"), 90}, {QStringLiteral("Name"), 150}, {QStringLiteral("Pfad"), 220}});
  auto* go = new QPushButton(QStringLiteral("Wechseln"), this);
  go->setObjectName(QStringLiteral("DriveJumpGo"));
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancel->setObjectName(QStringLiteral("DriveJumpCancel"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(FList, 1);
  for (QPushButton* b : {go, cancel}) {
    // With auto default on, QDialog could take Enter on a row as a press of a button, besides the
    // list's own activation.
    b->setAutoDefault(false);
    b->setFixedHeight(28);
    lay->addWidget(b);
  }
  connect(go, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Activation is a double click or Enter on a row.
  connect(FList, &QTreeWidget::itemActivated, this, [this] {
    if (FList->currentItem()) accept();
  });
}

bool TVtDriveJumpForm::Run(const TVtDriveTable& ADrives, std::string& AMount) {
  AMount.clear();
  Reload(ADrives);
  VtCenterOnOwner(this, parentWidget());
  if (exec() != QDialog::Accepted) return false;
  const QList<QTreeWidgetItem*> sel = FList->selectedItems();
  // The button accepts without looking at the list, so an accept with nothing selected counts as
  // no choice; AMount is still empty then.
  if (sel.isEmpty()) return false;
  const QByteArray mount = sel.first()->data(0, Qt::UserRole + 1).toByteArray();
  AMount.assign(mount.constData(), size_t(mount.size()));
  return true;
}

void TVtDriveJumpForm::Reload(const TVtDriveTable& ADrives) { VtFillDriveRows(FList, ADrives); }
