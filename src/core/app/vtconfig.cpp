/*
 * Gives the settings fixed section and key names, types and defaults on top of one INI store,
 * which a configuration object either owns or borrows. Getters and setters go straight to that
 * store and keep no copy, so a change made through Ini() shows in the next read. Loading records
 * whether the file could be read, and saving depends on that result. At start-up the defaults go
 * into an empty store after loading, and panel models then take their flags, sort and filter from
 * it and hand path and sort back.
 */
#include "vtconfig.h"

#include <utility>

#include "vtmask.h"
#include "vtstrings.h"

// The adjacent literals join into one string, so each piece but the last ends with its own space.
// Umlauts are spelled out in ASCII ("Loeschen").
const char* const VtAppStage =
    "Zweifenster-Dateimanager mit Verzeichnis-Tabs, Verlauf und Favoriten, Befehlszeile, "
    "Buttonleiste und eigenen Befehlen; Kopieren, Verschieben und Loeschen (auch in den "
    "Papierkorb) mit Fortschrittsanzeige; ZIP- und TAR-Archive als Verzeichnisse, 7z ueber "
    "7-Zip; Suche nach Name und Inhalt, Mehrfach-Umbenennen, Verzeichnis- und Dateivergleich; "
    "Base64, UUE, XXE, yEnc und BinHex, Teilen und Zusammenfuegen, MD5- und SHA1-Pruefsummen; "
    "Lister, Schnellansicht und interner Editor; Laufwerksbuchstaben, Netzlaufwerke ueber GIO "
    "und eine FTP/SFTP-Warteschlange ueber curl.";

namespace {
// The index is the stored order, which starts at 1. Slot 0 only pads the table, since both
// functions below stay within 1..5.
constexpr TVtSortMode SortOrderToMode[6] = {smName, smName, smExt, smSize, smDate, smUnsorted};
}

// Takes 64 bits so that a raw number from the file is checked before it becomes an index: 3 gives
// smSize, while 0, 6 or a huge value gives smName.
TVtSortMode VtSortOrderToMode(int64_t order) { return (order < 1 || order > 5) ? smName : SortOrderToMode[order]; }

// Inverse of VtSortOrderToMode for the orders 1..5. An order outside that range is not kept in a
// round trip: 7 reads as smName and goes back as 1.
int32_t VtSortModeToOrder(TVtSortMode mode) {
  // Starts at 1 because slot 0 holds smName too; from 0, name order would be stored as 0.
  for (int32_t order = 1; order <= 5; ++order)
    if (SortOrderToMode[order] == mode) return order;
  // A mode that is not in the table is stored as name order.
  return 1;
}

// FIni is taken from FOwnedIni, so FOwnedIni must stay declared before FIni in the class: members
// are initialised in declaration order.
TVtConfig::TVtConfig() : FOwnedIni(std::make_unique<TVtIniFile>()), FIni(FOwnedIni.get()) {}

// A constructor has no result to return, so the caller learns of an unreadable file from
// LoadFailed() and LastError().
TVtConfig::TVtConfig(const std::string& path) : TVtConfig() { LoadFrom(path); }

// FOwnedIni stays null, so the destructor leaves the store alone. The caller must keep the store
// alive longer than this object.
TVtConfig::TVtConfig(TVtIniFile& ini) : FIni(&ini) {}

bool TVtConfig::Load() { return LoadFrom(FIni->FileName()); }

// Each call sets the flag and the error text anew, so a later successful load lifts the block on
// saving.
bool TVtConfig::LoadFrom(const std::string& path) {
  FLoadFailed = !FIni->LoadFromFile(path);
  FLastError = FIni->LastError();
  return !FLoadFailed;
}

// Having no file name counts as success and leaves LastError() as it was.
bool TVtConfig::Save() {
  if (FIni->FileName().empty()) return true;
  return SaveTo(FIni->FileName());
}

// After a failed load only the store's own file name is refused; saving to a different path still
// goes through. Paths are compared as plain text.
bool TVtConfig::SaveTo(const std::string& path) {
  if (FLoadFailed && path == FIni->FileName()) {
    FLastError = VtFormat(
        "Die Einstellungen wurden nicht gespeichert, weil \"%s\" beim Start nicht gelesen "
        "werden konnte.",
        path.c_str());
    return false;
  }
  bool ok = FIni->SaveToFile(path);
  FLastError = FIni->LastError();
  return ok;
}

