/*
 * Drives the command dispatcher from outside: command ids and key presses go in, and the hooks
 * called, the panel models, the configuration and the last message are checked. A fixture ties two
 * panel models and a configuration to one action context, which the dispatcher and the tests
 * share, so a test can set hooks or state there at any moment. A table fixes for each command id
 * whether it acts by itself or through a hook; the other tests follow keys, quick search, opening
 * entries, archives and the two panels. Messages and the search buffer outlive a single command,
 * so the order of steps matters.
 */
#include <gtest/gtest.h>

#include "vtarchive.h"
#include "vtclock.h"
#include "vtcommandroom.h"
#include "vtpath.h"
#include "vttestmodel.h"
#include "vttesttree.h"

namespace {

// Every hook slot with its name, so a test can fill all of them at once.
// clang-format off
#define VT_SENDER_HOOKS(X) \
  X(OnReread) \
  X(OnViewFile) \
  X(OnEditFile) \
  X(OnCreateFile) \
  X(OnCopy) \
  X(OnCopySameDir) \
  X(OnMove) \
  X(OnRename) \
  X(OnMkDir) \
  X(OnDelete) \
  X(OnDeleteDirect) \
  X(OnMarkBySize) \
  X(OnFindByContent) \
  X(OnFind) \
  X(OnRestoreSelection) \
  X(OnOpenExternal) \
  X(OnQuickFilter) \
  X(OnQuickFilterLast) \
  X(OnDirHotlist) \
  X(OnCDTree) \
  X(OnHistoryBack) \
  X(OnHistoryForward) \
  X(OnHistoryList) \
  X(OnChangeDrive) \
  X(OnDriveLetters) \
  X(OnNetConnect) \
  X(OnNetDisconnect) \
  X(OnNetReconnect) \
  X(OnCommandLineFocus) \
  X(OnCommandLineHistory) \
  X(OnTypeToCmdLine) \
  X(OnCopyPathToCmdLine) \
  X(OnTabsList) \
  X(OnQuickView) \
  X(OnQuickViewWin) \
  X(OnFtpConnect) \
  X(OnFtpDisconnect) \
  X(OnMainMenu) \
  X(OnSourceMenu) \
  X(OnLocalMenu) \
  X(OnHelp) \
  X(OnManual) \
  X(OnAbout) \
  X(OnMinimize) \
  X(OnQuit) \
  X(OnSwapWithTabs)
// These hooks take one argument that converts to int, so a single recorder serves them all.
// OnOpenInNewTab takes a side and a path, fits neither list and is set by hand in RecordAllHooks.
#define VT_ARG_HOOKS(X) \
  X(OnSelectGroup) \
  X(OnSetViewMode) \
  X(OnDriveSelect) \
  X(OnAppendToCmdLine) \
  X(OnNewTab) \
  X(OnCloseTab) \
  X(OnSwitchTab) \
  X(OnClipboard) \
  X(OnExtra)
// clang-format on

struct Fixture {
  // The names are part of the tests: the dispatch table relies on a.bin being there, and the
  // marking test on b.bin following it as the last entry.
  TVtTestTree Tree{{"left/a.bin=1", "left/b.bin=2", "left/sub/", "right/c.bin=3"}};
  TVtFilePanelModel Left, Right;
  TVtConfig Config;
  TVtActionContext Ctx;
  // Works on this very context, as hooks and models are filled in after it is built. Members are
  // built in the order they are declared, so Ctx has to stay above Room.
  TVtCommandRoom Room{Ctx};
  std::vector<std::string> Log;
  // Counts the calls of OnChanged, which tells whether a command asked for a refresh.
  int Notified = 0;

