/*
 * Searches files by name mask and content and lets the user move a panel to a hit or view it.
 * DoStart copies the fields into options and starts a worker, which sends back batches of hits;
 * HitsArrived collects them in FPending, and a timer has ShowPending move them into the list in
 * groups. The hits themselves live in FHitList, and a row carries its index there, so sorting the
 * rows does not disturb the link. FRunning tells whether a search is under way: it locks the
 * fields and makes late results be ignored. Closing the window by any result goes through done,
 * which cancels a running search first.
 */
#include "vtsearchform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "vtcommandroom.h"
#include "vtdrives.h"
#include "vtfiles.h"
#include "vtfilestream.h"
#include "vtfsutil.h"
#include "vtpath.h"
#include "vtqtstrings.h"
#include "vtquestions.h"
#include "vtregex.h"
#include "vtstrings.h"
#include "vtviewerform.h"

// ---- hit list ----

void TVtSearchHitList::Add(const TVtSearchHit& AHit) {
  // The two vectors grow and are cleared together, so one index fits both. Rows store such an
  // index, which is why hits are appended and not inserted in between.
  FPaths.push_back(AHit.Path);
  FHits.push_back(AHit);
}

TVtSearchHit TVtSearchHitList::GetHit(int32_t i) const {
  // A bad index gives an empty hit instead of an error; callers recognise it by its empty Path.
  if (i < 0 || i >= Count()) return {};
  return FHits[size_t(i)];
}

void TVtSearchHitList::Clear() {
  FPaths.clear();
  FHits.clear();
}

// ---- window ----

