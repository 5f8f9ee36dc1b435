// Copies of archive members on disk, for what needs a real file: the viewer,
// an application started on a member, a copy out of the archive, the
// clipboard. They live in the process's private folder below the system
// temporary directory, "veltrane-open-<uid>-<pid>-XXXXXX" (mode 0700: other
// users can neither read it nor plant files in it), each extract in a
// folder of its own, so two folders "docs" of two archives never mix.
//
// Every extract has an owner: a TVtTempExtract removes its copy when it
// goes. What outlives every owner the program can know of (an application
// started on the copy, which runs on its own; files put on the clipboard) is
// released to the private folder. That folder goes when the last
// TVtTempFolderUse ends (the main window holds one) and, at the latest, when
// the process exits normally. A run that crashed or was killed leaves its
// folder behind; VtSweepStaleTempFolders removes those at the next start.
#pragma once
#include <string>

class TVtTempExtract {
 public:
  TVtTempExtract() = default;
  ~TVtTempExtract() { Reset(); }
  TVtTempExtract(TVtTempExtract&& other) noexcept;
  TVtTempExtract& operator=(TVtTempExtract&& other) noexcept;
  TVtTempExtract(const TVtTempExtract&) = delete;
  TVtTempExtract& operator=(const TVtTempExtract&) = delete;

  // The extracted file or folder; empty when nothing is owned.
  const std::string& Path() const { return FPath; }
  explicit operator bool() const { return !FPath.empty(); }
  // The pseudo-path it was extracted from ("a.zip::docs/x.txt").
  const std::string& Origin() const { return FOrigin; }
  // Removes the copy now.
  void Reset();
  // Leaves the copy to the private folder (it stays until that goes) and
  // returns its path.
  std::string Release();

 private:
  friend bool VtExtractInnerToTemp(const std::string&, TVtTempExtract&, std::string*);
  std::string FPath;    // what was extracted
  std::string FFolder;  // the folder of its own that holds it
  std::string FOrigin;
};

// Extracts the member or folder named by the pseudo-path into a fresh
// folder of its own inside the private folder; `extract` owns the copy
// (what it owned before is removed). False when any member of it could not
// be extracted (error says why); nothing is left then.
bool VtExtractInnerToTemp(const std::string& pseudoPath, TVtTempExtract& extract, std::string* error = nullptr);

// The private folder of this process, created on first use (again after it
// was removed); empty when it cannot be made.
std::string VtArchiveTempFolder();

// While one of these exists the private folder is in use; when the last one
// ends, the folder goes with every extract still in it.
class TVtTempFolderUse {
 public:
  TVtTempFolderUse();
  ~TVtTempFolderUse();
  TVtTempFolderUse(const TVtTempFolderUse&) = delete;
  TVtTempFolderUse& operator=(const TVtTempFolderUse&) = delete;
};

// Removes the private folders in `dir` (the system temporary directory when
// empty) that runs of this user left behind: only real folders owned by the
// user, named with the user's uid and the pid of a process that no longer
// runs. Folders of other users and of running processes are never touched.
// Returns how many were removed.
int VtSweepStaleTempFolders(const std::string& dir = "");
