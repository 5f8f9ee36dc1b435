#include <gtest/gtest.h>

#include <set>

#include "vtcommands.h"

// The rows are written out with plain numbers so that a wrong enum value,
// a swapped row or a typo in a name or caption shows up as a difference.
TEST(Commands, CatalogueRowsInRegistrationOrder) {
  struct Row {
    int Pos;
    int Id;
    const char* Name;
    const char* Caption;
  };
  const Row rows[] = {
      {0, 1, "cm_RereadSource", "Liste neu einlesen"},
      {1, 2, "cm_View", "Anzeigen"},
      {2, 3, "cm_Edit", "Bearbeiten"},
      {3, 4, "cm_EditNew", "Neue Datei anlegen"},
      {4, 5, "cm_SwitchLongnames", "Ansicht umschalten"},
      {5, 6, "cm_Copy", "Kopieren"},
      {6, 7, "cm_CopySamePath", "Im gleichen Ordner kopieren"},
      {7, 8, "cm_RenMov", "Verschieben/Umbenennen"},
      {8, 9, "cm_RenameOnly", "Umbenennen"},
      {9, 10, "cm_MkDir", "Verzeichnis anlegen"},
      {10, 11, "cm_MkDirTarget", "Verzeichnis im Ziel anlegen"},
      {11, 12, "cm_Delete", "Loeschen"},
      {12, 13, "cm_DeleteDirect", "Endgueltig loeschen"},
      {13, 14, "cm_OpenEntry", "Oeffnen/Ausfuehren"},
      {14, 15, "cm_OpenShell", "Ueber Shell starten"},
      {15, 16, "cm_OpenInTarget", "Im Zielfenster oeffnen"},
      {16, 17, "cm_OpenInNewTab", "In neuem Tab oeffnen"},
      {17, 18, "cm_SrcQuickView", "Schnellansicht"},
      {18, 120, "cm_SrcQuickViewOther", "Schnellansicht im eigenen Fenster"},
      {19, 19, "cm_EditComment", "Kommentar bearbeiten"},
      {20, 20, "cm_CalcSpace", "Speicherbedarf ermitteln"},
      {21, 21, "cm_MultiRenameFiles", "Mehrfach umbenennen"},
      {22, 22, "cm_PackFiles", "Packen"},
      {23, 23, "cm_PackMove", "Packen und loeschen"},
      {24, 24, "cm_UnpackFiles", "Entpacken"},
      {25, 25, "cm_TestArchive", "Archiv pruefen"},
      {26, 26, "cm_BranchView", "Zweigansicht"},
      {27, 27, "cm_SearchFor", "Suchen"},
      {28, 29, "cm_MarkToggle", "Markieren und weiter"},
      {29, 30, "cm_SelectGroup", "Gruppe markieren"},
      {30, 31, "cm_UnselectGroup", "Gruppe entmarkieren"},
      {31, 32, "cm_InvertSelection", "Markierung umkehren"},
      {32, 33, "cm_RestoreSelection", "Markierung wiederherstellen"},
      {33, 34, "cm_SelectAll", "Alles markieren"},
      {34, 35, "cm_ClearAll", "Nichts markieren"},
      {35, 36, "cm_UnselectAllFiles", "Nur Dateien entmarkieren"},
      {36, 37, "cm_SelectSameExt", "Gleiche Endung markieren"},
      {37, 38, "cm_UnselectSameExt", "Gleiche Endung entmarkieren"},
      {38, 39, "cm_MarkBySize", "Nach Groesse markieren"},
      {39, 28, "cm_FindByContent", "Nach Inhalt suchen"},
      {40, 40, "cm_CursorUp", "Cursor hoch"},
      {41, 41, "cm_CursorDown", "Cursor runter"},
      {42, 42, "cm_PageUp", "Seite hoch"},
      {43, 43, "cm_PageDown", "Seite runter"},
      {44, 44, "cm_CursorFirst", "Erster Eintrag"},
      {45, 45, "cm_CursorLast", "Letzter Eintrag"},
      {46, 46, "cm_GoUp", "Eine Ebene hoch"},
      {47, 47, "cm_GoRoot", "Ins Wurzelverzeichnis"},
      {48, 48, "cm_HistoryBack", "Verlauf zurueck"},
      {49, 49, "cm_HistoryForward", "Verlauf vor"},
      {50, 50, "cm_HistoryList", "Verlaufsliste"},
      {51, 51, "cm_CDtree", "Verzeichnisbaum"},
      {52, 52, "cm_DirHotlist", "Verzeichnis-Hotlist"},
      {53, 53, "cm_QuickSearch", "Schnellsuche"},
      {54, 54, "cm_QuickSearchNext", "Schnellsuche weiter"},
      {55, 55, "cm_SwitchPanels", "Fenster wechseln"},
      {56, 56, "cm_FocusLeft", "Linkes Fenster"},
      {57, 57, "cm_FocusRight", "Rechtes Fenster"},
      {58, 58, "cm_FocusTrg", "Zielfenster"},
      {59, 59, "cm_Exchange", "Verzeichnisse tauschen"},
      {60, 60, "cm_ExchangeWithTabs", "Verzeichnisse und Tabs tauschen"},
      {61, 61, "cm_SrcShort", "Kurzansicht"},
      {62, 62, "cm_SrcLong", "Langansicht"},
      {63, 63, "cm_SrcComments", "Kommentaransicht"},
      {64, 64, "cm_SrcThumbs", "Miniaturansicht"},
      {65, 65, "cm_SrcTree", "Verzeichnisbaum als Ansicht"},
      {66, 66, "cm_SwitchTree", "Separaten Baum durchschalten"},
      {67, 67, "cm_SrcByName", "Nach Name sortieren"},
      {68, 68, "cm_SrcByExt", "Nach Endung sortieren"},
      {69, 69, "cm_SrcBySize", "Nach Groesse sortieren"},
      {70, 70, "cm_SrcByDateTime", "Nach Datum sortieren"},
      {71, 71, "cm_SrcUnsorted", "Unsortiert"},
      {72, 72, "cm_SwitchHidSys", "Versteckte Dateien"},
      {73, 73, "cm_SrcAllFiles", "Alle Dateien anzeigen"},
      {74, 74, "cm_SrcExecs", "Nur Programme anzeigen"},
      {75, 75, "cm_SrcUserDef", "Benutzerdefinierter Filter"},
      {76, 76, "cm_QuickFilter", "Schnellfilter"},
      {77, 77, "cm_QuickFilterLast", "Letzter Schnellfilter"},
      {78, 78, "cm_NewTab", "Neuer Tab"},
      {79, 79, "cm_NewTabBg", "Neuer Tab im Hintergrund"},
      {80, 80, "cm_CloseTab", "Tab schliessen"},
      {81, 81, "cm_CloseAllTabs", "Alle Tabs schliessen"},
      {82, 82, "cm_NextTab", "Naechster Tab"},
      {83, 83, "cm_PrevTab", "Vorheriger Tab"},
      {84, 84, "cm_SrcTabsList", "Liste der Tabs"},
      {85, 85, "cm_FocusCmdLine", "Kommandozeile"},
      {86, 86, "cm_CommandLineHistory", "Befehlshistorie"},
      {87, 87, "cm_TypeToCmdLine", "Eingabe in die Kommandozeile"},
      {88, 88, "cm_AddPathToCmdLine", "An Kommandozeile anhaengen"},
      {89, 89, "cm_CopySrcPathToCmdLine", "Pfad in die Kommandozeile"},
      {90, 90, "cm_FtpConnect", "Verbindung aufnehmen"},
      {91, 91, "cm_FtpDisconnect", "Verbindung trennen"},
      {92, 92, "cm_OpenDrives", "Linkes Laufwerk"},
      {93, 93, "cm_OpenDrivesRight", "Rechtes Laufwerk"},
      {94, 99, "cm_Menu", "Hauptmenue"},
      {95, 100, "cm_SourceMenu", "Menue am Quellfenster"},
      {96, 101, "cm_LocalMenu", "Lokales Menue"},
      {97, 102, "cm_HelpIndex", "Tastenbelegung"},
      {98, 103, "cm_Manual", "Handbuch"},
      {99, 104, "cm_About", "Über die Software"},
      {100, 105, "cm_Minimize", "Minimieren"},
      {101, 106, "cm_Exit", "Beenden"},
      {102, 107, "cm_CopyToClipboard", "In Zwischenablage kopieren"},
      {103, 108, "cm_CutToClipboard", "In Zwischenablage verschieben"},
      {104, 109, "cm_PasteFromClipboard", "Aus Zwischenablage einfuegen"},
      {105, 110, "cm_Cancel", "Abbrechen"},
      {106, 111, "cm_Properties", "Eigenschaften"},
      {107, 112, "cm_CompareDirs", "Verzeichnisse vergleichen"},
      {108, 113, "cm_CompareFilesByContent", "Dateien nach Inhalt vergleichen"},
      {109, 114, "cm_CompareFilesByTime", "Dateien nach Zeit vergleichen"},
      {110, 115, "cm_FileSync", "Verzeichnisse synchronisieren"},
      {111, 116, "cm_DirFilter", "Dateifilter"},
      {112, 117, "cm_UserMenu", "Benutzermenue"},
      {113, 94, "cm_ChangeDrive", "Gehe zu Laufwerk"},
      {114, 95, "cm_DriveLetters", "Laufwerksbuchstaben aendern"},
      {115, 96, "cm_NetConnect", "Netzlaufwerk verbinden"},
      {116, 97, "cm_NetDisconnect", "Netzlaufwerk trennen"},
      {117, 98, "cm_NetReconnect", "Netzlaufwerke neu verbinden"},
      {118, 118, "cm_Encode", "Datei kodieren"},
      {119, 119, "cm_Decode", "Datei dekodieren"},
      {120, 121, "cm_OpenTerminal", "Terminal hier oeffnen"},
      {121, 122, "cm_Options", "Einstellungen"},
      {122, 123, "cm_SymLink", "Verknuepfung anlegen"},
      {123, 124, "cm_HardLink", "Harten Link anlegen"},
      {124, 125, "cm_Undo", "Rueckgaengig"},
  };
  auto actions = VtDefaultActions();
  ASSERT_EQ(actions.size(), std::size(rows));
  std::set<int> ids;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    const TVtActionInfo& a = actions[r.Pos];
    EXPECT_EQ(int(a.Id), r.Id);
    EXPECT_EQ(a.Name, r.Name);
    EXPECT_EQ(a.Caption, r.Caption);
    ids.insert(a.Id);
  }
  // Every id from 1 to 125 exactly once; cmdNone has no row.
  EXPECT_EQ(ids.size(), 125u);
  EXPECT_EQ(*ids.begin(), 1);
  EXPECT_EQ(*ids.rbegin(), 125);
  EXPECT_EQ(int(cmdUndo), 125);
  EXPECT_EQ(VtCommandIdCount, 126);
}

