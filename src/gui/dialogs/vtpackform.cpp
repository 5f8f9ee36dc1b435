/*
 * Collects the settings for a new archive and keeps the name, the format and the dependent fields
 * in step. A format picked in the box goes through FormatChosen, which rewrites the name's
 * extension; a typed name goes through NameTyped, which moves the box. Both then call FillLevels
 * and EnableFor, so these two must follow any change of format. The handlers are wired so that
 * neither one sets off the other. Run copies the fields into the caller's choice only after OK.
 */
#include "vtpackform.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "vtdialogparts.h"
#include "vtpack.h"
#include "vtqtstrings.h"

namespace {

QLabel* PlainLabel(QWidget* AParent, const QString& AText, bool AWrap = false) {
  auto* label = new QLabel(AText, AParent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(AWrap);
  return label;
}

// The numbers are positions in the list VtPackFormats returns, which also fills the format box.
// Changing that list's order means changing both tests.
bool IsPlainTar(int AFormat) { return AFormat == 2; }
bool IsCompressedTar(int AFormat) { return AFormat > 2; }

}  // namespace

TVtPackForm::TVtPackForm(QWidget* AOwner, const std::string& ACaption, const TVtPackChoice& AChoice) : QDialog(AOwner) {
  setObjectName("PackForm");
  setWindowTitle(VtQ(ACaption));
  auto* all = new QVBoxLayout(this);
  auto* what = PlainLabel(this, VtQ(AChoice.What), true);
  what->setObjectName("lblWhat");
  all->addWidget(what);

  auto* grid = new QGridLayout();
  grid->setColumnStretch(1, 1);
  int row = 0;
  // Takes the row counter by reference and advances it, so the rows stack in call order. The buddy
  // makes the "&" letter in the label jump to its field.
  auto addRow = [&](const char* ALabel, QWidget* AField) {
    auto* label = PlainLabel(this, VtQ(ALabel));
    label->setBuddy(AField);
    grid->addWidget(label, row, 0);
    grid->addWidget(AField, row++, 1);
  };
  FArchive = new QLineEdit(VtQ(AChoice.Archive), this);
  FArchive->setObjectName("edtArchive");
  addRow("&Archiv:", FArchive);
  FFormat = new QComboBox(this);
  FFormat->setObjectName("cmbFormat");
  for (const TVtPackFormat& f : VtPackFormats()) FFormat->addItem(VtQ(f.Caption));
  addRow("&Format:", FFormat);
  FLevel = new QComboBox(this);
  FLevel->setObjectName("cmbLevel");
  addRow("&Kompression:", FLevel);
  FPassword = new QLineEdit(VtQ(AChoice.Password), this);
  FPassword->setObjectName("edtPassword");
  FPassword->setEchoMode(QLineEdit::Password);
  addRow("&Passwort (nur 7z):", FPassword);
  FPasswordAgain = new QLineEdit(VtQ(AChoice.PasswordAgain), this);
  FPasswordAgain->setObjectName("edtPasswordAgain");
  FPasswordAgain->setEchoMode(QLineEdit::Password);
  addRow("Passwort &wiederholen:", FPasswordAgain);
  FVolume = new QLineEdit(VtQ(AChoice.Volume), this);
  FVolume->setObjectName("edtVolume");
  FVolume->setPlaceholderText(QStringLiteral("leer = ein Band"));
  addRow("&Bandgroesse:", FVolume);
  grid->addWidget(PlainLabel(this, QStringLiteral("z. B. 100k, 700M, 4G (nur 7z und ZIP)")), row++, 1);
  all->addLayout(grid);
  if (!AChoice.Note.empty()) {
    auto* note = PlainLabel(this, VtQ(AChoice.Note), true);
    note->setObjectName("lblNote");
    all->addWidget(note);
  }
  auto* box = new QDialogButtonBox(this);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnOK");
  ok->setDefault(true);
  box->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  all->addWidget(box);

  // Brings an index from outside into the list's range: -1 becomes 0, one past the end becomes the
  // last format. This needs at least one format in the list.
  const int format = std::clamp(AChoice.Format, 0, int(VtPackFormats().size()) - 1);
  // Set before the signals are connected, because FormatChosen would otherwise rewrite the
  // proposed archive name while the window is still being built.
  FFormat->setCurrentIndex(format);
  FWantedLevel = AChoice.Level;
  FillLevels(format);
  EnableFor(format);
  connect(FFormat, qOverload<int>(&QComboBox::currentIndexChanged), this, &TVtPackForm::FormatChosen);
  // textEdited comes only from typing, not from setText, so the name FormatChosen writes does not
  // come back through NameTyped.
  connect(FArchive, &QLineEdit::textEdited, this, &TVtPackForm::NameTyped);
  // activated fires only when the user picks an entry. FWantedLevel therefore survives the refills
  // in FillLevels, which change the current entry from code.
  connect(FLevel, qOverload<int>(&QComboBox::activated), this,
          [this](int AIndex) { FWantedLevel = FLevel->itemData(AIndex).toInt(); });
  // Wide enough for the proposed path in one line, as far as the screen allows.
  const QScreen* screen = AOwner ? AOwner->screen() : this->screen();
  // The lower bound keeps the clamp below valid on small screens: a width of 600 gives max(560,
  // 520) = 560, a width of 1920 gives 1840.
  const int most = screen ? std::max(560, screen->availableGeometry().width() - 80) : 1200;
  const int wanted = fontMetrics().horizontalAdvance(FArchive->text() + QStringLiteral("MMMM")) + 200;
  setFixedWidth(std::clamp(wanted, 560, most));
  FArchive->setFocus();
  // The name without folder and extension is what one usually changes.
  const QString text = FArchive->text();
  // With an empty name the result is taken as the bare extension. For "C:\x\docs.zip" and ".zip"
  // the last separator is at 4, so the selection starts at 5 and is 13 - 4 - 5 = 4 long: "docs".
  // Without a separator lastIndexOf gives -1 and the selection starts at 0.
  const QString ext = VtQ(VtPackNameWithFormat("", format));
  if (text.endsWith(ext, Qt::CaseInsensitive)) {
    const int from = int(std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')))) + 1;
    FArchive->setSelection(from, int(text.size() - ext.size()) - from);
  }
  VtCenterOnOwner(this, AOwner);
}

void TVtPackForm::FillLevels(int AFormat) {
  QSignalBlocker block(FLevel);
  FLevel->clear();
  // The entry's data is the level itself, with -1 for the default; Run reads this data and not the
  // position, which shifts when level 0 is left out.
  FLevel->addItem(QStringLiteral("Standard"), -1);
  if (IsPlainTar(AFormat)) return;  // a plain TAR is not compressed
  if (!IsCompressedTar(AFormat)) FLevel->addItem(QStringLiteral("0 - nur speichern"), 0);
  for (int level = 1; level <= 9; ++level) {
    const QString caption = level == 1   ? QStringLiteral("1 - am schnellsten")
                            : level == 9 ? QStringLiteral("9 - am staerksten")
                                         : QString::number(level);
    FLevel->addItem(caption, level);
  }
  // A wanted level the format lacks falls back to the first entry, but FWantedLevel keeps it.
  // Level 0 shows as "Standard" for a compressed TAR and is selected again once a format offering
  // 0 is chosen.
  const int at = FLevel->findData(FWantedLevel);
  FLevel->setCurrentIndex(at >= 0 ? at : 0);
}

void TVtPackForm::EnableFor(int AFormat) {
  FLevel->setEnabled(!IsPlainTar(AFormat));
  FPassword->setEnabled(VtPackFormatEncrypts(AFormat));
  FPasswordAgain->setEnabled(VtPackFormatEncrypts(AFormat));
  FVolume->setEnabled(VtPackFormatSplits(AFormat));
}

void TVtPackForm::FormatChosen(int AFormat) {
  FArchive->setText(VtQ(VtPackNameWithFormat(VtStd(FArchive->text()), AFormat)));
  FillLevels(AFormat);
  EnableFor(AFormat);
}

// Leaves the text alone, so the cursor stays where the user is typing. A name without a known
// extension keeps the current format.
void TVtPackForm::NameTyped(const QString& AText) {
  const int format = VtPackFormatOfName(VtStd(AText));
  if (format < 0 || format == FFormat->currentIndex()) return;
  {
    // Without the blocker, moving the box would call FormatChosen, which sets the name anew in the
    // middle of typing.
    QSignalBlocker block(FFormat);
    FFormat->setCurrentIndex(format);
  }
  FillLevels(format);
  EnableFor(format);
}

// On cancel AChoice keeps what it held before. The level comes from the entry's data, the format
// from the entry's position.
bool TVtPackForm::Run(TVtPackChoice& AChoice) {
  adjustSize();
  VtCenterOnOwner(this, parentWidget());  // now that the height is known
  if (exec() != QDialog::Accepted) return false;
  AChoice.Archive = VtStd(FArchive->text());
  AChoice.Format = FFormat->currentIndex();
  AChoice.Level = FLevel->currentData().toInt();
  // What a disabled field holds does not apply to the format.
  AChoice.Password = FPassword->isEnabled() ? VtStd(FPassword->text()) : std::string();
  AChoice.PasswordAgain = FPasswordAgain->isEnabled() ? VtStd(FPasswordAgain->text()) : std::string();
  AChoice.Volume = FVolume->isEnabled() ? VtStd(FVolume->text()) : std::string();
  return true;
}
