/*
 * Shows one path's facts and lets the user change its write protection, mode, owner and group.
 * LoadPath fills the window and ends in LoadPermissions, which resets the targets to that one
 * path, so SetTargets has to come after it. Checksums, folder size and permission changes go
 * through Figure, which runs them as a job and puts the resulting line into a label. The octal
 * field and the twelve boxes mirror each other, and the loaded values tell ApplyPermissions what
 * the user really changed.
 */
#include "vtpropsform.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <memory>

#include <sys/stat.h>

#include "vtdatetime.h"
#include "vtdialogparts.h"
#include "vtfiles.h"
#include "vtjobrunner.h"
#include "vtperms.h"
#include "vtquestions.h"
#include "vtstrings.h"
#include "vtqtstrings.h"

namespace {

const char* kHashNotYet = "Pruefsumme: noch nicht berechnet";
}  // namespace

TVtPropertiesForm::TVtPropertiesForm(QWidget* AOwner, TVtJobRunner* AJobs) : QDialog(AOwner), FJobs(AJobs) {
  setWindowTitle(QStringLiteral("Eigenschaften"));
  setWindowFlag(Qt::Tool);
  setFixedSize(520, 466);

  FInfoLabel = new QLabel(this);
  FInfoLabel->setObjectName("lblInfo");
  FInfoLabel->setGeometry(12, 10, 490, 120);
  FInfoLabel->setWordWrap(true);
  FInfoLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FInfoLabel->setTextFormat(Qt::PlainText);
  FInfoLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

  FReadOnly = new QCheckBox(QStringLiteral("Schreibgeschuetzt"), this);
  FReadOnly->setObjectName("chkReadOnly");
  FReadOnly->setGeometry(12, 136, 240, 22);

  FHashLabel = new QLabel(QString::fromLatin1(kHashNotYet), this);
  FHashLabel->setObjectName("lblHash");
  FHashLabel->setGeometry(12, 164, 490, 40);
  FHashLabel->setWordWrap(true);
  FHashLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FHashLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto button = [this](const char* name, const char* text, int left, int width, int top = 210) {
    return VtAddButton(this, name, text, left, top, width, 26);
  };
  // The order must follow TVtDigestKind, because the index is cast to the kind. Each button is 80
  // wide at a step of 86, so they start at 12, 98, 184 and 270.
  const char* const names[VtDigestKindCount] = {"btnMd5", "btnSha1", "btnSha256", "btnSha512"};
  for (int k = 0; k < VtDigestKindCount; ++k) {
    const auto kind = TVtDigestKind(k);
    QPushButton* b = button(names[k], VtDigestName(kind).c_str(), 12 + 86 * k, 80);
    connect(b, &QPushButton::clicked, this, [this, kind] { ShowHash(kind); });
  }
  FSize = button("btnSize", "Groesse berechnen", 12, 150, 244);
  FClose = button("btnClose", "Schliessen", 404, 90, 244);

  // clicked() fires for the user's toggles only, never for setChecked().
  connect(FReadOnly, &QCheckBox::clicked, this, &TVtPropertiesForm::ReadOnlyClicked);
  connect(FSize, &QPushButton::clicked, this, &TVtPropertiesForm::ShowDirSize);
  connect(FClose, &QPushButton::clicked, this, &QDialog::accept);
  BuildPermissions();
}