  Fixture() {
    Left.SetPath(Tree.Path("left"));
    Right.SetPath(Tree.Path("right"));
    // The context holds pointers to members and its hooks capture this, so a Fixture must not be
    // copied or moved.
    Ctx.Left = &Left;
    Ctx.Right = &Right;
    Ctx.Config = &Config;
    Ctx.OnChanged = [this](TVtActionContext&) { ++Notified; };
  }
  // Overwrites the hooks in the lists, so a test that wants its own must set it after this call.
  // OnChanged is left alone and keeps counting.
  void RecordAllHooks() {
#define VT_SET_SENDER(N) Ctx.N = [this](TVtActionContext&) { Log.push_back(#N); };
// The generic parameter accepts an enum, a flag or a number alike, and the log shows it as an int,
// for example "OnSwitchTab(1)".
#define VT_SET_ARG(N) Ctx.N = [this](auto v) { Log.push_back(#N "(" + std::to_string(int(v)) + ")"); };
    VT_SENDER_HOOKS(VT_SET_SENDER)
    VT_ARG_HOOKS(VT_SET_ARG)
    Ctx.OnOpenInNewTab = [this](TVtPanelSide side, const std::string&) {
      Log.push_back("OnOpenInNewTab(" + std::to_string(int(side)) + ")");
    };
#undef VT_SET_SENDER
#undef VT_SET_ARG
  }
  // Entries are addressed by name because their index shifts with the sort order, the filters and
  // the ".." entry.
  void Cursor(TVtFilePanelModel& m, const std::string& name) { m.SetCursor(m.IndexOfName(name)); }
  // "" when both panel models are sound.
  std::string Check() const {
    // The left panel is reported first; a problem on the right shows only once the left is sound.
    std::string l = VtTestCheckModel(Left), r = VtTestCheckModel(Right);
    return !l.empty() ? "left: " + l : !r.empty() ? "right: " + r : "";
  }
};

// HandledWithoutHooks is what ExecuteCommand returns when only OnChanged is set. It does not
// exclude a hook: cmdReread succeeds on its own and still calls OnReread when that is there.
struct DispatchRow {
  int Id;
  bool HandledWithoutHooks;
  const char* HookCalls;  // with every hook recording; "" when only the models act
};

// Puts the calls into one string in the order they came, so an extra, missing or swapped call
// shows up as a difference.
std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

// One row per command id; the cursor stands on the file a.bin of the left panel.
const DispatchRow kDispatch[] = {
    {cmdNone, false, ""},
    {cmdReread, true, "OnReread"},
    {cmdView, false, "OnViewFile"},
    {cmdEdit, false, "OnEditFile"},
    {cmdEditNew, false, "OnCreateFile"},
    {cmdViewModeSwitch, false, "OnEditFile"},
    {cmdCopy, false, "OnCopy"},
    {cmdCopySameDir, false, "OnCopySameDir"},
    {cmdMove, false, "OnMove"},
    {cmdRename, false, "OnRename"},
    {cmdMkDir, false, "OnMkDir"},
    {cmdMkDirTarget, false, "OnMkDir"},
    {cmdDelete, false, "OnDelete"},
    {cmdDeleteDirect, false, "OnDeleteDirect"},
    {cmdOpenEntry, true, "OnOpenExternal"},
    {cmdOpenEntryShell, false, "OnExtra(15)"},
    {cmdOpenInTarget, true, ""},
    {cmdOpenInNewTab, false, "OnOpenInNewTab(0)"},
    {cmdQuickView, false, "OnQuickView"},
    {cmdEditComment, false, "OnExtra(19)"},
    {cmdCalcSpace, false, "OnExtra(20)"},
    {cmdMultiRename, false, "OnExtra(21)"},
    {cmdPack, false, "OnExtra(22)"},
    {cmdPackMove, false, "OnExtra(23)"},
    {cmdUnpack, false, "OnExtra(24)"},
    {cmdTestArchive, false, "OnExtra(25)"},
    {cmdBranchView, true, ""},
    {cmdFind, false, "OnFind"},
    {cmdFindByContent, false, "OnFindByContent"},
    {cmdMarkToggleDown, true, ""},
    {cmdMarkGroupAdd, false, "OnSelectGroup(1)"},
    {cmdMarkGroupSub, false, "OnSelectGroup(0)"},
    {cmdMarkInvert, true, ""},
    {cmdMarkRestore, false, "OnRestoreSelection"},
    {cmdMarkAll, true, ""},
    {cmdMarkNone, true, ""},
    {cmdMarkSubFilesOnly, true, ""},
    {cmdMarkSameExt, true, ""},
    {cmdMarkSameExtOff, true, ""},
    {cmdMarkBySize, false, "OnMarkBySize"},
    {cmdCursorUp, true, ""},
    {cmdCursorDown, true, ""},
    {cmdPageUp, true, ""},
    {cmdPageDown, true, ""},
    {cmdCursorHome, true, ""},
    {cmdCursorEnd, true, ""},
    {cmdGoUp, true, ""},
    {cmdGoRoot, true, ""},
    {cmdHistoryBack, false, "OnHistoryBack"},
    {cmdHistoryForward, false, "OnHistoryForward"},
    {cmdHistoryList, false, "OnHistoryList"},
    {cmdCDTree, false, "OnCDTree"},
    {cmdDirHotlist, false, "OnDirHotlist"},
    {cmdQuickSearch, true, ""},
    {cmdQuickSearchNext, true, ""},
    {cmdSwitchPanel, true, ""},
    {cmdFocusLeft, true, ""},
    {cmdFocusRight, true, ""},
    {cmdFocusTargetPanel, true, ""},
    {cmdSwapPanels, true, ""},
    {cmdSwapPanelsWithTabs, false, "OnSwapWithTabs"},
    {cmdViewBrief, false, "OnSetViewMode(1)"},
    {cmdViewLong, false, "OnSetViewMode(2)"},
    {cmdViewComments, false, "OnSetViewMode(3)"},
    {cmdViewThumbs, false, "OnSetViewMode(4)"},
    {cmdViewTree, false, "OnSetViewMode(5)"},
    {cmdViewTreeSwitch, false, "OnCDTree"},
    {cmdSortName, true, ""},
    {cmdSortExt, true, ""},
    {cmdSortSize, true, ""},
    {cmdSortDate, true, ""},
    {cmdSortUnsorted, true, ""},
    {cmdToggleHidden, true, ""},
    {cmdAllFiles, true, ""},
    {cmdProgramsOnly, true, ""},
    {cmdUserFilter, false, "OnExtra(75)"},
    {cmdQuickFilter, false, "OnQuickFilter"},
    {cmdQuickFilterLast, false, "OnQuickFilterLast"},
    {cmdNewTab, false, "OnNewTab(1)"},
    {cmdNewTabBg, false, "OnNewTab(0)"},
    {cmdCloseTab, false, "OnCloseTab(0)"},
    {cmdCloseAllTabs, false, "OnCloseTab(1)"},
    {cmdNextTab, false, "OnSwitchTab(1)"},
    {cmdPrevTab, false, "OnSwitchTab(0)"},
    {cmdTabsList, false, "OnTabsList"},
    {cmdCommandLineFocus, false, "OnCommandLineFocus"},
    {cmdCommandLineHistory, false, "OnCommandLineHistory"},
    {cmdTypeToCmdLine, false, "OnTypeToCmdLine"},
    {cmdAppendToCmdLine, false, "OnAppendToCmdLine(0)"},
    {cmdCopyPathToCmdLine, false, "OnCopyPathToCmdLine"},
    {cmdFtpConnect, false, "OnFtpConnect"},
    {cmdFtpDisconnect, false, "OnFtpDisconnect"},
    {cmdDriveLeft, false, "OnDriveSelect(0)"},
    {cmdDriveRight, false, "OnDriveSelect(1)"},
    {cmdChangeDrive, false, "OnChangeDrive"},
    {cmdDriveLetters, false, "OnDriveLetters"},
    {cmdNetConnect, false, "OnNetConnect"},
    {cmdNetDisconnect, false, "OnNetDisconnect"},
    {cmdNetReconnect, false, "OnNetReconnect"},
    {cmdMainMenu, false, "OnMainMenu"},
    {cmdSourceMenu, false, "OnSourceMenu"},
    {cmdLocalMenu, false, "OnLocalMenu"},
    {cmdHelp, false, "OnHelp"},
    {cmdManual, false, "OnManual"},
    {cmdAbout, false, "OnAbout"},
    {cmdMinimize, false, "OnMinimize"},
    {cmdQuit, false, "OnQuit"},
    {cmdClipCopy, false, "OnClipboard(0)"},
    {cmdClipCut, false, "OnClipboard(1)"},
    {cmdClipPaste, false, "OnClipboard(2)"},
    {cmdEscape, true, ""},
    {cmdProperties, false, "OnExtra(111)"},
    {cmdCompareDirs, false, "OnExtra(112)"},
    {cmdCompareFiles, false, "OnExtra(113)"},
    {cmdCompareTimes, false, "OnExtra(114)"},
    {cmdSyncDirs, false, "OnExtra(115)"},
    {cmdDirFilter, false, "OnExtra(116)"},
    {cmdUserCommands, false, "OnExtra(117)"},
    {cmdEncode, false, "OnExtra(118)"},
    {cmdDecode, false, "OnExtra(119)"},
    {cmdQuickViewWin, false, "OnQuickViewWin"},
    {cmdOpenTerminal, false, "OnExtra(121)"},
    {cmdSettings, false, "OnExtra(122)"},
    {cmdSymLink, false, "OnExtra(123)"},
    {cmdHardLink, false, "OnExtra(124)"},
    {cmdUndo, false, "OnExtra(125)"},
    {126, false, "OnExtra(126)"},
    {1000, false, "OnExtra(1000)"},
};

}  // namespace