TEST(Commands, DefaultKeyMapRows) {
  struct Row {
    int Pos;
    int Key;
    int Mods;  // bit 0 Shift, bit 1 Ctrl, bit 2 Alt
    int Id;
  };
  const Row rows[] = {
      {0, 112, 0, 102},    // VTVK_F1 none cmdHelp
      {1, 113, 0, 1},      // VTVK_F2 none cmdReread
      {2, 114, 0, 2},      // VTVK_F3 none cmdView
      {3, 115, 0, 3},      // VTVK_F4 none cmdEdit
      {4, 116, 0, 6},      // VTVK_F5 none cmdCopy
      {5, 117, 0, 8},      // VTVK_F6 none cmdMove
      {6, 118, 0, 10},     // VTVK_F7 none cmdMkDir
      {7, 119, 0, 12},     // VTVK_F8 none cmdDelete
      {8, 120, 0, 100},    // VTVK_F9 none cmdSourceMenu
      {9, 121, 0, 99},     // VTVK_F10 none cmdMainMenu
      {10, 112, 4, 92},    // VTVK_F1 Alt cmdDriveLeft
      {11, 113, 4, 93},    // VTVK_F2 Alt cmdDriveRight
      {12, 114, 4, 5},     // VTVK_F3 Alt cmdViewModeSwitch
      {13, 115, 4, 106},   // VTVK_F4 Alt cmdQuit
      {14, 116, 4, 22},    // VTVK_F5 Alt cmdPack
      {15, 116, 5, 23},    // VTVK_F5 Shift+Alt cmdPackMove
      {16, 117, 4, 24},    // VTVK_F6 Alt cmdUnpack
      {17, 118, 4, 27},    // VTVK_F7 Alt cmdFind
      {18, 119, 4, 86},    // VTVK_F8 Alt cmdCommandLineHistory
      {19, 120, 4, 24},    // VTVK_F9 Alt cmdUnpack
      {20, 120, 5, 25},    // VTVK_F9 Shift+Alt cmdTestArchive
      {21, 121, 4, 51},    // VTVK_F10 Alt cmdCDTree
      {22, 37, 4, 48},     // VTVK_LEFT Alt cmdHistoryBack
      {23, 39, 4, 49},     // VTVK_RIGHT Alt cmdHistoryForward
      {24, 40, 4, 50},     // VTVK_DOWN Alt cmdHistoryList
      {25, 115, 1, 4},     // VTVK_F4 Shift cmdEditNew
      {26, 116, 1, 7},     // VTVK_F5 Shift cmdCopySameDir
      {27, 117, 1, 9},     // VTVK_F6 Shift cmdRename
      {28, 118, 1, 11},    // VTVK_F7 Shift cmdMkDirTarget
      {29, 119, 1, 13},    // VTVK_F8 Shift cmdDeleteDirect
      {30, 121, 1, 101},   // VTVK_F10 Shift cmdLocalMenu
      {31, 27, 1, 105},    // VTVK_ESCAPE Shift cmdMinimize
      {32, 112, 2, 61},    // VTVK_F1 Ctrl cmdViewBrief
      {33, 113, 2, 62},    // VTVK_F2 Ctrl cmdViewLong
      {34, 112, 3, 64},    // VTVK_F1 Shift+Ctrl cmdViewThumbs
      {35, 113, 3, 63},    // VTVK_F2 Shift+Ctrl cmdViewComments
      {36, 114, 2, 67},    // VTVK_F3 Ctrl cmdSortName
      {37, 115, 2, 68},    // VTVK_F4 Ctrl cmdSortExt
      {38, 116, 2, 70},    // VTVK_F5 Ctrl cmdSortDate
      {39, 117, 2, 69},    // VTVK_F6 Ctrl cmdSortSize
      {40, 118, 2, 71},    // VTVK_F7 Ctrl cmdSortUnsorted
      {41, 119, 2, 65},    // VTVK_F8 Ctrl cmdViewTree
      {42, 119, 3, 66},    // VTVK_F8 Shift+Ctrl cmdViewTreeSwitch
      {43, 121, 2, 73},    // VTVK_F10 Ctrl cmdAllFiles
      {44, 122, 2, 74},    // VTVK_F11 Ctrl cmdProgramsOnly
      {45, 123, 2, 75},    // VTVK_F12 Ctrl cmdUserFilter
      {46, 65, 2, 34},     // letter A (65) Ctrl cmdMarkAll
      {47, 65, 3, 84},     // letter A (65) Shift+Ctrl cmdTabsList
      {48, 66, 2, 26},     // letter B (66) Ctrl cmdBranchView
      {49, 67, 2, 107},    // letter C (67) Ctrl cmdClipCopy
      {50, 68, 2, 52},     // letter D (68) Ctrl cmdDirHotlist
      {51, 70, 2, 76},     // letter F (70) Ctrl cmdQuickFilter
      {52, 70, 3, 91},     // letter F (70) Shift+Ctrl cmdFtpDisconnect
      {53, 73, 2, 58},     // letter I (73) Ctrl cmdFocusTargetPanel
      {54, 76, 2, 20},     // letter L (76) Ctrl cmdCalcSpace
      {55, 77, 2, 21},     // letter M (77) Ctrl cmdMultiRename
      {56, 80, 2, 89},     // letter P (80) Ctrl cmdCopyPathToCmdLine
      {57, 81, 2, 18},     // letter Q (81) Ctrl cmdQuickView
      {58, 81, 3, 120},    // letter Q (81) Shift+Ctrl cmdQuickViewWin
      {59, 82, 2, 1},      // letter R (82) Ctrl cmdReread
      {60, 83, 2, 76},     // letter S (83) Ctrl cmdQuickFilter
      {61, 83, 3, 77},     // letter S (83) Shift+Ctrl cmdQuickFilterLast
      {62, 9, 2, 82},      // VTVK_TAB Ctrl cmdNextTab
      {63, 9, 3, 83},      // VTVK_TAB Shift+Ctrl cmdPrevTab
      {64, 84, 2, 78},     // letter T (84) Ctrl cmdNewTab
      {65, 84, 3, 79},     // letter T (84) Shift+Ctrl cmdNewTabBg
      {66, 85, 2, 59},     // letter U (85) Ctrl cmdSwapPanels
      {67, 85, 3, 60},     // letter U (85) Shift+Ctrl cmdSwapPanelsWithTabs
      {68, 86, 2, 109},    // letter V (86) Ctrl cmdClipPaste
      {69, 87, 2, 80},     // letter W (87) Ctrl cmdCloseTab
      {70, 87, 3, 81},     // letter W (87) Shift+Ctrl cmdCloseAllTabs
      {71, 88, 2, 108},    // letter X (88) Ctrl cmdClipCut
      {72, 90, 2, 19},     // letter Z (90) Ctrl cmdEditComment
      {73, 38, 2, 17},     // VTVK_UP Ctrl cmdOpenInNewTab
      {74, 40, 2, 86},     // VTVK_DOWN Ctrl cmdCommandLineHistory
      {75, 37, 2, 16},     // VTVK_LEFT Ctrl cmdOpenInTarget
      {76, 39, 2, 16},     // VTVK_RIGHT Ctrl cmdOpenInTarget
      {77, 38, 3, 17},     // VTVK_UP Shift+Ctrl cmdOpenInNewTab
      {78, 8, 0, 46},      // VTVK_BACK none cmdGoUp
      {79, 33, 2, 46},     // VTVK_PRIOR Ctrl cmdGoUp
      {80, 34, 2, 14},     // VTVK_NEXT Ctrl cmdOpenEntry
      {81, 220, 2, 47},    // VTVK_BACKSLASH Ctrl cmdGoRoot
      {82, 38, 0, 40},     // VTVK_UP none cmdCursorUp
      {83, 40, 0, 41},     // VTVK_DOWN none cmdCursorDown
      {84, 33, 0, 42},     // VTVK_PRIOR none cmdPageUp
      {85, 34, 0, 43},     // VTVK_NEXT none cmdPageDown
      {86, 36, 0, 44},     // VTVK_HOME none cmdCursorHome
      {87, 35, 0, 45},     // VTVK_END none cmdCursorEnd
      {88, 13, 0, 14},     // VTVK_RETURN none cmdOpenEntry
      {89, 9, 0, 55},      // VTVK_TAB none cmdSwitchPanel
      {90, 27, 0, 110},    // VTVK_ESCAPE none cmdEscape
      {91, 45, 0, 29},     // VTVK_INSERT none cmdMarkToggleDown
      {92, 32, 0, 29},     // VTVK_SPACE none cmdMarkToggleDown
      {93, 107, 0, 30},    // VTVK_ADD none cmdMarkGroupAdd
      {94, 109, 0, 31},    // VTVK_SUBTRACT none cmdMarkGroupSub
      {95, 106, 0, 32},    // VTVK_MULTIPLY none cmdMarkInvert
      {96, 111, 0, 33},    // VTVK_DIVIDE none cmdMarkRestore
      {97, 109, 1, 36},    // VTVK_SUBTRACT Shift cmdMarkSubFilesOnly
      {98, 107, 2, 34},    // VTVK_ADD Ctrl cmdMarkAll
      {99, 109, 2, 35},    // VTVK_SUBTRACT Ctrl cmdMarkNone
      {100, 107, 4, 37},   // VTVK_ADD Alt cmdMarkSameExt
      {101, 109, 4, 38},   // VTVK_SUBTRACT Alt cmdMarkSameExtOff
      {102, 190, 6, 72},   // VTVK_PERIOD Ctrl+Alt cmdToggleHidden
      {103, 107, 5, 39},   // VTVK_ADD Shift+Alt cmdMarkBySize
      {104, 118, 5, 28},   // VTVK_F7 Shift+Alt cmdFindByContent
      {105, 13, 4, 111},   // VTVK_RETURN Alt cmdProperties
      {106, 13, 5, 20},    // VTVK_RETURN Shift+Alt cmdCalcSpace
      {107, 113, 1, 112},  // VTVK_F2 Shift cmdCompareDirs
      {108, 122, 0, 116},  // VTVK_F11 none cmdDirFilter
      {109, 69, 3, 118},   // letter E (69) Shift+Ctrl cmdEncode
      {110, 68, 3, 119},   // letter D (68) Shift+Ctrl cmdDecode
      {111, 46, 2, 13},    // Ctrl+Del: delete without the trash
      {112, 120, 1, 121},  // VTVK_F9 Shift cmdOpenTerminal
      {113, 188, 2, 122},  // Ctrl+Comma cmdSettings
      {114, 116, 3, 123},  // VTVK_F5 Shift+Ctrl cmdSymLink
      {115, 117, 3, 124},  // VTVK_F6 Shift+Ctrl cmdHardLink
      {116, 8, 4, 125},    // VTVK_BACK Alt cmdUndo
  };
  auto binds = VtDefaultBindings();
  ASSERT_EQ(binds.size(), std::size(rows));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Pos);
    const TVtKeystroke& k = binds[r.Pos];
    EXPECT_EQ(int(k.Key), r.Key);
    EXPECT_EQ(int(k.Mods), r.Mods);
    EXPECT_EQ(int(k.Id), r.Id);
  }
}

TEST(Commands, PrintableKeys) {
  const struct {
    int Key;
    bool Printable;
  } rows[] = {
      {VTVK_BACK, false},
      {VTVK_SPACE, false},
      {VTVK_DOWN, false},
      {40, false},
      {41, true},
      {44, true},
      {VTVK_INSERT, false},
      {VTVK_DELETE, false},
      {'0', true},
      {'9', true},
      {'A', true},
      {'Z', true},
      {96, true},
      {105, true},
      {VTVK_MULTIPLY, false},
      {VTVK_ADD, false},
      {108, true},
      {VTVK_SUBTRACT, false},
      {110, true},
      {VTVK_DIVIDE, false},
      {VTVK_F1, false},
      {VTVK_F12, false},
      {124, true},
      {VTVK_PERIOD, true},
      {VTVK_BACKSLASH, true},
  };
  for (const auto& r : rows) EXPECT_EQ(VtIsPrintableKey(r.Key), r.Printable) << r.Key;
}