// Boxes 0 to 8 run row by row through read, write and execute for owner, group and others; 9 to 11
// are set-UID, set-GID and sticky. BoxMode and the octal handler compute mode bits from these
// indexes, so the order cannot change alone.
void TVtPropertiesForm::BuildPermissions() {
  VtAddLabel(this, 12, 282, 90, QStringLiteral("Rechte"));
  const char* const who[3] = {"Besitzer", "Gruppe", "Andere"};
  const char* const what[3] = {"Lesen", "Schreiben", "Ausfuehren"};
  for (int c = 0; c < 3; ++c) VtAddLabel(this, 100 + 88 * c, 282, 88, VtQ(what[c]));
  for (int r = 0; r < 3; ++r) {
    VtAddLabel(this, 12, 304 + 22 * r, 88, VtQ(who[r]));
    for (int c = 0; c < 3; ++c) {
      QCheckBox*& box = FPerm[r * 3 + c];
      box = new QCheckBox(this);
      box->setGeometry(100 + 88 * c, 304 + 22 * r, 80, 20);
    }
  }
  const char* const special[3] = {"Set-UID", "Set-GID", "Sticky"};
  for (int i = 0; i < 3; ++i) {
    FPerm[9 + i] = new QCheckBox(VtQ(special[i]), this);
    FPerm[9 + i]->setGeometry(380, 304 + 22 * i, 120, 20);
  }
  for (int i = 0; i < 12; ++i) {
    FPerm[i]->setObjectName(QStringLiteral("chkPerm%1").arg(i));
    // toggled also fires for setChecked, and this handler uses FOctal, which is created further
    // down: no box may be toggled before that.
    connect(FPerm[i], &QCheckBox::toggled, this, [this] {
      QSignalBlocker block(FOctal);
      FOctal->setText(VtQ(VtModeOctal(BoxMode())));
    });
  }
  VtAddLabel(this, 12, 378, 50, QStringLiteral("Oktal"));
  FOctal = new QLineEdit(this);
  FOctal->setObjectName(QStringLiteral("edtOctal"));
  FOctal->setGeometry(60, 376, 60, 24);
  // Reacts to typing and to the signal LoadPermissions sends by hand. Text that does not parse as
  // a mode leaves the boxes alone. The boxes are blocked because each toggle would rewrite the
  // field from a half-updated set.
  connect(FOctal, &QLineEdit::textEdited, this, [this](const QString& t) {
    mode_t m = 0;
    if (!VtParseOctalMode(VtStd(t), m)) return;
    for (int i = 0; i < 12; ++i) {
      QSignalBlocker block(FPerm[i]);
      // 0644 checks boxes 0, 1, 3 and 6, which stand for 0400, 0200, 0040 and 0004. Box 10 stands
      // for 04000 >> 1 = 02000.
      FPerm[i]->setChecked(m & (i < 9 ? (0400 >> i) : (04000 >> (i - 9))));
    }
  });
  VtAddLabel(this, 132, 378, 60, QStringLiteral("Besitzer"));
  FOwner = new QLineEdit(this);
  FOwner->setObjectName(QStringLiteral("edtOwner"));
  FOwner->setGeometry(192, 376, 110, 24);
  VtAddLabel(this, 314, 378, 60, QStringLiteral("Gruppe"));
  FGroup = new QLineEdit(this);
  FGroup->setObjectName(QStringLiteral("edtGroup"));
  FGroup->setGeometry(370, 376, 130, 24);
  FRecurse = new QCheckBox(QStringLiteral("Auch in Unterordnern"), this);
  FRecurse->setObjectName(QStringLiteral("chkRecurse"));
  FRecurse->setGeometry(12, 408, 200, 22);
  connect(VtAddButton(this, "btnApplyPerms", "Rechte uebernehmen", 220, 406, 160, 26), &QPushButton::clicked, this,
          &TVtPropertiesForm::ApplyPermissions);
  FPermLabel = VtAddLabel(this, 12, 438, 490, QString());
  FPermLabel->setObjectName(QStringLiteral("lblPerms"));
}

mode_t TVtPropertiesForm::BoxMode() const {
  mode_t m = 0;
  for (int i = 0; i < 12; ++i)
    if (FPerm[i]->isChecked()) m |= i < 9 ? (0400 >> i) : (04000 >> (i - 9));
  return m;
}

