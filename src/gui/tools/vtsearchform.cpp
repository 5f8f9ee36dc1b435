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
#include "vtstrings.h"
#include "vtviewerform.h"

// ---- hit list ----

void TVtSearchHitList::Add(const TVtSearchHit& AHit) {
  FPaths.push_back(AHit.Path);
  FHits.push_back(AHit);
}

TVtSearchHit TVtSearchHitList::GetHit(int32_t i) const {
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
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

}  // namespace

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
    e->installEventFilter(this);
    return e;
  };
  auto check = [this](const char* name, const char* text) {
    auto* c = new QCheckBox(QString::fromUtf8(text), this);
    c->setObjectName(QString::fromUtf8(name));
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
  FRootEdit->setText(VtQName(CurrentDir()));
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
  const int widths[] = {200, 320, 100, 120};
  for (int c = 0; c < 4; ++c) FList->setColumnWidth(c, widths[c]);
  FList->setRootIsDecorated(false);
  FList->setUniformRowHeights(true);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->installEventFilter(this);

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("Namensmaske:"), this), 0, 0);
  fields->addWidget(FMaskEdit, 0, 1, 1, 2);
  fields->addWidget(new QLabel(QStringLiteral("Inhaltssuche:"), this), 1, 0);
  fields->addWidget(FContentEdit, 1, 1, 1, 2);
  fields->addWidget(new QLabel(QStringLiteral("Startpfad:"), this), 2, 0);
  fields->addWidget(FRootEdit, 2, 1);
  fields->addWidget(FRootBtn, 2, 2);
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

bool TVtSearchForm::Run(bool AWithContent) {
  FHitChosen = false;
  QLineEdit* focus = AWithContent ? FContentEdit : FMaskEdit;
  focus->setFocus();
  focus->selectAll();
  exec();
  return FHitChosen;
}

void TVtSearchForm::done(int AResult) {
  DoCancel();
  QDialog::done(AResult);
}

void TVtSearchForm::DoStart() {
  if (FRunning) return;
  FHitList->Clear();
  FList->clear();
  const TVtSearchOptions opts =
      VtSearchOptionsFrom(VtStd(FMaskEdit->text()), VtStd(FContentEdit->text()), FRecurseChk->isChecked(),
                          FSkipHiddenChk->isChecked(), FShowHeaderChk->isChecked());
  FCancelled = false;
  std::string root = VtTrim(std::string(QFile::encodeName(FRootEdit->text()).constData()));
  if (root.empty()) root = CurrentDir();
  SetRunning(true);
  FWork.Start([this, root, opts](TVtBackgroundTask& task) {
    std::vector<std::string> hits;
    VtSearchFiles(root, opts, &hits, kMaxResults, [&task] { return task.Cancelled(); });
    if (task.Cancelled()) return;
    auto found = std::make_shared<std::vector<std::string>>(std::move(hits));
    task.Post([this, found] { SearchDone(*found); });
  });
}

void TVtSearchForm::DoCancel() {
  if (!FRunning) return;
  FCancelled = true;
  FWork.Cancel();
  SetRunning(false);
  FStatus->setText(QStringLiteral("Abbruch..."));
}

void TVtSearchForm::SearchDone(const std::vector<std::string>& AResults) {
  if (!FRunning) return;
  const bool skipHidden = FSkipHiddenChk->isChecked();
  for (const std::string& path : AResults) {
    TVtSearchHit h;
    h.Path = path;
    h.Name = VtLastPathPart(path);
    if (skipHidden && !h.Name.empty() && h.Name[0] == '.') continue;
    h.IsDir = VtIsDir(path);
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
      if (!h.IsDir) h.Size = st.st_size;
      if (st.st_mtime != 0) h.Modified = VtUnixToDateTime(st.st_mtime);
    }
    FHitList->Add(h);
  }
  PopulateList();
  SetRunning(false);
  FStatus->setText(FCancelled ? QStringLiteral("Abgebrochen.")
                              : VtQ(VtFormat("Fertig. %d Treffer.", FHitList->Count())));
}

void TVtSearchForm::PopulateList() {
  FList->setUpdatesEnabled(false);
  FList->clear();
  QList<QTreeWidgetItem*> rows;
  rows.reserve(FHitList->Count());
  for (int32_t i = 0; i < FHitList->Count(); ++i) {
    const TVtSearchHit h = FHitList->GetHit(i);
    auto* item = new QTreeWidgetItem;
    item->setText(0, VtQName(h.Name));
    item->setText(1, VtQName(VtParentDir(h.Path)));
    item->setText(2, h.IsDir ? QStringLiteral("<DIR>") : VtQ(VtFormatSize(h.Size)));
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(3, VtQ(VtFormatDateTime(h.Modified)));
    item->setData(0, Qt::UserRole, i);
    rows.append(item);
  }
  FList->addTopLevelItems(rows);
  if (!rows.isEmpty()) FList->setCurrentItem(rows.first());
  FList->setUpdatesEnabled(true);
}

void TVtSearchForm::SetRunning(bool ARunning) {
  FRunning = ARunning;
  for (QWidget* w : std::initializer_list<QWidget*>{FBtnStart, FMaskEdit, FContentEdit, FRootEdit, FRootBtn,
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
  if (VtQuestions().ChooseDirectory("Startverzeichnis waehlen", dir)) FRootEdit->setText(VtQName(dir));
}

void TVtSearchForm::ChooseSelected() {
  QTreeWidgetItem* item = FList->currentItem();
  if (!item) return;
  const TVtSearchHit h = FHitList->GetHit(item->data(0, Qt::UserRole).toInt());
  const std::string dir = VtParentDir(h.Path);
  TVtFilePanelModel* target = FCtx.TargetModel();
  if (h.Path.empty() || !target || !VtIsDir(dir)) return;
  target->SetPath(dir);
  target->SelectName(h.Name);
  FCtx.LastMessage = "Trefferverzeichnis: " + (FCtx.Drives ? FCtx.Drives->ToDrivePath(dir) : dir);
  FCtx.NotifyChanged();
  FHitChosen = true;
  accept();
}

void TVtSearchForm::ViewSelected() {
  QTreeWidgetItem* item = FList->currentItem();
  if (!item) return;
  const TVtSearchHit h = FHitList->GetHit(item->data(0, Qt::UserRole).toInt());
  if (h.Path.empty() || h.IsDir) return;
  TVtTextViewerForm viewer(this);
  if (viewer.LoadTextFile(h.Path, 0)) viewer.exec();
  else VtQuestions().ShowMessage("Datei nicht lesbar: " + h.Path);
}

bool TVtSearchForm::eventFilter(QObject* AObj, QEvent* AEvent) {
  if (AEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    if (key == Qt::Key_F3 && AObj == FList) {
      ViewSelected();
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (AObj == FList) ChooseSelected();
      else DoStart();
      return true;
    }
  }
  return QDialog::eventFilter(AObj, AEvent);
}
