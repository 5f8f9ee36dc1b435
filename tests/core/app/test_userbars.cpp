// Button bar files and the user's command file: line syntax, hot keys, where
// the files are found, and files that are not plain text files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "vtbuttonbar.h"
#include "vtfsutil.h"
#include "vttestenv.h"
#include "vttesttree.h"
#include "vtusercmd.h"

// One line of a bar file and the button it must give. Index is 0 for a key without a number and
// for the lines whose key is refused.
struct BarLineCase {
  const char* Name;
  std::string Line;
  bool IsButton;
  int32_t Index;
  std::string Path, Icon, Tip, Cmd, Params, Caption;
};

class BarLine : public ::testing::TestWithParam<BarLineCase> {};

TEST_P(BarLine, Parses) {
  const BarLineCase& c = GetParam();
  TVtBarButton b;
  // The parser must reset the button it is given, even for a line it refuses: "knopf1=/bin/ls"
  // expects an empty Tip, so this text may not survive.
  b.Tip = "left over";
  // A false result does not mean empty fields. "button2=,icon.png,Nur Bild" has neither path nor
  // command and is no button, yet Index is 2 and Icon and Tip are filled.
  EXPECT_EQ(VtParseBarLine(c.Line, b), c.IsButton);
  EXPECT_EQ(b.Index, c.Index);
  EXPECT_EQ(b.Path, c.Path);
  EXPECT_EQ(b.Icon, c.Icon);
  EXPECT_EQ(b.Tip, c.Tip);
  EXPECT_EQ(b.Cmd, c.Cmd);
  EXPECT_EQ(b.Params, c.Params);
  // The caption is worked out from the button, not parsed: the tip wins over the path, a path
  // alone gives its last part ("/usr/bin/xterm" becomes "xterm"), and a command alone stands for
  // itself.
  EXPECT_EQ(VtBarButtonCaption(b), c.Caption);
}

