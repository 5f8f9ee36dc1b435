/*
 * Compares two files as numbered text lines or as hex rows and moves through the differences in
 * two views side by side. SetFiles and the two controls lead to Compare, which runs CompareFiles
 * on a worker and hands one finished TVtCompareShown to Show. Show fills the views and goes to the
 * first difference. From then on FCurrentDiffIdx is an index into FDiffFlags or FDiffEntries, and
 * FBinaryMode says which, so the mode and both lists must change together.
 */
#include "vtcompareform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>
#include <sys/stat.h>

#include "vtbindiff.h"
#include "vtdiff.h"
#include "vtdiffview.h"
#include "vtlister.h"
#include "vtpath.h"
#include "vtqtstrings.h"
#include "vtquestions.h"
#include "vtstrings.h"
#include "vtworkstrip.h"

namespace {
TVtDiffView* MakeView(QWidget* AParent, const char* AName) {
  auto* v = new TVtDiffView(AParent);
  v->setObjectName(AName);
  QFont mono(QStringLiteral("monospace"), 10);
  mono.setStyleHint(QFont::Monospace);
  mono.setFixedPitch(true);
  v->setFont(mono);
  return v;
}

// Every line behind its number as "%.4d: ".
std::vector<std::string> Numbered(std::vector<std::string> ALines) {
  char prefix[24];
  for (size_t i = 0; i < ALines.size(); ++i)
    ALines[i].insert(0, prefix, size_t(std::snprintf(prefix, sizeof prefix, "%.4d: ", int(i + 1))));
  return ALines;
}

// The text of a file for the text view: missing is empty without a word; a
// file that exists but cannot be read is empty and goes into AUnreadable.
// False when the file is too large for the text view.
bool LoadTextOf(const std::string& APath, std::vector<std::string>& ALines, std::vector<std::string>& AUnreadable) {
  ALines.clear();
  struct stat st;
  // Returns true with no lines, so the other file is still compared, against an empty side.
  if (stat(APath.c_str(), &st) != 0) return true;
  std::string data, err;
  bool truncated = false;
  if (!VtReadFileHead(APath, VtCompareTextMaxBytes, data, truncated, err)) {
    AUnreadable.push_back(APath);
    return true;
  }
  // The limit cut the file short, and a diff of a partial text would mislead; the caller turns to
  // the hex rows instead.
  if (truncated) return false;
  VtSplitLines(data, ALines);
  return true;
}

}  // namespace

// Everything one view shows, worked out on a worker.
struct TVtCompareShown {
  bool Binary = false;
  std::vector<std::string> Left, Right;
  // Filled for the text view only, equal stretches included.
  TVtDiffEntryArray Entries;
  // Filled for the hex view only, one per row, "1" where the row differs.
  std::vector<std::string> Flags;
  std::string Suffix;
  std::vector<std::string> Unreadable;
  std::vector<char> LeftMarks, RightMarks;  // per row of each view, non-zero where it differs
};

