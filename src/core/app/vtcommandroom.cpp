#include "vtcommandroom.h"

#include "vtarchive.h"
#include "vtclock.h"
#include "vtpath.h"
#include "vtstrings.h"
#include "vttempextract.h"

// ---- TVtActionRegistry ----

void TVtActionRegistry::RegisterAction(TVtCommandId id, const std::string& name, const std::string& caption) {
  if (IndexOf(id) < 0) FInfos.push_back({id, name, caption});
}

void TVtActionRegistry::Bind(uint16_t key, TVtModifiers mods, TVtCommandId id) { FBindings.push_back({key, mods, id}); }

TVtCommandId TVtActionRegistry::Resolve(uint16_t key, TVtModifiers mods) const {
  for (const TVtKeystroke& k : FBindings)
    if (k.Key == key && k.Mods == mods) return k.Id;
  return cmdNone;
}

int TVtActionRegistry::IndexOf(TVtCommandId id) const {
  for (size_t i = 0; i < FInfos.size(); ++i)
    if (FInfos[i].Id == id) return int(i);
  return -1;
}

std::string TVtActionRegistry::NameOf(TVtCommandId id) const {
  int i = IndexOf(id);
  return i < 0 ? std::string() : FInfos[size_t(i)].Name;
}

std::string TVtActionRegistry::CaptionOf(TVtCommandId id) const {
  int i = IndexOf(id);
  return i < 0 ? std::string() : FInfos[size_t(i)].Caption;
}

TVtCommandId TVtActionRegistry::IdByName(const std::string& name) const {
  for (const TVtActionInfo& a : FInfos)
    if (VtSameText(a.Name, name)) return a.Id;
  return cmdNone;
}

bool TVtActionRegistry::ActionAt(int index, TVtActionInfo& info) const {
  if (index < 0 || index >= ActionCount()) return false;
  info = FInfos[size_t(index)];
  return true;
}

TVtCommandId TVtActionRegistry::BindingAt(int index, uint16_t& key, TVtModifiers& mods) const {
  if (index < 0 || index >= BindingCount()) return cmdNone;
  key = FBindings[size_t(index)].Key;
  mods = FBindings[size_t(index)].Mods;
  return FBindings[size_t(index)].Id;
}

std::vector<TVtKeystroke> TVtActionRegistry::KeysOf(TVtCommandId id) const {
  std::vector<TVtKeystroke> keys;
  for (const TVtKeystroke& k : FBindings)
    if (k.Id == id) keys.push_back(k);
  return keys;
}

void TVtActionRegistry::SetKeys(TVtCommandId id, const std::vector<TVtKeystroke>& keys) {
  std::erase_if(FBindings, [&](const TVtKeystroke& b) {
    if (b.Id == id) return true;
    for (const TVtKeystroke& k : keys)
      if (k.Key == b.Key && k.Mods == b.Mods) return true;
    return false;
  });
  for (const TVtKeystroke& k : keys) FBindings.push_back({k.Key, k.Mods, id});
}

// ---- TVtActionContext ----

std::string TVtActionContext::ActiveEntryPath() const {
  const TVtFilePanelModel* m = ActiveModel();
  if (!m) return {};
  const TVtFileEntry* e = m->CursorEntry();
  if (!e || e->IsParent) return {};
  return m->MemberPath(e->Name);
}

std::string TVtActionContext::CursorFolder() const {
  const TVtFilePanelModel* m = ActiveModel();
  if (!m) return {};
  const TVtFileEntry* e = m->CursorEntry();
  if (!e) return m->Path();
  if (e->IsParent) return m->ParentPath();
  if (e->IsDir) return m->MemberPath(e->Name);
  if (!m->InArchive() && VtArchiveIsArchive(e->Name)) return TVtArchiveLocation{m->MemberPath(e->Name), ""}.Format();
  return m->Path();
}

void TVtActionContext::NotifyChanged() {
  if (OnChanged) OnChanged(*this);
}

void TVtActionContext::ApplyUserFilter(TVtPanelSide side, const std::string& mask) {
  if (TVtFilePanelModel* m = ModelOf(side)) m->SetMask(VtTrim(mask).empty() ? std::string() : mask);
  if (Config) Config->SetUserFilter(side, mask);
}

