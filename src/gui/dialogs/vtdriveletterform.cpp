/*
 * Lets the user pick a drive, a target letter and a volume name, and returns the three without
 * applying them. Run fills the list and waits; selecting a row copies its letter and name into the
 * fields through DoSelect, and DoApply accepts only with a drive and a letter chosen.
 * SelectedLetter looks the row's letter up in the drive table at each call, so it notices a drive
 * that has gone since the list was filled.
 */
#include "vtdriveletterform.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "vtdialogparts.h"
#include "vtdrivejumpform.h"
#include "vtdrives.h"
#include "vtqtstrings.h"
#include "vtstrings.h"

TVtDriveLetterForm::TVtDriveLetterForm(QWidget* AOwner) : QDialog(AOwner) {
  setObjectName(QStringLiteral("DriveLetterForm"));
  setWindowTitle(QStringLiteral("Laufwerksbuchstaben aendern"));
  setWindowFlag(Qt::Tool);
  resize(540, 400);
  FList = VtAddReportList(
      this, QStringLiteral("DriveLetterList"),
      {{QStringLiteral("Buchstabe"), 90}, {QStringLiteral("Name"), 150}, {QStringLiteral("Pfad"), 250}});
  FList->setGeometry(10, 10, 510, 220);
  VtAddLabel(this, 10, 240, 100, QStringLiteral("Zielbuchstabe:"));
  FLetter = new QComboBox(this);
  FLetter->setObjectName(QStringLiteral("DriveLetterCombo"));
  FLetter->setGeometry(120, 238, 80, 24);
  for (char c = 'A'; c <= 'Z'; ++c)
    if (c != 'C') FLetter->addItem(QString(QChar(c)));
  // Adding the first item to an empty combo box selects it; -1 undoes that, so "A" does not pass
  // for a choice.
  FLetter->setCurrentIndex(-1);
  VtAddLabel(this, 10, 272, 100, QStringLiteral("Volumenname:"));
  FName = new QLineEdit(this);
  FName->setObjectName(QStringLiteral("DriveLetterName"));
  FName->setGeometry(120, 270, 220, 24);
  FHint = VtAddLabel(this, 10, 300, 510,
                     QStringLiteral("C: ist das Systemlaufwerk und kann nicht geaendert werden. Ein bereits belegter "
                                    "Buchstabe wird gemeldet und abgelehnt."));
  FHint->setObjectName(QStringLiteral("DriveLetterHint"));
  // The hint does not fit one line of 510 pixels: two wrapped lines, the
  // buttons below them.
  FHint->setWordWrap(true);
  FHint->resize(510, 40);
  auto* apply = new QPushButton(QStringLiteral("Uebernehmen"), this);
  apply->setObjectName(QStringLiteral("DriveLetterApply"));
  apply->setGeometry(330, 346, 95, 28);
  auto* close = new QPushButton(QStringLiteral("Schliessen"), this);
  close->setObjectName(QStringLiteral("DriveLetterClose"));
  close->setGeometry(430, 346, 90, 28);
  connect(FList, &QTreeWidget::itemSelectionChanged, this, &TVtDriveLetterForm::DoSelect);
  connect(apply, &QPushButton::clicked, this, &TVtDriveLetterForm::DoApply);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// FDrives is set by Run; before that there is no table to check against and the answer is '\0'.
char TVtDriveLetterForm::SelectedLetter() const {
  const QList<QTreeWidgetItem*> sel = FList->selectedItems();
  if (sel.isEmpty() || !FDrives) return '\0';
  const char letter = char(sel.first()->data(0, Qt::UserRole).toChar().toLatin1());
  return FDrives->ByLetter(letter) ? letter : '\0';
}

// Also called when the selection becomes empty, as when the list is refilled; the fields then keep
// their contents.
void TVtDriveLetterForm::DoSelect() {
  const QList<QTreeWidgetItem*> sel = FList->selectedItems();
  if (sel.isEmpty()) return;
  // "C" is not in the list: the box then shows nothing rather than the
  // previous drive's letter.
  FLetter->setCurrentIndex(FLetter->findText(sel.first()->text(0).left(1)));
  // For the row "D:" the search above is for "D", which sits at index 2, after "A" and "B".
  FName->setText(sel.first()->text(1));
}

// A missing choice keeps the window open and replaces the hint with what to do.
void TVtDriveLetterForm::DoApply() {
  if (!SelectedLetter()) FHint->setText(QStringLiteral("Bitte zuerst ein Laufwerk in der Liste waehlen."));
  else if (FLetter->currentText().isEmpty()) FHint->setText(QStringLiteral("Bitte einen Zielbuchstaben waehlen."));
  else accept();
}

bool TVtDriveLetterForm::Run(const TVtDriveTable& ADrives, char& AOld, char& ANew, std::string& ALabel) {
  AOld = ANew = '\0';
  ALabel.clear();
  // Only the address is kept, so the table must live at least as long as the window can ask for
  // the selected letter.
  FDrives = &ADrives;
  VtFillDriveRows(FList, ADrives);
  VtCenterOnOwner(this, parentWidget());
  const bool ok = exec() == QDialog::Accepted;
  // Looked up again after the window closed: the drive can vanish between DoApply's check and this
  // line. The results then stay at '\0' and empty.
  const char old = SelectedLetter();
  if (!ok || !old) return false;
  AOld = old;
  const QString target = FLetter->currentText();
  ANew = target.isEmpty() ? old : char(target.at(0).toLatin1());
  ALabel = VtTrim(VtStd(FName->text()));
  return true;
}