// The fields still show the loaded path's values, and ApplyPermissions works from those fields for
// all targets given here.
void TVtPropertiesForm::SetTargets(const std::vector<std::string>& APaths) {
  FTargets = APaths;
  if (FTargets.size() > 1)
    FPermLabel->setText(VtQ(VtFormat("Rechte und Besitzer gelten fuer %d markierte Eintraege.", int(FTargets.size()))));
}

void TVtPropertiesForm::LoadPermissions() {
  struct stat st {};
  // lstat looks at a link itself, not at what it points to. If it fails, mode 0 and empty names
  // are shown.
  const bool known = lstat(FPath.c_str(), &st) == 0;
  // Drops the file type bits: 0100644 becomes 0644.
  FLoadedMode = known ? st.st_mode & 07777 : 0;
  FLoadedOwner = known ? VtUserName(st.st_uid) : "";
  FLoadedGroup = known ? VtGroupName(st.st_gid) : "";
  FOctal->setText(VtQ(VtModeOctal(FLoadedMode)));
  // setText does not emit textEdited, so it is sent by hand to bring the boxes in line.
  emit FOctal->textEdited(FOctal->text());
  FOwner->setText(VtQ(FLoadedOwner));
  FGroup->setText(VtQ(FLoadedGroup));
  FRecurse->setChecked(false);
  FTargets = {FPath};
  FPermLabel->clear();
}

// Checks mode, owner and group before starting the job, so a bad entry changes nothing.
void TVtPropertiesForm::ApplyPermissions() {
  TVtPermChange change;
  const std::string octal = VtStd(FOctal->text()), owner = VtTrim(VtStd(FOwner->text())),
                    group = VtTrim(VtStd(FGroup->text()));
  if (!VtParseOctalMode(octal, change.Mode)) {
    FPermLabel->setText(VtQ("Ungueltige Rechte (oktal, z. B. 0644): " + octal));
    return;
  }
  // An unchanged name is neither looked up nor set, so a user who may not change owners can still
  // change the mode. The lookup's success also becomes SetOwner; the group works the same way.
  if (owner != FLoadedOwner && !(change.SetOwner = VtLookupUser(owner, change.Uid))) {
    FPermLabel->setText(VtQ("Unbekannter Besitzer: " + owner));
    return;
  }
  if (group != FLoadedGroup && !(change.SetGroup = VtLookupGroup(group, change.Gid))) {
    FPermLabel->setText(VtQ("Unbekannte Gruppe: " + group));
    return;
  }
  change.Recurse = FRecurse->isChecked();
  // The loaded mode is known for one path only, so with several targets or subfolders it is
  // written even if unchanged. A single file loaded at 0644 that only gets a new group leaves
  // SetMode false.
  change.SetMode = change.Mode != FLoadedMode || change.Recurse || FTargets.size() > 1;
  const std::vector<std::string> targets = FTargets;
  Figure("Rechte aendern", FPermLabel,
         [targets, change](const TVtJobProgress& AProgress, const TVtJobCancel& ACancelled) {
           std::vector<std::string> errors;
           const int32_t n = VtApplyPermissions(targets, change, errors, AProgress, ACancelled);
           std::string line = VtFormat("Rechte geaendert: %d Eintrag/Eintraege", n);
           if (!errors.empty()) {
             line += VtFormat(", %d Fehler", int(errors.size()));
             VtQuestions().ShowMessage("Nicht geaendert:\n" + VtJoin(errors, "\n"));
           }
           return line;
         });
}