void TVtActionContext::RestoreUserFilters() {
  if (!Config) return;
  Config->ApplyUserFilterTo(psLeft, Left);
  Config->ApplyUserFilterTo(psRight, Right);
}

// ---- TVtCommandRoom ----

TVtCommandRoom::TVtCommandRoom(TVtActionContext& context)
    : FRegistry(std::make_unique<TVtActionRegistry>()), FCtx(context) {
  for (const TVtActionInfo& a : VtDefaultActions()) FRegistry->RegisterAction(a.Id, a.Name, a.Caption);
  for (const TVtKeystroke& k : VtDefaultBindings()) FRegistry->Bind(k.Key, k.Mods, k.Id);
}

TVtCommandId TVtCommandRoom::Resolve(uint16_t key, TVtModifiers mods) const {
  TVtCommandId id = FRegistry->Resolve(key, mods);
  if (id != cmdNone || !VtIsPrintableKey(key)) return id;
  if ((mods & (hmsCtrl | hmsAlt)) == (hmsCtrl | hmsAlt)) return cmdQuickSearch;
  return mods == hmsNone ? cmdTypeToCmdLine : cmdNone;
}

TVtCommandId TVtCommandRoom::ResolveTyped(uint16_t key, TVtModifiers mods, const std::string& text) const {
  const TVtCommandId id = Resolve(key, mods);
  // A shifted key that types a character (a capital, a colon) goes to the
  // command line like an unshifted one.
  if (id == cmdNone && mods == hmsShift && !text.empty() && VtIsPrintableKey(key)) return cmdTypeToCmdLine;
  return id;
}

TVtCommandId TVtCommandRoom::HandleKey(uint16_t key, TVtModifiers mods, const std::string& text) {
  const TVtCommandId id = ResolveTyped(key, mods, text);
  if (id == cmdQuickSearch) {
    if (!QuickSearchActive()) FCtx.QuickSearchBuf.clear();
    FCtx.QuickSearchBuf += text;
  } else if (id == cmdTypeToCmdLine) FCtx.CmdLineInput += text;
  FKeyMods = mods;
  ExecuteCommand(id);
  FKeyMods = 0;
  return id;
}

namespace {

// Runs the hook when it is set; false when the slot is empty.
template <typename F, typename... A>
bool Call(const F& hook, A&&... args) {
  if (!hook) return false;
  hook(std::forward<A>(args)...);
  return true;
}

bool StartsWithName(const std::string& name, const std::string& prefix, bool ignoreCase) {
  return ignoreCase ? VtStartsWithText(name, prefix) : name.starts_with(prefix);
}

}  // namespace

bool TVtCommandRoom::QuickSearchActive() const {
  const TVtFilePanelModel* a = FCtx.ActiveModel();
  return !FCtx.QuickSearchBuf.empty() && a && a == FSearchModel && a->Cursor() == FSearchCursor &&
         a->Path() == FSearchPath && VtTickMs() - FSearchAt < VtQuickSearchPauseMs;
}

bool TVtCommandRoom::QuickSearch(TVtFilePanelModel* a) {
  const std::string& buf = FCtx.QuickSearchBuf;
  // The cursor stays where it is while its own name still matches the longer text.
  const TVtFileEntry* e = a->CursorEntry();
  const bool found =
      (e && !e->IsParent && !buf.empty() && StartsWithName(e->Name, buf, a->SortUpper)) || a->QuickSearch(buf);
  NoteSearch(*a);
  return found;
}

void TVtCommandRoom::NoteSearch(const TVtFilePanelModel& a) {
  FSearchAt = VtTickMs();
  FSearchModel = &a;
  FSearchPath = a.Path();
  FSearchCursor = a.Cursor();
}

