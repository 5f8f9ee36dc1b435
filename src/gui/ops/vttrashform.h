// The trash window: lists the desktop trash and restores, removes or empties it.
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

class TVtTrashForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtTrashForm(QWidget* AOwner = nullptr);

  void Reload();
  void RestoreSelected();
  void RemoveSelected();
  void EmptyTrash();

 private:
  QTreeWidget* FList;
  QLabel* FInfo;
  QPushButton* FBtnRestore;
  QPushButton* FBtnRemove;
  QPushButton* FBtnEmpty;
  QPushButton* FBtnClose;

  // Stored name of the selected row; false (after telling the user) when none is.
  bool SelectedName(std::string& AName);
};
