/*
 * Checks how keystrokes turn into text and back, and how changed key bindings travel through an
 * ini section. The text tests come first because the binding tests rely on the same spellings. The
 * binding tests each build a Room, whose registry starts out with the default keys, then pass it
 * with an ini object to VtApplyHotkeys or VtStoreHotkeys. The store test applies its output to a
 * second, fresh Room to imitate a restart.
 */
#include <gtest/gtest.h>

#include "vthotkeys.h"
#include "vtkeytext.h"

namespace {

struct KeyCase {
  uint16_t Key;
  TVtModifiers Mods;
  const char* Stored;
  const char* Shown;
};

class KeyTextCases : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTextCases, FormatsAndReadsBothForms) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(VtKeyText(c.Key, c.Mods), c.Stored);
  EXPECT_EQ(VtKeyDisplayText(c.Key, c.Mods), c.Shown);
  // Both spellings go through the same parser, and key and mods are declared inside the loop so
  // that the second pass cannot succeed on results left by the first.
  for (const char* text : {c.Stored, c.Shown}) {
    uint16_t key = 0;
    TVtModifiers mods = hmsNone;
    ASSERT_TRUE(VtParseKeyText(text, key, mods)) << text;
    EXPECT_EQ(key, c.Key) << text;
    EXPECT_EQ(mods, c.Mods) << text;
  }
}

// Modifiers come out as Ctrl, Alt, Shift, so Shift+Alt+Enter is stored as "Alt+Shift+Enter". In
// "Strg+Num +" the last plus belongs to the key name, so the parser cannot treat each plus as a
// separator.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTextCases,
    testing::Values(
        KeyCase{'K', hmsCtrl | hmsShift, "Ctrl+Shift+K", "Strg+Umsch+K"}, KeyCase{VTVK_F12, hmsNone, "F12", "F12"},
        KeyCase{'7', hmsAlt, "Alt+7", "Alt+7"}, KeyCase{VTVK_ADD, hmsCtrl, "Ctrl+NumPlus", "Strg+Num +"},
        KeyCase{VTVK_RETURN, hmsShift | hmsAlt, "Alt+Shift+Enter", "Alt+Umsch+Eingabe"},
        KeyCase{188, hmsCtrl, "Ctrl+Comma", "Strg+,"}, KeyCase{VTVK_BACK, hmsAlt, "Alt+Backspace", "Alt+Ruecktaste"},
        KeyCase{97, hmsNone, "Num1", "Num 1"},
        KeyCase{VTVK_PRIOR, hmsCtrl | hmsAlt | hmsShift, "Ctrl+Alt+Shift+PgUp", "Strg+Alt+Umsch+Bild auf"}));

TEST(KeyText, ReadsLooseSpellingsAndRefusesNonsense) {
  uint16_t key = 0;
  TVtModifiers mods = hmsNone;
  ASSERT_TRUE(VtParseKeyText(" shift + ctrl + f5 ", key, mods));
  EXPECT_EQ(key, VTVK_F5);
  EXPECT_EQ(mods, hmsCtrl | hmsShift);
  ASSERT_TRUE(VtParseKeyText("Umsch+Strg+del", key, mods));
  EXPECT_EQ(key, VTVK_DELETE);
  // A refused text must also set key to 0. The first one, the empty text, proves this, since key
  // still holds VTVK_DELETE from the parse above.
  for (const char* bad : {"", "Ctrl", "Ctrl+", "Hyper+K", "F13", "F0", "KK", "Ctrl+F1+F2", "+"}) {
    EXPECT_FALSE(VtParseKeyText(bad, key, mods)) << bad;
    EXPECT_EQ(key, 0) << bad;
  }
  // A key without a name gives an empty text, even when modifiers are set.
  EXPECT_EQ(VtKeyText(0, hmsCtrl), "");
  EXPECT_EQ(VtKeyText(223, hmsNone), "");
}

// Every key of the default table has a name that reads back as the same key.
TEST(KeyText, EveryDefaultBindingRoundTrips) {
  for (const TVtKeystroke& k : VtDefaultBindings()) {
    const std::string text = VtKeyText(k.Key, k.Mods);
    uint16_t key = 0;
    TVtModifiers mods = hmsNone;
    // An unnamed key would yield an empty text, which the parser refuses, so such a binding stops
    // the test here.
    ASSERT_TRUE(VtParseKeyText(text, key, mods)) << text;
    EXPECT_EQ(key, k.Key) << text;
    EXPECT_EQ(mods, k.Mods) << text;
  }
}

// Ctx must stay declared before R, because members are initialised in declaration order and R is
// built from Ctx.
struct Room {
  TVtActionContext Ctx;
  TVtCommandRoom R{Ctx};
  TVtActionRegistry& Reg() { return R.Registry(); }
};

