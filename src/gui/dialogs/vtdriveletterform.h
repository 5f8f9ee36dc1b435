// The drive-letter window: pick a drive, a target letter (never "C") and a
// volume name. It changes nothing itself; the caller applies what Run
// returns. Rows hold letters, not drives: a drive the watcher drops while the
// window is open simply counts as no longer selected.
#pragma once
#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class TVtDriveTable;

class TVtDriveLetterForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtDriveLetterForm(QWidget* AOwner = nullptr);
  // True only when closed with "Uebernehmen" while the selected drive still
  // exists: AOld its letter, ANew the target letter (AOld when none is
  // chosen), ALabel the trimmed volume name.
  bool Run(const TVtDriveTable& ADrives, char& AOld, char& ANew, std::string& ALabel);

 private:
  const TVtDriveTable* FDrives = nullptr;
  QTreeWidget* FList;
  QComboBox* FLetter;
  QLineEdit* FName;
  QLabel* FHint;

  char SelectedLetter() const;  // '\0' without a selected drive that still exists
  void DoSelect();
  void DoApply();
};
