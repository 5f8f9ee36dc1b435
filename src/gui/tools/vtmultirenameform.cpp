/*
 * Builds the multi-rename window and runs its plans as jobs. LoadSelection copies the selected
 * names of the active panel into FItems; from there a change to a field sends CollectOptions and
 * FItems through the plan builder, and the resulting plan goes into the preview model, from which
 * the list draws its rows. DoApply builds a fresh plan from the same input, checks it against the
 * directory and hands it to a job. What the job reports as done goes onto FUndoStack, from which
 * DoUndo takes the newest plan first. FExisting caches the names in the directory for the preview,
 * so it has to be reloaded before BuildPreview whenever files were renamed.
 */
#include "vtmultirenameform.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>

#include "vtcommandroom.h"
#include "vtfiles.h"
#include "vtpath.h"
#include "vtprops.h"
#include "vtjobrunner.h"
#include "vtqtstrings.h"
#include "vtquestions.h"
#include "vtregex.h"
#include "vtrenamejournal.h"
#include "vtselection.h"
#include "vtstrings.h"

// The preview rows straight from the plan: thousands of names are refilled on
// every keystroke, so no item objects are made per row.
class TVtRenamePreviewModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  // The whole plan is swapped inside a model reset, because row count and names may both differ
  // afterwards. The view discards its selection and old indexes and asks again just for the rows
  // it shows.
  void SetPlan(TVtRenamePlan APlan) {
    beginResetModel();
    FPlan = std::move(APlan);
    endResetModel();
  }
  const TVtRenamePlan& Plan() const { return FPlan; }
  // A valid parent is a row of this flat list and has no children; answering with the plan's count
  // there would make the tree view see the list nested in itself.
  int rowCount(const QModelIndex& AParent) const override { return AParent.isValid() ? 0 : FPlan.Count(); }
  int columnCount(const QModelIndex&) const override { return 2; }
  // Rows map one to one to plan items, so no lookup table is needed. Roles other than the display
  // text get an empty value and leave the look to the view's defaults.
  QVariant data(const QModelIndex& AIndex, int ARole) const override {
    if (ARole != Qt::DisplayRole || !AIndex.isValid()) return {};
    const TVtRenameItem& it = FPlan.GetItem(size_t(AIndex.row()));
    return VtQName(AIndex.column() == 0 ? it.OldName : it.NewName);
  }
  QVariant headerData(int ASection, Qt::Orientation AOrient, int ARole) const override {
    if (AOrient != Qt::Horizontal || ARole != Qt::DisplayRole) return {};
    return ASection == 0 ? QStringLiteral("Alter Name") : QStringLiteral("Neuer Name");
  }

 private:
  TVtRenamePlan FPlan;
};

namespace {

// Blank or unreadable text yields the default instead of an error, so the preview keeps working
// while a number is half typed. With a default of 1, " 5 " gives 5, and "" or "x" gives 1.
int64_t NumberOr(const QLineEdit* AEdit, int64_t ADefault) {
  int64_t v;
  return VtTryStrToInt64(VtTrim(VtStd(AEdit->text())), v) ? v : ADefault;
}

}  // namespace