namespace {

std::string CurrentDir() {
  char buf[PATH_MAX];
  // getcwd can fail, for example when the current directory was deleted or its path is too long;
  // the search then starts at the root.
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

// Where a search starts by default: the active panel's folder (the folder
// holding the archive when the panel shows one from inside), else the
// process's current directory.
std::string StartFolder(const TVtActionContext& ACtx) {
  const TVtFilePanelModel* m = ACtx.ActiveModel();
  if (!m || m->Path().empty()) return CurrentDir();
  return m->InArchive() ? VtParentDir(m->ArchiveLocation()->Archive) : m->Path();
}

// The order of paths in the list: folder by folder, each name without case
// first, then byte for byte. As one byte string: the folded path with "/"
// as the lowest byte, then the path itself.
std::string PathKey(const std::string& APath) {
  // Replacing "/" keeps a folder's contents together: as a plain byte "-" sorts before "/", so
  // "/a-b" would come before "/a/c", whereas with \x01 "/a/c" comes first.
  std::string key = VtLowerCase(APath);
  for (char& c : key)
    if (c == '/') c = '\x01';
  // The zero byte ends the folded part below any replaced slash, so a folder sorts before what it
  // contains. The original path after it separates names that differ only in case, such as "/A"
  // and "/a".
  key += '\0';
  key += APath;
  return key;
}

// A row of the hit list; it sorts by the clicked column, the path deciding
// between equals.
class THitItem : public QTreeWidgetItem {
 public:
  // The sort keys are computed once per row, since a sort compares the same rows many times. A
  // folder gets size -1 and so sorts before files of 0 bytes.
  THitItem(const TVtSearchHit& AHit, int32_t AIndex)
      : FPathKey(PathKey(AHit.Path)),
        FNameKey(VtLowerCase(AHit.Name)),
        FSize(AHit.IsDir ? -1 : AHit.Size),
        FTime(AHit.Modified) {
    setText(0, VtQName(AHit.Name));
    setText(1, VtQName(VtParentDir(AHit.Path)));
    setText(2, AHit.IsDir ? QStringLiteral("<DIR>") : VtQ(VtFormatSize(AHit.Size)));
    setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    setText(3, VtQ(VtFormatDateTime(AHit.Modified)));
    // The row's index in the hit list, not its position on screen; it stays valid when the user
    // sorts by another column.
    setData(0, Qt::UserRole, AIndex);
  }
  // Compares stored values instead of the shown text, so sizes sort as numbers and dates by time.
  // Equal values fall through to the path key, which gives rows with different paths a fixed
  // order. The cast relies on the list holding THitItem rows alone.
  bool operator<(const QTreeWidgetItem& AOther) const override {
    const auto& o = static_cast<const THitItem&>(AOther);
    // An item not yet in a tree has no sort column; it is compared by path, the order the list
    // starts with.
    switch (treeWidget() ? treeWidget()->sortColumn() : 1) {
      case 0:
        if (FNameKey != o.FNameKey) return FNameKey < o.FNameKey;
        break;
      case 2:
        if (FSize != o.FSize) return FSize < o.FSize;
        break;
      case 3:
        if (FTime != o.FTime) return FTime < o.FTime;
        break;
      default: break;
    }
    return FPathKey < o.FPathKey;
  }

 private:
  std::string FPathKey, FNameKey;
  int64_t FSize;
  TVtDateTime FTime;
};

// Size, time and kind of each hit, read on the worker.
std::vector<TVtSearchHit> StatHits(std::vector<std::string>&& APaths) {
  std::vector<TVtSearchHit> hits;
  hits.reserve(APaths.size());
  for (std::string& path : APaths) {
    TVtSearchHit& h = hits.emplace_back();
    // The name has to be taken before the next line moves the path away.
    h.Name = VtLastPathPart(path);
    h.Path = std::move(path);
    h.IsDir = VtIsDir(h.Path);
    struct stat st;
    // lstat does not follow links, so a symbolic link shows its own size and time, not those of
    // its target. A time of 0 is treated as unknown and not converted.
    if (lstat(h.Path.c_str(), &st) == 0) {
      if (!h.IsDir) h.Size = st.st_size;
      if (st.st_mtime != 0) h.Modified = VtUnixToDateTime(st.st_mtime);
    }
  }
  return hits;
}

// How often rows that arrived join the list while a search runs.
constexpr int kShowEveryMs = 150;

}  // namespace

// Sets up the widgets, the sorted list, the display timer and the connections. The start folder is
// taken from the active panel once, here; later changes of the panel do not alter the field.
TVtSearchForm::TVtSearchForm(QWidget* AOwner, TVtActionContext& ACtx)
    : QDialog(AOwner), FCtx(ACtx), FHitList(std::make_unique<TVtSearchHitList>()) {
  setObjectName(QStringLiteral("TVtSearchForm"));
  setWindowTitle(QStringLiteral("Suchen"));
  setWindowFlag(Qt::Tool);
  setSizeGripEnabled(true);
  resize(720, 520);
  if (AOwner) move(AOwner->geometry().center() - QPoint(360, 260));

  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromUtf8(name));
    // Sends the field's keys through eventFilter, where Enter starts the search.
    e->installEventFilter(this);
    return e;
  };
  auto check = [this](const char* name, const char* text) {
    auto* c = new QCheckBox(QString::fromUtf8(text), this);
    c->setObjectName(QString::fromUtf8(name));
    // Boxes made here start checked; the one for regular expressions is switched off again after
    // its creation.
    c->setChecked(true);
    return c;
  };
  auto button = [this](const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoDefault(false);
    return b;
  };

  FMaskEdit = edit("FMaskEdit");
  FMaskEdit->setText(QStringLiteral("*.*"));
  FMaskEdit->setPlaceholderText(QStringLiteral("Namensmaske, z.B. *.pas;*.txt"));
  FMaskEdit->setToolTip(FMaskEdit->placeholderText());
  FContentEdit = edit("FContentEdit");
  FRootEdit = edit("FRootEdit");
  FRegexChk = check("FRegexChk", "Regulaerer Ausdruck");
  FRegexChk->setChecked(false);
  FRegexChk->setToolTip(QStringLiteral("Inhaltssuche als regulaerer Ausdruck (Perl-Syntax)"));
  FRootEdit->setText(VtQName(StartFolder(ACtx)));
  FRootBtn = button("FRootBtn", "...");
  FRootBtn->setFixedWidth(32);
  FRecurseChk = check("FRecurseChk", "Unterverzeichnisse");
  FSkipHiddenChk = check("FSkipHiddenChk", "versteckte ignorieren");
  FShowHeaderChk = check("FShowHeaderChk", "Groessen/Kopfzeile anzeigen");
  FBtnStart = button("FBtnStart", "Start");
  FBtnStart->setDefault(true);
  FBtnCancel = button("FBtnCancel", "Abbrechen");
  FBtnCancel->setEnabled(false);
  FBtnClose = button("FBtnClose", "Schliessen");
  FProgress = new QProgressBar(this);
  FProgress->setObjectName(QStringLiteral("FProgress"));
  FProgress->setRange(0, 100);
  FProgress->setTextVisible(false);
  FProgress->hide();
  FStatus = new QLabel(this);
  FStatus->setObjectName(QStringLiteral("FStatus"));

  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("FList"));
  FList->setColumnCount(4);
  FList->setHeaderLabels(
      {QStringLiteral("Name"), QStringLiteral("Pfad"), QStringLiteral("Groesse"), QStringLiteral("Datum")});
  // Size and date take what their longest text needs, the path the rest of
  // the width, so no column runs off the window's edge.
  const QFontMetrics fm = FList->fontMetrics();
  const int pad = 4 * fm.averageCharWidth();
  FList->header()->setStretchLastSection(false);
  FList->setColumnWidth(0, 160);
  FList->setColumnWidth(2, fm.horizontalAdvance(VtQ(VtFormatSize(999999999999))) + pad);
  FList->setColumnWidth(3, fm.horizontalAdvance(VtQ(VtFormatDateTime(VtNow()))) + pad);
  FList->header()->setSectionResizeMode(1, QHeaderView::Stretch);
  FList->setRootIsDecorated(false);
  FList->setUniformRowHeights(true);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->installEventFilter(this);
  FList->setSortingEnabled(true);
  // Sorted by path from the start, so arriving batches are merged into that order instead of being
  // added at the end.
  FList->sortByColumn(1, Qt::AscendingOrder);
  FShowTimer = new QTimer(this);
  // Single shot: HitsArrived starts it when rows are waiting, so nothing ticks while no hits come
  // in.
  FShowTimer->setSingleShot(true);
  FShowTimer->setInterval(kShowEveryMs);
  connect(FShowTimer, &QTimer::timeout, this, &TVtSearchForm::ShowPending);

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("Namensmaske:"), this), 0, 0);
  fields->addWidget(FMaskEdit, 0, 1, 1, 2);
  fields->addWidget(new QLabel(QStringLiteral("Inhaltssuche:"), this), 1, 0);
  fields->addWidget(FContentEdit, 1, 1);
  fields->addWidget(FRegexChk, 1, 2);
  fields->addWidget(new QLabel(QStringLiteral("Startpfad:"), this), 2, 0);
  fields->addWidget(FRootEdit, 2, 1);
  fields->addWidget(FRootBtn, 2, 2, Qt::AlignLeft);
  auto* checks = new QHBoxLayout;
  checks->addWidget(FRecurseChk);
  checks->addWidget(FSkipHiddenChk);
  checks->addWidget(FShowHeaderChk);
  checks->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(FBtnStart);
  buttons->addWidget(FBtnCancel);
  buttons->addWidget(FBtnClose);
  buttons->addWidget(FProgress, 1);
  buttons->addWidget(FStatus, 1);
  auto* all = new QVBoxLayout(this);
  all->addLayout(fields);
  all->addLayout(checks);
  all->addLayout(buttons);
  all->addWidget(FList, 1);

  // Only the end of the last search counts: an older, cancelled one may end later.
  FWork.OnEnded = [this](bool ALatest) {
    // FCancelled keeps the normal end message in place, and FRunning protects the status of a
    // search started in the meantime.
    if (ALatest && FCancelled && !FRunning) FStatus->setText(QStringLiteral("Abgebrochen."));
  };
  connect(FBtnStart, &QPushButton::clicked, this, &TVtSearchForm::DoStart);
  connect(FBtnCancel, &QPushButton::clicked, this, &TVtSearchForm::DoCancel);
  connect(FBtnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(FRootBtn, &QPushButton::clicked, this, &TVtSearchForm::BrowseRoot);
  connect(FShowHeaderChk, &QCheckBox::clicked, this, &TVtSearchForm::ShowHeaderClicked);
  connect(FList, &QTreeWidget::itemDoubleClicked, this, &TVtSearchForm::ChooseSelected);
}

