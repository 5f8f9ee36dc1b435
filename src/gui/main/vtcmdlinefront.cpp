/*
 * Connects the command line edit with its history, the panels and the code that runs a line. Keys
 * arrive through DoKeyDown, which says whether it used them; dropped files arrive through the
 * event filter; other commands put text in through the hooks set by InstallHooks. RunCommandLine
 * records the line and passes it to the form's operations inside a gate scope. BuildBar creates
 * both the edit and the history, so it has to come before loading the history or handling keys.
 */
#include "vtcmdlinefront.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <string_view>

#include "vtcmdlinehistory.h"
#include "vtcommandgate.h"
#include "vtcommandroom.h"
#include "vtfilemime.h"
#include "vtfileview.h"
#include "vtformhost.h"
#include "vtformops.h"
#include "vtqtstrings.h"
#include "vtshell.h"
#include "vtstrings.h"

// One byte outside the listed set is enough to quote the whole name: "report-2.txt" stays bare,
// "my file.txt" is quoted. The bytes of non-ASCII UTF-8 letters fall outside the set as well. An
// empty name comes back empty.
std::string VtCmdLineWord(const std::string& name) {
  for (unsigned char c : name) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string_view("._-+,:@%/=").find(char(c)) != std::string_view::npos;
    if (!safe) return VtQuoteShellArg(name);
  }
  return name;
}

TVtCmdLineFront::TVtCmdLineFront(TVtFormHost& AForm) : QObject(AForm.HostWidget()), FForm(AForm) {}

QWidget* TVtCmdLineFront::BuildBar(QWidget* AParent) {
  auto* bar = new QWidget(AParent);
  bar->setObjectName(QStringLiteral("CmdLineBar"));
  bar->setFixedHeight(30);
  auto* lay = new QHBoxLayout(bar);
  lay->setContentsMargins(2, 2, 2, 2);
  FEdit = new QLineEdit(bar);
  FEdit->setObjectName(QStringLiteral("CmdLine"));
  FEdit->installEventFilter(this);
  FHistory = new TVtCmdLineHistory(FEdit);
  FHistory->OnStatus = [this](const std::string& text) {
    FForm.SetLastMessage(text);
    FForm.RequestRefresh();
  };
  lay->addWidget(FEdit);
  return bar;
}

bool TVtCmdLineFront::eventFilter(QObject* AWatched, QEvent* AEvent) {
  const QEvent::Type t = AEvent->type();
  if (AWatched != FEdit || (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop))
    return QObject::eventFilter(AWatched, AEvent);
  // Drag enter and drag move events derive from QDropEvent, so the one cast holds for all three
  // types.
  auto* e = static_cast<QDropEvent*>(AEvent);
  std::vector<std::string> paths;
  bool cut = false;
  if (!VtFilesFromMimeData(e->mimeData(), paths, cut)) return false;  // plain text: the edit's own drop
  // The source is told that this was a copy, even if it offered a move, so it has no cause to
  // remove its files.
  e->setDropAction(Qt::CopyAction);
  e->accept();
  // Enter and move events just have to be accepted for the drop to be offered; text goes in on the
  // drop itself.
  if (t != QEvent::Drop) return true;
  std::string words;
  for (const std::string& p : paths) words += (words.empty() ? "" : " ") + VtCmdLineWord(p);
  const QString text = FEdit->text();
  const int at = FEdit->cursorPosition();
  // Spaces are added where the words would touch existing text: dropping /a/b at the end of "cp"
  // gives "cp /a/b", while after "cp " no second space is added.
  const bool spaceBefore = at > 0 && !text.at(at - 1).isSpace();
  const bool spaceAfter = at < text.size() && !text.at(at).isSpace();
  FEdit->insert((spaceBefore ? QStringLiteral(" ") : QString()) + VtQName(words) +
                (spaceAfter ? QStringLiteral(" ") : QString()));
  FEdit->setFocus(Qt::OtherFocusReason);
  return true;
}

void TVtCmdLineFront::InstallHooks(TVtActionContext& ACtx) {
  ACtx.OnCommandLineFocus = [this](TVtActionContext&) { Focus(); };
  ACtx.OnTypeToCmdLine = [this](TVtActionContext&) { TypeIn(); };
  ACtx.OnAppendToCmdLine = [this](bool) { AppendCursorName(); };
  ACtx.OnCopyPathToCmdLine = [this](TVtActionContext&) { CopyPath(); };
  ACtx.OnCommandLineHistory = [this](TVtActionContext&) {
    FHistory->OnCommandLineHistory(FEdit->mapToGlobal(QPoint(0, 0)));
  };
}

void TVtCmdLineFront::LoadHistory(const TVtIniFile* AIni) { FHistory->LoadFromIni(AIni); }
void TVtCmdLineFront::SaveHistory(TVtIniFile* AIni) const { FHistory->SaveToIni(AIni); }

bool TVtCmdLineFront::DoKeyDown(const TVtKeyPress& AKey) {
  // Ctrl+Down is the history pop-up here as everywhere else.
  if (AKey.Key == VTVK_DOWN && AKey.Mods == hmsCtrl) return FForm.DispatchRoomKey(AKey);
  // Keys with modifiers are left to the caller, except for Ctrl+Down, which had to be tested
  // before this line.
  if (AKey.Mods != hmsNone) return false;
  switch (AKey.Key) {
    case VTVK_RETURN: RunCommandLine(); return true;
    case VTVK_ESCAPE:
      FEdit->clear();
      FForm.View(FForm.ActiveSide())->setFocus();
      return true;
    // Completion looks where the line will run: the folder shell commands start in.
    case VTVK_TAB:
      FHistory->CompleteCmdLine(FForm.FormOps() ? FForm.FormOps()->WorkDir() : FForm.ActiveModel().Path());
      return true;
    case VTVK_UP: FHistory->HistoryStep(false); return true;
    case VTVK_DOWN: FHistory->HistoryStep(true); return true;
    default: return false;
  }
}

void TVtCmdLineFront::RunCommandLine() {
  const std::string line = VtTrim(VtStd(FEdit->text()));
  if (line.empty()) return;
  TVtCommandGate::TScope scope(FForm.Gate());
  FHistory->Add(line);
  // Emptied before the run, so that text a command puts into the edit is not wiped afterwards.
  FEdit->clear();
  if (TVtFormOps* ops = FForm.FormOps()) ops->RunCommandLine(line);
  FForm.RequestRefresh();
}

void TVtCmdLineFront::Focus() {
  FEdit->setFocus();
  FEdit->end(false);
}

void TVtCmdLineFront::TypeIn() {
  TVtActionContext& ctx = FForm.Context();
  FEdit->setText(FEdit->text() + VtQ(ctx.CmdLineInput));
  // The pending input is used up here; left in place, it would be inserted again with the next
  // typed key.
  ctx.CmdLineInput.clear();
  Focus();
}

void TVtCmdLineFront::AppendCursorName() {
  const TVtFileEntry* e = FForm.ActiveModel().CursorEntry();
  if (!e || e->Name.empty()) return;
  QString text = FEdit->text();
  // "cp" becomes "cp name", whereas a blank line gets no separator.
  if (!VtTrim(VtStd(text)).empty()) text += ' ';
  FEdit->setText(text + VtQName(VtCmdLineWord(e->Name)));
  Focus();
}

void TVtCmdLineFront::CopyPath() {
  FEdit->setText(VtQName(FForm.ActiveModel().Path()));
  Focus();
}
