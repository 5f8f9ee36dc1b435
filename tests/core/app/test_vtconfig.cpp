/*
 * Checks how settings travel between an INI file, the store in memory, the typed getters and
 * setters, and a file panel model. The start-up tests run the same three steps on a file and
 * compare the text on disk byte by byte. The accessor tests work on a store without a file name,
 * where a missing or unusable value must give the fallback and reading must leave no trace. The
 * remaining tests cover a store owned by the caller and the exchange of path, sorting and filter
 * with a panel.
 */
#include <gtest/gtest.h>

#include "vtconfig.h"
#include "vttesttree.h"

namespace {

// Start-up as the main window does it.
void StartUp(TVtConfig& cfg) {
  // The order matters. Defaults go in only while the store is empty, the migration then corrects
  // old values, and saving comes last so that both reach the disk.
  cfg.WriteDefaultsIfEmpty();
  cfg.MigrateLegacyDefaults();
  cfg.Save();
}

// The whole text counts: the order of sections and keys, the spelling of each key, and the blank
// line after every section, the last one included.
const char* const kDefaults =
    "[Configuration]\n"
    "Editor=nano\n"
    "Viewer=less\n"
    "ShowHiddenSystem=0\n"
    "MarkDirectories=1\n"
    "SortUpper=1\n"
    "\n"
    "[Left]\n"
    "path=\n"
    "sortorder=1\n"
    "negative Sortorder=0\n"
    "\n"
    "[Right]\n"
    "path=\n"
    "sortorder=1\n"
    "negative Sortorder=0\n"
    "\n"
    "[Layout]\n"
    "PanelsVertical=0\n"
    "StatusBar=1\n"
    "CmdLine=1\n"
    "KeyButtons=1\n"
    "DirectoryTabs=1\n"
    "BreadCrumbBar=0\n"
    "SeparateTree=0\n"
    "DriveButtons=1\n"
    "DriveCombos=1\n"
    "ToolbarIcons=1\n"
    "\n"
    "[Colors]\n"
    "ForeColor=$000000\n"
    "BackColor=$ffffff\n"
    "MarkColor=$0000ff\n"
    "CursorColor=$00a000\n"
    "\n"
    "[Confirmation]\n"
    "deleteDirs=1\n"
    "OverwriteFiles=1\n"
    "\n";

}  // namespace

TEST(ConfigStart, MissingOrEmptyFileGetsTheFullDefaultsAtOnce) {
  // A file holding only a comment counts as empty too. The comment is lost, since the result must
  // equal the defaults exactly.
  TVtTestTree tree({"empty.ini=", "comments.ini=# nothing here\n\n"});
  for (const char* name : {"missing.ini", "empty.ini", "comments.ini"}) {
    TVtConfig cfg(tree.Path(name));
    // A missing file is no failed load. If it were, the first start could not write its defaults.
    EXPECT_FALSE(cfg.LoadFailed());
    StartUp(cfg);
    EXPECT_EQ(VtTestReadFile(tree.Path(name)), kDefaults) << name;
  }
}

TEST(ConfigStart, ExistingSettingsAreKeptAsTheyAre) {
  TVtTestTree tree({"zarodo.ini=[Left]\npath=/srv\n"});
  TVtConfig cfg(tree.Path("zarodo.ini"));
  StartUp(cfg);
  // One existing key is enough to keep all defaults out. Only the blank line that ends a section
  // is added on writing.
  EXPECT_EQ(VtTestReadFile(tree.Path("zarodo.ini")), "[Left]\npath=/srv\n\n");
  EXPECT_EQ(cfg.GetPanelPath(psLeft), "/srv");
}

TEST(ConfigStart, UnreadableFileIsNeverReplacedInThatRun) {
  // A folder bearing the file's name cannot be read as a file by anyone, while taking away the
  // read permission would not stop root.
  TVtTestTree tree({"zarodo.ini/", "zarodo.ini/keep=mine"});
  const std::string path = tree.Path("zarodo.ini");
  TVtConfig cfg(path);
  EXPECT_TRUE(cfg.LoadFailed());
  EXPECT_NE(cfg.LastError().find("kann nicht gelesen werden"), std::string::npos);
  cfg.WriteDefaultsIfEmpty();  // the run goes on with defaults in memory
  EXPECT_EQ(cfg.GetEditor(), "nano");
  // The failed load is remembered and blocks saving, even though the store now holds a full set of
  // defaults. Otherwise these would replace settings that merely could not be read.
  EXPECT_FALSE(cfg.Save());
  EXPECT_NE(cfg.LastError().find("nicht gespeichert"), std::string::npos);
  EXPECT_FALSE(VtTestExists(path + ".tmp"));
  EXPECT_EQ(VtTestReadFile(path + "/keep"), "mine");
  // Saving elsewhere on purpose still works.
  EXPECT_TRUE(cfg.SaveTo(tree.Path("copy.ini")));
}