// One section of any kind is enough to skip all defaults, even one written by another list such as
// "Drives". Missing keys then fall back to the defaults passed by the getters.
void TVtConfig::WriteDefaultsIfEmpty() {
  TVtIniFile& ini = *FIni;
  if (ini.SectionCount() > 0) return;
  ini.SetString(VtSecConfiguration, "Editor", "nano");
  ini.SetString(VtSecConfiguration, "Viewer", "less");
  ini.SetBool(VtSecConfiguration, "ShowHiddenSystem", false);
  ini.SetBool(VtSecConfiguration, "MarkDirectories", true);
  ini.SetBool(VtSecConfiguration, "SortUpper", true);
  ini.SetString(VtSecLeft, "path", "");
  ini.SetString(VtSecRight, "path", "");
  ini.SetInteger(VtSecLeft, "sortorder", 1);
  ini.SetInteger(VtSecRight, "sortorder", 1);
  ini.SetBool(VtSecLeft, "negative Sortorder", false);
  ini.SetBool(VtSecRight, "negative Sortorder", false);
  // Where a getter below reads one of these keys, its fallback has the same value. Change both
  // together, or a fresh store and one that lacks the key will behave differently.
  static constexpr std::pair<const char*, bool> kLayout[] = {
      {"PanelsVertical", false}, {"StatusBar", true},      {"CmdLine", true},       {"KeyButtons", true},
      {"DirectoryTabs", true},   {"BreadCrumbBar", false}, {"SeparateTree", false}, {"DriveButtons", true},
      {"DriveCombos", true},     {"ToolbarIcons", true}};
  for (const auto& [key, value] : kLayout) ini.SetBool(VtSecLayout, key, value);
  ini.SetColor(VtSecColors, "ForeColor", VtDefForeColor);
  ini.SetColor(VtSecColors, "BackColor", VtDefBackColor);
  ini.SetColor(VtSecColors, "MarkColor", VtDefMarkColor);
  ini.SetColor(VtSecColors, "CursorColor", VtDefCursorColor);
  ini.SetBool(VtSecConfirmation, "deleteDirs", true);
  ini.SetBool(VtSecConfirmation, "OverwriteFiles", true);
}

// Matches two exact values, 0xFFC000 and 0x00FFFF, and turns them into 0x0000FF. Other colours
// stay, and a missing key reads as the default, so nothing is written for it.
void TVtConfig::MigrateLegacyDefaults() {
  int32_t mark = GetColor("MarkColor", VtDefMarkColor);
  if (mark == VtDefMarkColorLegacy || mark == VtDefMarkColorYellow) SetColor("MarkColor", VtDefMarkColor);
}

// A stored number outside 32 bits is as unreadable as text.
int32_t TVtConfig::GetInt32(std::string_view section, std::string_view key, int32_t def) const {
  // Read in 64 bits so that the range is tested before narrowing: 4294967297 gives def, where a
  // plain cast would turn it into 1.
  int64_t v = FIni->GetInteger(section, key, def);
  return (v < INT32_MIN || v > INT32_MAX) ? def : int32_t(v);
}

// Sides other than psRight map to "Left". The result points to a constant, so callers need not
// free or copy it.
const char* TVtConfig::SideSection(TVtPanelSide side) { return side == psRight ? VtSecRight : VtSecLeft; }

