// The internal editor: a modal window around a QScintilla control that loads
// one file, colours it by a language name taken from the file name, shows
// line numbers and a one-line status, and saves with Ctrl+S.
//
// The file's bytes are handed to the control unchanged and saved as the
// control holds them, so an unmodified load and save gives the same bytes
// back: UTF-8 or 8-bit text, NUL bytes, CR LF or CR line ends and a missing
// final line break all survive. Saving replaces the file safely (written
// beside it, then renamed; a file with several hard links, or in a folder
// the user may not write to, is rewritten in place with a backup); a
// failure is reported, and closing with unsaved changes asks first. Saving
// over a file another program changed since it was loaded, or over a
// read-only one, asks first.
#pragma once
#include <QDialog>
#include <cstdint>
#include <string>

#include "vtsafesave.h"

class QLabel;
class QsciLexer;
class QsciScintilla;
class TVtWorkStrip;

// A new lexer for a language name ("pas", "cpp", "js", "html", "xml", "php",
// "css", "python", "sql", "ini", "shell"), owned by AOwner; nullptr for any
// other name. The comparison is exact.
QsciLexer* VtMakeHighlighter(const std::string& ALang, QObject* AOwner);

class TVtEditorForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtEditorForm(QWidget* AOwner = nullptr);

  // A regular file only; on failure nothing about the window changes. The
  // file is read on a worker: one that takes longer than a moment goes on
  // while the window is shown (read-only, with progress and "Abbrechen").
  bool LoadFile(const std::string& AFileName);
  bool Loading() const;
  TVtWorkStrip* Load() const { return FLoad; }
  // False without a loaded file; a failed write is reported to the user.
  bool SaveFile();

  const std::string& FileName() const { return FFileName; }
  QsciScintilla* Editor() const { return FSyn; }
  const std::string& Language() const { return FLang; }
  // The document's bytes.
  std::string Text() const;
  void SetText(const std::string& AValue);
  bool HasLineNumbers() const;
  void ApplyHighlighter();
  void UpdateInfo();

  // Closing with unsaved changes asks whether to save them.
  void reject() override;

 protected:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override;

 private:
  QsciScintilla* FSyn;
  const int FLineNo = 0;  // the margin of FSyn that shows line numbers
  QLabel* FInfo;
  TVtWorkStrip* FLoad;
  bool FStarting = false;  // inside LoadFile's first moment
  bool FFailed = false;
  std::string FFileName;
  TVtFileStamp FStamp;  // the file as loaded or last saved
  std::string FLang;

  // True when the key was Ctrl+S (with any further modifiers) and is consumed.
  bool DoKeyDown(QKeyEvent* AEvent);
  void ApplyFont();
  void ShowText(const std::string& AFileName, std::string AText, const TVtFileStamp& AStamp);
  void FitLineNumbers();
};

// Files above this size are first offered to the viewer.
constexpr int64_t VtEditorSizeLimit = int64_t(64) << 20;

// Creates the editor owned by AOwner and loads APath; only when that works is
// it shown modally. A file above VtEditorSizeLimit is first offered to the
// viewer (a question with "Im Betrachter oeffnen" and "Trotzdem bearbeiten";
// no answer opens nothing). The window is freed in any case; the result is
// false only when the file could not be loaded.
bool VtOpenInInternalEditor(QWidget* AOwner, const std::string& APath);
bool VtInternalEditorAvailable();
