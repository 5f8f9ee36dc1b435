// The properties window: size, time stamps and read-only state of one path,
// with the MD5, SHA-1, SHA-256 or SHA-512 digest of a file and the recursive size of a directory on demand.
#pragma once
#include <QDialog>
#include <string>

#include "vtprops.h"

class QCheckBox;
class QLabel;
class QPushButton;

class TVtPropertiesForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtPropertiesForm(QWidget* AOwner = nullptr);
  // Fills the window for APath and shows it modally.
  void ShowPath(const std::string& APath);
  // Fills the window without showing it (ShowPath's first half).
  void LoadPath(const std::string& APath);
  const TVtPropsInfo& Info() const { return FInfo; }

 private:
  std::string FPath;
  TVtPropsInfo FInfo;
  QLabel* FInfoLabel;
  QCheckBox* FReadOnly;
  QLabel* FHashLabel;
  QPushButton* FSize;
  QPushButton* FClose;

  void ReadOnlyClicked(bool AChecked);
  void ShowHash(TVtDigestKind AKind);
  void ShowDirSize();
};