// The first text is the stored mark colour, the second what the file must hold after start-up.
class ConfigMigrate : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(ConfigMigrate, OldMarkColoursBecomeRed) {
  TVtTestTree tree({std::string("zarodo.ini=[Colors]\nMarkColor=") + GetParam().first + "\n"});
  TVtConfig cfg(tree.Path("zarodo.ini"));
  StartUp(cfg);
  EXPECT_EQ(VtTestReadFile(tree.Path("zarodo.ini")), std::string("[Colors]\nMarkColor=") + GetParam().second + "\n\n");
}

// Two old values are replaced, whatever the case of their hex digits; any other colour stays.
// 16760832 is $ffc000 written in decimal and stays as well, so the spelling decides, not the
// number.
INSTANTIATE_TEST_SUITE_P(Colours, ConfigMigrate,
                         testing::Values(std::pair{"$ffc000", "$0000ff"}, std::pair{"$00FFFF", "$0000ff"},
                                         std::pair{"$00ff00", "$00ff00"}, std::pair{"16760832", "16760832"}));

// Without a stored value each getter answers with its fallback. The editor is empty here and
// becomes "nano" only once the defaults have been written into the store.
TEST(ConfigAccessors, DefaultsOfAnEmptyStore) {
  TVtConfig cfg;
  EXPECT_EQ(cfg.GetEditor(), "");
  EXPECT_EQ(cfg.GetViewer(), "");
  EXPECT_EQ(cfg.Get7zPath(), "");
  // Two opposite fallbacks are asked for, which shows that the caller's value comes back and not a
  // fixed one.
  EXPECT_TRUE(cfg.GetUseInternalEditor(true));
  EXPECT_FALSE(cfg.GetUseInternalEditor(false));
  EXPECT_EQ(cfg.EditorExtensions(), VtDefEditorExtensions);
  EXPECT_FALSE(cfg.GetShowHidden());
  EXPECT_TRUE(cfg.GetMarkDirectories());
  EXPECT_TRUE(cfg.GetSortUpper());
  EXPECT_TRUE(cfg.GetSortDirsByName());
  EXPECT_EQ(cfg.GetLanguageIni(), "");
  EXPECT_EQ(cfg.GetMainMenu(), "");
  EXPECT_TRUE(cfg.UseRecycleBin());
  EXPECT_FALSE(cfg.PanelsVertical());
  EXPECT_TRUE(cfg.StatusBarVisible());
  EXPECT_TRUE(cfg.CmdLineVisible());
  EXPECT_TRUE(cfg.KeyButtonsVisible());
  EXPECT_TRUE(cfg.DirectoryTabsVisible());
  EXPECT_FALSE(cfg.BreadCrumbVisible());
  EXPECT_FALSE(cfg.SeparateTreeVisible());
  EXPECT_EQ(cfg.ButtonBarFile(), "");
  EXPECT_TRUE(cfg.RightClickMarksEnabled());
  EXPECT_TRUE(cfg.TypeIconsEnabled());
  EXPECT_TRUE(cfg.ToolbarIconsEnabled());
  EXPECT_EQ(cfg.GetColor("MarkColor", 7), 7);
  EXPECT_TRUE(cfg.GetConfirm("shellCommands", true));
  EXPECT_EQ(cfg.GetPanelPath(psRight), "");
  EXPECT_EQ(cfg.GetPanelViewMode(psLeft), 1);
  EXPECT_EQ(cfg.GetUserFilter(psLeft), "");
  // This has to follow the getters above. A getter that stored its fallback would make the store
  // look used, and the defaults would no longer be written at start-up.
  EXPECT_EQ(cfg.Ini().SectionCount(), 0);  // reading created nothing
  EXPECT_TRUE(cfg.Save());                 // no file name: nothing to do
}