void TVtPropertiesForm::LoadPath(const std::string& APath) {
  FPath = APath;
  FInfo = VtPropsOf(APath);
  {
    QSignalBlocker block(FReadOnly);
    FReadOnly->setChecked(VtIsReadOnly(APath));
  }
  FReadOnly->setEnabled(!FInfo.IsDir);
  std::string text = "Name: " + FInfo.Name + "\n";
  if (FInfo.IsDir) text += "Art: Verzeichnis\n";
  else if (FInfo.IsSymlink) text += "Art: Verweis auf eine Datei\n";
  else text += "Groesse: " + VtFormatSize(FInfo.Size) + " Bytes (" + std::to_string(FInfo.Size) + ")\n";
  text += "Geaendert: " + VtFormatDateTime(FInfo.Modified) + "\n";
  text += "Zugegriffen: " + VtFormatDateTime(FInfo.Accessed) + "\n";
  // The ctime is the last change of the file's status, not its creation.
  text += "Status geaendert (ctime): " + VtFormatDateTime(FInfo.Changed);
  FInfoLabel->setText(VtQ(text));
  FHashLabel->setText(QString::fromLatin1(kHashNotYet));
  LoadPermissions();
}

void TVtPropertiesForm::ShowPath(const std::string& APath) {
  LoadPath(APath);
  exec();
}

// Takes effect at once, unlike the mode boxes, which wait for their button. A failure puts the box
// back to the file's real state.
void TVtPropertiesForm::ReadOnlyClicked(bool AChecked) {
  if (VtSetReadOnly(FPath, AChecked)) {
    FInfo.Attrs = VtPropsOf(FPath).Attrs;
    return;
  }
  VtQuestions().ShowMessage("Attribut konnte nicht gesetzt werden: " + FPath);
  QSignalBlocker block(FReadOnly);
  FReadOnly->setChecked(VtIsReadOnly(FPath));  // show the state the file really has
}

// The job's body only stores the line that AWork returns, in memory shared with the end function,
// and that function sets the label. ALabel must therefore still exist when the job ends.
void TVtPropertiesForm::Figure(const char* ATitle, QLabel* ALabel,
                               std::function<std::string(const TVtJobProgress&, const TVtJobCancel&)> AWork) {
  if (FJobs) ALabel->setText(QStringLiteral("Wird berechnet ..."));
  auto line = std::make_shared<std::string>();
  TVtJobOrder job;
  job.Title = ATitle;
  job.What = FPath;
  job.Body = [line, work = std::move(AWork)](const TVtJobProgress& AProgress, const TVtJobCancel& ACancelled) {
    *line = work(AProgress, ACancelled);
    // Replaces whatever partial result the work returned.
    if (VtJobCancelled(ACancelled)) *line = "Abgebrochen";
  };
  VtRunWindowJob(FJobs, this, std::move(job), [label = ALabel, line] {
    label->setText(VtQ(*line));
    return *line;
  });
}

void TVtPropertiesForm::ShowHash(TVtDigestKind AKind) {
  // Copies, so the job stays with the path it was started for even when another is loaded.
  const std::string path = FPath;
  const bool isDir = FInfo.IsDir;
  Figure("Pruefsumme", FHashLabel,
         [path, isDir, AKind](const TVtJobProgress& AProgress, const TVtJobCancel& ACancelled) {
           std::string err;
           // A folder is not read. A SHA-256 digest has exactly 64 hex digits and stays on one
           // line; SHA-512 has 128 and is split 64 and 64.
           std::string digest = isDir ? "" : VtFileHash(path, AKind, AProgress, ACancelled, &err);
           // A SHA-512 digest is wider than the window: its second half takes the second line.
           if (digest.size() > 64) digest.insert(64, "\n");
           return VtDigestName(AKind) + ": " + (digest.empty() ? err : digest);
         });
}

void TVtPropertiesForm::ShowDirSize() {
  const std::string path = FPath;
  // The result takes the place of a checksum, since both are shown in FHashLabel.
  Figure("Groesse berechnen", FHashLabel, [path](const TVtJobProgress& AProgress, const TVtJobCancel& ACancelled) {
    int32_t files = 0, dirs = 0;
    const int64_t total = VtDirStats(path, true, files, dirs, AProgress, ACancelled);
    return VtFormat("Rekursiv: %d Dateien, %d Verzeichnisse, %s", files, dirs, VtFormatSize(total).c_str());
  });
}