// Creation order matters: the change signals lead to BuildPreview, which reads the fields and
// writes to the labels and the preview model. Until those exist no connected signal may fire, so
// starting values are set before the connections are made. The first preview comes from
// LoadSelection, not from here.
TVtMultiRenameForm::TVtMultiRenameForm(QWidget* AOwner, TVtActionContext& ACtx, TVtJobRunner* AJobs)
    : QDialog(AOwner), FCtx(ACtx), FJobs(AJobs) {
  setObjectName(QStringLiteral("TVtMultiRenameForm"));
  setWindowTitle(QStringLiteral("Mehrfach umbenennen"));
  setWindowFlag(Qt::Tool);
  setSizeGripEnabled(true);
  resize(720, 520);
  // 360 and 260 are half of the 720 by 520 set above, which centres the window on its owner. A
  // different start size needs a different offset here.
  if (AOwner) move(AOwner->geometry().center() - QPoint(360, 260));

  auto edit = [this](const char* name, const char* text = "") {
    // The starting text goes in through the constructor, before textChanged is connected. Setting
    // it afterwards would run BuildPreview on a half-built window.
    auto* e = new QLineEdit(QString::fromUtf8(text), this);
    e->setObjectName(QString::fromUtf8(name));
    connect(e, &QLineEdit::textChanged, this, &TVtMultiRenameForm::DoChange);
    return e;
  };
  auto combo = [this](const char* name, std::initializer_list<const char*> texts) {
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromUtf8(name));
    // The entries are added before the connection: the first one moves the current index from -1
    // to 0, and that signal would otherwise already ask for a preview.
    for (const char* t : texts) c->addItem(QString::fromUtf8(t));
    connect(c, &QComboBox::currentIndexChanged, this, &TVtMultiRenameForm::DoChange);
    return c;
  };
  auto check = [this](const char* name, const char* text) {
    auto* c = new QCheckBox(QString::fromUtf8(text), this);
    c->setObjectName(QString::fromUtf8(name));
    connect(c, &QCheckBox::toggled, this, &TVtMultiRenameForm::DoChange);
    return c;
  };
  auto button = [this](const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromUtf8(name));
    // In a dialog, Enter in an edit field presses an auto-default button. Without this, finishing
    // a field with Enter could set off a button such as the one that applies the plan.
    b->setAutoDefault(false);
    return b;
  };
  auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };

  FPatternEdit = edit("FPatternEdit", "[N]");
  FPatternEdit->setPlaceholderText(QStringLiteral("[N] Name, [E] Endung, [C] Zaehler, [Y][M][D][h][i][s] Datum/Zeit"));
  FPatternEdit->setToolTip(FPatternEdit->placeholderText());
  FSearchEdit = edit("FSearchEdit");
  FReplaceEdit = edit("FReplaceEdit");
  // CollectOptions reads this box and the extension box by index, not by text. Reordering or
  // inserting entries here means adapting the mapping there.
  FCaseCombo = combo("FCaseCombo", {"unveraendert", "GROSS", "klein"});
  FRegexCheck = check("FRegexCheck", "RegEx");
  FExtModeCombo = combo("FExtModeCombo", {"behalten", "setzen", "entfernen"});
  FExtValueEdit = edit("FExtValueEdit");
  FCounterCheck = check("FCounterCheck", "Zaehler [C]");
  FStartEdit = edit("FStartEdit", "1");
  FStepEdit = edit("FStepEdit", "1");
  FDigitsEdit = edit("FDigitsEdit", "3");
  for (QLineEdit* e : {FStartEdit, FStepEdit, FDigitsEdit}) e->setMaximumWidth(70);
  FBtnPreview = button("FBtnPreview", "Vorschau");
  FBtnApply = button("FBtnApply", "Ubernehmen!");
  FBtnUndo = button("FBtnUndo", "Undo");
  // Stays off until PushUndo puts a plan on the stack.
  FBtnUndo->setEnabled(false);
  FBtnClose = button("FBtnClose", "Schliessen");
  FStatusLabel = new QLabel(this);
  FStatusLabel->setObjectName(QStringLiteral("FStatusLabel"));
  FCollisionLabel = new QLabel(this);
  FCollisionLabel->setObjectName(QStringLiteral("FCollisionLabel"));
  FCollisionLabel->setStyleSheet(QStringLiteral("color: red;"));
  FCollisionLabel->setWordWrap(true);
  FCollisionLabel->hide();

  FPreviewModel = new TVtRenamePreviewModel(this);
  FPreviewList = new QTreeView(this);
  FPreviewList->setObjectName(QStringLiteral("FPreviewList"));
  FPreviewList->setModel(FPreviewModel);
  FPreviewList->setRootIsDecorated(false);
  FPreviewList->setUniformRowHeights(true);
  FPreviewList->setSelectionMode(QAbstractItemView::SingleSelection);
  FPreviewList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FPreviewList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FPreviewList->setColumnWidth(0, 330);
  FPreviewList->setColumnWidth(1, 330);

  auto* fields = new QGridLayout;
  fields->addWidget(label("Vorlage:"), 0, 0);
  fields->addWidget(FPatternEdit, 0, 1, 1, 5);
  fields->addWidget(label("Suche:"), 1, 0);
  fields->addWidget(FSearchEdit, 1, 1, 1, 2);
  fields->addWidget(label("Ersetze:"), 1, 3);
  fields->addWidget(FReplaceEdit, 1, 4);
  fields->addWidget(FRegexCheck, 1, 5);
  fields->addWidget(label("Gross/Klein:"), 2, 0);
  fields->addWidget(FCaseCombo, 2, 1);
  fields->addWidget(label("Endung:"), 2, 3);
  auto* ext = new QHBoxLayout;
  ext->addWidget(FExtModeCombo);
  ext->addWidget(FExtValueEdit);
  fields->addLayout(ext, 2, 4, 1, 2);
  auto* counter = new QHBoxLayout;
  counter->addWidget(FCounterCheck);
  counter->addWidget(label("Start"));
  counter->addWidget(FStartEdit);
  counter->addWidget(label("Schritt"));
  counter->addWidget(FStepEdit);
  counter->addWidget(label("Stellen"));
  counter->addWidget(FDigitsEdit);
  counter->addStretch();
  fields->addLayout(counter, 3, 0, 1, 6);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {FBtnPreview, FBtnApply, FBtnUndo, FBtnClose}) buttons->addWidget(b);
  buttons->addWidget(FStatusLabel, 1);
  auto* all = new QVBoxLayout(this);
  all->addLayout(fields);
  all->addLayout(buttons);
  all->addWidget(FCollisionLabel);
  all->addWidget(FPreviewList, 1);

  connect(FBtnPreview, &QPushButton::clicked, this, &TVtMultiRenameForm::DoPreview);
  connect(FBtnApply, &QPushButton::clicked, this, &TVtMultiRenameForm::DoApply);
  connect(FBtnUndo, &QPushButton::clicked, this, &TVtMultiRenameForm::DoUndo);
  connect(FBtnClose, &QPushButton::clicked, this, &TVtMultiRenameForm::reject);
}