namespace {

// Marks the differing rows of both views: worked out here rather than when
// they are shown, since millions of entries take a while to walk.
void MarkDifferences(TVtCompareShown& AShown) {
  AShown.LeftMarks.assign(AShown.Left.size(), 0);
  AShown.RightMarks.assign(AShown.Right.size(), 0);
  // Rows outside the view are passed over: an entry with line number 0 on one side gives row -1
  // and marks nothing there.
  auto mark = [](std::vector<char>& AMarks, int ARow) {
    if (ARow >= 0 && size_t(ARow) < AMarks.size()) AMarks[size_t(ARow)] = 1;
  };
  // In the hex view a flag's index is the row on both sides, so one flag marks both.
  if (AShown.Binary) {
    for (size_t i = 0; i < AShown.Flags.size(); ++i)
      if (AShown.Flags[i] == "1") {
        mark(AShown.LeftMarks, int(i));
        mark(AShown.RightMarks, int(i));
      }
    return;
  }
  for (const auto& e : AShown.Entries) {
    if (e.Kind == vtdiff::dkEqual) continue;
    mark(AShown.LeftMarks, e.LeftLine - 1);
    mark(AShown.RightMarks, e.RightLine - 1);
  }
}

// Runs on the worker, so it works on its arguments alone and touches no widget.
TVtCompareShown CompareFiles(const std::string& ALeft, const std::string& ARight, bool ABinary, bool ASniff,
                             int32_t ABytesPerLine) {
  TVtCompareShown r;
  r.Binary = ABinary;
  // One side that looks binary in its first 4096 bytes is enough for the hex view. Without ASniff
  // the caller's ABinary stands.
  if (ASniff)
    r.Binary =
        VtBinIsBinary(TVtCompareForm::ReadBuf(ALeft, 4096)) || VtBinIsBinary(TVtCompareForm::ReadBuf(ARight, 4096));
  std::string note;
  if (!r.Binary) {
    if (LoadTextOf(ALeft, r.Left, r.Unreadable) && LoadTextOf(ARight, r.Right, r.Unreadable)) {
      bool approx = false;
      VtDiffLines(r.Left, r.Right, r.Entries, &approx);
      r.Suffix = approx ? " (Naeherung)" : "";
      // The numbers go in only after the diff. With them in place earlier, one line inserted at
      // the top would turn "0001: b" into "0002: b" and make every later line differ.
      r.Left = Numbered(std::move(r.Left));
      r.Right = Numbered(std::move(r.Right));
      // Needs the rows in their final count, since the marks are sized from Left and Right.
      MarkDifferences(r);
      return r;
    }
    r.Binary = true;
    note = " (zu gross fuer den Textvergleich)";
  }
  const int32_t differing =
      VtBinDiffRows(TVtCompareForm::ReadBuf(ALeft, VtBinCompareMaxBytes),
                    TVtCompareForm::ReadBuf(ARight, VtBinCompareMaxBytes), ABytesPerLine, 0, r.Left, r.Right, r.Flags);
  r.Suffix = VtFormat(" \xE2\x80\x94 %d von %d Zeilen verschieden", differing, int(r.Flags.size())) + note;
  MarkDifferences(r);
  return r;
}
}  // namespace

TVtCompareForm::TVtCompareForm(QWidget* AOwner) : QDialog(AOwner) {
  setObjectName(QStringLiteral("CompareForm"));
  setWindowTitle(QStringLiteral("Inhalt vergleichen"));
  setSizeGripEnabled(true);
  resize(1000, 700);
  // Must follow resize, because rect() supplies the half size that is subtracted from the screen's
  // centre.
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());

  FLeftMemo = MakeView(this, "memLeft");
  FRightMemo = MakeView(this, "memRight");
  FSplitter = new QSplitter(Qt::Horizontal, this);
  FSplitter->setObjectName("splitter");
  FSplitter->setHandleWidth(6);
  FSplitter->setChildrenCollapsible(false);
  FSplitter->addWidget(FLeftMemo);
  FSplitter->addWidget(FRightMemo);
  FSplitter->setSizes({500, 500});

  FBottomBar = new QWidget(this);
  FBottomBar->setObjectName("pnlBottom");
  FBottomBar->setFixedHeight(34);
  FBinChk = new QCheckBox(QStringLiteral("Binary (Hex-Vergleich)"), FBottomBar);
  FBinChk->setObjectName("chkBinary");
  FBinChk->setGeometry(12, 8, 220, 20);
  FBplLabel = new QLabel(QStringLiteral("Bytes/Zeile:"), FBottomBar);
  FBplLabel->setObjectName("lblBpl");
  FBplLabel->move(250, 10);
  FBplLabel->adjustSize();
  FBplCombo = new QComboBox(FBottomBar);
  FBplCombo->setObjectName("cbBpl");
  FBplCombo->setGeometry(340, 6, 70, 24);
  FBplCombo->addItems({"8", "16", "24", "32"});
  FBplCombo->setCurrentIndex(1);
  connect(FBinChk, &QCheckBox::toggled, this, [this] { DoBinToggled(); });
  connect(FBplCombo, &QComboBox::currentIndexChanged, this, [this] { DoBinToggled(); });

  FWork = new TVtWorkStrip(this);
  FWork->OnCancelled = [this] { reject(); };

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FSplitter, 1);
  layout->addWidget(FWork);
  layout->addWidget(FBottomBar);

  // The window sees the keys before the views do.
  FLeftMemo->installEventFilter(this);
  FRightMemo->installEventFilter(this);
}