TEST(Hotkeys, LinesOverrideTheDefaultsAndTakeKeysFromOthers) {
  Room room;
  TVtIniFile ini;
  ini.LoadFromString(
      "[Hotkeys]\n"
      "cm_Copy=Ctrl+Shift+K, F8\n"  // F8 was Loeschen's
      "cm_QuickFilter=\n"           // no key at all
      "cm_NoSuchCommand=F2\n"
      "cm_View=Hyper+X, Alt+Shift+V\n"
      "cm_Edit=Hyper+Y\n");
  const std::vector<std::string> ignored = VtApplyHotkeys(ini, room.Reg());
  // Unknown commands are reported by name alone, unreadable keys as command=key, in the order of
  // the ini lines.
  EXPECT_EQ(ignored, (std::vector<std::string>{"cm_NoSuchCommand", "cm_View=Hyper+X", "cm_Edit=Hyper+Y"}));
  EXPECT_EQ(room.Reg().Resolve('K', hmsCtrl | hmsShift), cmdCopy);
  EXPECT_EQ(room.Reg().Resolve(VTVK_F8, hmsNone), cmdCopy);
  // A line replaces the default keys instead of adding to them, so Copy loses F5. F8 was Delete's
  // only key, which leaves Delete with none.
  EXPECT_EQ(room.Reg().Resolve(VTVK_F5, hmsNone), cmdNone);
  EXPECT_TRUE(room.Reg().KeysOf(cmdDelete).empty());
  EXPECT_EQ(room.Reg().Resolve('F', hmsCtrl), cmdNone);
  EXPECT_EQ(room.Reg().Resolve('S', hmsCtrl), cmdNone);
  EXPECT_EQ(room.Reg().Resolve('V', hmsAlt | hmsShift), cmdView);
  // One readable key is enough for the line to count: View gets Alt+Shift+V and gives up F3.
  EXPECT_EQ(room.Reg().Resolve(VTVK_F3, hmsNone), cmdNone);
  // A line none of whose keys could be read keeps the defaults.
  EXPECT_EQ(room.Reg().Resolve(VTVK_F4, hmsNone), cmdEdit);
  EXPECT_EQ(room.R.Resolve(VTVK_F2, hmsNone), cmdReread);
}

// What the editor stores reads back as the same table after a restart, and
// only commands that differ from the defaults get a line.
TEST(Hotkeys, StoreWritesOnlyChangesAndReadsBack) {
  Room room;
  TVtIniFile ini;
  VtStoreHotkeys(ini, room.Reg());
  EXPECT_FALSE(ini.SectionExists(VtSecHotkeys));

  room.Reg().SetKeys(cmdMkDir, {{'N', hmsCtrl | hmsShift, cmdMkDir}, {VTVK_F7, hmsNone, cmdMkDir}});
  room.Reg().SetKeys(cmdCopy, {{VTVK_F8, hmsNone, cmdCopy}});
  VtStoreHotkeys(ini, room.Reg());
  // Only two commands were set, but Copy took F8 from Delete, so Delete differs from its default
  // too and needs a third line.
  EXPECT_EQ(ini.KeyCount(VtSecHotkeys), 3);
  EXPECT_EQ(ini.GetString(VtSecHotkeys, "cm_MkDir"), "Ctrl+Shift+N, F7");
  EXPECT_EQ(ini.GetString(VtSecHotkeys, "cm_Copy"), "F8");
  // The fallback "?" tells a stored empty value from a missing line; only the former keeps Delete
  // without a key after the restart.
  EXPECT_EQ(ini.GetString(VtSecHotkeys, "cm_Delete", "?"), "");

  Room restarted;
  EXPECT_TRUE(VtApplyHotkeys(ini, restarted.Reg()).empty());
  for (int i = 0; i < VtCommandIdCount; ++i) {
    const auto id = TVtCommandId(i);
    EXPECT_EQ(VtKeyListText(restarted.Reg().KeysOf(id), false), VtKeyListText(room.Reg().KeysOf(id), false)) << i;
  }
  EXPECT_EQ(VtKeyListText(restarted.Reg().KeysOf(cmdQuickFilter), true), "Strg+F, Strg+S");
  EXPECT_EQ(VtKeyListText(VtDefaultKeysOf(cmdCopy), false), "F5");

  // Back to the defaults: the section goes.
  for (TVtCommandId id : {cmdMkDir, cmdCopy, cmdDelete}) restarted.Reg().SetKeys(id, VtDefaultKeysOf(id));
  // The ini object still holds the three earlier lines, so storing has to remove old entries as
  // well as write new ones.
  VtStoreHotkeys(ini, restarted.Reg());
  EXPECT_FALSE(ini.SectionExists(VtSecHotkeys));
}

}  // namespace