TVtMultiRenameForm::~TVtMultiRenameForm() = default;

// The preview model owns the current plan. The status count, the collision check and the question
// on closing read it here, so they refer to exactly what the list shows.
const TVtRenamePlan& TVtMultiRenameForm::Plan() const { return FPreviewModel->Plan(); }

// Starts from an empty state, so without an active panel, or with one inside an archive, the
// window has no folder and no items and shows an empty preview. The steps depend on their order:
// finish an interrupted rename, read the selection, read the existing names, build the preview.
void TVtMultiRenameForm::LoadSelection() {
  FItems.clear();
  FDir.clear();
  TVtFilePanelModel* m = FCtx.ActiveModel();
  // Archive members are renamed by the archive tools, not here.
  if (m && !m->InArchive()) {
    FDir = m->Path();
    // A multi-rename killed half-way in this folder is finished first, so
    // that no file is offered under its temporary name.
    const TVtRenameRecovery rec = VtRecoverRenames(FDir);
    // The recovery may have changed names on disk, so the panel is read again before its entries
    // are collected below. Pointers taken earlier could refer to entries of the old listing.
    if (rec.Journals > 0) {
      m->Reread();
      FCtx.NotifyChanged();
      std::string text = "Eine abgebrochene Umbenennung wurde abgeschlossen: " + VtRenameRecoveryText(rec);
      for (const std::string& e : rec.Errors) text += "\n" + e;
      VtQuestions().ShowMessage(text);
    }
    const std::vector<TVtFileEntry*> selected = VtActionEntries(*m);
    // Name and modification time are copied into the form's own items, so later previews depend
    // neither on the panel's entries nor on reading file times again at each keystroke.
    FItems.reserve(selected.size());
    for (const TVtFileEntry* e : selected)
      FItems.push_back({e->Name, "", VtPropsOf(VtJoinPath(FDir, e->Name)).Modified});
  }
  // Has to follow the recovery, which can change the names in the folder, and precede
  // BuildPreview, which tests the plan against this set.
  FExisting = GetExistingNames();
  BuildPreview();
}