// The fields follow the equals sign in the order path, icon, tip, command, parameters.
// "button7=/bin/echo,,,,-n hallo " therefore has three empty fields between path and parameters,
// and the blank at its end is dropped. Inside quotes a comma is plain text and a doubled quote
// gives one quote.
INSTANTIATE_TEST_SUITE_P(
    Lines, BarLine,
    ::testing::Values(BarLineCase{"NumberedWithTip", "button3=/usr/bin/xterm,,Terminal", true, 3, "/usr/bin/xterm", "",
                                  "Terminal", "", "", "Terminal"},
                      BarLineCase{"CaptionFromPath", "  button3 = /usr/bin/xterm , icon ", true, 3, "/usr/bin/xterm",
                                  "icon", "", "", "", "xterm"},
                      BarLineCase{"BareKeyAnyCase", "BUTTON=,,,cm_Copy", true, 0, "", "", "", "cm_Copy", "", "cm_Copy"},
                      BarLineCase{"KeyWithLetters", "buttonx=/bin/ls", false, 0, "", "", "", "", "", ""},
                      BarLineCase{"OtherKey", "knopf1=/bin/ls", false, 0, "", "", "", "", "", ""},
                      BarLineCase{"QuotedCommaAndQuote", "button1=\"/opt/a,b\",,\"say \"\"hi\"\"\"", true, 1,
                                  "/opt/a,b", "", "say \"hi\"", "", "", "say \"hi\""},
                      BarLineCase{"IconAndTipOnly", "button2=,icon.png,Nur Bild", false, 2, "", "icon.png", "Nur Bild",
                                  "", "", "Nur Bild"},
                      BarLineCase{"CommentAfterBlanks", "   ;button1=/bin/ls", false, 0, "", "", "", "", "", ""},
                      BarLineCase{"SectionHeader", "[Buttonbar]", false, 0, "", "", "", "", "", ""},
                      BarLineCase{"NoEquals", "button1", false, 0, "", "", "", "", "", ""},
                      BarLineCase{"ProgramWithParams", "button7=/bin/echo,,,,-n hallo ", true, 7, "/bin/echo", "", "",
                                  "", "-n hallo", "echo"}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(ButtonBar, FieldsAndFile) {
  // Even an empty text yields one field, so a caller can read the first field without asking for
  // the count.
  EXPECT_EQ(VtSplitBarFields(""), std::vector<std::string>{""});
  EXPECT_EQ(VtSplitBarFields("a,"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(VtSplitBarFields("x\"a,b"), std::vector<std::string>{"xa,b"});  // unclosed quote runs to the end

  TVtTestTree t;
  // Lines end in CR LF here, and the hot key is the seventh field. The section header and the "#
  // x" line give no button, which leaves two.
  VtTestWriteFile(t.Path("v.bar"), "[Buttonbar]\r\nbutton1=/bin/ls,,Liste,,,,Strg+L\r\n# x\r\nbutton2=,,,cm_Copy\r\n");
  TVtButtonBarFile bar;
  ASSERT_TRUE(bar.LoadFromFile(t.Path("v.bar")));
  ASSERT_EQ(bar.Count(), 2);
  EXPECT_EQ(bar.Button(0).Hotkey, "Strg+L");
  EXPECT_EQ(bar.Button(1).Cmd, "cm_Copy");
  // An index outside the list, below or above, gives an empty button instead of an error.
  EXPECT_EQ(bar.Button(-1).Path, "");
  EXPECT_EQ(bar.Button(2).Cmd, "");
  EXPECT_EQ(bar.IndexOfHotkey("strg+l"), 0);
  // The second button has no hot key. An empty search text must not match it, or a key without a
  // name would start cm_Copy.
  EXPECT_EQ(bar.IndexOfHotkey(""), -1);
  // A failed load also empties the list, so the two buttons read before are gone.
  EXPECT_FALSE(bar.LoadFromFile(t.Path("missing.bar")));
  EXPECT_EQ(bar.Count(), 0);
  EXPECT_FALSE(bar.LoadFromFile("  "));
  bar.LoadFromStrings(nullptr);
  EXPECT_EQ(bar.Count(), 0);
}

// The files are created from the least to the most preferred place, so each new one must win over
// those already there.
TEST(ButtonBar, FindsTheFileBesideTheProgramFirst) {
  TVtTestTree t({"prog/", "share/"});
  const std::string prog = t.Path("prog");
  // The machine running the test may have the program installed, so the expected result depends on
  // whether this file exists.
  const std::string installed = "/usr/share/veltrane/veltrane.bar";
  EXPECT_EQ(VtFindBarFile("", prog), VtIsFile(installed) ? installed : "");
  VtTestWriteFile(t.Path("veltrane.bar"), "button1=/bin/ls\n");
  // A blank name counts as none. The result is compared as text, so the ".." must stay in the path
  // as it was put together.
  EXPECT_EQ(VtFindBarFile(" ", prog), prog + "/../veltrane.bar");
  VtTestWriteFile(t.Path("prog/veltrane.bar"), "button1=/bin/ls\n");
  EXPECT_EQ(VtFindBarFile("", prog), prog + "/veltrane.bar");
  // The configured file exists but is empty; it is still chosen, as the search does not depend on
  // what is in it.
  VtTestWriteFile(t.Path("own.bar"), "");
  EXPECT_EQ(VtFindBarFile(t.Path("own.bar"), prog), t.Path("own.bar"));
  // A relative name is looked for in the working folder first; the build
  // folder holds a veltrane.bar of its own.
  TVtTestCwd cwd(t.Path("share"));
  EXPECT_EQ(VtFindBarFile("veltrane.bar", prog), prog + "/veltrane.bar");
  // A name that is found nowhere gives an empty result. It does not fall back to veltrane.bar,
  // although one lies beside the program.
  EXPECT_EQ(VtFindBarFile("none.bar", prog), "");
}

TEST(ConfigLists, OnlySmallRegularFilesAreRead) {
  // A FIFO would block the start-up, /dev/zero would fill the memory.
  TVtTestTree t;
  ASSERT_EQ(mkfifo(t.Path("fifo").c_str(), 0600), 0);
  TVtButtonBarFile bar;
  TVtUserCommandFile cmds;
  // The size alone would not keep /dev/zero out, because a device reports a size of 0; the type of
  // the file has to count as well. The third path is a folder.
  for (const std::string& path : {t.Path("fifo"), std::string("/dev/zero"), t.Root()}) {
    EXPECT_FALSE(bar.LoadFromFile(path)) << path;
    EXPECT_FALSE(cmds.LoadFromFile(path)) << path;
  }
  // Ten bytes over the limit: the file is refused as a whole, not read up to the limit.
  VtTestWriteFile(t.Path("big.bar"), std::string(size_t(VtMaxConfigListBytes) + 10, 'x'));
  EXPECT_FALSE(bar.LoadFromFile(t.Path("big.bar")));
  EXPECT_EQ(bar.Count(), 0);
}

// Key and Mods are compared only when Ok is true; for a refused text nothing is promised about the
// two output values.
struct HotkeyCase {
  const char* Text;
  bool Ok;
  uint16_t Key;
  TVtModifiers Mods;
};

TEST(UserCommands, HotkeyGrammar) {
  // Function keys count up from 112, so F5 is 112 + 4 = 116 and F12 is 123. Letters and digits use
  // their character code, letters in upper case. German and English modifier names mean the same,
  // and a modifier may also follow the key.
  const HotkeyCase cases[] = {
      {"ctrl+shift+F5", true, 116, TVtModifiers(hmsCtrl | hmsShift)},
      {"Umsch+Strg+f5", true, 116, TVtModifiers(hmsCtrl | hmsShift)},
      {"alt + x", true, 'X', hmsAlt},
      {"F1", true, 112, hmsNone},
      {"F12", true, 123, hmsNone},
      {"7+ctrl", true, '7', hmsCtrl},
      {"a+b", true, 'B', hmsNone},  // the last key counts
      {"ctrl", false, 0, hmsNone},
      {"F13", false, 0, hmsNone},
      {"F0", false, 0, hmsNone},
      {"ab", false, 0, hmsNone},
      {"a b", false, 0, hmsNone},
      {"ctrl++", false, 0, hmsNone},
      {"  ", false, 0, hmsNone},
  };
  for (const HotkeyCase& c : cases) {
    // Both start with values that a plain "F1" must overwrite: a modifier left from before would
    // turn it into Alt+F1.
    uint16_t key = 1;
    TVtModifiers mods = hmsAlt;
    EXPECT_EQ(VtParseHotkey(c.Text, key, mods), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(key, c.Key) << c.Text;
      EXPECT_EQ(mods, c.Mods) << c.Text;
    }
  }
}

TEST(UserCommands, LinesAndLookup) {
  // The same strings serve all the calls below, so a value the parser forgets to clear shows up in
  // the next check.
  std::string title, cmd, params, path, hotkey;
  EXPECT_TRUE(VtParseUserCommandLine("command=\"Packen, schnell\",tar czf x.tgz .,-v,/tmp,Strg+P", title, cmd, params,
                                     path, hotkey));
  EXPECT_EQ(title, "Packen, schnell");
  EXPECT_EQ(cmd, "tar czf x.tgz .");
  EXPECT_EQ(params, "-v");
  EXPECT_EQ(path, "/tmp");
  EXPECT_EQ(hotkey, "Strg+P");
  EXPECT_TRUE(VtParseUserCommandLine("COMMAND12 = Liste , ls -l", title, cmd, params, path, hotkey));
  EXPECT_EQ(params, "");  // emptied from the line before
  EXPECT_FALSE(VtParseUserCommandLine(" #command=a,b", title, cmd, params, path, hotkey));
  EXPECT_FALSE(VtParseUserCommandLine("#command=a,b", title, cmd, params, path, hotkey));
  // A title without a command is refused, but the title has already been handed out by then.
  EXPECT_FALSE(VtParseUserCommandLine("command=Nur Titel,", title, cmd, params, path, hotkey));
  EXPECT_EQ(title, "Nur Titel");

  // The first two lines name the same hot key in two spellings. The third has one that does not
  // fit the grammar, yet the command itself stays in the list.
  const std::vector<std::string> lines = {"command1=Eins,echo 1,,,ctrl+shift+F5",
                                          "command2=Zwei,echo 2,,,Umsch+Strg+f5", "command3=Drei,echo 3,,,Strg+Q+W x"};
  TVtUserCommandFile file;
  file.LoadFromStrings(&lines);
  // Loading from strings appends: 3 + 3 = 6 entries. Loading from a file, further down, replaces
  // what was there.
  file.LoadFromStrings(&lines);
  ASSERT_EQ(file.Count(), 6);
  // Entries 0, 1, 3 and 4 share this hot key; the first one wins. The modifiers must match
  // exactly, so Ctrl alone finds nothing.
  EXPECT_EQ(file.IndexOfHotkey(116, TVtModifiers(hmsCtrl | hmsShift)), 0);
  EXPECT_EQ(file.IndexOfHotkey(116, hmsCtrl), -1);
  EXPECT_EQ(file.Cmd(5)->Title, "Drei");
  // One past the last entry gives a null pointer, which callers have to check for.
  EXPECT_EQ(file.Cmd(6), nullptr);
  TVtTestTree t;
  VtTestWriteFile(t.Path("user.cmd"), lines[0] + "\n");
  EXPECT_TRUE(file.LoadFromFile(t.Path("user.cmd")));
  EXPECT_EQ(file.Count(), 1);
  EXPECT_FALSE(file.LoadFromFile(t.Path("none.cmd")));
  EXPECT_EQ(file.Count(), 0);
}
