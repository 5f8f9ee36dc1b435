// The archive browser: the inside of one archive (ZIP, TAR, TAR.GZ, 7z) as a
// folder tree walked by double clicks, with extraction of the selected row or
// of everything, and adding and deleting members. Reading and writing is the
// archive engines' work; this window builds member names, asks and reports.
//
// Rows carry the index of their entry in FKids; the "[..]" row carries none
// and is recognised by that. Member paths are built from the entries' bytes,
// never from the text shown.
//
// Extracting, adding and deleting run as jobs of the runner given (without
// one: at once, under the busy cursor): the worker opens its own view of the
// archive, asks its questions (password, overwrite) through the question
// interface and hands the outcome back; the window stays usable meanwhile,
// only its four action buttons wait for the job to end.
#pragma once
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "vtarchive.h"
#include "vtjobrunner.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TVtWorkStrip;

class TVtArchiveForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtArchiveForm(QWidget* AOwner = nullptr, TVtJobRunner* AJobs = nullptr);
  ~TVtArchiveForm() override;

  // Opens the archive on a worker and shows its root. One that opens within
  // a moment shows at once; a longer open shows "Wird gelesen..." and, after
  // a moment, progress with Abbrechen, which closes the window. False when it
  // could not be read at once (the caller tells why); failing later, the
  // window says so and closes.
  bool OpenArchive(const std::string& AFile);
  // The archive is being read.
  bool Opening() const;
  void Reload();
  void DoActivate();
  void DoUp();
  void DoUnpackSel();
  void DoUnpackAll();
  void DoAddFile();
  void DoDeleteEntry();

  const std::string& Inner() const { return FInner; }
  const TVtArchive& Archive() const { return *FArchive; }
  // True once the archive file was rewritten (added or deleted members).
  bool Edited() const { return FEdited; }
  // Selects the row of that name ("[..]" for the parent row); false when there is none.
  bool SelectRow(const std::string& AName);
  // A job of this window runs.
  bool Working() const { return FWorking; }

 private:
  TVtJobRunner* FJobs;
  std::unique_ptr<TVtArchive> FArchive;
  std::string FInner;
  TVtArchiveEntryList FKids;
  QTreeWidget* FList;
  QLabel* FHeader;
  QPushButton* FBtnUp;
  QPushButton* FBtnUnpack;
  QPushButton* FBtnAll;
  QPushButton* FBtnAdd;
  QPushButton* FBtnDel;
  QPushButton* FBtnClose;
  TVtWorkStrip* FLoad;
  bool FEdited = false;
  bool FOpenFailed = false;
  bool FStarting = false;  // inside StartOpen: a result now is the caller's
  bool FWorking = false;

  // The entry of the selected row; nullptr without a selection or on "[..]".
  const TVtArchiveEntry* SelectedEntry() const;
  std::string InnerPathOf(const TVtArchiveEntry& AEntry) const;
  bool Editable() const;
  bool AskTarget(const std::string& ACaption, std::string& ATarget);
  void SetWorking(bool AWorking);
  // Runs AOrder as this window's job; AThen (GUI thread, window still open)
  // shows the outcome and returns the job's result line.
  void RunJob(TVtJobOrder AOrder, std::function<std::string()> AThen);
  // One extraction as a job (ARun: files written, -1 = failed). An encrypted
  // 7z asks for its password, up to three times while it is wrong; AThen
  // gets the count, and is not called when the user cancelled or every
  // attempt was wrong (then it was said why).
  void RunExtraction(const std::string& ATitle, const std::string& ATarget,
                     std::function<int(TVtArchive& AArchive, const std::string& APassword)> ARun,
                     std::function<void(int ACount, const std::string& AError)> AThen);
  // An edit of the archive file as a job (AEdit: true when done, else the
  // reason in its out-parameter, which may stay empty); then the archive is
  // re-read and the folder shown stays, or AFailText and the reason are shown.
  void RunEdit(const std::string& ATitle, std::function<bool(std::string& AWhy)> AEdit,
               std::function<std::string(const std::string& AWhy)> AFailText);
  // Re-reads the archive after it was rewritten; the folder shown stays.
  void Reopen();
  // Reads AFile on the worker and shows AInner of it; see OpenArchive.
  bool StartOpen(const std::string& AFile, const std::string& AInner, bool AReopen);
  // The archive read (none when it could not be read) takes the old one's place.
  void Opened(std::unique_ptr<TVtArchive> AArchive, const std::string& AFile, const std::string& AInner, bool AReopen);
};
