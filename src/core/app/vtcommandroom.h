// Turns keys, menu clicks and buttons into actions. The registry holds the
// catalogue and the key map; the context is what every command works on (both
// panels, shared texts, hook slots to the windows); the room resolves a key and
// runs a command: panel-only commands act on the models, the rest go through a hook.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vtcommands.h"
#include "vtconfig.h"
#include "vtfiles.h"

class TVtDriveTable;

constexpr int64_t VtQuickSearchPauseMs = 1000;

class TVtActionRegistry {
 public:
  // Appends unless the id is present already.
  void RegisterAction(TVtCommandId id, const std::string& name, const std::string& caption);
  void Bind(uint16_t key, TVtModifiers mods, TVtCommandId id);
  // First binding with this key and exactly this modifier set; cmdNone when none.
  TVtCommandId Resolve(uint16_t key, TVtModifiers mods) const;
  // The command HandleKey would run for this key and the text it types.
  TVtCommandId ResolveTyped(uint16_t key, TVtModifiers mods, const std::string& text) const;
  int IndexOf(TVtCommandId id) const;
  std::string NameOf(TVtCommandId id) const;
  std::string CaptionOf(TVtCommandId id) const;
  // Ignores ASCII case; cmdNone when no entry has that name.
  TVtCommandId IdByName(const std::string& name) const;
  int ActionCount() const { return int(FInfos.size()); }
  bool ActionAt(int index, TVtActionInfo& info) const;
  int BindingCount() const { return int(FBindings.size()); }
  TVtCommandId BindingAt(int index, uint16_t& key, TVtModifiers& mods) const;
  // The keys of a command in binding order (Id of each row is the command).
  std::vector<TVtKeystroke> KeysOf(TVtCommandId id) const;
  // The command's keys become exactly these; a key another command held is
  // taken from it, so every key stays bound to one command.
  void SetKeys(TVtCommandId id, const std::vector<TVtKeystroke>& keys);

 private:
  std::vector<TVtActionInfo> FInfos;
  std::vector<TVtKeystroke> FBindings;
};

class TVtActionContext;
using TVtHook = std::function<void(TVtActionContext&)>;
using TVtBoolHook = std::function<void(bool)>;
using TVtIntHook = std::function<void(int32_t)>;
using TVtSideHook = std::function<void(TVtPanelSide)>;
using TVtSidePathHook = std::function<void(TVtPanelSide, const std::string&)>;

class TVtActionContext {
 public:
  TVtConfig* Config = nullptr;
  TVtFilePanelModel* Left = nullptr;
  TVtFilePanelModel* Right = nullptr;
  TVtDriveTable* Drives = nullptr;
  TVtPanelSide ActiveSide = psLeft;
  int32_t PageSize = 10;
  std::string LastEntryName;
  std::string LastEntryPath;
  std::string LastMessage;
  std::string QuickSearchBuf;
  std::string CmdLineInput;

  TVtHook OnChanged;
  TVtHook OnReread;
  TVtHook OnViewFile;
  TVtHook OnEditFile;
  TVtHook OnCreateFile;
  TVtHook OnCopy;
  TVtHook OnCopySameDir;
  TVtHook OnMove;
  TVtHook OnRename;
  TVtHook OnMkDir;
  TVtHook OnDelete;
  TVtHook OnDeleteDirect;
  TVtBoolHook OnSelectGroup;
  TVtHook OnMarkBySize;
  TVtHook OnFindByContent;
  TVtHook OnFind;
  TVtHook OnRestoreSelection;
  TVtIntHook OnSetViewMode;
  TVtHook OnOpenExternal;
  TVtHook OnQuickFilter;
  TVtHook OnQuickFilterLast;
  TVtHook OnDirHotlist;
  TVtHook OnCDTree;
  TVtHook OnHistoryBack;
  TVtHook OnHistoryForward;
  TVtHook OnHistoryList;
  TVtSideHook OnDriveSelect;
  TVtHook OnChangeDrive;
  TVtHook OnDriveLetters;
  TVtHook OnNetConnect;
  TVtHook OnNetDisconnect;
  TVtHook OnNetReconnect;
  TVtHook OnCommandLineFocus;
  TVtHook OnCommandLineHistory;
  TVtHook OnTypeToCmdLine;
  TVtBoolHook OnAppendToCmdLine;
  TVtHook OnCopyPathToCmdLine;
  TVtBoolHook OnNewTab;
  TVtBoolHook OnCloseTab;
  TVtBoolHook OnSwitchTab;
  TVtHook OnTabsList;
  TVtHook OnQuickView;
  TVtHook OnQuickViewWin;
  TVtHook OnFtpConnect;
  TVtHook OnFtpDisconnect;
  TVtHook OnMainMenu;
  TVtHook OnSourceMenu;
  TVtHook OnLocalMenu;
  TVtHook OnHelp;
  TVtHook OnManual;
  TVtHook OnAbout;
  TVtHook OnMinimize;
  TVtHook OnQuit;
  TVtIntHook OnClipboard;  // 0 copy, 1 cut, 2 paste
  TVtIntHook OnExtra;      // command id
  TVtHook OnSwapWithTabs;
  TVtSidePathHook OnOpenInNewTab;  // a new tab on that side, showing that folder