TEST(ConfigAccessors, SettersWriteTheirSectionsAndKeys) {
  TVtConfig cfg;
  cfg.SetEditor("kate");
  cfg.Set7zPath("/usr/bin/7za");
  cfg.SetUseInternalEditor(true);
  cfg.SetShowHidden(true);
  cfg.SetLayoutBool("RightClickMenu", true);
  cfg.SetColor("CursorColor", 0x123456);
  // Without quotes the blanks at both ends would be lost on reading, so the writer puts this value
  // in quotes, and the second store below gets it back unchanged.
  cfg.SetPanelPath(psRight, " /with spaces ");
  cfg.SetPanelViewMode(psRight, 3);
  cfg.SetUserMask(psLeft, "*.txt");
  // Sections appear in the order of their first use: [Right] stands before [Left] because its path
  // was set first. ShowHiddenSystem joins the existing [Configuration] section, although other
  // sections were begun in between.
  EXPECT_EQ(cfg.Ini().AsString(),
            "[Configuration]\nEditor=kate\nShowHiddenSystem=1\n\n"
            "[Packer]\n7zip=/usr/bin/7za\n\n"
            "[Editor]\nUseInternal=1\n\n"
            "[Layout]\nRightClickMenu=1\n\n"
            "[Colors]\nCursorColor=$123456\n\n"
            "[Right]\npath=\" /with spaces \"\nViewMode=3\n\n"
            "[Left]\nUserFilter=*.txt\n\n");
  TVtConfig again;
  again.Ini().LoadFromString(cfg.Ini().AsString());
  EXPECT_EQ(again.GetPanelPath(psRight), " /with spaces ");
  EXPECT_EQ(again.GetPanelUserFilter(psLeft), "*.txt");
  EXPECT_TRUE(again.GetLayoutBool("rightclickmenu", false));
}

TEST(ConfigAccessors, PathWithLineBreakIsNotPersisted) {
  TVtConfig cfg;
  cfg.SetPanelPath(psLeft, "/home");
  // Written as it is, the line break would end the path, and the rest would be read back as a
  // section of its own with a new editor command. The setter refuses the value and the old path
  // stays.
  EXPECT_FALSE(cfg.SetPanelPath(psLeft, "/tmp/x\n[Configuration]\nEditor=rm -rf ~"));
  EXPECT_EQ(cfg.GetPanelPath(psLeft), "/home");
  EXPECT_FALSE(cfg.Ini().SectionExists("Configuration"));
}

TEST(ConfigColumns, WidthsPerSideAndColumn) {
  TVtConfig cfg;
  // The key is made of side and column name, with the columns 0 to 3 being Name, Ext, Size and
  // Date. Right and 2 give "Right-Size", hence 91; "abc" is no number, so Left and 3 give the
  // fallback 125.
  cfg.Ini().LoadFromString("[Columns]\nRight-Size=91\nLeft-Date=abc\nLeft-Ext=99999999999\n");
  EXPECT_EQ(cfg.GetColumnWidth(psRight, 2, 80), 91);
  EXPECT_EQ(cfg.GetColumnWidth(psLeft, 2, 80), 80);
  EXPECT_EQ(cfg.GetColumnWidth(psLeft, 3, 125), 125);
  EXPECT_EQ(cfg.GetColumnWidth(psLeft, 1, 55), 55);  // beyond 32 bits
  // Columns outside 0 to 3 have no key, so reading gives the fallback and writing, as for column 4
  // below, is refused.
  EXPECT_EQ(cfg.GetColumnWidth(psRight, 4, 80), 80);
  EXPECT_EQ(cfg.GetColumnWidth(psRight, -1, 80), 80);
  EXPECT_TRUE(cfg.SetColumnWidth(psLeft, 0, 210));
  EXPECT_FALSE(cfg.SetColumnWidth(psLeft, 4, 10));
  EXPECT_EQ(cfg.Ini().GetString("Columns", "Left-Name"), "210");
  // Three keys were loaded and Left-Name was added; the refused write has left nothing behind.
  EXPECT_EQ(cfg.Ini().KeyCount("Columns"), 4);
}

TEST(ConfigStore, BorrowedStoreAndReload) {
  TVtTestTree tree({"a.ini=[Left]\npath=/a\n"});
  TVtIniFile ini;
  {
    TVtConfig cfg(ini);
    // The file name is remembered here, which is what lets Load() below read the same file again
    // without being given a name.
    ASSERT_TRUE(cfg.LoadFrom(tree.Path("a.ini")));
    cfg.SetPanelPath(psLeft, "/changed");
    EXPECT_TRUE(cfg.Load());  // back to what the file says
    EXPECT_EQ(cfg.GetPanelPath(psLeft), "/a");
    // Set after the reload, as the reload throws away changes that were not saved.
    cfg.SetPanelPath(psRight, "/b");
  }
  EXPECT_EQ(ini.GetString("Right", "path"), "/b");  // the borrowed store outlives it
  EXPECT_EQ(TVtConfig::SideSection(psLeft), std::string("Left"));
  EXPECT_EQ(TVtConfig::SideSection(psRight), std::string("Right"));
}

class ConfigSortOrder : public testing::TestWithParam<std::pair<const char*, TVtSortMode>> {};

TEST_P(ConfigSortOrder, StoredOrderReadsAsMode) {
  TVtConfig cfg;
  cfg.Ini().SetString("Right", "sortorder", GetParam().first);
  EXPECT_EQ(cfg.GetPanelSortMode(psRight), GetParam().second);
}