std::string TVtConfig::GetEditor() const { return FIni->GetString(VtSecConfiguration, "Editor"); }
bool TVtConfig::SetEditor(std::string_view value) { return FIni->SetString(VtSecConfiguration, "Editor", value); }
std::string TVtConfig::GetTerminal() const { return FIni->GetString(VtSecConfiguration, "Terminal"); }
bool TVtConfig::SetTerminal(std::string_view value) { return FIni->SetString(VtSecConfiguration, "Terminal", value); }
std::string TVtConfig::GetViewer() const { return FIni->GetString(VtSecConfiguration, "Viewer"); }
bool TVtConfig::SetViewer(std::string_view value) { return FIni->SetString(VtSecConfiguration, "Viewer", value); }
std::string TVtConfig::Get7zPath() const { return FIni->GetString(VtSecPacker, "7zip"); }
bool TVtConfig::Set7zPath(std::string_view value) { return FIni->SetString(VtSecPacker, "7zip", value); }
bool TVtConfig::GetUseInternalEditor(bool def) const { return FIni->GetBool(VtSecEditor, "UseInternal", def); }
bool TVtConfig::SetUseInternalEditor(bool value) { return FIni->SetBool(VtSecEditor, "UseInternal", value); }
// A stored list replaces the built-in one as a whole; it does not add to it.
std::string TVtConfig::EditorExtensions() const {
  return FIni->GetString(VtSecConfiguration, "EditorExtensions", VtDefEditorExtensions);
}
bool TVtConfig::GetShowHidden() const { return FIni->GetBool(VtSecConfiguration, "ShowHiddenSystem", false); }
bool TVtConfig::SetShowHidden(bool value) { return FIni->SetBool(VtSecConfiguration, "ShowHiddenSystem", value); }
bool TVtConfig::GetMarkDirectories() const { return FIni->GetBool(VtSecConfiguration, "MarkDirectories", true); }
bool TVtConfig::GetSortUpper() const { return FIni->GetBool(VtSecConfiguration, "SortUpper", true); }
bool TVtConfig::GetSortDirsByName() const { return FIni->GetBool(VtSecConfiguration, "SortDirsByName", true); }
std::string TVtConfig::GetLanguageIni() const { return FIni->GetString(VtSecConfiguration, "LanguageIni"); }
std::string TVtConfig::GetMainMenu() const { return FIni->GetString(VtSecConfiguration, "Mainmenu"); }
bool TVtConfig::UseRecycleBin() const { return FIni->GetBool(VtSecConfiguration, "UseRecycleBin", true); }
bool TVtConfig::ShowLinuxPaths() const { return FIni->GetBool(VtSecConfiguration, "LinuxPaths", false); }
std::string TVtConfig::GetPanelFont() const { return FIni->GetString(VtSecConfiguration, "PanelFont"); }
bool TVtConfig::SetPanelFont(std::string_view family) {
  return FIni->SetString(VtSecConfiguration, "PanelFont", family);
}
// Sizes outside 4..96 read as 0, the value for the desktop's font. SetPanelFontSize stores its
// number unchecked, so a stored 200 also comes back as 0.
int32_t TVtConfig::GetPanelFontSize() const {
  const int32_t v = GetInt32(VtSecConfiguration, "PanelFontSize", 0);
  return v >= 4 && v <= 96 ? v : 0;
}
bool TVtConfig::SetPanelFontSize(int32_t points) {
  return FIni->SetInteger(VtSecConfiguration, "PanelFontSize", points);
}
// An outside value is replaced by the default, not moved to the nearest limit: 2 reads as 64, not
// as 4. The setter does not check.
int32_t TVtConfig::GetCopyBufferKB() const {
  const int32_t v = GetInt32(VtSecConfiguration, "CopyBufferKB", VtDefCopyBufferKB);
  return v >= VtMinCopyBufferKB && v <= VtMaxCopyBufferKB ? v : VtDefCopyBufferKB;
}
bool TVtConfig::SetCopyBufferKB(int32_t kib) { return FIni->SetInteger(VtSecConfiguration, "CopyBufferKB", kib); }

bool TVtConfig::GetLayoutBool(std::string_view key, bool def) const { return FIni->GetBool(VtSecLayout, key, def); }
bool TVtConfig::SetLayoutBool(std::string_view key, bool value) { return FIni->SetBool(VtSecLayout, key, value); }
bool TVtConfig::PanelsVertical() const { return GetLayoutBool("PanelsVertical", false); }
bool TVtConfig::StatusBarVisible() const { return GetLayoutBool("StatusBar", true); }
bool TVtConfig::CmdLineVisible() const { return GetLayoutBool("CmdLine", true); }
bool TVtConfig::KeyButtonsVisible() const { return GetLayoutBool("KeyButtons", true); }
bool TVtConfig::DirectoryTabsVisible() const { return GetLayoutBool("DirectoryTabs", true); }
bool TVtConfig::BreadCrumbVisible() const { return GetLayoutBool("BreadCrumbBar", false); }
bool TVtConfig::SeparateTreeVisible() const { return GetLayoutBool("SeparateTree", false); }
std::string TVtConfig::ButtonBarFile() const { return FIni->GetString(VtSecLayout, "ButtonBar"); }
bool TVtConfig::RightClickMarksEnabled() const { return GetLayoutBool("RightClickMarks", true); }
bool TVtConfig::TypeIconsEnabled() const { return GetLayoutBool("TypeIcons", true); }
bool TVtConfig::ThemeIconsEnabled() const { return GetLayoutBool("ThemeIcons", true); }
bool TVtConfig::ToolbarIconsEnabled() const { return GetLayoutBool("ToolbarIcons", true); }

int32_t TVtConfig::GetColor(std::string_view key, int32_t def) const { return FIni->GetColor(VtSecColors, key, def); }
bool TVtConfig::SetColor(std::string_view key, int32_t value) { return FIni->SetColor(VtSecColors, key, value); }
bool TVtConfig::GetConfirm(std::string_view key, bool def) const { return FIni->GetBool(VtSecConfirmation, key, def); }