// Translates the fields into options without changing anything, so the preview and DoApply get the
// same options from the same field contents.
TVtMultiRenameOptions TVtMultiRenameForm::CollectOptions() const {
  TVtMultiRenameOptions o = VtDefaultMultiRenameOptions();
  o.Base.Pattern = VtStd(FPatternEdit->text());
  o.Base.SearchText = VtStd(FSearchEdit->text());
  o.Base.ReplaceText = VtStd(FReplaceEdit->text());
  o.Base.CaseSensitive = false;
  const int c = FCaseCombo->currentIndex();
  // Index 1 is "GROSS" and 2 is "klein"; any other value, including -1 for no choice, leaves the
  // case as it is. The extension mode below is mapped the same way.
  o.Base.CaseMode = c == 1 ? rcUpper : c == 2 ? rcLower : rcKeep;
  const int e = FExtModeCombo->currentIndex();
  o.Base.ExtMode = e == 1 ? reSet : e == 2 ? reRemove : reKeep;
  o.Base.ExtValue = VtStd(FExtValueEdit->text());
  o.Base.Counter = FCounterCheck->isChecked();
  o.Base.CounterStart = NumberOr(FStartEdit, 1);
  o.Base.CounterStep = NumberOr(FStepEdit, 1);
  const int64_t digits = NumberOr(FDigitsEdit, 3);
  // Limited to 0 to 255 before the value is narrowed to 32 bits: -2 becomes 0 and 300 becomes 255.
  // Start and step are passed on without limits.
  o.Base.CounterDigits = int32_t(digits < 0 ? 0 : digits > 255 ? 255 : digits);
  o.Regex = FRegexCheck->isChecked();
  // The search and replace fields serve both kinds of search. The regex copies are filled even
  // when the box is off, so readers have to test Regex first, as BuildPreview does.
  o.RegexSearch = o.Base.SearchText;
  o.RegexSubst = o.Base.ReplaceText;
  return o;
}

std::unordered_set<std::string> TVtMultiRenameForm::GetExistingNames() const {
  // An empty FDir means no folder was loaded; the directory is then not listed at all and nothing
  // can collide.
  return FDir.empty() ? std::unordered_set<std::string>{} : VtRenameExistingNames(FDir);
}

// Runs on the GUI thread for each field change, so it lists no directory and uses the names cached
// in FExisting. Its findings are just shown; the check that can stop a rename is made in DoApply.
void TVtMultiRenameForm::BuildPreview() {
  const TVtMultiRenameOptions opts = CollectOptions();
  // Painting is held back while the plan is replaced, so the list is redrawn once with the
  // finished plan.
  FPreviewList->setUpdatesEnabled(false);
  FPreviewModel->SetPlan(VtBuildMultiRenamePlanFromItems(FItems, opts));
  FPreviewList->setUpdatesEnabled(true);
  std::string status = VtFormat("%d Eintrag/Eintraege", Plan().Count());
  // A pattern is often invalid while it is being typed, so its error is appended to the count in
  // the status line instead of opening a message box.
  if (opts.Regex && !opts.RegexSearch.empty())
    if (std::string err = VtRegexErrorText(opts.RegexSearch); !err.empty()) status += "; " + err;
  FStatusLabel->setText(VtQ(status));
  std::vector<std::string> dups, invalid;
  // The return values are not needed here: the two lists carry the names to show, and empty lists
  // hide the warning.
  VtRenamePlanCollisions(Plan(), &FExisting, &dups);
  VtRenamePlanInvalidTargets(Plan(), &invalid);
  ShowCollisionWarning(dups, invalid);
}