TEST(CommandRoom, DispatchesEveryCommand) {
  // Row i must hold id i for 0 to 125, so a command that is missing, doubled or out of place stops
  // the test here. The last two rows, 126 and 1000, are ids without a command and lie beyond this
  // check.
  for (int i = 0; i < 126; ++i) ASSERT_EQ(kDispatch[i].Id, i) << "table row " << i;
  for (const DispatchRow& r : kDispatch) {
    SCOPED_TRACE(r.Id);
    {
      // First pass, with no hook but OnChanged. Each pass builds its own fixture because many
      // commands move the cursor, change the marks or leave the folder.
      Fixture f;
      f.Cursor(f.Left, "a.bin");
      EXPECT_EQ(f.Room.ExecuteCommand(r.Id), r.HandledWithoutHooks);
      // The refresh goes with the result: one call when the command was handled, none when it was
      // not.
      EXPECT_EQ(f.Notified, r.HandledWithoutHooks ? 1 : 0);
      EXPECT_EQ(f.Check(), "");
    }
    Fixture f;
    f.RecordAllHooks();
    f.Cursor(f.Left, "a.bin");
    // With every hook filled, any id but cmdNone counts as handled. Even 126 and 1000 succeed,
    // since ids without a command are passed to OnExtra with their number.
    EXPECT_EQ(f.Room.ExecuteCommand(r.Id), r.Id != cmdNone);
    EXPECT_EQ(Joined(f.Log), r.HookCalls);
    EXPECT_EQ(f.Notified, r.Id != cmdNone ? 1 : 0);
    EXPECT_EQ(f.Check(), "");
    if (r.Id != cmdNone) {
      EXPECT_EQ(int(f.Room.LastCommand()), r.Id);
    }
  }
}

// Shows where a command goes when its own hook is empty. cmdFind and cmdQuickView fall through to
// OnExtra with their ids 27 and 18. cmdDeleteDirect and cmdManual first try the hook of a related
// command, so OnDelete and OnHelp are called although OnExtra is set too.
TEST(CommandRoom, FallbackHooksAndSharedHooks) {
  Fixture f;
  f.Ctx.OnExtra = [&](int32_t id) { f.Log.push_back("extra" + std::to_string(id)); };
  f.Ctx.OnDelete = [&](TVtActionContext&) { f.Log.push_back("delete"); };
  f.Ctx.OnHelp = [&](TVtActionContext&) { f.Log.push_back("help"); };
  EXPECT_TRUE(f.Room.ExecuteCommand(cmdFind));
  EXPECT_TRUE(f.Room.ExecuteCommand(cmdQuickView));
  EXPECT_TRUE(f.Room.ExecuteCommand(cmdDeleteDirect));
  EXPECT_TRUE(f.Room.ExecuteCommand(cmdManual));
  EXPECT_EQ(Joined(f.Log), "extra27 extra18 delete help");
}

