// Typed settings over zarodo.ini. The configuration owns (or borrows) the one
// INI store of the program; every other persisted list writes its own
// sections into that store, reached through Ini().
//
// Sections of zarodo.ini and who writes them:
//   Configuration  Editor, Viewer, Terminal, EditorExtensions, ShowHiddenSystem,
//                  MarkDirectories, SortUpper, SortDirsByName, UseRecycleBin,
//                  LanguageIni, Mainmenu, PanelFont, PanelFontSize,
//                  CopyBufferKB, LinuxPaths                      (this unit)
//   Editor         UseInternal                                   (this unit)
//   Packer         7zip                                          (this unit)
//   Layout         the layout switches, ButtonBar, ButtonbarVertical,
//                  RightClickMenu, FilterText           (this unit, main window)
//   Colors         ForeColor, BackColor, MarkColor, CursorColor  (this unit)
//   Confirmation   deleteDirs, OverwriteFiles, shellCommands     (this unit)
//   Left, Right    path, sortorder, negative Sortorder, ViewMode, UserFilter
//   Columns        Left-Name .. Right-Date                       (this unit)
//   LeftTabs, RightTabs, LeftHistory, RightHistory, DirMenu      (tabs, histories, hotlist)
//   Command line history                                          (command line)
//   Drives, DriveLabels                                           (drive table)
//   NetDrives                                                     (network drives)
//   FtpQueue                                                      (FTP queue)
//   Hotkeys        cm_Name=keys, the user's own key bindings     (key table)
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "vtfiles.h"
#include "vtinifile.h"

enum TVtPanelSide { psLeft = 0, psRight = 1 };

inline constexpr char VtDefaultIniName[] = "zarodo.ini";
inline constexpr char VtAppName[] = "Veltrane";
inline constexpr char VtAppVersion[] = "0.30 (M4h)";
extern const char* const VtAppStage;

inline constexpr char VtSecConfiguration[] = "Configuration";
inline constexpr char VtSecEditor[] = "Editor";
inline constexpr char VtSecLayout[] = "Layout";
inline constexpr char VtSecColors[] = "Colors";
inline constexpr char VtSecConfirmation[] = "Confirmation";
inline constexpr char VtSecButtonbarVert[] = "ButtonbarVertical";  // a key of "Layout"
inline constexpr char VtSecLeft[] = "Left";
inline constexpr char VtSecRight[] = "Right";
inline constexpr char VtSecPacker[] = "Packer";
inline constexpr char VtSecColumns[] = "Columns";

// Colours with red in the low byte.
inline constexpr int32_t VtDefForeColor = 0;
inline constexpr int32_t VtDefBackColor = 0xFFFFFF;
inline constexpr int32_t VtDefMarkColor = 0x0000FF;
inline constexpr int32_t VtDefMarkColorLegacy = 0xFFC000;
inline constexpr int32_t VtDefMarkColorYellow = 0x00FFFF;
inline constexpr int32_t VtDefCursorColor = 0x00A000;
inline constexpr char VtDefEditorExtensions[] =
    "txt;log;pas;pp;lpr;lpi;inc;ini;cfg;conf;md;csv;json;xml;sh;py;c;h;cpp;dpr;sql;htm;html";

inline constexpr int32_t VtDefCopyBufferKB = 64;
inline constexpr int32_t VtMinCopyBufferKB = 4;
inline constexpr int32_t VtMaxCopyBufferKB = 65536;

// Key suffixes of the four panel columns in "Columns" (for example "Left-Size").
inline constexpr const char* VtColumnIniSuffix[4] = {"Name", "Ext", "Size", "Date"};

// The file stores sort orders 1..5: name, extension, size, date, unsorted;
// any other order reads as name order.
TVtSortMode VtSortOrderToMode(int64_t order);
int32_t VtSortModeToOrder(TVtSortMode mode);

class TVtConfig {
 public:
  TVtConfig();                                  // a new empty store, owned
  explicit TVtConfig(const std::string& path);  // owned store, then LoadFrom(path)
  explicit TVtConfig(TVtIniFile& ini);          // wraps a store it does not own
  TVtConfig(const TVtConfig&) = delete;
  TVtConfig& operator=(const TVtConfig&) = delete;

  TVtIniFile& Ini() const { return *FIni; }

  // Loading: a missing file only records the path. A file that exists but
  // cannot be read sets LoadFailed; Save then refuses for the rest of the run
  // so that the unreadable file is never replaced by defaults.
  bool Load();
  bool LoadFrom(const std::string& path);
  bool LoadFailed() const { return FLoadFailed; }
  // Writes to the store's file name; nothing (and true) without one.
  bool Save();
  bool SaveTo(const std::string& path);
  const std::string& LastError() const { return FLastError; }

