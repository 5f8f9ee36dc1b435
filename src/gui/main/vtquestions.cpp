/*
 * Puts the program's questions to the user and returns the answers, whichever thread asks. On the
 * GUI thread VtQuestions gives the installed implementation, by default one with Qt dialogs. On
 * another thread it gives a proxy that queues the call to the GUI thread and blocks until the
 * answer is there. Workers are let through one at a time, and a cancelled job gets the closing
 * answer without a window. The later functions prepare the overwrite question's texts and turn
 * dialog results into the callers' answers.
 */
#include "vtquestions.h"
#include "vtqtstrings.h"

#include <algorithm>
#include <mutex>

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QCoreApplication>
#include <QThread>

#include <sys/stat.h>

#include "vtdatetime.h"
#include "vtfiles.h"
#include "vtftpaskform.h"
#include "vtnamebytes.h"
#include "vtoverwriteform.h"
#include "vtpackform.h"
#include "vtpasswordform.h"
#include "vtpath.h"

namespace {

// QPointer turns null when the widget is destroyed, and later dialogs then open without a parent
// instead of using a dangling pointer.
QPointer<QWidget> gParent;

// Questions quote file names and paths: shown as typed, never as markup, and
// wide enough for a long path in one line (up to most of a screen). The edit
// has room for a real path also when the proposal is short.
void ShowAsPlainText(QDialog& dialog, const QString& text) {
  const QFontMetrics fm = dialog.fontMetrics();
  // With characters averaging 7 pixels the minimum is 560: a text of 100 pixels gets 560, one of
  // 700 gets 760, and one of 1000 would need 1060 and is held at 860.
  const int wanted = std::min(std::max(fm.horizontalAdvance(text) + 60, 80 * fm.averageCharWidth()), 860);
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(wanted);
  }
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) edit->setMinimumWidth(wanted);
}

// Uses widgets, so it has to run on the GUI thread. Output parameters are written after
// acceptance, so a cancelled chooser or input leaves the caller's value as it was.
class TVtQtQuestions final : public TVtQuestions {
 public:
  void ShowMessage(const std::string& text) override {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Veltrane"), VtQ(text), QMessageBox::Ok, gParent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
  }

  TVtModalResult MessageDlg(const std::string& caption, const std::string& text, TVtDlgKind kind,
                            TVtDlgButtons buttons) override {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (kind) {
      case dkInformation: icon = QMessageBox::Information; break;
      case dkWarning: icon = QMessageBox::Warning; break;
      case dkError: icon = QMessageBox::Critical; break;
      case dkConfirmation: icon = QMessageBox::Question; break;
      case dkCustom: break;
    }
    QMessageBox box(icon, VtQ(caption), VtQ(text), QMessageBox::NoButton, gParent);
    // Texts may contain file names, and Qt would otherwise show a name that looks like HTML as
    // formatted text.
    box.setTextFormat(Qt::PlainText);
    static const struct {
      TVtDlgButton b;
      const char* text;
      QMessageBox::ButtonRole role;
    } kButtons[] = {
        {mbYes, "Ja", QMessageBox::YesRole},
        {mbAll, "Ja, alle", QMessageBox::YesRole},
        {mbNo, "Nein", QMessageBox::NoRole},
        {mbNoToAll, "Nein, keine", QMessageBox::NoRole},
        {mbOK, "OK", QMessageBox::AcceptRole},
        {mbAbort, "Abbrechen", QMessageBox::RejectRole},
        {mbRetry, "Wiederholen", QMessageBox::AcceptRole},
        {mbIgnore, "Ueberspringen", QMessageBox::AcceptRole},
        {mbCancel, "Abbrechen", QMessageBox::RejectRole},
    };
    // Pairs each created button with its answer bit. The mask mbYes | mbNo is 4 + 8 = 12 and picks
    // "Ja" and "Nein". mbOlder and mbAllOlder have no row in the table, so a mask of those alone,
    // like 0, ends with the single OK button.
    std::vector<std::pair<QAbstractButton*, TVtDlgButton>> made;
    for (const auto& e : kButtons)
      if (buttons & e.b) made.emplace_back(box.addButton(QString::fromUtf8(e.text), e.role), e.b);
    if (made.empty()) made.emplace_back(box.addButton(QMessageBox::Ok), mbOK);
    box.exec();
    // The buttons are told apart by pointer; if the box was closed without one of them counting as
    // clicked, the answer is mbNone.
    for (auto& [btn, id] : made)
      if (box.clickedButton() == btn) return id;
    return mbNone;
  }