TEST(CommandRoom, ResolvesKeys) {
  Fixture f;
  const struct {
    int Key;
    TVtModifiers Mods;
    TVtCommandId Id;
  } rows[] = {
      {VTVK_F2, hmsNone, cmdReread},
      {VTVK_F2, hmsShift, cmdCompareDirs},
      {'A', hmsCtrl, cmdMarkAll},
      {'A', hmsCtrl | hmsShift, cmdTabsList},
      {VTVK_PERIOD, hmsCtrl | hmsAlt, cmdToggleHidden},
      {VTVK_PERIOD, hmsNone, cmdTypeToCmdLine},
      {VTVK_SPACE, hmsNone, cmdMarkToggleDown},
      {'K', hmsNone, cmdTypeToCmdLine},
      {'K', hmsShift, cmdNone},
      {'K', hmsCtrl | hmsAlt, cmdQuickSearch},
      {'K', hmsAlt, cmdNone},
      {'K', hmsCtrl, cmdNone},
      {VTVK_DELETE, hmsCtrl, cmdDeleteDirect},
      {VTVK_DELETE, hmsNone, cmdNone},
      {VTVK_F5, hmsShift | hmsCtrl, cmdSymLink},
      {VTVK_LEFT, hmsCtrl, cmdOpenInTarget},
      {'C', hmsCtrl, cmdClipCopy},
  };
  // An exact binding comes before the general rules: Ctrl+Alt+period toggles the hidden files,
  // while Ctrl+Alt+K has no binding and becomes quick search. A plain K is typed text. Shift+K
  // resolves to nothing here, although HandleKey, given a character, takes Shift+S as typed text.
  for (const auto& r : rows) EXPECT_EQ(f.Room.Resolve(r.Key, r.Mods), r.Id) << r.Key << "/" << int(r.Mods);

  const TVtActionRegistry& reg = f.Room.Registry();
  // One action for each id from 1 to 125; cmdNone has none, which is why its name and caption are
  // empty. A new command or key binding has to raise these counts.
  EXPECT_EQ(reg.ActionCount(), 125);
  EXPECT_EQ(reg.BindingCount(), 117);
  EXPECT_EQ(reg.IdByName("CM_COPY"), cmdCopy);
  EXPECT_EQ(reg.IdByName("cm_nothing"), cmdNone);
  EXPECT_EQ(reg.NameOf(cmdNone), "");
  EXPECT_EQ(reg.CaptionOf(cmdNone), "");
  EXPECT_EQ(reg.CaptionOf(cmdAbout), "Über die Software");
  // This command has id 120 but stands at index 18, so an index must not be used as an id or the
  // other way round.
  EXPECT_EQ(reg.IndexOf(cmdQuickViewWin), 18);
  TVtActionInfo info;
  // Valid indices end at 124, and the first one beyond is refused. The bindings below behave
  // alike: 117 of them, so index 117 yields cmdNone.
  EXPECT_FALSE(reg.ActionAt(125, info));
  uint16_t key = 0;
  TVtModifiers mods = 0;
  EXPECT_EQ(reg.BindingAt(117, key, mods), cmdNone);
  // Pins one binding by its position, so a binding inserted before it moves this expectation.
  EXPECT_EQ(reg.BindingAt(15, key, mods), cmdPackMove);
  EXPECT_EQ(key, VTVK_F5);
  EXPECT_EQ(mods, hmsShift | hmsAlt);
  TVtActionRegistry own;
  own.RegisterAction(cmdCopy, "cm_Copy", "Kopieren");
  // The id is already taken, so a second registration adds no entry, even under another name.
  own.RegisterAction(cmdCopy, "cm_Other", "Anders");
  EXPECT_EQ(own.ActionCount(), 1);
}

TEST(CommandRoom, TypedTextGoesToCommandLineAndQuickSearch) {
  TVtTestTree tree({"abc=", "about=", "b=", "a1=", "a2=", "a3="});
  Fixture f;
  // Replaces the fixture's own folder with names that share their first letters.
  f.Left.SetPath(tree.Root());
  std::string typed;
  f.Ctx.OnTypeToCmdLine = [&](TVtActionContext& c) {
    // The character arrives in the context; the hook takes it and empties the field, so nothing
    // left over can be counted again.
    typed += c.CmdLineInput;
    c.CmdLineInput.clear();
  };
  EXPECT_EQ(f.Room.HandleKey('L', hmsNone, "l"), cmdTypeToCmdLine);
  EXPECT_EQ(f.Room.HandleKey('S', hmsNone, "s"), cmdTypeToCmdLine);
  EXPECT_EQ(f.Room.HandleKey('S', hmsShift, "S"), cmdTypeToCmdLine);
  EXPECT_EQ(f.Room.HandleKey(124, hmsNone, ""), cmdTypeToCmdLine);  // a key without a character
  EXPECT_EQ(typed, "lsS");
  // Alt+Q has no binding and does not count as typing, so the character passed along is not
  // delivered.
  EXPECT_EQ(f.Room.HandleKey('Q', hmsAlt, "q"), cmdNone);
  EXPECT_EQ(f.Room.HandleKey(VTVK_APPS, hmsShift, ""), cmdNone);

  // Ctrl+Alt+A, Ctrl+Alt+B: abc already matches "ab", so the cursor stays there.
  f.Left.GotoFirst();
  // From the top of the list, "a" lands on a1, the first name that starts with it.
  f.Room.HandleKey('A', hmsCtrl | hmsAlt, "a");
  EXPECT_EQ(f.Left.CursorEntry()->Name, "a1");
  f.Cursor(f.Left, "abc");
  f.Room.HandleKey('A', hmsCtrl | hmsAlt, "a");  // the cursor moved: a new search
  f.Room.HandleKey('B', hmsCtrl | hmsAlt, "b");
  EXPECT_EQ(f.Ctx.QuickSearchBuf, "ab");
  EXPECT_TRUE(f.Room.QuickSearchActive());
  EXPECT_EQ(f.Left.CursorEntry()->Name, "abc");
  // The buffer is now "abo", which abc no longer matches, so the cursor goes on to about.
  f.Room.HandleKey('O', hmsCtrl | hmsAlt, "o");
  EXPECT_EQ(f.Left.CursorEntry()->Name, "about");
  // With a search under way, Escape empties the buffer and ends it.
  f.Room.HandleKey(VTVK_ESCAPE, hmsNone);
  EXPECT_EQ(f.Ctx.QuickSearchBuf, "");
  EXPECT_FALSE(f.Room.QuickSearchActive());

  // "Next" goes to the very next match, then wraps.
  f.Ctx.QuickSearchBuf = "a";
  // The buffer was filled by hand, so this needs no typed search. From a1 the command visits the
  // other four names with "a", skips b and wraps around to a1.
  f.Cursor(f.Left, "a1");
  const char* expected[] = {"a2", "a3", "abc", "about", "a1"};
  for (const char* name : expected) {
    f.Room.ExecuteCommand(cmdQuickSearchNext);
    EXPECT_EQ(f.Left.CursorEntry()->Name, name);
  }
}