std::string TVtConfig::GetPanelPath(TVtPanelSide side) const { return FIni->GetString(SideSection(side), "path"); }
bool TVtConfig::SetPanelPath(TVtPanelSide side, std::string_view path) {
  return FIni->SetString(SideSection(side), "path", path);
}
// Skips GetInt32 because VtSortOrderToMode takes the full 64-bit number and does its own range
// check.
TVtSortMode TVtConfig::GetPanelSortMode(TVtPanelSide side) const {
  return VtSortOrderToMode(FIni->GetInteger(SideSection(side), "sortorder", 1));
}
bool TVtConfig::GetPanelSortDesc(TVtPanelSide side) const {
  return FIni->GetBool(SideSection(side), "negative Sortorder", false);
}
// Size order descending is stored as sortorder 3 plus a true "negative Sortorder". If the first
// write reports false, the direction is not written.
bool TVtConfig::SetPanelSort(TVtPanelSide side, TVtSortMode mode, bool desc) {
  return FIni->SetInteger(SideSection(side), "sortorder", VtSortModeToOrder(mode)) &&
         FIni->SetBool(SideSection(side), "negative Sortorder", desc);
}
// Only the 32-bit range is checked here, so a caller can receive a mode number it does not know. A
// missing entry reads as 1.
int32_t TVtConfig::GetPanelViewMode(TVtPanelSide side) const { return GetInt32(SideSection(side), "ViewMode", 1); }
bool TVtConfig::SetPanelViewMode(TVtPanelSide side, int32_t mode) {
  return FIni->SetInteger(SideSection(side), "ViewMode", mode);
}
std::string TVtConfig::GetUserFilter(TVtPanelSide side) const {
  return FIni->GetString(SideSection(side), "UserFilter");
}
bool TVtConfig::SetUserFilter(TVtPanelSide side, std::string_view mask) {
  return FIni->SetString(SideSection(side), "UserFilter", mask);
}

// Both panels share one section, so the side is part of the key: column 3 of the right panel is
// "Right-Date". The column check also keeps the index inside the four suffixes.
int32_t TVtConfig::GetColumnWidth(TVtPanelSide side, int column, int32_t def) const {
  if (column < 0 || column > 3) return def;
  std::string key = std::string(SideSection(side)) + "-" + VtColumnIniSuffix[column];
  return GetInt32(VtSecColumns, key, def);
}

bool TVtConfig::SetColumnWidth(TVtPanelSide side, int column, int32_t width) {
  if (column < 0 || column > 3) return false;
  std::string key = std::string(SideSection(side)) + "-" + VtColumnIniSuffix[column];
  return FIni->SetInteger(VtSecColumns, key, width);
}

// The plain flags are assigned first, so they are in place when the two setters run. Path, view
// mode and user filter are not applied here.
void TVtConfig::ApplyToModel(TVtPanelSide side, TVtFilePanelModel& model) const {
  model.MarkDirectories = GetMarkDirectories();
  model.SortUpper = GetSortUpper();
  model.SortDirsByName = GetSortDirsByName();
  model.SetShowHidden(GetShowHidden());
  model.SetSort(GetPanelSortMode(side), GetPanelSortDesc(side));
}

// Accepts a null model and does nothing then. Trimming only serves the blank test; the mask is
// passed on exactly as stored, outer spaces included.
void TVtConfig::ApplyUserFilterTo(TVtPanelSide side, TVtFilePanelModel* model) const {
  if (!model) return;
  std::string filter = GetUserFilter(side);
  if (!VtTrim(filter).empty()) model->SetMask(filter);
}

// The path result is kept in a variable and tested last, so the sort is stored even when storing
// the path reports false.
bool TVtConfig::CaptureFromModel(TVtPanelSide side, const TVtFilePanelModel& model) {
  bool pathKept = SetPanelPath(side, model.Path());
  return SetPanelSort(side, model.SortMode(), model.SortDesc()) && pathKept;
}

// A name without an extension is turned down before the list is read, so an empty item, as in
// "txt;;md", cannot match it.
bool TVtConfig::IsEditorExtension(std::string_view fileName) const {
  std::string ext = VtExtOf(fileName);
  if (ext.empty()) return false;
  for (const std::string& item : VtSplit(VtLowerCase(EditorExtensions()), ';'))
    if (VtSameText(item, ext)) return true;
  return false;
}
