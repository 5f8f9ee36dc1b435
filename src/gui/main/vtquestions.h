// The one way windows ask the user anything. The real implementation shows Qt
// dialogs; tests install a scripted one (tests/support) that answers from a queue.
//
// A job's body runs on a worker thread and asks through the same VtQuestions():
// there the call is handed to the GUI thread, asked through the implementation
// in force, and the worker waits for the answer. Questions of several workers
// come one after another, never on top of each other. A worker whose job was
// cancelled (see VtSetWorkerCancel) gets the closing answer at once (mbNone,
// false, -1) without a window.
#pragma once
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vtfileops.h"

class QWidget;

enum TVtDlgKind { dkInformation, dkWarning, dkError, dkConfirmation, dkCustom };

// Buttons of a question (bit mask) and the answer (which button closed it).
enum TVtDlgButton : unsigned {
  mbNone = 0,
  mbOK = 1u << 0,
  mbCancel = 1u << 1,
  mbYes = 1u << 2,
  mbNo = 1u << 3,
  mbAll = 1u << 4,      // "Ja, alle"
  mbNoToAll = 1u << 5,  // "Nein, keine"
  mbAbort = 1u << 6,
  mbRetry = 1u << 7,
  mbIgnore = 1u << 8,     // "Ueberspringen"
  mbOlder = 1u << 9,      // "Aelter ueberschreiben"
  mbAllOlder = 1u << 10,  // "Alle aelteren"
};
using TVtDlgButtons = unsigned;
using TVtModalResult = TVtDlgButton;  // mbNone when the window was closed otherwise

// One file of the overwrite question as it lies on disk, or an archive
// member (Path is then its pseudo-path).
struct TVtOverwriteSide {
  std::string Path;
  int64_t Size = -1;  // -1: not known
  time_t Time = 0;    // 0: not known
  bool IsDir = false;
};

// The pack dialog: what is packed (shown), the archive (a path as typed,
// bytes), the format (index into VtPackFormats), the compression level (-1
// the format's default, 0 stored to 9 strongest), the password twice and the
// volume size as typed ("" one file, "700M"). Note is a line shown above the
// buttons (what happens to the originals).
struct TVtPackChoice {
  std::string What;
  std::string Archive;
  int Format = 0;
  int Level = -1;
  std::string Password, PasswordAgain;
  std::string Volume;
  std::string Note;
};

class TVtQuestions {
  friend class TVtWorkerQuestions;

 public:
  virtual ~TVtQuestions() = default;
  // A plain message box with an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // A question with a caption, an icon kind and a set of buttons.
  virtual TVtModalResult MessageDlg(const std::string& caption, const std::string& text, TVtDlgKind kind,
                                    TVtDlgButtons buttons) = 0;
  // One-line text query; false on Cancel. `value` holds the proposal and the answer,
  // both as bytes: the edit shows VtDisplayText of the proposal, and the answer
  // comes back through VtAnswerBytes, so names that are not UTF-8 survive.
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value, bool masked = false);
  // Directory chooser; false on Cancel. `dir` holds the start and the choice (bytes).
  virtual bool ChooseDirectory(const std::string& caption, std::string& dir) = 0;
  // File-open dialog for one existing file; false on Cancel. `path` holds the
  // start folder and receives the choice (bytes).
  virtual bool ChooseFile(const std::string& caption, std::string& path) = 0;
  // The password window; false on Cancel. `password` receives what was typed
  // (it may be empty).
  virtual bool AskPassword(const std::string& caption, std::string& password) = 0;
  // A question with up to three buttons of free captions: the index of the
  // pressed one, -1 when the window was closed otherwise (frame, Escape).
  // `owner` is the window the question belongs to (nullptr: the usual parent).
  virtual int ChooseButton(const std::string& text, const std::vector<std::string>& buttons,
                           QWidget* owner = nullptr) = 0;
  // The overwrite question "Ziel existiert bereits" with both files' names,
  // sizes and times: mbYes, mbAll, mbOlder, mbAllOlder, mbNo, mbNoToAll or
  // mbCancel (mbNone when closed otherwise).
  virtual TVtModalResult AskOverwrite(const TVtOverwriteSide& ASource, const TVtOverwriteSide& ADest) = 0;
  // The pack dialog under ACaption; false on Cancel. AChoice holds the
  // proposal and receives the answer.
  virtual bool AskPack(const std::string& ACaption, TVtPackChoice& AChoice) = 0;

 protected:
  // The edit itself: `text` holds the shown proposal and receives the typed answer.
  virtual bool AskText(const std::string& caption, const std::string& prompt, std::string& text, bool masked) = 0;
};

// The overwrite question of copies and extractions (AskOverwrite), with the
// sides read from disk; ASource may also be given as a side of its own.
TVtOverwriteAnswer VtAskOverwrite(const std::string& ASource, const std::string& ADest);
TVtOverwriteAnswer VtAskOverwrite(const TVtOverwriteSide& ASource, const std::string& ADest);
// A side as lstat sees the path (size and time -1 / 0 when missing).
TVtOverwriteSide VtOverwriteSideOf(const std::string& APath);
// The question's pieces as shown: the file's name, and per side the path
// (as the panels show paths) and "12.345 Bytes, 04.01.2027 09:11:34", with
// " (neuer)" on the newer side. VtOverwriteText is the whole text.
struct TVtOverwriteShown {
  std::string Name, DestPath, DestFacts, SourcePath, SourceFacts;
};
TVtOverwriteShown VtOverwriteShownOf(const TVtOverwriteSide& ASource, const TVtOverwriteSide& ADest);
std::string VtOverwriteText(const TVtOverwriteSide& ASource, const TVtOverwriteSide& ADest);

// How questions show paths: as the panels do (drive form, or Linux form
// with "Pfade wie unter Linux anzeigen"). The main window sets it; unset,
// paths show as they are. Called on the GUI thread only.
void VtSetShownPath(std::function<std::string(const std::string&)> AShow);
std::string VtShownPath(const std::string& APath);

// The implementation in force (the Qt one unless a test installed another);
// on a worker thread, the hand-over to it.
TVtQuestions& VtQuestions();
// The cancel check of the job the calling worker thread runs (empty: none).
void VtSetWorkerCancel(std::function<bool()> ACancelled);
// Installs a replacement; returns the previous one. Passing nullptr restores Qt's.
std::unique_ptr<TVtQuestions> VtSetQuestions(std::unique_ptr<TVtQuestions> q);
// Parent window for the Qt dialogs (usually the main window).
void VtSetQuestionsParent(QWidget* parent);

// Asks for a password under the caption; true only on OK (the password may
// then be empty).
bool AskPassword(const std::string& ACaption, std::string& APassword);
// Asks AText with the given buttons (the FTP transfers' questions); AIndex is
// the pressed button, -1 for no answer. False when there was no answer.
bool VtFtpAsk(QWidget* AOwner, const std::string& AText, const std::vector<std::string>& AButtons, int& AIndex);