// Defined here because the header only declares TVtDiffEntry, and destroying the vector of them
// needs the complete type.
TVtCompareForm::~TVtCompareForm() = default;

// A longer file yields just its head, without notice; a failed read and an empty file look alike
// to the caller.
std::string TVtCompareForm::ReadBuf(const std::string& APath, int64_t AMaxBytes) {
  std::string data, err;
  bool truncated = false;
  if (!VtReadFileHead(APath, AMaxBytes > 0 ? AMaxBytes : INT64_MAX - 1, data, truncated, err)) return {};
  return data;
}

void TVtCompareForm::SetFiles(const std::string& ALeft, const std::string& ARight) {
  FLeftPath = ALeft;
  FRightPath = ARight;
  Compare(true);
}

int32_t TVtCompareForm::BytesPerLine() const {
  const int v = FBplCombo->currentText().toInt();
  return v == 8 || v == 24 || v == 32 ? v : 16;
}

void TVtCompareForm::DoBinToggled() {
  // The controls can change before SetFiles has run; then there is nothing to compare. No sniffing
  // here, or it would override the box the user has just clicked.
  if (!FLeftPath.empty()) Compare(false);
}

bool TVtCompareForm::Comparing() const { return FWork->Running(); }

// ASuffix is appended after formatting, so a percent sign in it is never read as a format.
void TVtCompareForm::SetCaption(const std::string& ASuffix) {
  setWindowTitle(VtQName(VtFormat("Inhalt vergleichen - %s <-> %s", VtLastPathPart(FLeftPath).c_str(),
                                  VtLastPathPart(FRightPath).c_str()) +
                         ASuffix));
}

void TVtCompareForm::Compare(bool ASniff) {
  // Paths and settings are copied before the worker starts, which keeps it away from the widgets
  // and from later changes to the fields.
  const std::string left = FLeftPath, right = FRightPath;
  const bool binary = FBinChk->isChecked();
  const int32_t bpl = BytesPerLine();
  SetCaption(" - Vergleiche...");
  FWork->Start(QStringLiteral("Vergleiche..."),
               [this, left, right, binary, ASniff, bpl](TVtBackgroundTask& task, TVtWorkCounts&) {
                 auto shown = std::make_shared<TVtCompareShown>(CompareFiles(left, right, binary, ASniff, bpl));
                 // A cancelled task posts nothing, so its result does not reach Show.
                 if (!task.Cancelled()) task.Post([this, shown] { Show(std::move(*shown)); });
               });
}

void TVtCompareForm::Show(TVtCompareShown&& AShown) {
  FBinaryMode = AShown.Binary;
  {
    // Without the blocker setChecked would emit toggled, and DoBinToggled would start another
    // comparison.
    const QSignalBlocker block(FBinChk);
    FBinChk->setChecked(FBinaryMode);
  }
  FDiffEntries = std::move(AShown.Entries);
  FDiffFlags = std::move(AShown.Flags);
  SetCaption(AShown.Suffix);
  FLeftMemo->SetLines(std::move(AShown.Left), FBinaryMode);
  FRightMemo->SetLines(std::move(AShown.Right), FBinaryMode);
  FLeftMemo->SetMarks(std::move(AShown.LeftMarks));
  FRightMemo->SetMarks(std::move(AShown.RightMarks));
  // Comes after the mode, the lists and the lines are set, as the jump reads all of them.
  GotoFirstDiff();
  for (const std::string& path : AShown.Unreadable)
    VtQuestions().ShowMessage(VtFormat("Datei nicht lesbar: %s", path.c_str()));
}

