#include <gtest/gtest.h>

#include <string>

#include "vthotlist.h"
#include "vtinifile.h"

namespace {

std::string Entries(const TVtHotlist& h) {
  std::string s;
  for (int i = 0; i < h.GetCount(); ++i) s += (i ? "," : "") + h.Entry(i)->Title + "=" + h.Entry(i)->Path;
  return s;
}

TEST(Hotlist, AddRenamesTheSameFolderAndDefaultsTitles) {
  TVtHotlist h;
  EXPECT_EQ(h.Add("", "/data/music"), 0);
  EXPECT_EQ(h.Add(" Tunes ", "/data/music/"), 0);  // same folder: new title, untrimmed
  EXPECT_EQ(h.Add("x", "/Data/music"), 1);         // letter case matters
  EXPECT_EQ(h.Add("  ", "/"), 2);
  EXPECT_EQ(Entries(h), " Tunes =/data/music,x=/Data/music,/=/");
  h.Remove(7);
  h.Remove(1);
  EXPECT_EQ(Entries(h), " Tunes =/data/music,/=/");
  EXPECT_EQ(h.Entry(2), nullptr);
  h.Clear();
  EXPECT_EQ(h.GetCount(), 0);
}

TEST(Hotlist, BarInTitlesSurvivesTheFile) {
  TVtHotlist h;
  h.Add("", "/d/a|b");
  h.Add("one|two", "/d/c");
  EXPECT_EQ(VtHotTitleOf("/d/a|b"),
            "a\xC2\xA6"
            "b");
  TVtIniFile ini;
  h.SaveToIni(&ini, "DirMenu");
  TVtIniFile again;
  again.LoadFromString(ini.AsString());
  TVtHotlist back;
  back.LoadFromIni(&again, "DirMenu");
  EXPECT_EQ(Entries(back), Entries(h));
  EXPECT_EQ(back.Entry(0)->Path, "/d/a|b");
}

TEST(Hotlist, LoadSplitsAtTheFirstBarWithoutMerging) {
  TVtIniFile ini;
  ini.LoadFromString("[DirMenu]\ncount=2000000000\n0=Home|/home/u\n1=/plain\n2=\n3=|/x|y\n4=Again|/home/u/\n");
  TVtHotlist h;
  h.Add("old", "/old");
  h.LoadFromIni(&ini, "DirMenu");
  EXPECT_EQ(Entries(h), "Home=/home/u,=/plain,=/x|y,Again=/home/u/");
  h.LoadFromIni(nullptr, "DirMenu");
  EXPECT_EQ(h.GetCount(), 0);
}

}  // namespace