// Type-ahead: a pause or a cursor move ends the search, the next key starts anew.
TEST(CommandRoom, QuickSearchStartsAnewAfterAPauseOrACursorMove) {
  TVtTestTree tree({"abc=", "bar=", "bcd=", "zz="});
  Fixture f;
  f.Left.SetPath(tree.Root());
  // The override holds for the whole process. The destructor lifts it however the test ends;
  // otherwise later tests would run on a clock that stands still.
  struct ClockGuard {
    ~ClockGuard() { VtSetTickOverride(0); }
  } clock;
  VtSetTickOverride(10000);
  f.Room.HandleKey('B', hmsCtrl | hmsAlt, "b");
  // One millisecond short of the limit, so "c" still joins "b" and the search for "bc" moves from
  // bar to bcd.
  VtSetTickOverride(10000 + VtQuickSearchPauseMs - 1);
  f.Room.HandleKey('C', hmsCtrl | hmsAlt, "c");
  EXPECT_EQ(f.Ctx.QuickSearchBuf, "bc");
  EXPECT_EQ(f.Left.CursorEntry()->Name, "bcd");
  VtSetTickOverride(20000);
  // The pause ends the search by itself, with no key needed to notice it.
  EXPECT_FALSE(f.Room.QuickSearchActive());
  // Had the old buffer lived on, it would now read "bca" and match nothing.
  f.Room.HandleKey('A', hmsCtrl | hmsAlt, "a");
  EXPECT_EQ(f.Ctx.QuickSearchBuf, "a");
  EXPECT_EQ(f.Left.CursorEntry()->Name, "abc");
  // An ordinary cursor key ends the search too, so the "z" that follows stands alone in the
  // buffer.
  f.Room.HandleKey(VTVK_DOWN, hmsNone);
  EXPECT_FALSE(f.Room.QuickSearchActive());
  f.Room.HandleKey('Z', hmsCtrl | hmsAlt, "z");
  EXPECT_EQ(f.Ctx.QuickSearchBuf, "z");
  EXPECT_EQ(f.Left.CursorEntry()->Name, "zz");
  f.Room.ExecuteCommand(cmdSwitchPanel);  // another panel: over as well
  EXPECT_FALSE(f.Room.QuickSearchActive());
}

TEST(CommandRoom, OpenEntry) {
  TVtTestTree tree({"top/sub/inner/", "top/sub/notes.md=x", "top/sub/photo.png=x", "top/sub/gone/"});
  Fixture f;
  f.RecordAllHooks();
  f.Left.SetPath(tree.Path("top/sub/inner"));
  // Stands for a search left over from before; opening a folder has to clear it, which is checked
  // further down.
  f.Ctx.QuickSearchBuf = "x";
  f.Cursor(f.Left, "..");
  EXPECT_TRUE(f.Room.ExecuteCommand(cmdOpenEntry));
  EXPECT_EQ(f.Left.Path(), tree.Path("top/sub"));
  // Going up leaves the cursor on the folder just left, not at the top of the list.
  EXPECT_EQ(f.Left.CursorEntry()->Name, "inner");

  f.Cursor(f.Left, "notes.md");
  EXPECT_TRUE(f.Room.ExecuteCommand(cmdOpenEntry));
  f.Cursor(f.Left, "photo.png");
  EXPECT_TRUE(f.Room.ExecuteCommand(cmdOpenEntry));
  // The kind of file picks the hook: notes.md goes to the editor and photo.png to the external
  // program.
  EXPECT_EQ(Joined(f.Log), "OnEditFile OnOpenExternal");
  // These fields describe the entry opened last, so the values of notes.md have been replaced.
  EXPECT_EQ(f.Ctx.LastEntryName, "photo.png");
  EXPECT_EQ(f.Ctx.LastEntryPath, tree.Path("top/sub/photo.png"));
  EXPECT_EQ(f.Ctx.LastMessage, "photo.png");
  EXPECT_EQ(f.Ctx.ActiveEntryPath(), tree.Path("top/sub/photo.png"));

  f.Cursor(f.Left, "inner");
  EXPECT_TRUE(f.Room.ExecuteCommand(cmdOpenEntry));
  EXPECT_EQ(f.Left.Path(), tree.Path("top/sub/inner"));
  EXPECT_EQ(f.Ctx.QuickSearchBuf, "");
  // Back to top/sub, where the listing holds "gone".
  f.Left.GoUp();

  // A directory that vanished after the listing: the message names the failure.
  f.Cursor(f.Left, "gone");
  // Removed behind the model's back, so the entry is still listed while its folder no longer
  // exists.
  ASSERT_EQ(VtTestShell("rmdir " + VtTestQuote(tree.Path("top/sub/gone"))), 0);
  // Emptied so that the text compared below can only come from this command.
  f.Ctx.LastMessage.clear();
  EXPECT_TRUE(f.Room.ExecuteCommand(cmdOpenEntry));
  EXPECT_FALSE(f.Left.LastError().empty());
  EXPECT_EQ(f.Ctx.LastMessage, f.Left.LastError());

  // Without the ".." entry an empty folder has no entries at all. Nothing is under the cursor
  // then, so the command reports failure and asks for no refresh.
  f.Left.SetShowParent(false);
  f.Left.SetPath(tree.Path("top/sub/inner"));
  ASSERT_EQ(f.Left.Count(), 0);
  f.Notified = 0;
  EXPECT_FALSE(f.Room.ExecuteCommand(cmdOpenEntry));
  EXPECT_EQ(f.Notified, 0);
}