  TVtFilePanelModel* ModelOf(TVtPanelSide side) const { return side == psLeft ? Left : Right; }
  TVtFilePanelModel* ActiveModel() const { return ModelOf(ActiveSide); }
  TVtFilePanelModel* TargetModel() const { return ModelOf(ActiveSide == psLeft ? psRight : psLeft); }
  void SetActiveSide(TVtPanelSide side) { ActiveSide = side; }
  void TogglePanel() { ActiveSide = ActiveSide == psLeft ? psRight : psLeft; }
  // Full path of the active cursor entry; empty for none and for "..".
  std::string ActiveEntryPath() const;
  // The folder the active cursor stands for: a folder or an archive under it
  // (entered as a folder), the parent for "..", else the active panel's own
  // folder. Empty without an active panel.
  std::string CursorFolder() const;
  void NotifyChanged();
  void ApplyUserFilter(TVtPanelSide side, const std::string& mask);
  void RestoreUserFilters();
};

class TVtCommandRoom {
 public:
  explicit TVtCommandRoom(TVtActionContext& context);

  TVtActionRegistry& Registry() { return *FRegistry; }
  const TVtActionRegistry& Registry() const { return *FRegistry; }
  TVtActionContext& Context() { return FCtx; }
  TVtCommandId LastCommand() const { return FLastCommand; }

  // The binding, else the fallback for printable keys: Ctrl+Alt searches,
  // no modifier types into the command line.
  TVtCommandId Resolve(uint16_t key, TVtModifiers mods) const;
  // The command HandleKey would run for this key and the text it types.
  TVtCommandId ResolveTyped(uint16_t key, TVtModifiers mods, const std::string& text) const;
  // Resolves and executes. `text` is what the key types (the key event's own
  // text); it is added to the quick-search or command-line input, and with it
  // a printable key with Shift alone types too. Returns the
  // command, cmdNone when the key means nothing here.
  TVtCommandId HandleKey(uint16_t key, TVtModifiers mods, const std::string& text = {});
  // True when the command was handled; then the context was notified.
  bool ExecuteCommand(int32_t id);
  // Quick search types ahead: its text grows while the keys follow each other
  // within VtQuickSearchPauseMs and the cursor stays where the search put it.
  // After a pause, a cursor move or a change of panel or folder the search is
  // over, and the next key starts a new one. While it runs the window shows it.
  bool QuickSearchActive() const;

 private:
  std::unique_ptr<TVtActionRegistry> FRegistry;
  TVtActionContext& FCtx;
  TVtCommandId FLastCommand = cmdNone;
  TVtModifiers FKeyMods = 0;  // of the key that runs the command; 0 from menus and buttons
  int FDepth = 0;             // commands run from within a command

  bool OpenEntry(bool& refresh);
  bool QuickSearch(TVtFilePanelModel* a);
  // Where the last search left the cursor and when.
  void NoteSearch(const TVtFilePanelModel& a);
  int64_t FSearchAt = 0;
  const TVtFilePanelModel* FSearchModel = nullptr;
  std::string FSearchPath;
  int32_t FSearchCursor = -1;
};
