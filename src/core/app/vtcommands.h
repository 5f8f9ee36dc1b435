// The command catalogue: every user action has a fixed number, a "cm_" name
// (button-bar files refer to commands by it) and a German caption. Also the
// virtual key codes, the modifier set and the default key map.
#pragma once
#include <cstdint>
#include <span>
#include <string>

enum TVtCommandId : int32_t {
  cmdNone = 0,
  cmdReread = 1,
  cmdView = 2,
  cmdEdit = 3,
  cmdEditNew = 4,
  cmdViewModeSwitch = 5,
  cmdCopy = 6,
  cmdCopySameDir = 7,
  cmdMove = 8,
  cmdRename = 9,
  cmdMkDir = 10,
  cmdMkDirTarget = 11,
  cmdDelete = 12,
  cmdDeleteDirect = 13,
  cmdOpenEntry = 14,
  cmdOpenEntryShell = 15,
  cmdOpenInTarget = 16,
  cmdOpenInNewTab = 17,
  cmdQuickView = 18,
  cmdEditComment = 19,
  cmdCalcSpace = 20,
  cmdMultiRename = 21,
  cmdPack = 22,
  cmdPackMove = 23,
  cmdUnpack = 24,
  cmdTestArchive = 25,
  cmdBranchView = 26,
  cmdFind = 27,
  cmdFindByContent = 28,
  cmdMarkToggleDown = 29,
  cmdMarkGroupAdd = 30,
  cmdMarkGroupSub = 31,
  cmdMarkInvert = 32,
  cmdMarkRestore = 33,
  cmdMarkAll = 34,
  cmdMarkNone = 35,
  cmdMarkSubFilesOnly = 36,
  cmdMarkSameExt = 37,
  cmdMarkSameExtOff = 38,
  cmdMarkBySize = 39,
  cmdCursorUp = 40,
  cmdCursorDown = 41,
  cmdPageUp = 42,
  cmdPageDown = 43,
  cmdCursorHome = 44,
  cmdCursorEnd = 45,
  cmdGoUp = 46,
  cmdGoRoot = 47,
  cmdHistoryBack = 48,
  cmdHistoryForward = 49,
  cmdHistoryList = 50,
  cmdCDTree = 51,
  cmdDirHotlist = 52,
  cmdQuickSearch = 53,
  cmdQuickSearchNext = 54,
  cmdSwitchPanel = 55,
  cmdFocusLeft = 56,
  cmdFocusRight = 57,
  cmdFocusTargetPanel = 58,
  cmdSwapPanels = 59,
  cmdSwapPanelsWithTabs = 60,
  cmdViewBrief = 61,
  cmdViewLong = 62,
  cmdViewComments = 63,
  cmdViewThumbs = 64,
  cmdViewTree = 65,
  cmdViewTreeSwitch = 66,
  cmdSortName = 67,
  cmdSortExt = 68,
  cmdSortSize = 69,
  cmdSortDate = 70,
  cmdSortUnsorted = 71,
  cmdToggleHidden = 72,
  cmdAllFiles = 73,
  cmdProgramsOnly = 74,
  cmdUserFilter = 75,
  cmdQuickFilter = 76,
  cmdQuickFilterLast = 77,
  cmdNewTab = 78,
  cmdNewTabBg = 79,
  cmdCloseTab = 80,
  cmdCloseAllTabs = 81,
  cmdNextTab = 82,
  cmdPrevTab = 83,
  cmdTabsList = 84,
  cmdCommandLineFocus = 85,
  cmdCommandLineHistory = 86,
  cmdTypeToCmdLine = 87,
  cmdAppendToCmdLine = 88,
  cmdCopyPathToCmdLine = 89,
  cmdFtpConnect = 90,
  cmdFtpDisconnect = 91,
  cmdDriveLeft = 92,
  cmdDriveRight = 93,
  cmdChangeDrive = 94,
  cmdDriveLetters = 95,
  cmdNetConnect = 96,
  cmdNetDisconnect = 97,
  cmdNetReconnect = 98,
  cmdMainMenu = 99,
  cmdSourceMenu = 100,
  cmdLocalMenu = 101,
  cmdHelp = 102,
  cmdManual = 103,
  cmdAbout = 104,
  cmdMinimize = 105,
  cmdQuit = 106,
  cmdClipCopy = 107,
  cmdClipCut = 108,
  cmdClipPaste = 109,
  cmdEscape = 110,
  cmdProperties = 111,
  cmdCompareDirs = 112,
  cmdCompareFiles = 113,
  cmdCompareTimes = 114,
  cmdSyncDirs = 115,
  cmdDirFilter = 116,
  cmdUserCommands = 117,
  cmdEncode = 118,
  cmdDecode = 119,
  cmdQuickViewWin = 120,
  cmdOpenTerminal = 121,
  cmdSettings = 122,
  cmdSymLink = 123,
  cmdHardLink = 124,
  cmdUndo = 125,
};
constexpr int32_t VtCommandIdCount = 126;  // cmdNone .. cmdUndo

