/*
 * Connects the menu bar, the panel context menu and the user-command pop-up to the window. Build
 * fills the bar and keeps its items, and the key texts, undo caption and user commands are later
 * written into those same items. A click goes to a numbered command, a window signal, a dialog or
 * a job, depending on the item. The context menu is created when it is first shown and then
 * reused. User commands come from a loaded list, and menu clicks and hot keys both address them by
 * their index in it.
 */
#include "vtmenufront.h"

#include <algorithm>
#include <bit>
#include <memory>

#include <QCursor>
#include <QMenu>
#include <QMenuBar>

#include "vtcommandgate.h"
#include "vtcommandroom.h"
#include "vtfileview.h"
#include "vtformhost.h"
#include "vtformops.h"
#include "vtjobrunner.h"
#include "vtkeytext.h"
#include "vtfsutil.h"
#include "vtmanual.h"
#include "vtopenwithmenu.h"
#include "vtpath.h"
#include "vtqtstrings.h"
#include "vtstrings.h"
#include "vttrashform.h"

// The host widget becomes the Qt parent of this object and of the open-with menu, so Qt deletes
// both with it and neither needs a delete here.
TVtMenuFront::TVtMenuFront(TVtFormHost& AForm)
    : QObject(AForm.HostWidget()), FForm(AForm), FOpenWith(new TVtOpenWithMenu(AForm.HostWidget())) {
  FOpenWith->OnStatus = [this](const std::string& text) {
    FForm.SetLastMessage(text);
    FForm.RequestRefresh();
  };
}

// Command ids go straight to the form, while items without an id are wrapped in RunGuarded. FBar
// and FItems have to be set before the calls at the end, because ShowKeys and RefreshUndoItem do
// nothing for a null bar or undo item.
void TVtMenuFront::Build(QMenuBar* ABar) {
  TVtMenuHandlers h;
  h.Command = [this](int id) { FForm.RunMenuCommand(id); };
  h.ShowTrash = [this] { RunGuarded([this] { ShowTrash(); }); };
  h.SplitFile = [this] { RunGuarded([this] { RunToolCommand("Datei teilen", VtToolSplitFiles); }); };
  h.JoinFiles = [this] { RunGuarded([this] { RunToolCommand("Teile zusammenfuegen", VtToolJoinFiles); }); };
  h.MakeDigest = [this] { RunGuarded([this] { RunToolCommand("Pruefsummen schreiben", VtToolWriteChecksums); }); };
  h.VerifyDigest = [this] { RunGuarded([this] { RunToolCommand("Pruefsummen pruefen", VtToolVerifyChecksums); }); };
  h.JobList = [this] {
    RunGuarded([this] {
      if (TVtFormOps* ops = FForm.FormOps()) ops->HookJobList();
    });
  };
  h.FtpTransfer = [this] {
    RunGuarded([this] {
      if (TVtFormOps* ops = FForm.FormOps()) ops->HookFtpTransfer();
    });
  };
  h.ToggleTypeIcons = [this] { RunGuarded([this] { emit TypeIconsToggleRequested(); }); };
  h.ToggleThemeIcons = [this] {
    RunGuarded([this] {
      emit LayoutSwitchToggleRequested("ThemeIcons", "Symbole des Desktop-Themas an", "Symbole des Desktop-Themas aus");
    });
  };
  h.ToggleDriveButtons = [this] {
    RunGuarded(
        [this] { emit LayoutSwitchToggleRequested("DriveButtons", "Laufwerksknopfe an", "Laufwerksknopfe aus"); });
  };
  h.ToggleDriveCombos = [this] {
    RunGuarded([this] { emit LayoutSwitchToggleRequested("DriveCombos", "Laufwerkcombos an", "Laufwerkcombos aus"); });
  };
  FBar = ABar;
  FItems = VtBuildMainMenu(ABar, h);
  // Starts "Benutzer" without entries; LoadUserCommands supplies them later.
  VtRefreshUserMenu(FItems.UserMenu, {}, nullptr);
  ShowKeys();
  RefreshUndoItem();
}

QString TVtMenuFront::KeyTextOf(int AId) const {
  // Of several keys the one with the fewest modifiers: Enter rather than Ctrl+PgDn.
  const std::vector<TVtKeystroke> keys = FForm.Room().Registry().KeysOf(TVtCommandId(AId));
  // Counts the modifier bits: Enter has none and Ctrl+PgDn has one, so Enter wins. On a tie
  // min_element keeps the earlier key, and a command without keys yields end(), hence an empty
  // text.
  const auto plainest = std::min_element(keys.begin(), keys.end(), [](const TVtKeystroke& a, const TVtKeystroke& b) {
    return std::popcount(a.Mods) < std::popcount(b.Mods);
  });
  return plainest == keys.end() ? QString() : VtQ(VtKeyDisplayText(plainest->Key, plainest->Mods));
}

