// The properties window: size, time stamps and read-only state of one path,
// with the MD5, SHA-1, SHA-256 or SHA-512 digest of a file and the recursive
// size of a directory on demand. With a job runner the digest and the size
// are jobs (the window stays usable, the progress window can cancel them);
// without one they are worked out at once under the busy cursor.
#pragma once
#include <QDialog>
#include <functional>
#include <string>

#include "vtjob.h"
#include "vtprops.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TVtJobRunner;

class TVtPropertiesForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtPropertiesForm(QWidget* AOwner = nullptr, TVtJobRunner* AJobs = nullptr);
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
  TVtJobRunner* FJobs;

  void ReadOnlyClicked(bool AChecked);
  void ShowHash(TVtDigestKind AKind);
  void ShowDirSize();
  // Works out a line for the hash label: as a job when there is a runner.
  void Figure(const char* ATitle, std::function<std::string(const TVtJobProgress&, const TVtJobCancel&)> AWork);
};