// Counts all entries or rows, equal ones too; it is the bound for indexes, not the number of
// differences.
int32_t TVtCompareForm::DiffCount() const {
  return FBinaryMode ? int32_t(FDiffFlags.size()) : int32_t(FDiffEntries.size());
}

// Does not check AIndex; callers keep it from 0 to below DiffCount().
bool TVtCompareForm::IsDifference(int32_t AIndex) const {
  return FBinaryMode ? FDiffFlags[size_t(AIndex)] == "1" : FDiffEntries[size_t(AIndex)].Kind != vtdiff::dkEqual;
}

void TVtCompareForm::JumpTo(int32_t AIndex) {
  if (FBinaryMode) JumpToBinLine(AIndex);
  else JumpToDiff(AIndex);
}

void TVtCompareForm::JumpToDiff(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= int32_t(FDiffEntries.size())) return;
  const TVtDiffEntry& e = FDiffEntries[size_t(AIndex)];
  // An insertion has no line on the left and a deletion none on the right, so that side stays
  // where it is. An insertion at RightLine 12 moves only the right view, to row 11.
  if (e.Kind != vtdiff::dkInsert && e.LeftLine > 0) {
    FLeftMemo->SetCurrentRow(e.LeftLine - 1);
    FLeftMemo->setFocus();
  }
  if (e.Kind != vtdiff::dkDelete && e.RightLine > 0) FRightMemo->SetCurrentRow(e.RightLine - 1);
  FCurrentDiffIdx = AIndex;
}

void TVtCompareForm::JumpToBinLine(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= int32_t(FDiffFlags.size())) return;
  // The files may give different numbers of rows; a side that ends before AIndex keeps its current
  // row.
  if (FLeftMemo->LineCount() > AIndex) FLeftMemo->SetCurrentRow(AIndex);
  if (FRightMemo->LineCount() > AIndex) FRightMemo->SetCurrentRow(AIndex);
  FLeftMemo->setFocus();
  FCurrentDiffIdx = AIndex;
}

void TVtCompareForm::GotoFirstDiff() {
  // The search starts one past this, at index 0. With no difference found it stays -1.
  FCurrentDiffIdx = -1;
  NextDifference();
}

void TVtCompareForm::NextDifference() {
  // Stops at the end without wrapping; when nothing follows, the current position is kept.
  for (int32_t i = FCurrentDiffIdx + 1; i < DiffCount(); ++i)
    if (IsDifference(i)) return JumpTo(i);
}

void TVtCompareForm::PrevDifference() {
  if (FCurrentDiffIdx <= 0) return;
  // The smaller of the two keeps the first index tested inside the current list: position 7 with 5
  // entries starts at 4.
  for (int32_t i = std::min(FCurrentDiffIdx, DiffCount()) - 1; i >= 0; --i)
    if (IsDifference(i)) return JumpTo(i);
}

bool TVtCompareForm::FormKeyDown(QKeyEvent* AEvent) {
  if (!(AEvent->modifiers() & Qt::AltModifier)) return false;
  if (AEvent->key() == Qt::Key_Down) NextDifference();
  else if (AEvent->key() == Qt::Key_Up) PrevDifference();
  else return false;
  // The key counts as used even when no further difference exists, so the views do not act on it.
  return true;
}

bool TVtCompareForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // The type test must come first, since the cast holds only for key events.
  if (AEvent->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(AEvent))) return true;
  return QDialog::eventFilter(AWatched, AEvent);
}

void TVtCompareForm::keyPressEvent(QKeyEvent* AEvent) {
  if (!FormKeyDown(AEvent)) QDialog::keyPressEvent(AEvent);
}
