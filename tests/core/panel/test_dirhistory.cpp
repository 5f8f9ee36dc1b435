/*
 * Exercises a list of visited folders, newest at index 0, and the position in it that Back moves
 * towards older entries and Forward towards newer ones. Items flattens a list into one string so
 * that order and content are compared together. A table of INI texts checks how stored data is
 * bounded on loading, and the last test runs load, visit, step back, save and reload in one chain.
 */
#include <gtest/gtest.h>

#include <string>

#include "vtdirhistory.h"
#include "vtinifile.h"
#include "vtstrings.h"

namespace {

std::string Items(const TVtDirHistory& h) {
  std::string s;
  for (int i = 0; i < h.Count(); ++i) s += (i ? "," : "") + h.Item(i);
  return s;
}

TEST(DirHistory, CapacityCaseVariantsAndBlankPaths) {
  TVtDirHistory h;
  for (int i = 1; i <= 21; ++i) h.Add("/d" + std::to_string(i));
  EXPECT_EQ(h.Count(), 20);
  EXPECT_EQ(h.Item(0), "/d21");
  EXPECT_EQ(h.Item(19), "/d2");  // the oldest, /d1, is gone
  // Entries match without regard to letter case, so this visit replaces "/d5" and takes its new
  // spelling to the top.
  h.Add("/D5");
  EXPECT_EQ(h.Count(), 20);
  EXPECT_EQ(h.Item(0), "/D5");
  // The count proves little here: a full list stays at 20 whether "/d5" was replaced or "/d2" fell
  // off the end. The loop shows that the old spelling is gone.
  for (int i = 1; i < h.Count(); ++i) EXPECT_FALSE(VtSameText(h.Item(i), "/d5")) << i;
  // A path of blanks alone is not recorded, so the top entry stays.
  h.Add(" \t");
  EXPECT_EQ(h.Item(0), "/D5");
  h.Add(" /sp ");  // kept untrimmed
  EXPECT_EQ(h.Item(0), " /sp ");
  EXPECT_EQ(h.Item(-1), "");
  EXPECT_EQ(h.Item(99), "");
}

TEST(DirHistory, BackAndForwardStopAtTheEnds) {
  TVtDirHistory h;
  EXPECT_EQ(h.Back(), "");
  EXPECT_EQ(h.Forward(), "");
  h.Add("/a");
  h.Add("/b");
  h.Add("/c");
  EXPECT_FALSE(h.CanForward());
  EXPECT_EQ(h.Back(), "/b");
  EXPECT_EQ(h.Back(), "/a");
  EXPECT_EQ(h.Back(), "");
  EXPECT_EQ(h.Forward(), "/b");
  EXPECT_EQ(h.Forward(), "/c");
  EXPECT_EQ(h.Forward(), "");
  // The walk above ended on "/c" at index 0, so this steps to "/b" at index 1; the next Add must
  // bring the position back to 0.
  h.Back();
  h.Add("/new");  // a visit after going back goes on top, the old ones stay below
  EXPECT_EQ(Items(h), "/new,/c,/b,/a");
  EXPECT_EQ(h.Pos(), 0);
  h.Clear();
  EXPECT_EQ(h.Count(), 0);
  EXPECT_EQ(h.Pos(), -1);
}

struct THistIni {
  const char* Name;
  std::string Ini;
  int Count, Pos;
};

class HistoryIni : public ::testing::TestWithParam<THistIni> {};

TEST_P(HistoryIni, LoadsAsStoredWithinBounds) {
  TVtIniFile ini;
  ini.LoadFromString(GetParam().Ini);
  TVtDirHistory h;
  h.Add("/before");
  h.LoadFromIni(&ini, "LeftHistory");
  EXPECT_EQ(h.Count(), GetParam().Count);
  EXPECT_EQ(h.Pos(), GetParam().Pos);
}

// Thirty entries exceed the 20 that Add keeps, which shows that loading does not cut the list.
std::string Thirty() {
  std::string s = "[LeftHistory]\ncount=30\n";
  for (int i = 0; i < 30; ++i) s += std::to_string(i) + "=/d" + std::to_string(i) + "\n";
  return s + "pos=3\n";
}

// The position is held between -1 and the last index: with two entries, 50 becomes 1 and -9
// becomes -1. The count of two billion yields 3 entries, as many as the section has keys (count, 0
// and pos), though only key 0 holds a path.
INSTANTIATE_TEST_SUITE_P(
    Table, HistoryIni,
    ::testing::Values(THistIni{"ThirtyKept", Thirty(), 30, 3},
                      THistIni{"EmptyAndDuplicateValuesKept", "[LeftHistory]\ncount=3\n0=/a\n1=\n2=/A\npos=1\n", 3, 1},
                      THistIni{"PosAboveClamped", "[LeftHistory]\ncount=2\n0=/a\n1=/b\npos=50\n", 2, 1},
                      THistIni{"PosBelowClamped", "[LeftHistory]\ncount=2\n0=/a\n1=/b\npos=-9\n", 2, -1},
                      THistIni{"PosHugeClamped", "[LeftHistory]\ncount=1\n0=/a\npos=99999999999\n", 1, 0},
                      THistIni{"NoSectionClears", "[Other]\n", 0, -1},
                      THistIni{"HugeCountReadsOnlyPresentKeys", "[LeftHistory]\ncount=2000000000\n0=/a\npos=0\n", 3,
                               0}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(DirHistory, ThirtyLoadedAreCutAtTheNextVisitAndSaveRoundTrips) {
  TVtIniFile ini;
  ini.LoadFromString(Thirty());
  TVtDirHistory h;
  h.LoadFromIni(&ini, "LeftHistory");
  h.Add("/next");
  EXPECT_EQ(h.Count(), 20);
  // Moves the position from 0 to 1, so that the reloaded position below differs from the default.
  h.Back();
  h.SaveToIni(&ini, "LeftHistory");
  TVtIniFile again;
  again.LoadFromString(ini.AsString());
  TVtDirHistory back;
  back.LoadFromIni(&again, "LeftHistory");
  EXPECT_EQ(Items(back), Items(h));
  EXPECT_EQ(back.Pos(), 1);
  // A null INI file empties the list, as a section that is not there does.
  back.LoadFromIni(nullptr, "LeftHistory");
  EXPECT_EQ(back.Count(), 0);
}

}  // namespace
