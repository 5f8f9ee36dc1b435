/*
 * Drives a list of folder tabs, one of them active, through single operations and through loading
 * from and saving to INI text. Make builds a starting list and Shape turns paths, locks and the
 * active tab into one string, so each table row states its whole expected outcome as text. The
 * remaining tests cover new lists, swapping two lists and a save and reload of unusual paths.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vtfsutil.h"
#include "vtinifile.h"
#include "vttabs.h"

namespace {

// "a,b*,c": the tab paths in order, the active one starred, locked ones "!".
std::string Shape(TVtTabList& l) {
  std::string s;
  for (int i = 0; i < l.Count(); ++i) {
    if (i) s += ",";
    s += l.Tab(i)->Path;
    if (l.Tab(i)->Locked) s += "!";
    if (i == l.ActiveIndex()) s += "*";
  }
  return s;
}

// Reset leaves a single tab, and the others are added in the background, so the active tab is set
// by Activate alone. The paths must not be empty, or at(0) throws.
TVtTabList Make(const std::vector<std::string>& paths, int active) {
  TVtTabList l;
  l.Reset(paths.at(0));
  for (size_t i = 1; i < paths.size(); ++i) l.Add(paths[i], false);
  l.Activate(active);
  return l;
}

// Tabs is how many of "/a", "/b" and "/c" the list starts with, from 1 to 3. Op may check return
// values itself; Expected is the Shape afterwards.
struct TTabCase {
  const char* Name;
  int Tabs, Active;
  std::function<void(TVtTabList&)> Op;
  const char* Expected;
};

class TabOps : public ::testing::TestWithParam<TTabCase> {};

TEST_P(TabOps, LeavesTheListAsExpected) {
  const TTabCase& c = GetParam();
  std::vector<std::string> all = {"/a", "/b", "/c"};
  TVtTabList l = Make({all.begin(), all.begin() + c.Tabs}, c.Active);
  c.Op(l);
  EXPECT_EQ(Shape(l), c.Expected);
}

// When the active tab closes, its index is kept and the next tab slides into it: closing 1 of
// three leaves "/c" active at 1. Only when there is no next tab does the index drop, from 2 to 1.
// The last remaining tab cannot be closed, so the list never becomes empty. Paths are normalised
// on the way in: "/x//" becomes "/x" and an empty path becomes "/".
INSTANTIATE_TEST_SUITE_P(
    Table, TabOps,
    ::testing::Values(
        TTabCase{"CloseActiveLastMovesToPrevious", 3, 2, [](TVtTabList& l) { EXPECT_TRUE(l.Close(2)); }, "/a,/b*"},
        TTabCase{"CloseActiveFirstMovesToFollowing", 3, 0, [](TVtTabList& l) { EXPECT_TRUE(l.Close(0)); }, "/b*,/c"},
        TTabCase{"CloseMiddleKeepsIndex", 3, 1, [](TVtTabList& l) { EXPECT_TRUE(l.Close(1)); }, "/a,/c*"},
        TTabCase{"CloseOnlyRefused", 1, 0, [](TVtTabList& l) { EXPECT_FALSE(l.Close(0)); }, "/a*"},
        TTabCase{"CloseOutOfRangeRefused", 3, 1, [](TVtTabList& l) { EXPECT_FALSE(l.Close(3)); }, "/a,/b*,/c"},
        TTabCase{"CloseAllKeepsFirstNotActive", 3, 2, [](TVtTabList& l) { l.CloseAll(); }, "/a*"},
        TTabCase{"NextWrapsForward", 3, 2, [](TVtTabList& l) { EXPECT_EQ(l.Next(true), 0); }, "/a*,/b,/c"},
        TTabCase{"NextWrapsBack", 3, 0, [](TVtTabList& l) { EXPECT_EQ(l.Next(false), 2); }, "/a,/b,/c*"},
        TTabCase{"NextWithOneTab", 1, 0, [](TVtTabList& l) { EXPECT_EQ(l.Next(true), 0); }, "/a*"},
        TTabCase{"ActivateOutOfRangeKeeps", 3, 1, [](TVtTabList& l) { l.Activate(7); }, "/a,/b*,/c"},
        TTabCase{"AddActivates", 2, 0, [](TVtTabList& l) { EXPECT_EQ(l.Add("/x//", true), 2); }, "/a,/b,/x*"},
        TTabCase{"AddInBackground", 2, 0, [](TVtTabList& l) { l.Add("", false); }, "/a*,/b,/"},
        TTabCase{"SetActivePathNormalises", 2, 1, [](TVtTabList& l) { l.SetActivePath("/q/"); }, "/a,/q*"},
        TTabCase{"SetLockOutOfRangeIgnored", 2, 1,
                 [](TVtTabList& l) {
                   l.SetLock(0, true);
                   // The list has two tabs, so this index must change nothing; the call before it
                   // shows that a valid one does lock.
                   l.SetLock(5, true);
                 },
                 "/a!,/b*"}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(Tabs, NewListHoldsTheWorkingFolderAndSwapExchangesWholeLists) {
  TVtTabList fresh;
  EXPECT_EQ(Shape(fresh), VtCurrentDir() + "*");
  TVtTabList l = Make({"/a", "/b", "/c"}, 2), r = Make({"/x"}, 0);
  l.SwapWith(&r);
  EXPECT_EQ(Shape(l), "/x*");
  EXPECT_EQ(Shape(r), "/a,/b,/c*");
  // Swapping a list with itself or with null must leave it whole.
  r.SwapWith(&r);
  r.SwapWith(nullptr);
  EXPECT_EQ(Shape(r), "/a,/b,/c*");
  // The root has no last folder name, so its caption is the path itself.
  EXPECT_EQ(VtTabCaption("/"), "/");
  EXPECT_EQ(VtTabCaption("/data/x/"), "x");
}

struct TIniCase {
  const char* Name;
  const char* Ini;
  const char* Expected;  // starting from "/old*"
};

class TabIni : public ::testing::TestWithParam<TIniCase> {};

TEST_P(TabIni, LoadsAsExpected) {
  TVtIniFile ini;
  ini.LoadFromString(GetParam().Ini);
  // The "/old" tab makes a list that was left alone distinguishable from one that was replaced.
  TVtTabList l = Make({"/old"}, 0);
  l.LoadFromIni(&ini, "LeftTabs");
  std::string expected = GetParam().Expected;
  // The working folder is known only at run time, so the table uses "cwd" as a marker for it.
  if (expected == "cwd") expected = VtCurrentDir() + "*";
  EXPECT_EQ(Shape(l), expected);
}

// A count of 0 or no section leaves the old list, while a section with nothing but blank paths
// gives the working folder. A dropped blank takes its lock with it: "/c" keeps its own locked2 and
// moves to index 1, where active=1 finds it. Blankness is judged after normalising, so a path that
// is blank once its trailing slash is gone is dropped too. An active index beyond the loaded tabs
// falls back to the first.
INSTANTIATE_TEST_SUITE_P(
    Table, TabIni,
    ::testing::Values(
        TIniCase{"ActiveOutOfRangeSelectsFirst", "[LeftTabs]\ncount=3\n0=/a\n1=/b\n2=/c\nactive=7\n", "/a*,/b,/c"},
        TIniCase{"ActiveKept", "[LeftTabs]\ncount=3\n0=/a\n1=/b\n2=/c\nactive=2\n", "/a,/b,/c*"},
        TIniCase{"BlankDroppedOthersKeepOwnLock",
                 "[LeftTabs]\ncount=3\n0=/a\n1=\"  \"\n2=/c\nlocked0=0\nlocked1=1\nlocked2=1\nactive=1\n", "/a,/c!*"},
        TIniCase{"CountZeroLeavesList", "[LeftTabs]\ncount=0\n0=/a\n", "/old*"},
        TIniCase{"NoSectionLeavesList", "[Other]\nx=1\n", "/old*"},
        TIniCase{"AllBlankGivesWorkingFolder", "[LeftTabs]\ncount=1\n0=\n", "cwd"},
        TIniCase{"TrailingBlankKept", "[LeftTabs]\ncount=1\n0=\"/data/x \"\n", "/data/x *"},
        TIniCase{"BlankOnceNormalisedDropped", "[LeftTabs]\ncount=2\n0=/h\n1=\\~\x01\x01/\nactive=1\n", "/h*"},
        TIniCase{"HugeCountReadsOnlyPresentKeys", "[LeftTabs]\ncount=2000000000\n0=/a\n1=/b\nactive=1\n", "/a,/b*"}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(Tabs, SaveRoundTripsBytesAndDropsStaleKeys) {
  TVtIniFile ini;
  ini.LoadFromString("[LeftTabs]\ncount=9\n8=/stale\n[After]\nk=v\n");
  // The last path ends in a lone 0xE4 byte, which is not valid UTF-8, and a space; both must come
  // back unchanged.
  TVtTabList l = Make({"/a|b", "/t & j/<b>x</b>", "/d/\xE4 "}, 1);
  l.SetLock(2, true);
  l.SaveToIni(&ini, "LeftTabs");
  // Saving replaces the whole section: key 8 is gone, and the section now stands after [After]
  // instead of before it.
  EXPECT_FALSE(ini.KeyExists("LeftTabs", "8"));
  EXPECT_EQ(ini.SectionName(ini.SectionCount() - 1), "LeftTabs");
  TVtIniFile again;
  again.LoadFromString(ini.AsString());
  TVtTabList back = Make({"/z"}, 0);
  back.LoadFromIni(&again, "LeftTabs");
  EXPECT_EQ(Shape(back), "/a|b,/t & j/<b>x</b>*,/d/\xE4 !");
  // With a null INI file both calls do nothing and the tabs stay, unlike the folder history and
  // the hotlist, which are emptied by such a load.
  back.LoadFromIni(nullptr, "LeftTabs");
  back.SaveToIni(nullptr, "LeftTabs");
  EXPECT_EQ(back.Count(), 3);
}

}  // namespace