// A message is news about the command that set it: the next command starts
// without it, while a command run from inside a hook keeps what its caller said.
TEST(CommandRoom, AMessageLastsUntilTheNextCommand) {
  Fixture f;
  f.Ctx.LastMessage = "Editor (intern): a.bin";
  EXPECT_TRUE(f.Room.ExecuteCommand(cmdCursorDown));
  EXPECT_EQ(f.Ctx.LastMessage, "");
  f.Ctx.OnCopy = [&f](TVtActionContext& c) {
    c.LastMessage = "Kopiert: 1 Datei";
    // Runs inside cmdCopy. If this inner command cleared the message, the text set just above
    // would be gone before the user saw it.
    f.Room.ExecuteCommand(cmdCursorUp);
  };
  EXPECT_TRUE(f.Room.ExecuteCommand(cmdCopy));
  EXPECT_EQ(f.Ctx.LastMessage, "Kopiert: 1 Datei");
  // A command started by a key clears the message in the same way as one started by its id.
  f.Room.HandleKey(VTVK_DOWN, hmsNone);
  EXPECT_EQ(f.Ctx.LastMessage, "");
}

TEST(CommandRoom, OpenEntryReportsAnArchiveThatDoesNotOpen) {
  TVtTestTree tree({"bad.zip=this is no archive"});
  Fixture f;
  f.Left.SetPath(tree.Root());
  f.Cursor(f.Left, "bad.zip");
  f.Ctx.QuickSearchBuf = "ba";
  // The entry is treated as an archive because of its name, although its content is plain text.
  // The command still counts as handled: the failure travels through the message, which repeats
  // the model's error and names the file, and the search buffer is cleared as after a success.
  EXPECT_TRUE(f.Room.ExecuteCommand(cmdOpenEntry));
  EXPECT_FALSE(f.Left.LastError().empty());
  EXPECT_EQ(f.Ctx.LastMessage, f.Left.LastError());
  EXPECT_NE(f.Ctx.LastMessage.find("bad.zip"), std::string::npos);
  EXPECT_EQ(f.Ctx.QuickSearchBuf, "");
}

TEST(CommandRoom, OpenEntryOnAnArchiveInsideAnArchiveOpensItsCopy) {
  TVtTestTree tree({"pkg/usr/doc/a.txt=x", "out/"});
  // Builds a package whose only member is itself an archive. This needs tar, ar and xz on the
  // machine, and the assertion stops the test when one of them fails.
  ASSERT_EQ(
      VtTestShell("cd " + VtTestQuote(tree.Root()) + " && tar cJf data.tar.xz -C pkg usr && ar rc p.deb data.tar.xz"),
      0);
  Fixture f;
  // An empty inner path means the top level of the archive.
  f.Left.SetPath(TVtArchiveLocation{tree.Path("p.deb"), ""}.Format());
  f.Cursor(f.Left, "data.tar.xz");
  EXPECT_TRUE(f.Room.ExecuteCommand(cmdOpenEntry));
  TVtArchiveLocation loc;
  // Fatal on failure, since the next check reads the parsed location.
  ASSERT_TRUE(TVtArchiveLocation::Parse(f.Left.Path(), loc)) << f.Left.Path();
  // The panel now stands in an archive file named after the member and no longer in p.deb, so the
  // member was opened as a file of its own.
  EXPECT_EQ(VtLastPathPart(loc.Archive), "data.tar.xz");
  EXPECT_EQ(f.Ctx.LastMessage, "Archiv geoeffnet: data.tar.xz");
  // Counts only when there is an entry under the cursor; otherwise 0 is compared and the check
  // fails.
  EXPECT_EQ(f.Left.CursorEntry() ? f.Left.Count() : 0, 2);  // ".." and usr
}