bool TVtCommandRoom::OpenEntry(bool& refresh) {
  refresh = false;
  TVtFilePanelModel* a = FCtx.ActiveModel();
  if (!a) return false;
  const TVtFileEntry* e = a->CursorEntry();
  if (!e) return false;
  refresh = true;
  if (e->IsParent) {
    a->GoUp();
    return true;
  }
  const std::string name = e->Name;
  const bool inArchive = a->InArchive();
  if (e->IsDir) {
    a->SetPath(a->MemberPath(name));
    FCtx.QuickSearchBuf.clear();
    if (!a->LastError().empty()) FCtx.LastMessage = a->LastError();
    return true;
  }
  if (!inArchive && VtArchiveIsArchive(name)) {
    a->SetPath(TVtArchiveLocation{a->MemberPath(name), ""}.Format());
    FCtx.QuickSearchBuf.clear();
    FCtx.LastMessage = a->LastError().empty() ? "Archiv geoeffnet: " + name : a->LastError();
    return true;
  }
  if (inArchive) {
    // What uses the copy (the panel entering an archive inside the archive,
    // an application started on it) runs on: the copy stays until the
    // program ends.
    TVtTempExtract copy;
    if (!VtExtractInnerToTemp(a->MemberPath(name), copy)) {
      FCtx.LastMessage = "Auspacken fehlgeschlagen: " + name;
      refresh = false;
      return true;
    }
    if (VtArchiveIsArchive(name)) {
      // An archive inside an archive (the data member of a .deb, a .tar.gz
      // in a ZIP) opens from its extracted copy: locations do not nest.
      a->SetPath(TVtArchiveLocation{copy.Release(), ""}.Format());
      FCtx.QuickSearchBuf.clear();
      FCtx.LastMessage = a->LastError().empty() ? "Archiv geoeffnet: " + name : a->LastError();
      return true;
    }
    FCtx.LastEntryName = name;
    FCtx.LastEntryPath = copy.Release();
    FCtx.LastMessage = name;
    Call(FCtx.OnOpenExternal, FCtx);
    return true;
  }
  FCtx.LastEntryName = name;
  FCtx.LastEntryPath = VtJoinPath(a->Path(), name);
  FCtx.LastMessage = name;
  if (FCtx.Config && FCtx.Config->IsEditorExtension(name)) Call(FCtx.OnEditFile, FCtx);
  else Call(FCtx.OnOpenExternal, FCtx);
  return true;
}

