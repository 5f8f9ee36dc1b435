#include "vtarchiveform.h"

#include <unistd.h>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "vt7zip.h"
#include "vtarchivewrite.h"
#include "vtbusycursor.h"
#include "vtfiles.h"
#include "vtpasswordform.h"
#include "vtpath.h"
#include "vtqtstrings.h"
#include "vtquestions.h"
#include "vtstrings.h"
#include "vtworkstrip.h"

namespace {

constexpr int kKidRole = Qt::UserRole;
const char* kParentRow = "[..]";

std::string CurrentDir() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

std::string FailText(const std::string& AReason) {
  if (AReason == VtExtractCancelledText) return AReason;
  return AReason.empty() ? std::string("Entpacken fehlgeschlagen.") : "Entpacken fehlgeschlagen: " + AReason;
}

}  // namespace

TVtArchiveForm::TVtArchiveForm(QWidget* AOwner) : QDialog(AOwner), FArchive(std::make_unique<TVtArchive>()) {
  setWindowTitle(QStringLiteral("Archiv durchsuchen"));
  resize(640, 460);

  FHeader = new QLabel(this);
  FHeader->setObjectName("lblHeader");
  FHeader->setFixedHeight(22);
  FHeader->setTextFormat(Qt::PlainText);
  FHeader->setIndent(4);

  FList = new QTreeWidget(this);
  FList->setObjectName("lstArchive");
  FList->setColumnCount(2);
  FList->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Groesse")});
  FList->setColumnWidth(0, 360);
  FList->setColumnWidth(1, 120);
  FList->setRootIsDecorated(false);
  FList->setUniformRowHeights(true);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(FList, &QTreeWidget::itemActivated, this, [this] { DoActivate(); });

  // Created in this order, each docked to the bottom edge below the ones
  // created later: "Schliessen" ends up the bottom-most strip.
  auto button = [this](const char* text, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  FBtnClose = button("Schliessen", "btnClose");
  FBtnAll = button("Alles entpacken...", "btnUnpackAll");
  FBtnDel = button("Eintrag loeschen", "btnDelete");
  FBtnAdd = button("Datei ins Archiv...", "btnAdd");
  FBtnUnpack = button("Auswahl entpacken...", "btnUnpack");
  FBtnUp = button("Eine Ebene hoch", "btnUp");
  connect(FBtnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(FBtnAll, &QPushButton::clicked, this, [this] { DoUnpackAll(); });
  connect(FBtnDel, &QPushButton::clicked, this, [this] { DoDeleteEntry(); });
  connect(FBtnAdd, &QPushButton::clicked, this, [this] { DoAddFile(); });
  connect(FBtnUnpack, &QPushButton::clicked, this, [this] { DoUnpackSel(); });
  connect(FBtnUp, &QPushButton::clicked, this, [this] { DoUp(); });

  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  box->addWidget(FHeader);
  box->addWidget(FList, 1);
  FLoad = new TVtWorkStrip(this);
  FLoad->OnCancelled = [this] { reject(); };
  box->addWidget(FLoad);
  for (QPushButton* b : {FBtnUp, FBtnUnpack, FBtnAdd, FBtnDel, FBtnAll, FBtnClose}) box->addWidget(b);
}

TVtArchiveForm::~TVtArchiveForm() = default;

bool TVtArchiveForm::OpenArchive(const std::string& AFile) {
  setWindowTitle(QStringLiteral("Archiv: ") + VtQName(VtLastPathPart(AFile)));
  return StartOpen(AFile, std::string(), false);
}

bool TVtArchiveForm::Opening() const { return FLoad->Running(); }

bool TVtArchiveForm::StartOpen(const std::string& AFile, const std::string& AInner, bool AReopen) {
  // The list goes at once: its rows point into the archive being replaced.
  FKids.clear();
  FList->clear();
  FHeader->setText(VtQName(AFile) + QStringLiteral("  ::  ") + QString::fromUtf8(VtReadingNote));
  for (QPushButton* b : {FBtnUp, FBtnUnpack, FBtnAdd, FBtnDel, FBtnAll}) b->setEnabled(false);
  FOpenFailed = false;
  // The worker owns the archive it opens until it is handed over; given up,
  // it frees it whenever its read returns.
  auto archive = std::make_shared<std::unique_ptr<TVtArchive>>(std::make_unique<TVtArchive>());
  FStarting = true;
  const bool done = FLoad->Start(QString::fromUtf8(VtReadingNote),
                                 [this, AFile, AInner, AReopen, archive](TVtBackgroundTask& task, TVtWorkCounts&) {
                                   const bool ok = (*archive)->Open(AFile);
                                   task.Post([this, AFile, AInner, AReopen, archive, ok] {
                                     Opened(ok ? std::move(*archive) : nullptr, AFile, AInner, AReopen);
                                   });
                                 });
  FStarting = false;
  return !done || !FOpenFailed;
}

void TVtArchiveForm::Opened(std::unique_ptr<TVtArchive> AArchive, const std::string& AFile, const std::string& AInner,
                            bool AReopen) {
  for (QPushButton* b : {FBtnUp, FBtnUnpack, FBtnAll}) b->setEnabled(true);
  FOpenFailed = !AArchive;
  if (AArchive) {
    FArchive = std::move(AArchive);
    // Extracting onto existing files asks the way copying does.
    FArchive->OnOverwrite = [](const std::string&, const std::string& ADest) { return VtAskOverwrite(ADest); };
    FInner = AInner;
  } else {
    FArchive = std::make_unique<TVtArchive>();
    FInner.clear();
    // A first open that fails at once is told by the caller; later the window
    // tells it itself, and one that never showed an archive closes.
    if (AReopen || !FStarting) VtQuestions().ShowMessage("Archiv nicht lesbar: " + AFile);
    if (!AReopen && !FStarting) {
      reject();
      return;
    }
  }
  Reload();
}

void TVtArchiveForm::Reload() {
  FKids.clear();
  FArchive->ListDir(FInner, &FKids);
  QList<QTreeWidgetItem*> rows;
  rows.reserve(qsizetype(FKids.size()) + 1);
  if (!FInner.empty()) rows.append(new QTreeWidgetItem({QString::fromUtf8(kParentRow), QString()}));
  const QString dirText = QStringLiteral("<DIR>");
  for (size_t i = 0; i < FKids.size(); ++i) {
    const TVtArchiveEntry& e = FKids[i];
    auto* row = new QTreeWidgetItem({VtQName(e.Name), e.IsDir ? dirText : VtQ(VtFormatSize(e.Size))});
    row->setData(0, kKidRole, qulonglong(i));
    rows.append(row);
  }
  FList->setUpdatesEnabled(false);
  FList->clear();
  FList->addTopLevelItems(rows);
  // The first row is current, so Enter and the arrow keys work at once.
  if (!rows.isEmpty()) FList->setCurrentItem(rows.first());
  FList->setUpdatesEnabled(true);
  FHeader->setText(VtQName(FArchive->FileName() + "  ::  /" + FInner));
  FBtnAdd->setEnabled(Editable());
  FBtnDel->setEnabled(Editable());
}

bool TVtArchiveForm::Editable() const {
  // libarchive formats and single compressed files are read only.
  const TVtArchiveKind k = FArchive->Kind();
  return k == akZip || k == ak7z || VtArchiveIsTar(k);
}

const TVtArchiveEntry* TVtArchiveForm::SelectedEntry() const {
  const QTreeWidgetItem* row = FList->currentItem();
  if (!row) return nullptr;
  const QVariant v = row->data(0, kKidRole);
  if (!v.isValid()) return nullptr;
  const size_t i = size_t(v.toULongLong());
  return i < FKids.size() ? &FKids[i] : nullptr;
}

bool TVtArchiveForm::SelectRow(const std::string& AName) {
  for (int i = 0; i < FList->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = FList->topLevelItem(i);
    const QVariant v = row->data(0, kKidRole);
    const bool match = v.isValid() ? FKids[size_t(v.toULongLong())].Name == AName : AName == kParentRow;
    if (match) {
      FList->setCurrentItem(row);
      return true;
    }
  }
  return false;
}

std::string TVtArchiveForm::InnerPathOf(const TVtArchiveEntry& AEntry) const {
  return FInner.empty() ? AEntry.Name : FInner + "/" + AEntry.Name;
}

void TVtArchiveForm::DoActivate() {
  const QTreeWidgetItem* row = FList->currentItem();
  if (!row) return;
  const TVtArchiveEntry* e = SelectedEntry();
  if (!e) {
    DoUp();
    return;
  }
  if (!e->IsDir) return;
  FInner = InnerPathOf(*e);
  Reload();
}

void TVtArchiveForm::DoUp() {
  if (FInner.empty()) return;
  const size_t slash = FInner.rfind('/');
  FInner = slash == std::string::npos ? std::string() : FInner.substr(0, slash);
  Reload();
}

bool TVtArchiveForm::AskTarget(const std::string& ACaption, std::string& ATarget) {
  ATarget = CurrentDir();
  if (!VtQuestions().InputQuery(ACaption, "Zielverzeichnis:", ATarget)) return false;
  ATarget = VtTrim(ATarget);
  if (ATarget.empty()) ATarget = CurrentDir();
  return true;
}

bool TVtArchiveForm::RunExtraction(const std::function<int(const std::string&)>& ARun, int& AResult) {
  // Asking 7-Zip whether the archive is encrypted costs a full listing: once per command.
  const bool encrypted = FArchive->Kind() == ak7z && Vt7zIsEncrypted(FArchive->FileName());
  return VtRunWithArchivePassword(
      encrypted,
      [&](const std::string& APassword) {
        AResult = ARun(APassword);
        return AResult < 0 && FArchive->LastError() == Vt7zWrongPasswordText;
      },
      "Entpacken fehlgeschlagen.");
}

void TVtArchiveForm::DoUnpackSel() {
  const TVtArchiveEntry* e = SelectedEntry();
  if (!e) return;
  const std::string inner = InnerPathOf(*e);
  const bool isDir = e->IsDir;
  std::string target;
  if (!AskTarget("Entpacken", target)) return;
  int n = -1;
  // A folder row takes what lies below it; a member of its own name alone
  // would be an empty folder, and an implicit folder no member at all.
  const bool done = RunExtraction(
      [&](const std::string& pw) {
        if (isDir) return FArchive->ExtractInner(inner, target, pw);
        return FArchive->ExtractNamed(inner, target, pw) ? 1 : -1;
      },
      n);
  if (!done) return;
  if (n < 0) VtQuestions().ShowMessage(FailText(FArchive->LastError()));
  else VtQuestions().ShowMessage("Entpackt nach " + target);
}

void TVtArchiveForm::DoUnpackAll() {
  std::string target;
  if (!AskTarget("Alles entpacken", target)) return;
  int n = -1;
  if (!RunExtraction([&](const std::string& pw) { return FArchive->ExtractAll(target, pw); }, n)) return;
  if (n < 0) VtQuestions().ShowMessage(FailText(FArchive->LastError()));
  else VtQuestions().ShowMessage(VtFormat("%d Datei(en) entpackt nach %s", n, target.c_str()));
}

void TVtArchiveForm::Reopen() {
  FEdited = true;
  const std::string file = FArchive->FileName();
  FArchive->Close();
  StartOpen(file, FInner, true);
}

void TVtArchiveForm::DoAddFile() {
  if (!Editable()) {
    VtQuestions().ShowMessage("Bearbeiten ist derzeit nur fuer ZIP-, TAR- und 7z-Archive moeglich.");
    return;
  }
  std::string file = CurrentDir();
  if (!VtQuestions().ChooseFile("Datei ins Archiv legen", file)) return;
  const std::string base = VtLastPathPart(file);
  const std::string member = FInner.empty() ? base : FInner + "/" + base;
  // A new member of an encrypted archive is encrypted with the archive's
  // password; without it nothing is added.
  bool ok = false;
  std::string why;
  if (!VtRunWithArchivePassword(
          VtArchiveIsEncrypted(FArchive->FileName()),
          [&](const std::string& APassword) {
            ok = VtArchivePutFile(FArchive->FileName(), file, member, &why, APassword);
            return !ok && why == Vt7zWrongPasswordText;
          },
          "Hinzufuegen abgebrochen."))
    return;
  if (!ok) {
    VtQuestions().ShowMessage("Hinzufuegen fehlgeschlagen" +
                              (why.empty() ? std::string(" (Archiv schreibgeschuetzt?).") : ": " + why));
    return;
  }
  Reopen();
}

void TVtArchiveForm::DoDeleteEntry() {
  if (!Editable()) {
    VtQuestions().ShowMessage("Bearbeiten ist derzeit nur fuer ZIP-, TAR- und 7z-Archive moeglich.");
    return;
  }
  const TVtArchiveEntry* e = SelectedEntry();
  if (!e) return;
  const std::string inner = InnerPathOf(*e);
  if (VtQuestions().MessageDlg("Aus Archiv loeschen",
                               "Eintrag \"" + inner + "\" aus dem Archiv entfernen?\n(Das Archiv wird neu gepackt.)",
                               dkConfirmation, mbYes | mbNo) != mbYes)
    return;
  const std::string& arc = FArchive->FileName();
  bool ok = false;
  {
    TVtBusyCursor busy;
    switch (FArchive->Kind()) {
      case akZip: ok = VtZipDeleteEntry(arc, inner); break;
      case ak7z: ok = Vt7zDeleteEntry(arc, inner); break;
      default: ok = VtTarDeleteEntry(arc, inner); break;
    }
  }
  if (!ok) {
    VtQuestions().ShowMessage("Loeschen fehlgeschlagen (Archiv schreibgeschuetzt?).");
    return;
  }
  Reopen();
}
