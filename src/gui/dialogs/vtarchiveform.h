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

class TVtArchiveForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtArchiveForm(QWidget* AOwner = nullptr);
  ~TVtArchiveForm() override;

  // Opens the archive and shows its root; false (nothing changed) when it
  // cannot be read.
  bool OpenArchive(const std::string& AFile);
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
  bool FEdited = false;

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
};
