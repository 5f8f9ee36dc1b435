/*
 * Shows the content of an archive one folder at a time and runs extraction, adding and deleting as
 * jobs. StartOpen reads the archive in the background, Opened takes over the result, and Reload
 * fills the list from FArchive for the folder in FInner. The rows refer to FKids by index, so both
 * are rebuilt together. Job bodies get copies of names and paths and do not touch the form; their
 * results come back through a shared outcome that the closing step in RunJob evaluates. A
 * successful edit reads the archive again through Reopen.
 */
#include "vtarchiveform.h"

#include <unistd.h>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "vt7zip.h"
#include "vtarchivewrite.h"
#include "vtfiles.h"
#include "vtpasswordform.h"
#include "vtpath.h"
#include "vtqtstrings.h"
#include "vtquestions.h"
#include "vtstrings.h"
#include "vtworkstrip.h"

namespace {

// Holds the row's index into FKids. The "[..]" row has no such value, and that is how it is
// recognised.
constexpr int kKidRole = Qt::UserRole;
const char* kParentRow = "[..]";

std::string CurrentDir() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

std::string FailText(const std::string& AReason) {
  // A cancelled extraction is no failure and so gets no "fehlgeschlagen" in front.
  if (AReason == VtExtractCancelledText) return AReason;
  return AReason.empty() ? std::string("Entpacken fehlgeschlagen.") : "Entpacken fehlgeschlagen: " + AReason;
}

}  // namespace

