// The archive browser: the inside of one archive (ZIP, TAR, TAR.GZ, 7z) as a
// folder tree walked by double clicks, with extraction of the selected row or
// of everything, and adding and deleting members. Reading and writing is the
// archive engines' work; this window builds member names, asks and reports.
//
// Rows carry the index of their entry in FKids; the "[..]" row carries none
// and is recognised by that. Member paths are built from the entries' bytes,
// never from the text shown.
#pragma once
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "vtarchive.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TVtWorkStrip;

class TVtArchiveForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtArchiveForm(QWidget* AOwner = nullptr);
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

 private:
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

  // The entry of the selected row; nullptr without a selection or on "[..]".
  const TVtArchiveEntry* SelectedEntry() const;
  std::string InnerPathOf(const TVtArchiveEntry& AEntry) const;
  bool Editable() const;
  bool AskTarget(const std::string& ACaption, std::string& ATarget);
  // Runs one extraction (-1 = failed). An encrypted 7z asks for its password,
  // up to three times while the password is wrong. False when the user
  // cancelled or every attempt was wrong (then it told why).
  bool RunExtraction(const std::function<int(const std::string&)>& ARun, int& AResult);
  // Re-reads the archive after it was rewritten; the folder shown stays.
  void Reopen();
  // Reads AFile on the worker and shows AInner of it; see OpenArchive.
  bool StartOpen(const std::string& AFile, const std::string& AInner, bool AReopen);
  // The archive read (none when it could not be read) takes the old one's place.
  void Opened(std::unique_ptr<TVtArchive> AArchive, const std::string& AFile, const std::string& AInner, bool AReopen);
};
