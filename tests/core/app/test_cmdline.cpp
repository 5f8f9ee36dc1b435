/*
 * Checks the text side of the command line: sorting a typed line into a kind and an argument, the
 * history with its browsing cursor and INI form, and name completion against small test trees.
 * Sorting and single-name completion run from tables, so a new case is one more row. The history
 * tests take one object through a sequence instead, and later expectations there rest on the steps
 * before them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "vtcmdline.h"
#include "vtinifile.h"
#include "vttesttree.h"

struct ClassifyCase {
  const char* Line;
  TVtCmdKind Kind;
  const char* Arg;
};

class Classify : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(Classify, SortsTheLine) {
  // Preset so that a row expecting "" fails when the call leaves its output untouched.
  std::string arg = "junk";
  EXPECT_EQ(VtClassifyCommandLine(GetParam().Line, arg), GetParam().Kind);
  EXPECT_EQ(arg, GetParam().Arg);
}

// Command words match in mixed case and arguments lose their outer blanks: "Cd  /tmp " gives ckCd
// with "/tmp". The word must stand apart, so "cd.." goes to the shell whole. The bars of an md
// list are passed on unsplit.
INSTANTIATE_TEST_SUITE_P(
    Lines, Classify,
    ::testing::Values(ClassifyCase{"   ", ckEmpty, ""}, ClassifyCase{">  ls -l ", ckShellCapture, "ls -l"},
                      ClassifyCase{"select *.txt", ckSelect, "*.txt"}, ClassifyCase{"SELECT", ckSelect, ""},
                      ClassifyCase{"Cd  /tmp ", ckCd, "/tmp"}, ClassifyCase{"cd..", ckShell, "cd.."},
                      ClassifyCase{"md a|b| |c", ckMd, "a|b| |c"}, ClassifyCase{"rd old", ckRd, "old"},
                      ClassifyCase{"unmark", ckUnmark, ""}, ClassifyCase{" grep -r Foo . ", ckShell, "grep -r Foo ."}));

// The names are indexed by the enum value, which holds only while ckEmpty is 0 and the kinds run
// without gaps up to ckShellCapture. A kind inserted between them needs its name at the same
// place.
TEST(CmdKindName, NamesEveryKind) {
  const char* names[] = {"leer", "CD", "MD", "RD", "UNMARK", "SELECT", "Shell", "Shell mit Ausgabe"};
  for (int k = ckEmpty; k <= ckShellCapture; ++k) EXPECT_EQ(VtCmdKindName(TVtCmdKind(k)), names[k]);
}

namespace {
// Lists the history from oldest to newest, so one expectation covers both content and order.
std::vector<std::string> Items(const TVtCmdHistory& h) {
  std::vector<std::string> v;
  for (int i = 0; i < h.Count(); ++i) v.push_back(h.Item(i));
  return v;
}
}  // namespace

TEST(CmdHistory, AddKeepsCapAndSkipsRepeats) {
  TVtCmdHistory h(50);
  for (int i = 0; i < 51; ++i) h.Add("line " + std::to_string(i));
  EXPECT_EQ(h.Count(), 50);
  EXPECT_EQ(h.Item(0), "line 1");
  EXPECT_EQ(h.Item(-1), "");
  EXPECT_EQ(h.Item(50), "");
  h.Clear();
  h.Add("A");
  // Trimmed before it is compared with the newest entry, so this adds nothing.
  h.Add(" A ");
  EXPECT_EQ(Items(h), std::vector<std::string>{"A"});
  h.Add("B");
  // Only a direct repeat is dropped. "A" comes back after "B", and "a" counts as a different line.
  h.Add("A");
  h.Add("a");
  EXPECT_EQ(Items(h), (std::vector<std::string>{"A", "B", "A", "a"}));
  // A capacity of 0 is raised to 1.
  EXPECT_EQ(TVtCmdHistory(0).Max(), 1);
  // Pasted line breaks would make the INI refuse the line.
  h.Add("echo 1\necho 2");
  EXPECT_EQ(h.Item(h.Count() - 1), "echo 1 echo 2");
}

TEST(CmdHistory, BrowsesBothEnds) {
  TVtCmdHistory h(10);
  EXPECT_EQ(h.Prev(), "");
  EXPECT_EQ(h.Pos(), 0);
  EXPECT_EQ(h.Next(), "");
  h.Add("one");
  h.Add("two");
  h.Prev();
  h.Add("   \t");  // blank: nothing, not even the cursor
  EXPECT_EQ(h.Pos(), 1);
  // A real line puts the cursor behind the newest entry, so the first step back yields "three".
  h.Add("three");
  // Each step and what it yields.
  const std::vector<std::pair<bool, std::string>> steps = {{false, "three"}, {false, "two"}, {false, "one"},
                                                           {false, "one"},   {true, "two"},  {true, "three"},
                                                           {true, ""},       {true, ""},     {false, "three"}};
  // True steps forward, false back. Going back stops at the oldest, hence "one" twice; going
  // forward ends on the empty place behind "three".
  for (size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(steps[i].first ? h.Next() : h.Prev(), steps[i].second) << "step " << i;
}

TEST(CmdHistory, IniRoundTripKeepsTheNewest) {
  TVtIniFile ini;
  TVtCmdHistory h(5);
  for (const char* l : {"ls", "make", "git log"}) h.Add(l);
  h.SaveToIni(&ini, "Command line history");
  // The section holds "count" and one key per entry, numbered from 0 for the oldest.
  EXPECT_EQ(ini.GetString("Command line history", "count"), "3");
  EXPECT_EQ(ini.GetString("Command line history", "0"), "ls");
  TVtCmdHistory small(2);
  // Three stored lines meet a capacity of two, so "ls" is lost and the cursor ends behind "git
  // log".
  small.LoadFromIni(&ini, "Command line history");
  EXPECT_EQ(Items(small), (std::vector<std::string>{"make", "git log"}));
  EXPECT_EQ(small.Prev(), "git log");
  // Blank entries and missing indices are skipped; keys beyond count ignored.
  ini.LoadFromString("[H]\ncount=4\n0=a\n1=   \n3=spaced\n4=beyond\n");
  // Loading replaces the three lines h still held. Count 4 covers indices 0 to 3.
  h.LoadFromIni(&ini, "H");
  EXPECT_EQ(Items(h), (std::vector<std::string>{"a", "spaced"}));
  // A damaged count must not make loading walk two billion indices.
  ini.LoadFromString("[H]\ncount=2000000000\n0=x\n1=y\n");
  h.LoadFromIni(&ini, "H");
  EXPECT_EQ(Items(h), (std::vector<std::string>{"x", "y"}));
  // Without an INI both calls do nothing, so the two loaded entries stay.
  h.LoadFromIni(nullptr, "H");
  h.SaveToIni(nullptr, "H");
  EXPECT_EQ(h.Count(), 2);
  // Saving replaces the whole section.
  h.SaveToIni(&ini, "H");
  EXPECT_EQ(ini.KeyCount("H"), 3);
}

// Name becomes part of the test name, so it must be unique and made of letters and digits. Tree
// entries are "name/" for a folder, "name=text" for a file and "name->target" for a link.
struct CompleteCase {
  const char* Name;
  std::vector<std::string> Tree;
  const char* Prefix;
  const char* Result;
};

class Complete : public ::testing::TestWithParam<CompleteCase> {};

TEST_P(Complete, FindsTheName) {
  TVtTestTree t(GetParam().Tree);
  EXPECT_EQ(VtCompleteFileName(t.Root(), GetParam().Prefix), GetParam().Result);
}

// Matching ignores case, but the result has the spelling on disk. Several matches give their
// common start only when it is longer than the prefix: "abc1" and "abc2" give "abc", while "Docs"
// and "doWn" share no more than "do" and give "".
INSTANTIATE_TEST_SUITE_P(Trees, Complete,
                         ::testing::Values(CompleteCase{"TwoDirsSharingOnlyThePrefix", {"Docs/", "doWn/"}, "do", ""},
                                           CompleteCase{"OneDirGetsSlash", {"Docs/", "x.txt="}, "DO", "Docs/"},
                                           CompleteCase{"SingleFile", {"report-1.txt="}, "REP", "report-1.txt"},
                                           CompleteCase{"EmptyPrefixSingleEntry", {"only/"}, "", "only/"},
                                           CompleteCase{"EmptyPrefixNothingShared", {"a=", "b="}, "", ""},
                                           CompleteCase{"EmptyPrefixShared", {"abc1=", "abc2="}, "", "abc"},
                                           CompleteCase{"HiddenFile", {".bashrc=", "b="}, ".b", ".bashrc"},
                                           CompleteCase{"LinkToFolder", {"real/", "zlink->real"}, "zl", "zlink/"},
                                           CompleteCase{"DanglingLink", {"zz->nowhere"}, "z", "zz"},
                                           CompleteCase{"NoMatch", {"a="}, "q", ""},
                                           CompleteCase{"Latin1Name", {"gr\xfcn.txt="}, "GR", "gr\xfcn.txt"}),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(Complete, DirectoryAndCommandWord) {
  TVtTestTree t({"sub/file-one.txt=", "sub/dir/", "top.txt="});
  EXPECT_EQ(VtCompleteFileName("  ", "x"), "");
  EXPECT_EQ(VtCompleteFileName(t.Path("missing"), ""), "");
  std::string text, done, word;
  // Only the last word is completed. "sub/fi" is looked up as "fi" in the folder sub; text gets
  // the whole line, done the bare name and word what was typed.
  ASSERT_TRUE(VtCompleteCommandWord("cat sub/fi", t.Root(), text, done, word));
  EXPECT_EQ(text, "cat sub/file-one.txt");
  EXPECT_EQ(done, "file-one.txt");
  EXPECT_EQ(word, "sub/fi");
  ASSERT_TRUE(VtCompleteCommandWord("to", t.Root(), text, done, word));
  EXPECT_EQ(text, "top.txt");
  // An absolute folder is looked up as it is, not below the panel folder.
  ASSERT_TRUE(VtCompleteCommandWord("ls " + t.Path("sub/d"), "/nonexistent", text, done, word));
  EXPECT_EQ(text, "ls " + t.Path("sub/dir/"));
  // A miss still fills text with the unchanged line and word with the word that was tried.
  EXPECT_FALSE(VtCompleteCommandWord("ls nothing", t.Root(), text, done, word));
  EXPECT_EQ(text, "ls nothing");
  EXPECT_EQ(word, "nothing");
  // Inside an archive the panel path is no folder: nothing completes.
  EXPECT_FALSE(VtCompleteCommandWord("t", t.Path("a.zip::/"), text, done, word));
}