TVtArchiveForm::TVtArchiveForm(QWidget* AOwner, TVtJobRunner* AJobs)
    : QDialog(AOwner), FJobs(AJobs), FArchive(std::make_unique<TVtArchive>()) {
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
    // Push buttons in a dialog are auto-default otherwise, and Enter in the list would press one
    // of them besides activating the row.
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

// True means the read has succeeded or is still running; false comes back only for a read that
// failed before this call returned. Later failures are handled in Opened.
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
  // "Schliessen" is left out, so the window can be closed during a long read. Opened and Reload
  // bring the others back.
  for (QPushButton* b : {FBtnUp, FBtnUnpack, FBtnAdd, FBtnDel, FBtnAll}) b->setEnabled(false);
  FOpenFailed = false;
  // The worker owns the archive it opens until it is handed over; given up,
  // it frees it whenever its read returns.
  auto archive = std::make_shared<std::unique_ptr<TVtArchive>>(std::make_unique<TVtArchive>());
  // Set only while Start runs. Opened uses it to tell a result that arrives within this call,
  // which the caller reports, from a later one, which the window has to report itself.
  FStarting = true;
  const bool done = FLoad->Start(QString::fromUtf8(VtReadingNote),
                                 [this, AFile, AInner, AReopen, archive](TVtBackgroundTask& task, TVtWorkCounts&) {
                                   // The part outside Post touches nothing but the archive in
                                   // `archive`; changes to the form wait for the posted call to
                                   // Opened.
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
  // Adding and deleting are missing here because they depend on the kind of archive; SetWorking
  // decides on them at the end of Reload.
  for (QPushButton* b : {FBtnUp, FBtnUnpack, FBtnAll}) b->setEnabled(true);
  FOpenFailed = !AArchive;
  if (AArchive) {
    FArchive = std::move(AArchive);
    FInner = AInner;
  } else {
    // An empty archive instead of null, since the other methods use FArchive without checking it.
    FArchive = std::make_unique<TVtArchive>();
    FInner.clear();
    // A first open that fails at once is told by the caller; later the window
    // tells it itself, and one that never showed an archive closes.
    if (AReopen || !FStarting) VtQuestions().ShowMessage("Archiv nicht lesbar: " + AFile);
    // A failed reopen does not get here: the window stays, with the list of an empty archive.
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
  // Below the top level the parent row comes first, so a row's position is one more than its index
  // in FKids. Rows are therefore looked up by the stored index and not by position.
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
  // The archive may be of another kind or newly opened, so the buttons are set again for the
  // unchanged working state.
  SetWorking(FWorking);
}

// Locks the actions that start a job. The list and "Eine Ebene hoch" are left alone, so the user
// can go on browsing while a job runs; jobs must not rely on FInner or FKids staying the same.
void TVtArchiveForm::SetWorking(bool AWorking) {
  FWorking = AWorking;
  FBtnUnpack->setEnabled(!AWorking);
  FBtnAll->setEnabled(!AWorking);
  FBtnAdd->setEnabled(!AWorking && Editable());
  FBtnDel->setEnabled(!AWorking && Editable());
}

// AThen evaluates the finished job and returns its result text, which is empty for success.
void TVtArchiveForm::RunJob(TVtJobOrder AOrder, std::function<std::string()> AThen) {
  SetWorking(true);
  VtRunWindowJob(FJobs, this, std::move(AOrder), [this, then = std::move(AThen)] {
    // Comes before then(), which may reopen the archive: StartOpen disables the buttons for the
    // read, and unlocking them afterwards would undo that.
    SetWorking(false);
    return then();
  });
}

bool TVtArchiveForm::Editable() const {
  // libarchive formats and single compressed files are read only.
  const TVtArchiveKind k = FArchive->Kind();
  return k == akZip || k == ak7z || VtArchiveIsTar(k);
}

// Null without a current row and on "[..]". The pointer leads into FKids and is good only until
// the next Reload, so callers copy what they need for a job.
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

// Inner paths have no leading slash: "a.txt" in the folder "docs" gives "docs/a.txt", at the top
// level just "a.txt".
std::string TVtArchiveForm::InnerPathOf(const TVtArchiveEntry& AEntry) const {
  return FInner.empty() ? AEntry.Name : FInner + "/" + AEntry.Name;
}

void TVtArchiveForm::DoActivate() {
  const QTreeWidgetItem* row = FList->currentItem();
  if (!row) return;
  const TVtArchiveEntry* e = SelectedEntry();
  // A row is current but has no entry, which makes it the "[..]" row.
  if (!e) {
    DoUp();
    return;
  }
  if (!e->IsDir) return;
  // The path is built before Reload refills FKids and leaves `e` dangling.
  FInner = InnerPathOf(*e);
  Reload();
}

void TVtArchiveForm::DoUp() {
  if (FInner.empty()) return;
  const size_t slash = FInner.rfind('/');
  // "a/b/c" becomes "a/b"; "a" has no slash and leads to the top level, the empty path.
  FInner = slash == std::string::npos ? std::string() : FInner.substr(0, slash);
  Reload();
}

bool TVtArchiveForm::AskTarget(const std::string& ACaption, std::string& ATarget) {
  ATarget = CurrentDir();
  if (!VtQuestions().InputQuery(ACaption, "Zielverzeichnis:", ATarget)) return false;
  ATarget = VtTrim(ATarget);
  // An input of blanks alone counts as the current folder, not as a cancel.
  if (ATarget.empty()) ATarget = CurrentDir();
  return true;
}

// ARun extracts on the job's own archive object and returns the number of files, or a negative
// number for failure. AThen gets that number with the error text, but is skipped when the user
// cancelled.
void TVtArchiveForm::RunExtraction(const std::string& ATitle, const std::string& ATarget,
                                   std::function<int(TVtArchive& AArchive, const std::string& APassword)> ARun,
                                   std::function<void(int ACount, const std::string& AError)> AThen) {
  struct TOutcome {
    bool Done = false;  // not cancelled, not given up
    int Count = -1;
    std::string Error;
  };
  // Shared by the body and the closing step, because this method has returned long before either
  // of them needs it.
  auto out = std::make_shared<TOutcome>();
  TVtJobOrder job;
  job.Title = ATitle;
  job.What = VtLastPathPart(FArchive->FileName()) + " nach " + ATarget;
  job.Queue = TVtJobRunner::QueueOf(ATarget);
  job.Writes = {ATarget};
  job.Body = [out, file = FArchive->FileName(), run = std::move(ARun)](const TVtJobProgress&,
                                                                       const TVtJobCancel& ACancelled) {
    // The worker's own view of the archive; the listing comes from the cache.
    TVtArchive archive;
    // Extracting onto existing files asks the way copying does.
    archive.OnOverwrite = [&archive](const std::string& AMember, const std::string& ADest) {
      TVtOverwriteSide side;
      side.Path = AMember;
      TVtArchiveLocation loc;
      // If the member path cannot be taken apart or the entry is not found, the question is still
      // asked, with the path alone.
      if (TVtArchiveLocation::Parse(AMember, loc))
        if (const TVtArchiveEntry* e = archive.Entry(archive.IndexOfName(loc.Inner))) {
          side.Size = e->Size;
          side.Time = VtDateTimeToUnix(e->Time);
          side.IsDir = e->IsDir;
        }
      return VtAskOverwrite(side, ADest);
    };
    if (!archive.Open(file)) {
      // Counts as done although nothing was extracted: Count is still -1, so the closing step
      // reports a failure with its reason instead of "Abgebrochen".
      out->Done = true;
      out->Error = archive.LastError();
      return;
    }
    // Has to live to the end of the body, so that it spans the encryption query as well as the
    // extraction.
    TVt7zCancelScope cancel(ACancelled);
    // Asking 7-Zip whether the archive is encrypted costs a full listing: once per command.
    const bool encrypted = archive.Kind() == ak7z && Vt7zIsEncrypted(file);
    out->Done = VtRunWithArchivePassword(
        encrypted,
        [&](const std::string& APassword) {
          out->Count = run(archive, APassword);
          // True only for a wrong password. Any other failure ends the password handling and is
          // reported through Count and Error.
          return out->Count < 0 && archive.LastError() == Vt7zWrongPasswordText;
        },
        "Entpacken fehlgeschlagen.");
    out->Error = archive.LastError();
  };
  RunJob(std::move(job), [out, then = std::move(AThen)] {
    if (!out->Done) return std::string("Abgebrochen");
    then(out->Count, out->Error);
    return out->Count < 0 ? FailText(out->Error) : std::string();
  });
}

void TVtArchiveForm::DoUnpackSel() {
  const TVtArchiveEntry* e = SelectedEntry();
  if (!e || FWorking) return;
  // Copied now because `e` points into FKids, while the job may still run after the user has moved
  // to another folder.
  const std::string inner = InnerPathOf(*e);
  const bool isDir = e->IsDir;
  std::string target;
  if (!AskTarget("Entpacken", target)) return;
  // A folder row takes what lies below it; a member of its own name alone
  // would be an empty folder, and an implicit folder no member at all.
  RunExtraction(
      "Entpacken", target,
      [inner, isDir, target](TVtArchive& AArchive, const std::string& pw) {
        if (isDir) return AArchive.ExtractInner(inner, target, pw);
        // Turns the yes or no for a single member into the count RunExtraction expects: 1 for
        // success, -1 for failure.
        return AArchive.ExtractNamed(inner, target, pw) ? 1 : -1;
      },
      [target](int n, const std::string& AError) {
        VtQuestions().ShowMessage(n < 0 ? FailText(AError) : "Entpackt nach " + target);
      });
}

void TVtArchiveForm::DoUnpackAll() {
  if (FWorking) return;
  std::string target;
  if (!AskTarget("Alles entpacken", target)) return;
  // Takes the whole archive, whichever folder the list is showing.
  RunExtraction(
      "Alles entpacken", target,
      [target](TVtArchive& AArchive, const std::string& pw) { return AArchive.ExtractAll(target, pw); },
      [target](int n, const std::string& AError) {
        VtQuestions().ShowMessage(n < 0 ? FailText(AError)
                                        : VtFormat("%d Datei(en) entpackt nach %s", n, target.c_str()));
      });
}

// AEdit changes the archive file inside the job and returns success. AFailText turns its reason
// into a message; an empty text means that nothing is shown and the job ends as "Abgebrochen".
void TVtArchiveForm::RunEdit(const std::string& ATitle, std::function<bool(std::string& AWhy)> AEdit,
                             std::function<std::string(const std::string& AWhy)> AFailText) {
  struct TOutcome {
    bool Ok = false;
    std::string Why;
  };
  auto out = std::make_shared<TOutcome>();
  const std::string file = FArchive->FileName();
  TVtJobOrder job;
  job.Title = ATitle;
  job.What = VtLastPathPart(file);
  // An edit is queued by the folder of the archive, since the archive file is what gets written,
  // whereas an extraction is queued by its target.
  job.Queue = TVtJobRunner::QueueOf(VtParentDir(file));
  job.Writes = {file};
  job.Body = [out, edit = std::move(AEdit)](const TVtJobProgress&, const TVtJobCancel& ACancelled) {
    TVt7zCancelScope cancel(ACancelled);
    out->Ok = edit(out->Why);
  };
  RunJob(std::move(job), [this, out, fail = std::move(AFailText)] {
    if (!out->Ok) {
      const std::string text = fail(out->Why);
      if (!text.empty()) VtQuestions().ShowMessage(text);
      return text.empty() ? std::string("Abgebrochen") : text;
    }
    // FArchive still holds the listing from before the edit, so the file is read again.
    Reopen();
    return std::string();
  });
}

void TVtArchiveForm::Reopen() {
  FEdited = true;
  // The name is fetched before Close and FInner is passed along, so the list comes back in the
  // folder the user was in.
  const std::string file = FArchive->FileName();
  FArchive->Close();
  StartOpen(file, FInner, true);
}

void TVtArchiveForm::DoAddFile() {
  if (FWorking) return;
  if (!Editable()) {
    VtQuestions().ShowMessage("Bearbeiten ist derzeit nur fuer ZIP-, TAR- und 7z-Archive moeglich.");
    return;
  }
  std::string file = CurrentDir();
  if (!VtQuestions().ChooseFile("Datei ins Archiv legen", file)) return;
  const std::string base = VtLastPathPart(file);
  const std::string member = FInner.empty() ? base : FInner + "/" + base;
  // Shared with the failure text below, which has to tell a cancelled password question from a
  // failed write; `ok` is false in both cases.
  auto asked = std::make_shared<bool>(true);
  RunEdit(
      "Datei ins Archiv",
      [arc = FArchive->FileName(), file, member, asked](std::string& AWhy) {
        // A new member of an encrypted archive is encrypted with the
        // archive's password; without it nothing is added.
        bool ok = false;
        *asked = VtRunWithArchivePassword(
            VtArchiveIsEncrypted(arc),
            [&](const std::string& APassword) {
              ok = VtArchivePutFile(arc, file, member, &AWhy, APassword);
              // Asks for another round only when the password was wrong; other errors keep their
              // reason in AWhy for the message.
              return !ok && AWhy == Vt7zWrongPasswordText;
            },
            "Hinzufuegen abgebrochen.");
        return ok;
      },
      [asked](const std::string& AWhy) {
        if (!*asked) return std::string();  // said already
        return "Hinzufuegen fehlgeschlagen" +
               (AWhy.empty() ? std::string(" (Archiv schreibgeschuetzt?).") : ": " + AWhy);
      });
}

void TVtArchiveForm::DoDeleteEntry() {
  if (FWorking) return;
  if (!Editable()) {
    VtQuestions().ShowMessage("Bearbeiten ist derzeit nur fuer ZIP-, TAR- und 7z-Archive moeglich.");
    return;
  }
  const TVtArchiveEntry* e = SelectedEntry();
  // Nothing is selected or the "[..]" row is current, which is no member and cannot be deleted.
  if (!e) return;
  const std::string inner = InnerPathOf(*e);
  if (VtQuestions().MessageDlg("Aus Archiv loeschen",
                               "Eintrag \"" + inner + "\" aus dem Archiv entfernen?\n(Das Archiv wird neu gepackt.)",
                               dkConfirmation, mbYes | mbNo) != mbYes)
    return;
  RunEdit(
      "Aus Archiv loeschen",
      [arc = FArchive->FileName(), kind = FArchive->Kind(), inner](std::string&) {
        // Only the kinds Editable lets through arrive here, so the default branch stands for the
        // tar variants.
        switch (kind) {
          case akZip: return VtZipDeleteEntry(arc, inner);
          case ak7z: return Vt7zDeleteEntry(arc, inner);
          default: return VtTarDeleteEntry(arc, inner);
        }
      },
      [](const std::string&) { return std::string("Loeschen fehlgeschlagen (Archiv schreibgeschuetzt?)."); });
}
