// The file compare window: two files side by side, either as text with line
// numbers (the line differences serve to jump from one difference to the
// next with Alt+Down and Alt+Up) or as hex rows with the differing rows
// flagged for the same jumps. Each file is read once per view and only when
// it is a regular file; a text view of a file above VtCompareTextMaxBytes
// falls back to the hex rows. Reading and comparing run on a worker: a long
// diff or a hung file shows "Vergleiche..." with Abbrechen, which closes the
// window.
#pragma once
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QSplitter;
class TVtDiffView;
class TVtWorkStrip;
struct TVtCompareShown;
struct TVtDiffEntry;

constexpr int64_t VtCompareTextMaxBytes = int64_t(64) << 20;

class TVtCompareForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtCompareForm(QWidget* AOwner = nullptr);
  ~TVtCompareForm() override;

  void SetFiles(const std::string& ALeft, const std::string& ARight);
  void GotoFirstDiff();
  void NextDifference();
  void PrevDifference();
  void JumpToDiff(int32_t AIndex);
  void JumpToBinLine(int32_t AIndex);

  int32_t CurrentDiffIdx() const { return FCurrentDiffIdx; }
  bool BinaryMode() const { return FBinaryMode; }
  // True while the files are read and compared.
  bool Comparing() const;
  TVtWorkStrip* Work() const { return FWork; }
  // Up to AMaxBytes (the whole file when 0 or less) of a regular file; empty
  // when it is missing, no regular file or unreadable.
  static std::string ReadBuf(const std::string& APath, int64_t AMaxBytes);

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;

 private:
  TVtDiffView* FLeftMemo;
  TVtDiffView* FRightMemo;
  QSplitter* FSplitter;
  QWidget* FBottomBar;
  QCheckBox* FBinChk;
  QLabel* FBplLabel;
  QComboBox* FBplCombo;
  TVtWorkStrip* FWork;
  std::vector<TVtDiffEntry> FDiffEntries;
  std::vector<std::string> FDiffFlags;
  bool FBinaryMode = false;
  int32_t FCurrentDiffIdx = -1;
  std::string FLeftPath;
  std::string FRightPath;

  int32_t BytesPerLine() const;
  // Reads and compares on a worker; with ASniff the first bytes choose the view.
  void Compare(bool ASniff);
  void Show(TVtCompareShown&& AShown);
  void DoBinToggled();
  // Alt+Down / Alt+Up, whatever else is held; true when the key was used.
  bool FormKeyDown(QKeyEvent* AEvent);
  bool IsDifference(int32_t AIndex) const;
  int32_t DiffCount() const;
  void JumpTo(int32_t AIndex);
  void SetCaption(const std::string& ASuffix);
};