// Colliding names come first and invalid ones follow on a second line; the line break is added
// only when both are present. With two empty lists the label is hidden, which also clears a
// warning from the previous preview.
void TVtMultiRenameForm::ShowCollisionWarning(const std::vector<std::string>& ADupTargets,
                                              const std::vector<std::string>& AInvalid) {
  std::string text;
  if (!ADupTargets.empty()) text = "KOLLISION: " + VtJoin(ADupTargets, ", ");
  if (!AInvalid.empty()) text += (text.empty() ? "" : "\n") + ("Ungueltiger Zielname: " + VtJoin(AInvalid, ", "));
  FCollisionLabel->setText(VtQ(text));
  FCollisionLabel->setVisible(!text.empty());
}

// The newest plan sits at the back, where DoUndo takes it. The button is enabled here, so plans
// should reach the stack through this method.
void TVtMultiRenameForm::PushUndo(TVtRenamePlan APlan) {
  FUndoStack.push_back(std::move(APlan));
  FBtnUndo->setEnabled(true);
}

// Brings the panel and the name cache up to date after a rename or undo. The message is set before
// NotifyChanged so that listeners find the new text, and callers run BuildPreview afterwards
// because it needs the reloaded FExisting.
void TVtMultiRenameForm::PanelChanged(const std::string& AStatus) {
  if (TVtFilePanelModel* m = FCtx.ActiveModel()) m->Refresh();
  FCtx.LastMessage = AStatus;
  FCtx.NotifyChanged();
  FExisting = GetExistingNames();
}

// Builds the plan anew from the fields and checks it in full before the job starts; a single
// collision or invalid name stops the whole run with no file touched. The rest happens in two
// parts: the job body renames, and the closing function reports and updates the window.
void TVtMultiRenameForm::DoApply() {
  const TVtRenamePlan plan = VtBuildMultiRenamePlanFromItems(FItems, CollectOptions());
  // The directory may have changed since the preview: list it afresh.
  const std::unordered_set<std::string> existing = GetExistingNames();
  std::vector<std::string> dups, invalid;
  if (VtRenamePlanCollisions(plan, &existing, &dups)) {
    VtQuestions().MessageDlg("Kollision",
                             "Folgende Zielnamen existieren bereits oder sind doppelt:\r\n" + VtJoin(dups, ", ") +
                                 "\r\n" + "Umbennen wird abgebrochen.",
                             dkWarning, mbOK);
    return;
  }
  if (VtRenamePlanInvalidTargets(plan, &invalid)) {
    VtQuestions().MessageDlg("Ungueltiger Zielname",
                             "Ungueltiger Zielname: " + VtJoin(invalid, ", ") + "\r\nUmbennen wird abgebrochen.",
                             dkWarning, mbOK);
    return;
  }
  struct TOutcome {
    TVtRenamePlan Done;
    std::vector<std::string> Errors;
    int32_t Count = 0;
  };
  // Shared by the job body, which fills it, and the closing function, which reads it. Both can run
  // after DoApply has returned, so a local variable would not live long enough.
  auto out = std::make_shared<TOutcome>();
  TVtJobOrder job;
  job.Title = "Mehrfach umbenennen";
  job.What = VtFormat("%d Datei(en) in %s", plan.Count(), FDir.c_str());
  // Folder and plan are captured as copies, so editing the fields or loading another selection
  // during the job cannot change what is being renamed.
  job.Body = [out, dir = FDir, plan](const TVtJobProgress& AProgress, const TVtJobCancel& ACancelled) {
    out->Count = VtApplyMultiRename(dir, plan, &out->Done, &out->Errors, AProgress, ACancelled);
  };
  // Prevents a second run while this one is under way. DoClose also looks at this state and does
  // not ask about unapplied names in the meantime.
  FBtnApply->setEnabled(false);
  const int32_t planned = plan.Count();
  VtRunWindowJob(FJobs, this, std::move(job), [this, out, planned] {
    FBtnApply->setEnabled(true);
    const std::string status = VtFormat("%d umbenannt", out->Count);
    FStatusLabel->setText(VtQ(status));
    // Done holds what was carried out, not what was planned, so a run that stopped early can still
    // be undone for its finished part. Nothing is pushed when no file was renamed, which would
    // leave an undo step without effect.
    if (out->Done.Count() > 0) PushUndo(std::move(out->Done));
    std::string report = VtFormat("%d von %d Datei(en) umbenannt.", out->Count, planned);
    for (const std::string& e : out->Errors) report += "\r\n" + e;
    VtQuestions().MessageDlg("Fertig", report, out->Errors.empty() ? dkInformation : dkWarning, mbOK);
    // Reloads FExisting first; a preview built before that would be checked against the names from
    // before the rename.
    PanelChanged(status);
    BuildPreview();
    return status;
  });
}