TVtSearchForm::~TVtSearchForm() = default;

// Shows the window modally and returns true when a hit was chosen. The flag is cleared first,
// since the same form may have been run before; AWithContent merely decides which field gets the
// focus.
bool TVtSearchForm::Run(bool AWithContent) {
  FHitChosen = false;
  QLineEdit* focus = AWithContent ? FContentEdit : FMaskEdit;
  focus->setFocus();
  focus->selectAll();
  exec();
  return FHitChosen;
}

// accept and reject both pass through done, so this one place stops the worker however the window
// is closed.
void TVtSearchForm::done(int AResult) {
  DoCancel();
  QDialog::done(AResult);
}

// Clears the old results, checks the pattern, then locks the fields and starts the worker. A bad
// regular expression ends it before SetRunning, so the fields stay usable, though the previous
// hits are already gone.
void TVtSearchForm::DoStart() {
  if (FRunning) return;
  FHitList->Clear();
  FPending.clear();
  FList->clear();
  TVtSearchOptions opts =
      VtSearchOptionsFrom(VtStd(FMaskEdit->text()), VtStd(FContentEdit->text()), FRecurseChk->isChecked(),
                          FSkipHiddenChk->isChecked(), FShowHeaderChk->isChecked());
  opts.Regex = FRegexChk->isChecked();
  if (opts.Regex && !opts.Content.empty()) {
    const std::string err = VtRegexErrorText(opts.Content);
    if (!err.empty()) {
      FStatus->setText(VtQ(err));
      return;
    }
  }
  FCancelled = false;
  // encodeName turns the text into the bytes the file system uses. A blank field means the
  // process's current directory, not the active panel's folder.
  std::string root = VtTrim(std::string(QFile::encodeName(FRootEdit->text()).constData()));
  if (root.empty()) root = CurrentDir();
  SetRunning(true);
  // Root and options are captured as copies because the worker must not read the widgets. What
  // concerns the window is handed over with Post, since HitsArrived and SearchDone change widgets.
  FWork.Start([this, root, opts](TVtBackgroundTask& task) {
    VtSearchFilesInBatches(
        root, opts,
        [this, &task](std::vector<std::string>&& APaths) {
          if (task.Cancelled()) return;
          // The file details are read here on the worker, so a slow disk does not block the
          // window. The shared pointer lets the closure be copied without copying the batch.
          auto hits = std::make_shared<std::vector<TVtSearchHit>>(StatHits(std::move(APaths)));
          task.Post([this, hits] { HitsArrived(std::move(*hits)); });
        },
        kMaxResults, [&task] { return task.Cancelled(); });
    // A cancelled search does not report completion; its status text comes from OnEnded instead.
    if (task.Cancelled()) return;
    task.Post([this] { SearchDone(); });
  });
}