  // Start-up: the full set of defaults into a store without any section, and
  // the mark colours of earlier versions replaced by red.
  void WriteDefaultsIfEmpty();
  void MigrateLegacyDefaults();

  static const char* SideSection(TVtPanelSide side);

  std::string GetEditor() const;
  bool SetEditor(std::string_view value);
  std::string GetViewer() const;
  bool SetViewer(std::string_view value);
  // The terminal emulator (program and options); empty: the detected one.
  std::string GetTerminal() const;
  bool SetTerminal(std::string_view value);
  std::string Get7zPath() const;
  bool Set7zPath(std::string_view value);
  bool GetUseInternalEditor(bool def) const;
  bool SetUseInternalEditor(bool value);
  std::string EditorExtensions() const;
  bool GetShowHidden() const;
  bool SetShowHidden(bool value);
  bool GetMarkDirectories() const;
  bool GetSortUpper() const;
  bool GetSortDirsByName() const;
  std::string GetLanguageIni() const;
  std::string GetMainMenu() const;
  bool UseRecycleBin() const;
  // Paths shown as Linux paths ("/home/x") instead of the drive form.
  bool ShowLinuxPaths() const;
  // The panels' font family and point size; empty and 0: the desktop's font.
  std::string GetPanelFont() const;
  bool SetPanelFont(std::string_view family);
  int32_t GetPanelFontSize() const;
  bool SetPanelFontSize(int32_t points);
  // The copy buffer in KiB, VtMinCopyBufferKB .. VtMaxCopyBufferKB; anything
  // outside reads as the default.
  int32_t GetCopyBufferKB() const;
  bool SetCopyBufferKB(int32_t kib);

  bool GetLayoutBool(std::string_view key, bool def) const;
  bool SetLayoutBool(std::string_view key, bool value);
  bool PanelsVertical() const;
  bool StatusBarVisible() const;
  bool CmdLineVisible() const;
  bool KeyButtonsVisible() const;
  bool DirectoryTabsVisible() const;
  bool BreadCrumbVisible() const;
  bool SeparateTreeVisible() const;
  std::string ButtonBarFile() const;
  bool RightClickMarksEnabled() const;
  bool TypeIconsEnabled() const;
  bool ThemeIconsEnabled() const;  // file icons from the desktop theme instead of letter badges
  bool ToolbarIconsEnabled() const;

  int32_t GetColor(std::string_view key, int32_t def) const;
  bool SetColor(std::string_view key, int32_t value);
  bool GetConfirm(std::string_view key, bool def) const;

  std::string GetPanelPath(TVtPanelSide side) const;
  bool SetPanelPath(TVtPanelSide side, std::string_view path);
  TVtSortMode GetPanelSortMode(TVtPanelSide side) const;
  bool GetPanelSortDesc(TVtPanelSide side) const;
  bool SetPanelSort(TVtPanelSide side, TVtSortMode mode, bool desc);
  int32_t GetPanelViewMode(TVtPanelSide side) const;
  bool SetPanelViewMode(TVtPanelSide side, int32_t mode);
  std::string GetUserFilter(TVtPanelSide side) const;
  bool SetUserFilter(TVtPanelSide side, std::string_view mask);
  std::string GetPanelUserFilter(TVtPanelSide side) const { return GetUserFilter(side); }
  bool SetPanelUserFilter(TVtPanelSide side, std::string_view mask) { return SetUserFilter(side, mask); }
  std::string GetUserMask(TVtPanelSide side) const { return GetUserFilter(side); }
  bool SetUserMask(TVtPanelSide side, std::string_view mask) { return SetUserFilter(side, mask); }

  // Columns 0..3 (name, extension, size, date); any other column reads as def
  // and is not stored.
  int32_t GetColumnWidth(TVtPanelSide side, int column, int32_t def) const;
  bool SetColumnWidth(TVtPanelSide side, int column, int32_t width);

  // Model exchange: flags, hidden switch and sort into a model; its path and
  // sort back. A blank user filter leaves the model's mask alone.
  void ApplyToModel(TVtPanelSide side, TVtFilePanelModel& model) const;
  void ApplyUserFilterTo(TVtPanelSide side, TVtFilePanelModel* model) const;
  bool CaptureFromModel(TVtPanelSide side, const TVtFilePanelModel& model);
  // True when the file's extension is in the "EditorExtensions" list.
  bool IsEditorExtension(std::string_view fileName) const;

 private:
  int32_t GetInt32(std::string_view section, std::string_view key, int32_t def) const;

  std::unique_ptr<TVtIniFile> FOwnedIni;  // set when the store is freed with the configuration
  TVtIniFile* FIni;
  bool FLoadFailed = false;
  std::string FLastError;
};