enum TVtModifier { hmShift = 0, hmCtrl = 1, hmAlt = 2 };
// A set of TVtModifier as bit mask (bit n = modifier n); a binding matches the exact set.
using TVtModifiers = uint8_t;
constexpr TVtModifiers hmsNone = 0;
constexpr TVtModifiers hmsShift = 1u << hmShift;
constexpr TVtModifiers hmsCtrl = 1u << hmCtrl;
constexpr TVtModifiers hmsAlt = 1u << hmAlt;

// Virtual key codes; letters and digits use their upper-case ASCII codes.
constexpr uint16_t VTVK_BACK = 8;
constexpr uint16_t VTVK_TAB = 9;
constexpr uint16_t VTVK_RETURN = 13;
constexpr uint16_t VTVK_ESCAPE = 27;
constexpr uint16_t VTVK_SPACE = 32;
constexpr uint16_t VTVK_PRIOR = 33;
constexpr uint16_t VTVK_NEXT = 34;
constexpr uint16_t VTVK_END = 35;
constexpr uint16_t VTVK_HOME = 36;
constexpr uint16_t VTVK_LEFT = 37;
constexpr uint16_t VTVK_UP = 38;
constexpr uint16_t VTVK_RIGHT = 39;
constexpr uint16_t VTVK_DOWN = 40;
constexpr uint16_t VTVK_INSERT = 45;
constexpr uint16_t VTVK_DELETE = 46;
constexpr uint16_t VTVK_APPS = 93;  // the context-menu key
constexpr uint16_t VTVK_MULTIPLY = 106;
constexpr uint16_t VTVK_ADD = 107;
constexpr uint16_t VTVK_SUBTRACT = 109;
constexpr uint16_t VTVK_DIVIDE = 111;
constexpr uint16_t VTVK_F1 = 112;
constexpr uint16_t VTVK_F2 = 113;
constexpr uint16_t VTVK_F3 = 114;
constexpr uint16_t VTVK_F4 = 115;
constexpr uint16_t VTVK_F5 = 116;
constexpr uint16_t VTVK_F6 = 117;
constexpr uint16_t VTVK_F7 = 118;
constexpr uint16_t VTVK_F8 = 119;
constexpr uint16_t VTVK_F9 = 120;
constexpr uint16_t VTVK_F10 = 121;
constexpr uint16_t VTVK_F11 = 122;
constexpr uint16_t VTVK_F12 = 123;
constexpr uint16_t VTVK_PERIOD = 190;
constexpr uint16_t VTVK_BACKSLASH = 220;

struct TVtKeystroke {
  uint16_t Key;
  TVtModifiers Mods;
  TVtCommandId Id;
};

struct TVtActionInfo {
  TVtCommandId Id;
  std::string Name;
  std::string Caption;
};

// The catalogue rows (one per id but cmdNone) in registration order.
std::span<const TVtActionInfo> VtDefaultActions();
// The default key map in registration order; the first matching row wins.
std::span<const TVtKeystroke> VtDefaultBindings();
// Letters, digits, keypad digits and punctuation: keys that type a character.
bool VtIsPrintableKey(uint16_t key);