  bool ChooseDirectory(const std::string& caption, std::string& dir) override {
    const QString r = QFileDialog::getExistingDirectory(gParent, VtQ(caption), VtQName(dir));
    if (r.isEmpty()) return false;
    // Encoded as a file name, the counterpart of VtQName above, because the result is used as a
    // path on disk and not as display text.
    dir = QFile::encodeName(r).toStdString();
    return true;
  }

  bool ChooseFile(const std::string& caption, std::string& path) override {
    const QString r = QFileDialog::getOpenFileName(gParent, VtQ(caption), VtQName(path));
    if (r.isEmpty()) return false;
    path = QFile::encodeName(r).toStdString();
    return true;
  }

  bool AskPassword(const std::string& caption, std::string& password) override {
    TVtPasswordForm form(gParent, caption);
    if (form.exec() != QDialog::Accepted) return false;
    password = form.Password();
    return true;
  }

  int ChooseButton(const std::string& text, const std::vector<std::string>& buttons, QWidget* owner) override {
    // data() gives both branches the type QWidget*, which the conditional operator needs here.
    TVtFtpAskForm form(owner ? owner : gParent.data());
    return form.Run(text, buttons);
  }

  TVtModalResult AskOverwrite(const TVtOverwriteSide& ASource, const TVtOverwriteSide& ADest) override {
    TVtOverwriteForm form(gParent, VtOverwriteShownOf(ASource, ADest));
    return form.Run();
  }

  bool AskPack(const std::string& ACaption, TVtPackChoice& AChoice) override {
    // AChoice serves twice: the constructor reads it as the proposal and Run receives it for the
    // answer.
    TVtPackForm form(gParent, ACaption, AChoice);
    return form.Run(AChoice);
  }

 protected:
  bool AskText(const std::string& caption, const std::string& prompt, std::string& text, bool masked) override {
    QInputDialog dialog(gParent);
    dialog.setWindowTitle(VtQ(caption));
    dialog.setLabelText(VtQ(prompt));
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setTextValue(VtQ(text));
    // Sized for the longer of prompt and proposal, by character count. It comes after the label
    // and value were set because it can only adjust child widgets that already exist.
    ShowAsPlainText(dialog, std::max(VtQ(prompt), VtQ(text),
                                     [](const QString& a, const QString& b) { return a.size() < b.size(); }));
    if (dialog.exec() != QDialog::Accepted) return false;
    text = dialog.textValue().toStdString();
    return true;
  }
};

// Returns the owning pointer by reference so that VtSetQuestions can exchange it. The Qt
// implementation is created on first use.
std::unique_ptr<TVtQuestions>& Current() {
  static std::unique_ptr<TVtQuestions> q = std::make_unique<TVtQtQuestions>();
  return q;
}

// Without an application object there is no thread to hand over to, so the caller counts as the
// GUI thread.
bool OnGuiThread() { return !qApp || QThread::currentThread() == qApp->thread(); }

// One per thread, so that each worker is stopped by its own job's cancel check.
thread_local std::function<bool()> tCancelled;
std::mutex gOneWorkerQuestion;

// Runs AAsk on the GUI thread while the calling worker waits; false (nothing
// asked) once the worker's job is cancelled, also when that happened while
// the question was on its way.
bool AskOnGui(const std::function<void()>& AAsk) {
  // Held until the answer is in, so a second worker waits here. The cancel check follows the lock,
  // and a job cancelled while waiting therefore no longer asks.
  std::lock_guard<std::mutex> one(gOneWorkerQuestion);
  // The copy is needed: inside the lambda, which runs on the GUI thread, tCancelled would name
  // that thread's own variable.
  const std::function<bool()> cancelled = tCancelled;
  if (cancelled && cancelled()) return false;
  bool asked = false;
  // The blocking connection keeps this stack frame alive while the lambda uses it by reference.
  // Called on the GUI thread it would deadlock, which VtQuestions prevents by giving the proxy to
  // other threads only.
  QMetaObject::invokeMethod(
      qApp,
      [&] {
        if (cancelled && cancelled()) return;
        AAsk();
        asked = true;
      },
      Qt::BlockingQueuedConnection);
  return asked;
}

}  // namespace

