// The properties window: size, time stamps and read-only state of one path,
// its permissions (nine bits, set-UID, set-GID, sticky, as boxes and in
// octal), owner and group, which can be changed for it or for every marked
// entry, optionally in all subfolders too (each entry that refuses is named
// in a report);
// with the MD5, SHA-1, SHA-256 or SHA-512 digest of a file and the recursive
// size of a directory on demand. With a job runner the digest and the size
// are jobs (the window stays usable, the progress window can cancel them);
// without one they are worked out at once under the busy cursor.
#pragma once
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "vtjob.h"
#include "vtprops.h"

class QCheckBox;
class QLabel;
class QLineEdit;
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
  // The entries "Rechte uebernehmen" changes (the marked ones); LoadPath sets just its path.
  void SetTargets(const std::vector<std::string>& APaths);

 private:
  std::string FPath;
  TVtPropsInfo FInfo;
  QLabel* FInfoLabel;
  QCheckBox* FReadOnly;
  QLabel* FHashLabel;
  QPushButton* FSize;
  QPushButton* FClose;
  TVtJobRunner* FJobs;
  std::vector<std::string> FTargets;
  QCheckBox* FPerm[12];  // 0400 .. 0001, then set-UID, set-GID, sticky
  QLineEdit* FOctal;
  QLineEdit* FOwner;
  QLineEdit* FGroup;
  QCheckBox* FRecurse;
  QLabel* FPermLabel;
  std::string FLoadedOwner, FLoadedGroup;
  mode_t FLoadedMode = 0;

  void BuildPermissions();
  void LoadPermissions();
  mode_t BoxMode() const;
  void ApplyPermissions();

  void ReadOnlyClicked(bool AChecked);
  void ShowHash(TVtDigestKind AKind);
  void ShowDirSize();
  // Works out a line for the hash label: as a job when there is a runner.
  void Figure(const char* ATitle, QLabel* ALabel,
              std::function<std::string(const TVtJobProgress&, const TVtJobCancel&)> AWork);
};