TEST(CommandRoom, PanelCommandsActOnTheActiveModel) {
  Fixture f;
  // Mark and move down; on the last entry it marks and stays.
  f.Left.GotoLast();
  f.Room.ExecuteCommand(cmdMarkToggleDown);
  EXPECT_EQ(f.Check(), "");
  EXPECT_TRUE(f.Left.CursorEntry()->Marked);
  EXPECT_EQ(f.Left.Cursor(), f.Left.Count() - 1);
  f.Cursor(f.Left, "a.bin");
  // Marks a.bin and steps on to b.bin, which is still marked from before, so two entries are
  // selected.
  f.Room.ExecuteCommand(cmdMarkToggleDown);
  EXPECT_EQ(f.Check(), "");
  EXPECT_EQ(f.Left.CursorEntry()->Name, "b.bin");
  EXPECT_EQ(f.Left.SelectedCount(), 2);

  // Hidden files: the active panel decides, both follow, and so does the setting.
  f.Left.SetShowHidden(true);
  // The left panel shows hidden files, so the toggle turns them off on both sides, whatever the
  // right one had. Toggling again turns them on for both and stores that in the configuration.
  f.Room.ExecuteCommand(cmdToggleHidden);
  EXPECT_EQ(f.Check(), "");
  EXPECT_FALSE(f.Left.ShowHidden());
  EXPECT_FALSE(f.Right.ShowHidden());
  EXPECT_FALSE(f.Config.GetShowHidden());
  f.Room.ExecuteCommand(cmdToggleHidden);
  EXPECT_EQ(f.Check(), "");
  EXPECT_TRUE(f.Right.ShowHidden());
  EXPECT_TRUE(f.Config.GetShowHidden());

  // Tab switches the side; the next commands act on the right panel.
  f.Room.HandleKey(VTVK_TAB, hmsNone);
  EXPECT_EQ(f.Check(), "");
  EXPECT_EQ(f.Ctx.ActiveSide, psRight);
  f.Room.ExecuteCommand(cmdSortSize);
  EXPECT_EQ(f.Check(), "");
  // Only the active panel changes its order; the left one keeps sorting by name.
  EXPECT_EQ(f.Right.SortMode(), smSize);
  EXPECT_EQ(f.Left.SortMode(), smName);
  // The same sort command a second time reverses the direction.
  f.Room.ExecuteCommand(cmdSortSize);
  EXPECT_EQ(f.Check(), "");
  EXPECT_TRUE(f.Right.SortDesc());

  f.Right.SetMask("*.x");
  f.Right.SetProgramOnly(true);
  // With no search running, Escape drops the mask and the programs-only filter together.
  f.Room.ExecuteCommand(cmdEscape);
  EXPECT_EQ(f.Check(), "");
  EXPECT_EQ(f.Right.Mask(), "");
  EXPECT_FALSE(f.Right.ProgramOnly());

  // Kept as copies, because the swap changes the paths the models return.
  std::string left = f.Left.Path(), right = f.Right.Path();
  f.Room.ExecuteCommand(cmdSwapPanels);
  EXPECT_EQ(f.Check(), "");
  EXPECT_EQ(f.Left.Path(), right);
  EXPECT_EQ(f.Right.Path(), left);

  // Ctrl+Backslash goes to the root of the file system, and only in the active right panel.
  f.Room.HandleKey(VTVK_BACKSLASH, hmsCtrl);
  EXPECT_EQ(f.Check(), "");
  EXPECT_EQ(f.Right.Path(), "/");

  // Takes its side as an argument, so it filters the left panel while the right one is active, and
  // it writes the mask to the configuration as well.
  f.Ctx.ApplyUserFilter(psLeft, "*.bin");
  EXPECT_EQ(f.Check(), "");
  EXPECT_EQ(f.Left.Mask(), "*.bin");
  EXPECT_EQ(f.Config.GetUserFilter(psLeft), "*.bin");
  // A mask of blanks counts as no mask and removes the filter.
  f.Ctx.ApplyUserFilter(psLeft, "  ");
  EXPECT_EQ(f.Check(), "");
  EXPECT_EQ(f.Left.Mask(), "");

  // Without models the panel commands still refresh; the ones needing both do not.
  TVtActionContext bare;
  // A context with neither models nor hooks, as before any window has filled it in.
  TVtCommandRoom room(bare);
  EXPECT_TRUE(room.ExecuteCommand(cmdCursorDown));
  EXPECT_FALSE(room.ExecuteCommand(cmdSwapPanels));
  EXPECT_FALSE(room.ExecuteCommand(cmdToggleHidden));
  EXPECT_FALSE(room.ExecuteCommand(cmdProgramsOnly));
  EXPECT_EQ(bare.ActiveEntryPath(), "");
}

// Panel path of a folder inside an archive; an empty inner path gives the archive's top level.
std::string Loc(const std::string& archive, const std::string& inner) {
  return TVtArchiveLocation{archive, inner}.Format();
}

