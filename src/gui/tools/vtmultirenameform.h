// The multi-rename window: renames the selected files of the active panel in
// one go. Every change of a field recomputes the preview of old and new names
// and shows collisions and invalid names at once; "Ubernehmen!" applies the
// plan after a fresh check of the directory; "Undo" reverts the applied plans
// one at a time, newest first, each only for the files it really renamed.
#pragma once
#include <QDialog>
#include <string>
#include <unordered_set>
#include <vector>

#include "vtmulrename.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class TVtActionContext;
class TVtJobRunner;
class TVtRenamePreviewModel;

class TVtMultiRenameForm : public QDialog {
  Q_OBJECT
 public:
  // With a job runner, renaming and undoing are jobs.
  TVtMultiRenameForm(QWidget* AOwner, TVtActionContext& ACtx, TVtJobRunner* AJobs = nullptr);
  ~TVtMultiRenameForm() override;

  // The active panel's selection (or its cursor entry), then the preview.
  void LoadSelection();
  TVtMultiRenameOptions CollectOptions() const;
  // Exact names present in the directory (read afresh).
  std::unordered_set<std::string> GetExistingNames() const;
  void BuildPreview();
  void DoApply();
  void DoUndo();
  // Asks before closing when the preview holds names not applied yet; false
  // when the user keeps the window open.
  bool DoClose();

  const std::string& Dir() const { return FDir; }
  const TVtMultiRenameItems& Items() const { return FItems; }
  const TVtRenamePlan& Plan() const;
  size_t UndoDepth() const { return FUndoStack.size(); }

 protected:
  void reject() override;

 private:
  TVtActionContext& FCtx;
  TVtJobRunner* FJobs;
  std::string FDir;
  TVtMultiRenameItems FItems;
  QTreeView* FPreviewList;
  TVtRenamePreviewModel* FPreviewModel;
  QLineEdit* FPatternEdit;
  QLineEdit* FSearchEdit;
  QLineEdit* FReplaceEdit;
  QComboBox* FCaseCombo;
  QCheckBox* FRegexCheck;
  QComboBox* FExtModeCombo;
  QLineEdit* FExtValueEdit;
  QCheckBox* FCounterCheck;
  QLineEdit* FStartEdit;
  QLineEdit* FStepEdit;
  QLineEdit* FDigitsEdit;
  QLabel* FStatusLabel;
  QLabel* FCollisionLabel;
  QPushButton* FBtnPreview;
  QPushButton* FBtnApply;
  QPushButton* FBtnUndo;
  QPushButton* FBtnClose;
  std::vector<TVtRenamePlan> FUndoStack;  // oldest first
  // Names in FDir as of the last load, apply or undo: the preview checks
  // against these on every keystroke instead of listing the directory.
  std::unordered_set<std::string> FExisting;

  void ShowCollisionWarning(const std::vector<std::string>& ADupTargets, const std::vector<std::string>& AInvalid);
  void PushUndo(TVtRenamePlan APlan);
  void DoChange() { BuildPreview(); }
  void DoPreview() { BuildPreview(); }
  void PanelChanged(const std::string& AStatus);
};