// Does not wait for the worker: it asks for the stop, shows the hits that already arrived and
// unlocks the fields at once. The status reads "Abbruch..." until OnEnded confirms the end.
void TVtSearchForm::DoCancel() {
  if (!FRunning) return;
  FCancelled = true;
  FWork.Cancel();
  ShowPending();
  SetRunning(false);
  FStatus->setText(QStringLiteral("Abbruch..."));
}

void TVtSearchForm::HitsArrived(std::vector<TVtSearchHit>&& AHits) {
  // Results may still be delivered after a cancel; they are dropped here so the list stays as
  // DoCancel left it.
  if (!FRunning) return;
  // The box is locked while the search runs, so this is the state it started with.
  const bool skipHidden = FSkipHiddenChk->isChecked();
  // Looks at the hit's own name alone: ".profile" is dropped here, while "/home/.cache/x" is not,
  // because its last part is "x".
  for (TVtSearchHit& h : AHits)
    if (!(skipHidden && !h.Name.empty() && h.Name[0] == '.')) FPending.push_back(std::move(h));
  // A running timer is not restarted. Otherwise batches arriving faster than the interval would
  // keep putting off the display.
  if (!FShowTimer->isActive()) FShowTimer->start();
}

void TVtSearchForm::SearchDone() {
  if (!FRunning) return;
  // The waiting rows have to move over first, because the number in the status line is the count
  // of FHitList, which does not include FPending.
  ShowPending();
  SetRunning(false);
  FStatus->setText(FCancelled ? QStringLiteral("Abgebrochen.")
                              : VtQ(VtFormat("Fertig. %d Treffer.", FHitList->Count())));
}