void TVtMenuFront::ShowKeys() {
  const auto keyOf = [this](int id) { return KeyTextOf(id); };
  // The user commands and the removable drives carry their own numbers, no command ids.
  if (FBar) VtShowMenuKeys(FBar->actions(), keyOf, {FItems.UserMenu, FItems.Removable});
  if (FContextMenu) VtShowMenuKeys(FContextMenu->actions(), keyOf);
}

void TVtMenuFront::RefreshUndoItem() {
  // Null until Build has run. A missing FormOps is treated like an empty undo history: no detail
  // text and a disabled item.
  if (!FItems.Undo) return;
  const TVtFormOps* ops = FForm.FormOps();
  const TVtUndoStep* last = ops ? ops->Undo().Last() : nullptr;
  VtSetMenuDetail(FItems.Undo, last ? VtQ(VtUndoCaption(*last)) : QString());
  FItems.Undo->setEnabled(last != nullptr);
}

// The hooks capture this object, so the context must not call them after it is gone.
void TVtMenuFront::InstallHooks(TVtActionContext& ACtx) {
  ACtx.OnMainMenu = [this](TVtActionContext&) {
    FForm.SetLastMessage("Menueleiste: ALT-Taste oder Maus (F10 ist hier nur der Hinweis).");
  };
  ACtx.OnSourceMenu = [this](TVtActionContext&) { UserMenuPopup(); };
  ACtx.OnLocalMenu = [this](TVtActionContext&) { ShowContextMenuAtCursorRow(); };
}

// The scope lasts until ABody returns, so a dialog that the body runs modally stays inside it.
void TVtMenuFront::RunGuarded(const std::function<void()>& ABody) {
  TVtCommandGate::TScope scope(FForm.Gate());
  ABody();
}

void TVtMenuFront::ShowContextMenuAt(const QPoint& AGlobalPos) {
  if (!FContextMenu) {
    FContextMenu = VtBuildContextMenu(FForm.HostWidget(), [this](int tag) { ContextItemClicked(tag); });
    // The menu did not exist during earlier ShowKeys calls, so its keys have to be filled in now.
    // Later key changes reach it through ShowKeys, as the pointer is kept.
    ShowKeys();
  }
  FContextMenu->popup(AGlobalPos);
}

void TVtMenuFront::ShowContextMenuAtCursorRow() { ShowContextMenuAt(FForm.View(FForm.ActiveSide())->CursorMenuPos()); }

void TVtMenuFront::ContextItemClicked(int ATag) {
  TVtCommandGate::TScope scope(FForm.Gate());
  // Tags below 1000 are command ids and run through the room; the VtCtx values are compared one by
  // one, and a tag that matches none just causes a refresh.
  if (ATag < 1000) FForm.Room().ExecuteCommand(ATag);
  else if (ATag == VtCtxOpenWith) ShowOpenWithMenu();
  else if (ATag == VtCtxShowTrash) ShowTrash();
  else if (ATag == VtCtxSplitFile) RunToolCommand("Datei teilen", VtToolSplitFiles);
  else if (ATag == VtCtxJoinFiles) RunToolCommand("Teile zusammenfuegen", VtToolJoinFiles);
  else if (ATag == VtCtxMakeDigest) RunToolCommand("Pruefsummen schreiben", VtToolWriteChecksums);
  else if (ATag == VtCtxVerifyDigest) RunToolCommand("Pruefsummen pruefen", VtToolVerifyChecksums);
  FForm.RequestRefresh();
}

void TVtMenuFront::RunToolCommand(const char* ATitle, TVtToolCommand ATool) {
  TVtFormOps* ops = FForm.FormOps();
  if (!ops) return;
  // The whole command runs as a job; its questions come to this thread.
  const TVtToolSelection sel = VtToolSelectionOf(FForm.ActiveModel());
  // Shared by both closures: Body writes the result text and OnDone reads it after this method has
  // returned. The selection is copied into Body for the same reason, so the job does not go back
  // to the panel model.
  auto status = std::make_shared<std::string>();
  TVtJobOrder job;
  job.Title = ATitle;
  job.What = sel.Folder;
  job.Body = [sel, ATool, status](const TVtJobProgress& AProgress, const TVtJobCancel& ACancelled) {
    *status = ATool(sel, {AProgress, ACancelled});
  };
  job.OnDone = [this, status] {
    // The caller's scope ends when RunToolCommand returns, so the completion step takes one of its
    // own. Both panels are reloaded because either may show the folder that changed.
    TVtCommandGate::TScope scope(FForm.Gate());
    if (!status->empty()) FForm.SetLastMessage(*status);
    FForm.LeftModel().Reload();
    FForm.RightModel().Reload();
    FForm.RequestRefresh();
    return *status;
  };
  ops->Jobs().Start(std::move(job));
}