// What a worker thread gets from VtQuestions(): every call goes to the
// implementation in force, on the GUI thread.
class TVtWorkerQuestions final : public TVtQuestions {
 public:
  void ShowMessage(const std::string& text) override {
    AskOnGui([&] { Current()->ShowMessage(text); });
  }
  TVtModalResult MessageDlg(const std::string& caption, const std::string& text, TVtDlgKind kind,
                            TVtDlgButtons buttons) override {
    // Preset to the closing answer, which remains if AskOnGui does not ask. The other overrides do
    // the same with false or -1.
    TVtModalResult r = mbNone;
    AskOnGui([&] { r = Current()->MessageDlg(caption, text, kind, buttons); });
    return r;
  }
  bool ChooseDirectory(const std::string& caption, std::string& dir) override {
    bool r = false;
    // Current() is called inside the lambda, hence on the GUI thread. That thread may write the
    // caller's dir directly, because the worker stands still meanwhile.
    AskOnGui([&] { r = Current()->ChooseDirectory(caption, dir); });
    return r;
  }
  bool ChooseFile(const std::string& caption, std::string& path) override {
    bool r = false;
    AskOnGui([&] { r = Current()->ChooseFile(caption, path); });
    return r;
  }
  bool AskPassword(const std::string& caption, std::string& password) override {
    bool r = false;
    AskOnGui([&] { r = Current()->AskPassword(caption, password); });
    return r;
  }
  int ChooseButton(const std::string& text, const std::vector<std::string>& buttons, QWidget* owner) override {
    int r = -1;
    AskOnGui([&] { r = Current()->ChooseButton(text, buttons, owner); });
    return r;
  }
  TVtModalResult AskOverwrite(const TVtOverwriteSide& ASource, const TVtOverwriteSide& ADest) override {
    TVtModalResult r = mbNone;
    AskOnGui([&] { r = Current()->AskOverwrite(ASource, ADest); });
    return r;
  }
  bool AskPack(const std::string& ACaption, TVtPackChoice& AChoice) override {
    bool r = false;
    AskOnGui([&] { r = Current()->AskPack(ACaption, AChoice); });
    return r;
  }

 protected:
  // InputQuery is not virtual, so its byte conversions stay on the worker and just this edit step
  // crosses over. Calling the protected AskText on another object is possible through the friend
  // declaration in TVtQuestions.
  bool AskText(const std::string& caption, const std::string& prompt, std::string& text, bool masked) override {
    bool r = false;
    AskOnGui([&] { r = Current()->AskText(caption, prompt, text, masked); });
    return r;
  }
};

// Affects the calling thread alone, so it has to be called on the worker itself. A thread that
// goes on to another job needs the check replaced, or cleared with an empty function.
void VtSetWorkerCancel(std::function<bool()> ACancelled) { tCancelled = std::move(ACancelled); }

bool TVtQuestions::InputQuery(const std::string& caption, const std::string& prompt, std::string& value, bool masked) {
  std::string text = VtDisplayText(value);
  if (!AskText(caption, prompt, text, masked)) return false;
  // Needs the old value beside the typed text, so value must still hold the proposal at this
  // point; after Cancel it is left untouched.
  value = VtAnswerBytes(value, text);
  return true;
}

TVtQuestions& VtQuestions() {
  if (OnGuiThread()) return *Current();
  // Has no state of its own, so one instance serves all workers.
  static TVtWorkerQuestions worker;
  return worker;
}

std::unique_ptr<TVtQuestions> VtSetQuestions(std::unique_ptr<TVtQuestions> q) {
  if (!q) q = std::make_unique<TVtQtQuestions>();
  // After the swap q holds the previous implementation, which the caller now owns and can install
  // again. Current() has no lock and is used on the GUI thread, so the exchange belongs there too.
  std::swap(Current(), q);
  return q;
}

void VtSetQuestionsParent(QWidget* parent) { gParent = parent; }

