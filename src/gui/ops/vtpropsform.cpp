#include "vtpropsform.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <memory>

#include "vtdatetime.h"
#include "vtdialogparts.h"
#include "vtfiles.h"
#include "vtjobrunner.h"
#include "vtquestions.h"
#include "vtstrings.h"
#include "vtqtstrings.h"

namespace {

const char* kHashNotYet = "Pruefsumme: noch nicht berechnet";
}  // namespace

TVtPropertiesForm::TVtPropertiesForm(QWidget* AOwner, TVtJobRunner* AJobs) : QDialog(AOwner), FJobs(AJobs) {
  setWindowTitle(QStringLiteral("Eigenschaften"));
  setWindowFlag(Qt::Tool);
  setFixedSize(520, 320);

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
  text += "Erzeugt (ctime): " + VtFormatDateTime(FInfo.Changed);
  FInfoLabel->setText(VtQ(text));
  FHashLabel->setText(QString::fromLatin1(kHashNotYet));
}

void TVtPropertiesForm::ShowPath(const std::string& APath) {
  LoadPath(APath);
  exec();
}

void TVtPropertiesForm::ReadOnlyClicked(bool AChecked) {
  if (VtSetReadOnly(FPath, AChecked)) {
    FInfo.Attrs = VtPropsOf(FPath).Attrs;
    return;
  }
  VtQuestions().ShowMessage("Attribut konnte nicht gesetzt werden: " + FPath);
  QSignalBlocker block(FReadOnly);
  FReadOnly->setChecked(VtIsReadOnly(FPath));  // show the state the file really has
}

void TVtPropertiesForm::Figure(const char* ATitle,
                               std::function<std::string(const TVtJobProgress&, const TVtJobCancel&)> AWork) {
  if (FJobs) FHashLabel->setText(QStringLiteral("Wird berechnet ..."));
  auto line = std::make_shared<std::string>();
  TVtJobSpec job;
  job.Title = ATitle;
  job.What = FPath;
  job.Body = [line, work = std::move(AWork)](const TVtJobProgress& AProgress, const TVtJobCancel& ACancelled) {
    *line = work(AProgress, ACancelled);
    if (VtJobCancelled(ACancelled)) *line = "Abgebrochen";
  };
  VtRunWindowJob(FJobs, this, std::move(job), [this, line] {
    FHashLabel->setText(VtQ(*line));
    return *line;
  });
}

void TVtPropertiesForm::ShowHash(TVtDigestKind AKind) {
  const std::string path = FPath;
  const bool isDir = FInfo.IsDir;
  Figure("Pruefsumme", [path, isDir, AKind](const TVtJobProgress& AProgress, const TVtJobCancel& ACancelled) {
    std::string err;
    std::string digest = isDir ? "" : VtFileHash(path, AKind, AProgress, ACancelled, &err);
    // A SHA-512 digest is wider than the window: its second half takes the second line.
    if (digest.size() > 64) digest.insert(64, "\n");
    return VtDigestName(AKind) + ": " + (digest.empty() ? err : digest);
  });
}

void TVtPropertiesForm::ShowDirSize() {
  const std::string path = FPath;
  Figure("Groesse berechnen", [path](const TVtJobProgress& AProgress, const TVtJobCancel& ACancelled) {
    int32_t files = 0, dirs = 0;
    const int64_t total = VtDirStats(path, true, files, dirs, AProgress, ACancelled);
    return VtFormat("Rekursiv: %d Dateien, %d Verzeichnisse, %s", files, dirs, VtFormatSize(total).c_str());
  });
}