// Called by the timer, at the end of a search and on cancel. Stopping the timer first avoids a
// needless second run when the call did not come from it.
void TVtSearchForm::ShowPending() {
  FShowTimer->stop();
  if (FPending.empty()) return;
  const bool first = FList->topLevelItemCount() == 0;
  QList<QTreeWidgetItem*> rows;
  rows.reserve(qsizetype(FPending.size()));
  for (TVtSearchHit& h : FPending) {
    // Count is read before Add, so it is the index the hit is about to get: with 10 hits stored,
    // the next row carries 10.
    rows.append(new THitItem(h, FHitList->Count()));
    FHitList->Add(h);
  }
  FPending.clear();
  FList->addTopLevelItems(rows);
  // Only the first group sets the current row, so Enter and F3 have something to act on; later
  // groups leave the user's choice alone.
  if (first) FList->setCurrentItem(FList->topLevelItem(0));
}

// The single switch between idle and searching. The fields are locked during a search, which
// HitsArrived relies on when it reads the box for hidden files instead of a saved copy.
void TVtSearchForm::SetRunning(bool ARunning) {
  FRunning = ARunning;
  for (QWidget* w : std::initializer_list<QWidget*>{FBtnStart, FMaskEdit, FContentEdit, FRegexChk, FRootEdit, FRootBtn,
                                                    FRecurseChk, FSkipHiddenChk, FShowHeaderChk})
    w->setEnabled(!ARunning);
  FBtnCancel->setEnabled(ARunning);
  FProgress->setVisible(ARunning);
  if (ARunning) {
    FProgress->setRange(0, 100);
    FProgress->setValue(0);
    FStatus->setText(QStringLiteral("Suche laeuft..."));
  }
}

void TVtSearchForm::ShowHeaderClicked() {
  const bool show = FShowHeaderChk->isChecked();
  FList->setColumnHidden(2, !show);
  FList->setColumnHidden(3, !show);
  if (FRunning) FProgress->setRange(0, 0);
  else FProgress->setRange(0, 100);
}

void TVtSearchForm::BrowseRoot() {
  std::string dir(QFile::encodeName(FRootEdit->text()).constData());
  // The field's folder is passed in as the starting point and the same variable brings back the
  // choice; when the dialog is cancelled the field is left alone.
  if (VtQuestions().ChooseDirectory("Startverzeichnis waehlen", dir)) FRootEdit->setText(VtQName(dir));
}

// Moves the target panel to the folder holding the hit, puts the selection on it and closes the
// window. The folder is tested again because it may have disappeared since the search; in that
// case nothing happens and the window stays open.
void TVtSearchForm::ChooseSelected() {
  QTreeWidgetItem* item = FList->currentItem();
  if (!item) return;
  const TVtSearchHit h = FHitList->GetHit(item->data(0, Qt::UserRole).toInt());
  const std::string dir = VtParentDir(h.Path);
  TVtFilePanelModel* target = FCtx.TargetModel();
  if (h.Path.empty() || !target || !VtIsDir(dir)) return;
  // The path comes first, as the name can only be found once the panel shows that folder.
  target->SetPath(dir);
  target->SelectName(h.Name);
  FCtx.LastMessage = "Trefferverzeichnis: " + (FCtx.Drives ? FCtx.Drives->ToDrivePath(dir) : dir);
  FCtx.NotifyChanged();
  // Set before accept, since Run returns this flag as soon as the window closes.
  FHitChosen = true;
  accept();
}

void TVtSearchForm::ViewSelected() {
  QTreeWidgetItem* item = FList->currentItem();
  if (!item) return;
  const TVtSearchHit h = FHitList->GetHit(item->data(0, Qt::UserRole).toInt());
  // Folders have no text to view, and an empty path means the row had no valid hit.
  if (h.Path.empty() || h.IsDir) return;
  TVtTextViewerForm viewer(this);
  if (viewer.LoadTextFile(h.Path, 0)) viewer.exec();
  else VtQuestions().ShowMessage("Datei nicht lesbar: " + h.Path);
}

bool TVtSearchForm::eventFilter(QObject* AObj, QEvent* AEvent) {
  if (AEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    // F3 counts only when the list has the focus; in the edit fields it goes on to the normal
    // handling.
    if (key == Qt::Key_F3 && AObj == FList) {
      ViewSelected();
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (AObj == FList) ChooseSelected();
      else DoStart();
      // Reporting the key as handled keeps the dialog from also pressing its default button,
      // "Start", which after Enter on a hit would be the wrong action.
      return true;
    }
  }
  return QDialog::eventFilter(AObj, AEvent);
}