bool TVtCommandRoom::ExecuteCommand(int32_t id) {
  if (id == cmdNone) return false;
  FLastCommand = TVtCommandId(id);
  // A message belongs to the command that set it: the next command starts
  // without it, so the status line never reports an earlier action as news.
  // A command that a command runs keeps what its caller has said so far.
  if (FDepth == 0) FCtx.LastMessage.clear();
  ++FDepth;
  struct TLeave {
    int& Depth;
    ~TLeave() { --Depth; }
  } leave{FDepth};
  TVtActionContext& c = FCtx;
  TVtFilePanelModel* a = c.ActiveModel();
  TVtFilePanelModel* t = c.TargetModel();
  bool result = true;

  auto extra = [&] { return Call(c.OnExtra, id); };

  switch (id) {
    case cmdCursorUp:
      if (a) a->MoveCursor(-1);
      break;
    case cmdCursorDown:
      if (a) a->MoveCursor(1);
      break;
    case cmdPageUp:
      if (a) a->PageStep(-1, c.PageSize);
      break;
    case cmdPageDown:
      if (a) a->PageStep(1, c.PageSize);
      break;
    case cmdCursorHome:
      if (a) a->GotoFirst();
      break;
    case cmdCursorEnd:
      if (a) a->GotoLast();
      break;
    case cmdGoUp:
      if (a) a->GoUp();
      break;
    case cmdGoRoot:
      if (a) a->SetPath("/");
      break;
    case cmdOpenEntry: {
      bool refresh = false;
      OpenEntry(refresh);
      if (!refresh) return false;
      break;
    }
    case cmdQuickSearch:
      if (a) QuickSearch(a);
      break;
    case cmdQuickSearchNext:
      if (a) {
        a->QuickSearch(c.QuickSearchBuf);
        NoteSearch(*a);
      }
      break;
    case cmdSwitchPanel:
    case cmdFocusTargetPanel: c.TogglePanel(); break;
    case cmdFocusLeft: c.SetActiveSide(psLeft); break;
    case cmdFocusRight: c.SetActiveSide(psRight); break;
    case cmdSwapPanels:
    case cmdSwapPanelsWithTabs: {
      if (!a || !t) return false;
      std::string old = a->Path();
      a->SetPath(t->Path());
      t->SetPath(old);
      if (id == cmdSwapPanelsWithTabs) result = Call(c.OnSwapWithTabs, c);
      break;
    }
    case cmdSortName:
      if (a) a->ToggleSort(smName);
      break;
    case cmdSortExt:
      if (a) a->ToggleSort(smExt);
      break;
    case cmdSortSize:
      if (a) a->ToggleSort(smSize);
      break;
    case cmdSortDate:
      if (a) a->ToggleSort(smDate);
      break;
    case cmdOpenInTarget:
      if (!a || !t) return false;
      t->SetPath(c.CursorFolder());
      if (!t->LastError().empty()) c.LastMessage = t->LastError();
      break;
    case cmdOpenInNewTab: {
      // Ctrl+Shift+Up opens the tab on the target side.
      if (!a) return false;
      const TVtPanelSide side = c.ActiveSide == psLeft ? psRight : psLeft;
      result = Call(c.OnOpenInNewTab, (FKeyMods & hmsShift) ? side : c.ActiveSide, c.CursorFolder());
      break;
    }
    case cmdBranchView:
      if (!a) return false;
      a->SetBranchView(!a->BranchView());
      c.QuickSearchBuf.clear();
      if (!a->LastError().empty()) c.LastMessage = a->LastError();
      else if (a->BranchView()) c.LastMessage = VtFormat("Zweigansicht: %d Dateien", a->EntryCount());
      else c.LastMessage = "Zweigansicht aus";
      break;
    case cmdSortUnsorted:
      if (a) a->SetSort(smUnsorted, false);
      break;
    case cmdMarkToggleDown:
      if (a) {
        a->ToggleMark(a->Cursor());
        if (a->Cursor() < a->Count() - 1) a->MoveCursor(1);
      }
      break;
    case cmdMarkAll:
      if (a) a->MarkAll();
      break;
    case cmdMarkNone:
      if (a) a->UnmarkAll();
      break;
    case cmdMarkInvert:
      if (a) a->InvertMarks();
      break;
    case cmdMarkSubFilesOnly:
      if (a) a->UnmarkFilesOnly();
      break;
    case cmdMarkSameExt:
      if (a) a->MarkSameExt(true);
      break;
    case cmdMarkSameExtOff:
      if (a) a->MarkSameExt(false);
      break;
    case cmdMarkGroupAdd: result = Call(c.OnSelectGroup, true); break;
    case cmdMarkGroupSub: result = Call(c.OnSelectGroup, false); break;
    case cmdMarkBySize: result = Call(c.OnMarkBySize, c); break;
    case cmdMarkRestore: result = Call(c.OnRestoreSelection, c); break;
    case cmdFind: result = Call(c.OnFind, c) || extra(); break;
    case cmdFindByContent: result = Call(c.OnFindByContent, c) || extra(); break;
    case cmdToggleHidden: {
      if (!c.Config || !c.Left || !c.Right || !a) return false;
      bool show = !a->ShowHidden();
      c.Left->SetShowHidden(show);
      c.Right->SetShowHidden(show);
      c.Config->SetShowHidden(show);
      break;
    }
    case cmdAllFiles:
      if (a) {
        a->SetMask("");
        a->SetProgramOnly(false);
      }
      break;
    case cmdProgramsOnly:
      if (!a) {
        result = false;
        break;
      }
      a->SetProgramOnly(!a->ProgramOnly());
      break;
    case cmdEscape:
      c.QuickSearchBuf.clear();
      if (a) {
        if (!a->Mask().empty()) a->SetMask("");
        a->SetProgramOnly(false);
      }
      break;
    case cmdReread:
      if (a) a->Refresh();
      Call(c.OnReread, c);
      break;
    case cmdViewBrief: result = Call(c.OnSetViewMode, 1); break;
    case cmdViewLong: result = Call(c.OnSetViewMode, 2); break;
    case cmdViewComments: result = Call(c.OnSetViewMode, 3); break;
    case cmdViewThumbs: result = Call(c.OnSetViewMode, 4); break;
    case cmdViewTree: result = Call(c.OnSetViewMode, 5); break;
    case cmdViewTreeSwitch:
    case cmdCDTree: result = Call(c.OnCDTree, c); break;
    case cmdView: result = Call(c.OnViewFile, c); break;
    case cmdEdit:
    case cmdViewModeSwitch: result = Call(c.OnEditFile, c); break;
    case cmdEditNew: result = Call(c.OnCreateFile, c); break;
    case cmdCopy: result = Call(c.OnCopy, c); break;
    case cmdCopySameDir: result = Call(c.OnCopySameDir, c); break;
    case cmdMove: result = Call(c.OnMove, c); break;
    case cmdRename: result = Call(c.OnRename, c); break;
    case cmdMkDir:
    case cmdMkDirTarget: result = Call(c.OnMkDir, c); break;
    case cmdDelete: result = Call(c.OnDelete, c); break;
    case cmdDeleteDirect: result = Call(c.OnDeleteDirect, c) || Call(c.OnDelete, c); break;
    case cmdQuickView: result = Call(c.OnQuickView, c) || extra(); break;
    case cmdQuickViewWin: result = Call(c.OnQuickViewWin, c) || extra(); break;
    case cmdCommandLineFocus: result = Call(c.OnCommandLineFocus, c); break;
    case cmdCommandLineHistory: result = Call(c.OnCommandLineHistory, c); break;
    case cmdTypeToCmdLine: result = Call(c.OnTypeToCmdLine, c); break;
    case cmdCopyPathToCmdLine: result = Call(c.OnCopyPathToCmdLine, c); break;
    case cmdAppendToCmdLine: result = Call(c.OnAppendToCmdLine, false); break;
    case cmdDriveLeft: result = Call(c.OnDriveSelect, psLeft); break;
    case cmdDriveRight: result = Call(c.OnDriveSelect, psRight); break;
    case cmdChangeDrive: result = Call(c.OnChangeDrive, c); break;
    case cmdDriveLetters: result = Call(c.OnDriveLetters, c); break;
    case cmdNetConnect: result = Call(c.OnNetConnect, c); break;
    case cmdNetDisconnect: result = Call(c.OnNetDisconnect, c); break;
    case cmdNetReconnect: result = Call(c.OnNetReconnect, c); break;
    case cmdDirHotlist: result = Call(c.OnDirHotlist, c); break;
    case cmdHistoryBack: result = Call(c.OnHistoryBack, c); break;
    case cmdHistoryForward: result = Call(c.OnHistoryForward, c); break;
    case cmdHistoryList: result = Call(c.OnHistoryList, c); break;
    case cmdQuickFilter: result = Call(c.OnQuickFilter, c); break;
    case cmdQuickFilterLast: result = Call(c.OnQuickFilterLast, c); break;
    case cmdTabsList: result = Call(c.OnTabsList, c); break;
    case cmdNewTab: result = Call(c.OnNewTab, true); break;
    case cmdNewTabBg: result = Call(c.OnNewTab, false); break;
    case cmdCloseTab: result = Call(c.OnCloseTab, false); break;
    case cmdCloseAllTabs: result = Call(c.OnCloseTab, true); break;
    case cmdNextTab: result = Call(c.OnSwitchTab, true); break;
    case cmdPrevTab: result = Call(c.OnSwitchTab, false); break;
    case cmdFtpConnect: result = Call(c.OnFtpConnect, c); break;
    case cmdFtpDisconnect: result = Call(c.OnFtpDisconnect, c); break;
    case cmdMainMenu: result = Call(c.OnMainMenu, c); break;
    case cmdSourceMenu: result = Call(c.OnSourceMenu, c); break;
    case cmdLocalMenu: result = Call(c.OnLocalMenu, c); break;
    case cmdHelp: result = Call(c.OnHelp, c); break;
    case cmdAbout: result = Call(c.OnAbout, c); break;
    case cmdMinimize: result = Call(c.OnMinimize, c); break;
    case cmdQuit: result = Call(c.OnQuit, c); break;
    case cmdManual: result = Call(c.OnManual, c) || Call(c.OnHelp, c); break;
    case cmdClipCopy: result = Call(c.OnClipboard, 0); break;
    case cmdClipCut: result = Call(c.OnClipboard, 1); break;
    case cmdClipPaste: result = Call(c.OnClipboard, 2); break;
    default:
      // The remaining catalogue commands and every number above it belong to
      // the windows' own extra handler.
      result = extra();
      break;
  }
  if (result) c.NotifyChanged();
  return result;
}