void TVtMultiRenameForm::DoUndo() {
  if (FUndoStack.empty()) return;
  // The plan leaves the stack before the job starts, so another click cannot undo the same plan
  // twice. If the job is cancelled, the closing function puts the open part back.
  const TVtRenamePlan plan = std::move(FUndoStack.back());
  FUndoStack.pop_back();
  FBtnUndo->setEnabled(!FUndoStack.empty());
  auto errors = std::make_shared<std::vector<std::string>>();
  struct TOutcome {
    TVtRenamePlan Undone;
    bool Cancelled = false;
  };
  auto out = std::make_shared<TOutcome>();
  TVtJobOrder job;
  job.Title = "Umbenennen rueckgaengig";
  job.What = FDir;
  // Each file goes back only if its old name is still free.
  job.Body = [errors, out, dir = FDir, undo = VtMultiRenameUndoPlan(plan)](const TVtJobProgress& AProgress,
                                                                           const TVtJobCancel& ACancelled) {
    VtApplyMultiRename(dir, undo, &out->Undone, errors.get(), AProgress, ACancelled);
    out->Cancelled = VtJobCancelled(ACancelled);
  };
  // Takes a copy of the original plan along, because after a cancelled undo the remaining entries
  // are worked out from it.
  VtRunWindowJob(FJobs, this, std::move(job), [this, errors, out, plan] {
    // An undo cancelled half-way can be finished later: what it left stays on the stack.
    if (out->Cancelled) {
      // Undo entries run backwards, so their OldName is the NewName of the plan. For a plan a to b
      // and c to d, cancelled after b went back to a, this set holds b; the loop below then keeps
      // c to d alone.
      std::unordered_set<std::string> back;
      for (const TVtRenameItem& u : out->Undone.Items()) back.insert(u.OldName);
      TVtRenamePlan rest;
      for (const TVtRenameItem& it : plan.Items())
        if (!back.count(it.NewName)) rest.Add(it.OldName, it.NewName);
      // The rest lands on top of the stack, so the next undo continues with it before turning to
      // older plans.
      if (rest.Count() > 0) PushUndo(std::move(rest));
    }
    PanelChanged("Undo: zurueckgesetzt");
    std::string report = "Letzte Umbenennung rueckgaengig gemacht.";
    for (const std::string& e : *errors) report += "\r\n" + e;
    VtQuestions().MessageDlg("Undo", report, errors->empty() ? dkInformation : dkWarning, mbOK);
    BuildPreview();
    return std::string("Undo: zurueckgesetzt");
  });
}

bool TVtMultiRenameForm::DoClose() {
  // Only a plan that would rename something is a change that can be lost.
  bool renames = false;
  // Entries that keep their name do not count: with the starting pattern and untouched fields the
  // window should close without a question.
  for (const TVtRenameItem& item : Plan().Items()) renames = renames || item.NewName != item.OldName;
  if (FBtnApply->isEnabled() && renames &&
      VtQuestions().MessageDlg("Abbrechen?", "Nicht uebernommene Aenderungen gehen verloren.", dkConfirmation,
                               mbYes | mbNo) != mbYes)
    return false;
  return true;
}

// Escape, the window's close button and "Schliessen" end up here, so the question in DoClose
// covers these ways out. Without the call to the base class the window stays open.
void TVtMultiRenameForm::reject() {
  if (DoClose()) QDialog::reject();
}
