// Command-line entries that run without a shell: line in, status, panel and
// disk state out.
#include <gtest/gtest.h>

#include <cstdlib>

#include "vtcmdlinerun.h"
#include "vtdrives.h"
#include "vtfiles.h"
#include "vttesttree.h"

namespace {

// One typed line and the state it must leave behind. Paths in Panel, Exists and Missing are
// relative to the root of the test tree.
struct TCmdCase {
  const char* Name;
  const char* Line;
  bool Done;
  const char* Status;  // "@" stands for the tree's root
  const char* Panel;   // where the panel ends, relative to the root
  std::vector<std::string> Exists;
  std::vector<std::string> Missing;
  int Marked;
  const char* ShellArg;  // what the caller must run when not Done
};

// Puts the root in for every "@", so an expected text cannot contain that character for itself.
std::string Expand(const std::string& text, const std::string& root) {
  std::string out;
  for (char c : text) out += c == '@' ? root : std::string(1, c);
  return out;
}

// gtest builds a new fixture for each row, so a row may create or remove folders without touching
// the next one.
class CmdLineBuiltin : public ::testing::TestWithParam<TCmdCase> {
 protected:
  void SetUp() override {
    // Copied into a string at once, since the pointer from getenv may go stale when setenv changes
    // the variable. This comes before the assertion below because TearDown runs even after a fatal
    // failure in SetUp.
    if (const char* h = std::getenv("HOME")) FOldHome = h;
    // A bare "cd" goes to HOME, which therefore has to lie inside the tree.
    setenv("HOME", FTree.Path("home").c_str(), 1);
    std::string err;
    ASSERT_TRUE(FDrives.AssignLetter('D', FTree.Path("stick"), "", dkFixed, err)) << err;
    FPanel.SetPath(FTree.Path("work"));
  }
  void TearDown() override {
    // HOME belongs to the whole process; left as it is, later tests would see a folder of this
    // tree.
    if (FOldHome.empty()) unsetenv("HOME");
    else setenv("HOME", FOldHome.c_str(), 1);
  }
  // "full" holds a file so that rd meets a folder it must refuse, and "stick" lies outside "work"
  // so that a drive path visibly moves the panel.
  TVtTestTree FTree{
      {"work/a.txt=1", "work/b.txt=2", "work/c.log=3", "work/sub/", "work/full/x=1", "home/", "stick/inner/"}};
  TVtDriveTable FDrives;
  TVtFilePanelModel FPanel;
  std::string FOldHome;
};

TEST_P(CmdLineBuiltin, CarriesOutTheLine) {
  const TCmdCase& c = GetParam();
  const std::string root = FTree.Root();
  // Chosen by the row's name, so renaming that row needs a change here too. Without marks its
  // expected count of 0 would hold before the command ran.
  if (std::string(c.Name) == "Unmark") FPanel.MarkAll();  // something to unmark
  const TVtCmdLineStep step = VtRunCmdLineBuiltin(c.Line, FTree.Path("work"), &FPanel, &FDrives);
  EXPECT_EQ(step.Done, c.Done);
  EXPECT_EQ(step.Status, Expand(c.Status, root));
  EXPECT_EQ(FPanel.Path(), FTree.Path(c.Panel));
  for (const std::string& p : c.Exists) EXPECT_TRUE(VtTestExists(FTree.Path(p))) << p;
  for (const std::string& p : c.Missing) EXPECT_FALSE(VtTestExists(FTree.Path(p))) << p;
  EXPECT_EQ(FPanel.SelectedCount(), c.Marked);
  EXPECT_EQ(step.Arg, c.ShellArg);
}

// A bare drive path reports itself, while a successful cd is silent. Failures name the resolved
// path: "cd ../nowhere" from work gives the root plus "/nowhere". An md list is split at the bars,
// trimmed and freed of empty parts, so "x| y |" makes x and y and the status names the last.
// "new|sub" still creates new although sub exists. The masks count a.txt and b.txt for 2, and
// c.log as well for 3.
INSTANTIATE_TEST_SUITE_P(
    Lines, CmdLineBuiltin,
    ::testing::Values(
        TCmdCase{"DrivePath", "D:\\inner", true, "D:\\inner", "stick/inner", {}, {}, 0, ""},
        TCmdCase{"UnknownLetter", "Q:\\x", true, "Laufwerk Q: ist nicht vorhanden", "work", {}, {}, 0, ""},
        TCmdCase{"DrivePathNoFolder", "D:\\none", true, "Kein Verzeichnis: @/stick/none", "work", {}, {}, 0, ""},
        TCmdCase{"CdRelative", "cd sub", true, "", "work/sub", {}, {}, 0, ""},
        TCmdCase{"CdParentAndBack", "CD ../work/./sub", true, "", "work/sub", {}, {}, 0, ""},
        TCmdCase{"CdAloneGoesHome", "cd", true, "", "home", {}, {}, 0, ""},
        TCmdCase{"CdDrivePath", "cd D:\\inner", true, "", "stick/inner", {}, {}, 0, ""},
        TCmdCase{"CdToAFile", "cd a.txt", true, "Kein Verzeichnis: @/work/a.txt", "work", {}, {}, 0, ""},
        TCmdCase{"CdNowhere", "cd ../nowhere", true, "Kein Verzeichnis: @/nowhere", "work", {}, {}, 0, ""},
        TCmdCase{"MdList", "md x| y |", true, "Angelegt: y", "work", {"work/x", "work/y"}, {}, 0, ""},
        TCmdCase{"MdExisting",
                 "md new|sub",
                 true,
                 "Verzeichnis nicht angelegt: sub (existiert bereits)",
                 "work",
                 {"work/new"},
                 {},
                 0,
                 ""},
        TCmdCase{"MdWithParents",
                 "md deep/er/still",
                 true,
                 "Angelegt: deep/er/still",
                 "work",
                 {"work/deep/er/still"},
                 {},
                 0,
                 ""},
        TCmdCase{"MdBelowAFile",
                 "md a.txt/x",
                 true,
                 "Verzeichnis nicht angelegt: a.txt/x (Ist kein Verzeichnis)",
                 "work",
                 {},
                 {"work/a.txt/x"},
                 0,
                 ""},
        TCmdCase{"RdEmpty", "rd sub", true, "Entfernt: sub", "work", {}, {"work/sub"}, 0, ""},
        TCmdCase{"RdFull", "rd full", true, "Nicht entfernt (nicht leer?): full", "work", {"work/full/x"}, {}, 0, ""},
        TCmdCase{"SelectMask", "select *.txt", true, "2 Eintrag/Eintraege markiert (*.txt)", "work", {}, {}, 2, ""},
        TCmdCase{"SelectAlternatives",
                 "SELECT *.txt|*.log",
                 true,
                 "3 Eintrag/Eintraege markiert (*.txt|*.log)",
                 "work",
                 {},
                 {},
                 3,
                 ""},
        TCmdCase{"Unmark", "unmark", true, "Markierung aufgehoben", "work", {}, {}, 0, ""},
        TCmdCase{"Shell", "touch made", false, "", "work", {}, {"work/made"}, 0, "touch made"},
        TCmdCase{"ShellCapture", "> ls -l", false, "", "work", {}, {}, 0, "ls -l"}),
    [](const ::testing::TestParamInfo<TCmdCase>& row) { return std::string(row.param.Name); });

TEST(CmdLineBuiltinHome, WithoutHomeCdGoesToTheRoot) {
  TVtTestTree tree({"work/"});
  const char* old = std::getenv("HOME");
  // The value is kept as a copy because unsetenv may invalidate the pointer; afterwards old only
  // tells whether HOME was set at all.
  const std::string saved = old ? old : "";
  unsetenv("HOME");
  TVtFilePanelModel panel;
  panel.SetPath(tree.Path("work"));
  // A plain cd needs no drive table, so none is passed.
  VtRunCmdLineBuiltin("cd", tree.Path("work"), &panel, nullptr);
  if (old) setenv("HOME", saved.c_str(), 1);
  EXPECT_EQ(panel.Path(), "/");
}

TEST(EnterFolder, StaysAndSaysWhy) {
  TVtTestTree tree({"dir/", "file=1"});
  TVtFilePanelModel panel;
  panel.SetPath(tree.Path("dir"));
  std::string why;
  // The target exists but is a file, so the refusal comes from its kind. The panel must keep its
  // folder and the reason must name the path.
  EXPECT_FALSE(VtEnterFolder(panel, tree.Path("file"), why));
  EXPECT_EQ(why, "Kein Verzeichnis: " + tree.Path("file"));
  EXPECT_EQ(panel.Path(), tree.Path("dir"));
  EXPECT_TRUE(VtEnterFolder(panel, tree.Root(), why));
  EXPECT_EQ(panel.Path(), tree.Root());
}

}  // namespace
