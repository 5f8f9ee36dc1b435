// The folder history of one panel as a list to pick from: the newest place
// first, Enter or a double click (or "Springen") goes to the selected one.
#pragma once
#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

class TVtHistoryListForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtHistoryListForm(QWidget* AOwner = nullptr);
  // APlaces in the order shown, ACurrent preselected when among them. True
  // when a place was chosen; AChosen is then its path.
  bool Run(const std::vector<std::string>& APlaces, const std::string& ACurrent, std::string& AChosen);
  QListWidget* List() const { return FList; }

 private:
  QListWidget* FList;
  std::vector<std::string> FPlaces;
};