void TVtMenuFront::ShowTrash() {
  TVtTrashForm form(FForm.HostWidget());
  // Blocks until the form is closed, so the refresh shows the state the form left behind.
  form.exec();
  FForm.RequestRefresh();
}

void TVtMenuFront::ShowOpenWithMenu() {
  const TVtFileEntry* e = FForm.ActiveModel().CursorEntry();
  // An empty panel has no cursor entry; that counts as "no file", and the open-with menu answers
  // with a status text.
  const bool isFile = e && !e->IsParent && !e->IsDir;
  // Where the context menu stood, which may have been opened from the keyboard.
  FOpenWith->ShowOpenWithMenu(FForm.Context().ActiveEntryPath(), isFile,
                              FContextMenu ? FContextMenu->pos() : QCursor::pos());
}

void TVtMenuFront::UserMenuPopup() {
  if (!FItems.UserMenu || FItems.UserMenu->actions().isEmpty()) {
    FForm.SetLastMessage("Keine Benutzerbefehle (user.cmd) gefunden.");
    return;
  }
  // The pop-up has to be a menu of its own: it deletes itself on closing, which must not happen to
  // the submenu in the bar.
  QMenu* popup = VtCopyMenu(FItems.UserMenu, FForm.HostWidget(), [this](int index) { RunUserCommand(index); });
  popup->setObjectName(QStringLiteral("UserPopup"));
  popup->setAttribute(Qt::WA_DeleteOnClose);
  popup->popup(QCursor::pos());
}

int32_t TVtMenuFront::LoadUserCommands(const std::string& AIniDir) {
  FUserCmds.Clear();
  // The first folder that has the file wins and the lists are not merged. An empty folder name is
  // skipped, and if neither folder has the file the list stays cleared and the menu is rebuilt
  // without entries.
  for (const std::string& dir : {AIniDir, VtProgramDir()}) {
    const std::string file = VtJoinPath(dir, "user.cmd");
    if (!dir.empty() && VtIsFile(file)) {
      FUserCmds.LoadFromFile(file);
      break;
    }
  }
  std::vector<TVtUserMenuEntry> entries;
  // Entries keep the order of FUserCmds, since the index a menu item reports is used unchanged to
  // look up the command.
  for (int32_t i = 0; i < FUserCmds.Count(); ++i)
    entries.push_back({FUserCmds.Cmd(i)->Title, FUserCmds.Cmd(i)->Hotkey});
  VtRefreshUserMenu(FItems.UserMenu, entries, [this](int index) { RunUserCommand(index); });
  return FUserCmds.Count();
}

void TVtMenuFront::RunUserCommand(int32_t AIndex) {
  TVtCommandGate::TScope scope(FForm.Gate());
  const TVtUserCommand* c = FUserCmds.Cmd(AIndex);
  if (!c) return;
  std::string line = c->Command;
  // "tar" with the parameters "-tf a.tar" becomes "tar -tf a.tar"; parameters of blanks alone add
  // nothing, not even the space.
  if (!VtTrim(c->Params).empty()) line += " " + c->Params;
  TVtFormOps* ops = FForm.FormOps();
  if (ops && ops->RunCommandLine(line)) FForm.SetLastMessage("Benutzerkommando: " + c->Title);
  else FForm.SetLastMessage("Benutzerkommando nicht ausfuehrbar: " + c->Command);
  FForm.RequestRefresh();
}

bool TVtMenuFront::RunUserHotkey(uint16_t AKey, TVtModifiers AMods) {
  // The user's list first: most keys match no user command, and the binding
  // table is then not searched a second time on every key press.
  const int32_t index = FUserCmds.IndexOfHotkey(AKey, AMods);
  // A built-in binding outranks the user's hot key. False leaves the key to the caller; true means
  // it was used up, even if RunUserCommand could merely report that the line did not run.
  if (index < 0 || FForm.Room().Registry().Resolve(AKey, AMods) != cmdNone) return false;
  RunUserCommand(index);
  return true;
}