// Ctrl+Left/Right and Ctrl+Up: the folder under the cursor (the parent for
// "..", an archive as a folder, the panel's own folder for a file).
TEST(CommandRoom, OpenInTargetAndInANewTabTakeTheFolderUnderTheCursor) {
  TVtTestTree tree({"top/sub/in.txt=1", "top/file.txt=2", "top/pack/p.txt=3"});
  // zip runs inside "top", so the stored names begin with "pack/" and not with the path of the
  // test tree.
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(tree.Path("top")) + " && zip -qr pack.zip pack"), 0);
  Fixture f;
  std::vector<std::pair<int, std::string>> tabs;
  f.Ctx.OnOpenInNewTab = [&](TVtPanelSide side, const std::string& path) { tabs.emplace_back(int(side), path); };
  f.Left.SetPath(tree.Path("top"));
  const struct {
    const char* Cursor;
    std::string Folder;
  } rows[] = {
      {"sub", tree.Path("top/sub")},
      {"..", tree.Root()},
      {"file.txt", tree.Path("top")},
      {"pack.zip", Loc(tree.Path("top/pack.zip"), "")},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Cursor);
    // Sets the active panel to the same folder for each row, so the cursor always finds the name
    // it is placed on.
    f.Left.SetPath(tree.Path("top"));
    f.Cursor(f.Left, r.Cursor);
    EXPECT_EQ(f.Room.HandleKey(VTVK_RIGHT, hmsCtrl), cmdOpenInTarget);
    // Only the target panel moves. For file.txt it gets the panel's own folder, and for ".." the
    // parent, here the root of the tree.
    EXPECT_EQ(f.Right.Path(), r.Folder);
    EXPECT_EQ(f.Left.Path(), tree.Path("top"));
    // Ctrl+Up opens the tab on the active side, recorded as 0, and Shift sends it to the other
    // side, recorded as 1. The menu call has no key and uses the active side, hence the order 0,
    // 1, 0.
    EXPECT_EQ(f.Room.HandleKey(VTVK_UP, hmsCtrl), cmdOpenInNewTab);
    EXPECT_EQ(f.Room.HandleKey(VTVK_UP, hmsCtrl | hmsShift), cmdOpenInNewTab);
    EXPECT_TRUE(f.Room.ExecuteCommand(cmdOpenInNewTab));  // from the menu: the active side
    EXPECT_EQ(tabs, (std::vector<std::pair<int, std::string>>{{0, r.Folder}, {1, r.Folder}, {0, r.Folder}}));
    // Emptied so that the next row compares only its own three calls.
    tabs.clear();
  }
  // Inside an archive the folders are the archive's.
  f.Left.SetPath(Loc(tree.Path("top/pack.zip"), ""));
  f.Cursor(f.Left, "pack");
  EXPECT_EQ(f.Room.HandleKey(VTVK_LEFT, hmsCtrl), cmdOpenInTarget);
  // The target stays inside the same archive, with "pack" as its inner path, and lists its content
  // like a folder.
  EXPECT_EQ(f.Right.Path(), Loc(tree.Path("top/pack.zip"), "pack"));
  EXPECT_EQ(VtTestNames(f.Right), (std::vector<std::string>{"..", "p.txt"}));
  // From the right panel the left one is the target.
  f.Ctx.ActiveSide = psRight;
  f.Cursor(f.Right, "..");
  // The parent of "pack" is the top level of the archive, so the left panel is expected on the
  // empty inner path.
  EXPECT_TRUE(f.Room.ExecuteCommand(cmdOpenInTarget));
  EXPECT_EQ(f.Left.Path(), Loc(tree.Path("top/pack.zip"), ""));
  EXPECT_EQ(f.Check(), "");
}

TEST(CommandRoom, BranchViewTogglesAndEndsWithTheFolder) {
  TVtTestTree tree({"top/a.txt=1", "top/sub/b.txt=2", "top/sub/deeper/c.txt=3"});
  Fixture f;
  f.Left.SetPath(tree.Path("top"));
  EXPECT_EQ(f.Room.HandleKey('B', hmsCtrl), cmdBranchView);
  EXPECT_TRUE(f.Left.BranchView());
  // Counts the files of the whole branch; the folders sub and deeper are not included.
  EXPECT_EQ(f.Ctx.LastMessage, "Zweigansicht: 3 Dateien");
  // The names carry their path below the panel's folder, and the folders no longer appear as
  // entries of their own.
  EXPECT_EQ(VtTestNames(f.Left), (std::vector<std::string>{"..", "a.txt", "sub/b.txt", "sub/deeper/c.txt"}));
  EXPECT_EQ(f.Check(), "");
  f.Cursor(f.Left, "sub/deeper/c.txt");
  // The full path is the panel's folder joined with the relative name, so commands reach the file
  // in its real place.
  EXPECT_EQ(f.Ctx.ActiveEntryPath(), tree.Path("top/sub/deeper/c.txt"));
  // The same key switches back to the plain listing, where sub appears again, ahead of the file.
  f.Room.HandleKey('B', hmsCtrl);
  EXPECT_FALSE(f.Left.BranchView());
  EXPECT_EQ(f.Ctx.LastMessage, "Zweigansicht aus");
  EXPECT_EQ(VtTestNames(f.Left), (std::vector<std::string>{"..", "sub", "a.txt"}));
  f.Room.HandleKey('B', hmsCtrl);
  f.Cursor(f.Left, "..");
  // Opening ".." from the branch view goes to the parent of the panel's folder and ends the view.
  f.Room.ExecuteCommand(cmdOpenEntry);
  EXPECT_FALSE(f.Left.BranchView());
  EXPECT_EQ(f.Left.Path(), tree.Root());
}

// Ctrl+F7 shows the order as read at once; the name sort brings order back.
TEST(CommandRoom, UnsortedShowsTheOrderAsRead) {
  TVtTestTree tree;
  TVtFilePanelModel asRead;
  // Set before the folder is read, so this model serves as the reference for the order as read.
  asRead.SetSort(smUnsorted, false);
  // Created out of alphabetical order. What order a folder is read in depends on the file system,
  // so the test compares two models and not a fixed list.
  for (const char* n : {"m", "b", "x", "a", "k", "c"}) tree.Add(std::string(n) + "=1");
  asRead.SetPath(tree.Root());
  Fixture f;
  f.Left.SetPath(tree.Root());
  ASSERT_EQ(VtTestNames(f.Left), (std::vector<std::string>{"..", "a", "b", "c", "k", "m", "x"}));
  // A mark set under the name sort; the new order has to carry it along with its entry.
  f.Left.SetMark(f.Left.IndexOfName("k"), true);
  EXPECT_EQ(f.Room.HandleKey(VTVK_F7, hmsCtrl), cmdSortUnsorted);
  // No reread is asked for between the command and this check: the new order has to show at once.
  EXPECT_EQ(VtTestNames(f.Left), VtTestNames(asRead));
  EXPECT_TRUE(f.Left.Entry(f.Left.IndexOfName("k"))->Marked);
  EXPECT_EQ(f.Check(), "");
  f.Room.ExecuteCommand(cmdSortName);
  EXPECT_EQ(VtTestNames(f.Left), (std::vector<std::string>{"..", "a", "b", "c", "k", "m", "x"}));
}
