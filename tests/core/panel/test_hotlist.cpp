/*
 * Exercises a list of titled folders that is kept in an INI section as "title|path" values.
 * Entries renders the list as "title=path" pairs for comparison in one step. The tests cover
 * adding and removing, the bar as separator, and loading of hand-written sections. The last one
 * sends the same awkward paths through the hotlist, the folder history and the tabs, each in its
 * own section of a shared INI file.
 */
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
  // Add returns the index of the entry. The trailing slash does not count when folders are
  // compared, so index 0 comes back and the stored path keeps its first form.
  EXPECT_EQ(h.Add(" Tunes ", "/data/music/"), 0);  // same folder: new title, untrimmed
  EXPECT_EQ(h.Add("x", "/Data/music"), 1);         // letter case matters
  EXPECT_EQ(h.Add("  ", "/"), 2);
  EXPECT_EQ(Entries(h), " Tunes =/data/music,x=/Data/music,/=/");
  // An index out of range is ignored. Removing index 1 then moves "/" down from 2 to 1, which is
  // why Entry(2) is null.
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
  // A title made from a path gets the broken bar (U+00A6) in place of "|", since the first bar in
  // a stored value ends the title. The literal is split because "b" would otherwise be read as
  // part of the hex escape.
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
  // A value without a bar is all path and gets an empty title; the empty value 2 is skipped; later
  // bars belong to the path. "/home/u/" stays beside "/home/u", although Add would treat them as
  // one folder.
  EXPECT_EQ(Entries(h), "Home=/home/u,=/plain,=/x|y,Again=/home/u/");
  h.LoadFromIni(nullptr, "DirMenu");
  EXPECT_EQ(h.GetCount(), 0);
}

}  // namespace

#include "vtdirhistory.h"
#include "vttabs.h"

namespace {
// Paths with line breaks (legal in Linux names) and text that looks like the
// escaped form come back from the INI file exactly, in the hotlist, the
// folder history and the tabs; plain entries are stored as before.
TEST(ListEntries, LineBreaksInPathsSurviveSaving) {
  // In order: a line feed; a carriage return followed by a literal backslash and "n"; a path that
  // begins like the escape marker; and a plain one.
  const std::vector<std::string> paths = {"/data/two\nlines", "/data/cr\r\\n", "\\~/odd", "/plain/path"};
  TVtIniFile ini;
  TVtHotlist hot;
  TVtDirHistory hist;
  TVtTabList tabs;
  for (const std::string& p : paths) {
    hot.Add("Titel\n" + p, p);
    hist.Add(p);
    tabs.Add(p, false);
  }
  hot.SaveToIni(&ini, "Hotlist");
  // The path is plain, but the title has a line break, so the whole value gets the "\~" marker and
  // the break becomes a backslash and "n".
  EXPECT_EQ(ini.GetString("Hotlist", "3"), "\\~Titel\\n/plain/path|/plain/path");
  // Added after the first save, so the "Hotlist" section still holds just the four entries
  // compared below.
  hot.Add("T", "/plain");
  hot.SaveToIni(&ini, "Plain");
  EXPECT_EQ(ini.GetString("Plain", "4"), "T|/plain") << "stored as before";
  hist.SaveToIni(&ini, "History");
  tabs.SaveToIni(&ini, "Tabs");
  TVtIniFile back;
  back.LoadFromString(ini.AsString());
  TVtHotlist hot2;
  TVtDirHistory hist2;
  TVtTabList tabs2;
  hot2.LoadFromIni(&back, "Hotlist");
  hist2.LoadFromIni(&back, "History");
  tabs2.LoadFromIni(&back, "Tabs");
  ASSERT_EQ(hot2.GetCount(), int(paths.size()));
  ASSERT_EQ(hist2.Count(), hist.Count());
  for (int i = 0; i < hist.Count(); ++i) EXPECT_EQ(hist2.Item(i), hist.Item(i));
  for (size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(hot2.Entry(int(i))->Path, paths[i]);
    EXPECT_EQ(hot2.Entry(int(i))->Title, "Titel\n" + paths[i]);
  }
  // At least, not equal: a new tab list already holds the working folder, so the saved list has
  // one tab more than there are paths.
  ASSERT_GE(tabs2.Count(), int(paths.size()));
  for (int i = 0; i < tabs.Count(); ++i) EXPECT_EQ(tabs2.Tab(i)->Path, tabs.Tab(i)->Path);
}
}  // namespace