namespace {
std::function<std::string(const std::string&)> gShowPath;

// A folder shows "Ordner" in place of its size, and a size of 0 counts as known. Size -1 with time
// 0 gives "(unbekannt)". The caller sets ANewer only when both times are known, so " (neuer)"
// follows a date.
std::string FactsOf(const TVtOverwriteSide& ASide, bool ANewer) {
  std::string facts = ASide.IsDir ? std::string("Ordner") : ASide.Size >= 0 ? VtFormatSize(ASide.Size) + " Bytes" : "";
  if (ASide.Time > 0) {
    if (!facts.empty()) facts += ", ";
    facts += VtFormatDateTimePattern("dd.mm.yyyy hh:nn:ss", VtUnixToDateTime(ASide.Time));
  }
  if (ANewer) facts += " (neuer)";
  return facts.empty() ? std::string("(unbekannt)") : facts;
}
}  // namespace

void VtSetShownPath(std::function<std::string(const std::string&)> AShow) { gShowPath = std::move(AShow); }

// Without an installed function the path is returned unchanged.
std::string VtShownPath(const std::string& APath) { return gShowPath ? gShowPath(APath) : APath; }

TVtOverwriteSide VtOverwriteSideOf(const std::string& APath) {
  TVtOverwriteSide side;
  side.Path = APath;
  struct stat st;
  // lstat does not follow links, so a symbolic link is described by its own size and time. On
  // failure the side keeps its "not known" defaults.
  if (lstat(APath.c_str(), &st) == 0) {
    side.IsDir = S_ISDIR(st.st_mode);
    side.Size = int64_t(st.st_size);
    side.Time = st.st_mtime;
  }
  return side;
}

TVtOverwriteShown VtOverwriteShownOf(const TVtOverwriteSide& ASource, const TVtOverwriteSide& ADest) {
  TVtOverwriteShown shown;
  shown.Name = VtLastPathPart(ADest.Path);
  // With a time missing on one side neither is called newer. Times 2000 for the target and 1000
  // for the source mark the target; equal times mark neither.
  const bool known = ASource.Time > 0 && ADest.Time > 0;
  shown.DestPath = VtShownPath(ADest.Path);
  shown.DestFacts = FactsOf(ADest, known && ADest.Time > ASource.Time);
  shown.SourcePath = VtShownPath(ASource.Path);
  shown.SourceFacts = FactsOf(ASource, known && ASource.Time > ADest.Time);
  return shown;
}

std::string VtOverwriteText(const TVtOverwriteSide& ASource, const TVtOverwriteSide& ADest) {
  const TVtOverwriteShown s = VtOverwriteShownOf(ASource, ADest);
  return "\"" + s.Name + "\" existiert bereits.\n\nVorhanden (Ziel):\n" + s.DestPath + "\n" + s.DestFacts +
         "\n\nNeu (Quelle):\n" + s.SourcePath + "\n" + s.SourceFacts + "\n\nUeberschreiben?";
}

TVtOverwriteAnswer VtAskOverwrite(const TVtOverwriteSide& ASource, const std::string& ADest) {
  switch (VtQuestions().AskOverwrite(ASource, VtOverwriteSideOf(ADest))) {
    case mbYes: return oaOverwrite;
    case mbNo: return oaSkip;
    case mbNoToAll: return oaSkipAll;
    case mbAll: return oaOverwriteAll;
    case mbOlder: return oaOverwriteOlder;
    case mbAllOlder: return oaOverwriteAllOlder;
    // Takes in mbCancel and mbNone, so closing the window or cancelling the worker's job ends as
    // oaCancel and not as permission to overwrite.
    default: return oaCancel;
  }
}

TVtOverwriteAnswer VtAskOverwrite(const std::string& ASource, const std::string& ADest) {
  return VtAskOverwrite(VtOverwriteSideOf(ASource), ADest);
}

bool AskPassword(const std::string& ACaption, std::string& APassword) {
  // Cleared first, so that an old password is neither proposed nor left behind after Cancel.
  APassword.clear();
  return VtQuestions().AskPassword(ACaption, APassword);
}

bool VtFtpAsk(QWidget* AOwner, const std::string& AText, const std::vector<std::string>& AButtons, int& AIndex) {
  AIndex = VtQuestions().ChooseButton(AText, AButtons, AOwner);
  // Index 0 is a real answer, the first button; -1 covers a closed window as well as a cancelled
  // job.
  return AIndex >= 0;
}