// The numbers 1 to 5 are the modes. Anything else, whether 0, 6, a negative number, a word or
// nothing at all, falls back to sorting by name, so a damaged setting still gives a usable panel.
INSTANTIATE_TEST_SUITE_P(Orders, ConfigSortOrder,
                         testing::Values(std::pair{"1", smName}, std::pair{"2", smExt}, std::pair{"3", smSize},
                                         std::pair{"4", smDate}, std::pair{"5", smUnsorted}, std::pair{"0", smName},
                                         std::pair{"6", smName}, std::pair{"-1", smName}, std::pair{"date", smName},
                                         std::pair{"", smName}));

TEST(ConfigSortOrder, ModesAreWrittenAsOneToFive) {
  for (TVtSortMode mode : {smName, smExt, smSize, smDate, smUnsorted})
    EXPECT_EQ(VtSortOrderToMode(VtSortModeToOrder(mode)), mode);
  EXPECT_EQ(VtSortModeToOrder(smUnsorted), 5);
  // A mode outside the enum is written as 1, the order by name, so the file never receives a
  // number that reading would not know.
  EXPECT_EQ(VtSortModeToOrder(TVtSortMode(17)), 1);
}

TEST(ConfigModel, SettingsGoIntoAModelAndPathAndSortComeBack) {
  TVtTestTree tree({"b.txt=22", "a.txt=1", ".hidden=x", "sub/"});
  TVtConfig cfg;
  // Order 3 is by size, and the negative flag turns it into descending order. The right side has a
  // filter of blanks only.
  cfg.Ini().LoadFromString(
      "[Configuration]\nShowHiddenSystem=1\nMarkDirectories=0\nSortUpper=0\nSortDirsByName=0\n"
      "[Left]\nsortorder=3\nnegative Sortorder=1\nUserFilter=*.txt\n"
      "[Right]\nUserFilter=   \n");
  TVtFilePanelModel model;
  model.SetPath(tree.Root());
  cfg.ApplyToModel(psLeft, model);
  EXPECT_FALSE(model.MarkDirectories);
  EXPECT_FALSE(model.SortUpper);
  EXPECT_FALSE(model.SortDirsByName);
  EXPECT_TRUE(model.ShowHidden());
  EXPECT_EQ(model.SortMode(), smSize);
  EXPECT_TRUE(model.SortDesc());

  // The filter is a step of its own after ApplyToModel; a caller that wants the stored mask must
  // ask for it.
  cfg.ApplyUserFilterTo(psLeft, &model);
  EXPECT_EQ(model.Mask(), "*.txt");
  cfg.ApplyUserFilterTo(psRight, &model);  // blank: the mask stays
  EXPECT_EQ(model.Mask(), "*.txt");
  cfg.ApplyUserFilterTo(psLeft, nullptr);

  // The left side's settings were applied, but the capture goes to the right side, so the values
  // checked below can only come from the model.
  model.SetSort(smUnsorted, false);
  EXPECT_TRUE(cfg.CaptureFromModel(psRight, model));
  EXPECT_EQ(cfg.Ini().GetString("Right", "path"), tree.Root());
  EXPECT_EQ(cfg.Ini().GetString("Right", "sortorder"), "5");
  EXPECT_EQ(cfg.Ini().GetString("Right", "negative Sortorder"), "0");
}

class ConfigEditorExt : public testing::TestWithParam<std::pair<const char*, bool>> {};

TEST_P(ConfigEditorExt, DefaultList) {
  TVtConfig cfg;
  EXPECT_EQ(cfg.IsEditorExtension(GetParam().first), GetParam().second) << GetParam().first;
}

// The part after the last dot decides, whatever its case: "a.tar.ini" counts as "ini". A name
// without a dot, with only a leading dot, or with nothing after the dot has no extension and is no
// editor file.
INSTANTIATE_TEST_SUITE_P(Names, ConfigEditorExt,
                         testing::Values(std::pair{"README.MD", true}, std::pair{"a.tar.ini", true},
                                         std::pair{"Makefile", false}, std::pair{".bashrc", false},
                                         std::pair{"x.", false}, std::pair{"x.htmlx", false},
                                         std::pair{"photo.jpg", false}));

TEST(ConfigEditorExt, ConfiguredListIgnoresCase) {
  TVtConfig cfg;
  // The list is separated by semicolons and holds the extensions without their dot. Case is
  // ignored both in the list and in the file name.
  cfg.Ini().SetString("Configuration", "EditorExtensions", "RS;Toml");
  EXPECT_TRUE(cfg.IsEditorExtension("main.rs"));
  EXPECT_TRUE(cfg.IsEditorExtension("Cargo.TOML"));
  EXPECT_FALSE(cfg.IsEditorExtension("notes.txt"));
}
