// The terminal: which one is chosen, and that a program run in it gets its
// path and arguments unchanged, whatever they contain.
#include "vtterminal.h"

#include <gtest/gtest.h>

#include "vtprocess.h"
#include "vttesttree.h"

namespace {

// Stub programs in private folders: detection only checks that they are
// executable, so the host's own terminals never take part.
struct TTermBins {
  TVtTestTree Tree{{"a/", "b/"}};
  void Add(const std::string& rel, const std::string& body = "") { Tree.Add(rel + "=#!/bin/sh\n" + body + "@0755"); }
  std::string List() const { return Tree.Path("a") + ":" + Tree.Path("b"); }
};

struct TDetectCase {
  const char* Name;
  std::vector<std::string> Installed;  // "a/NAME" or "b/NAME"
  const char* Configured;
  const char* Env;
  const char* Expect;  // file name of the chosen program, "" for none
  const char* RunFlag;
  std::vector<std::string> Args;
};

class TerminalDetect : public ::testing::TestWithParam<TDetectCase> {};

TEST_P(TerminalDetect, Chooses) {
  const TDetectCase& c = GetParam();
  TTermBins bins;
  for (const std::string& p : c.Installed) bins.Add(p);
  const TVtTerminalChoice got = VtDetectTerminalIn(c.Configured, c.Env, bins.List());
  if (!*c.Expect) {
    EXPECT_TRUE(got.Cmd.empty()) << got.Cmd;
    EXPECT_TRUE(VtTerminalArgv(got).empty());
    return;
  }
  EXPECT_EQ(got.Cmd.substr(got.Cmd.rfind('/') + 1), c.Expect);
  EXPECT_EQ(got.RunFlag, c.RunFlag);
  EXPECT_EQ(got.Args, c.Args);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalDetect,
    ::testing::Values(
        TDetectCase{"ConfiguredWins",
                    {"a/x-terminal-emulator", "b/konsole"},
                    " konsole --hide-menubar ",
                    "",
                    "konsole",
                    "-e",
                    {"--hide-menubar"}},
        TDetectCase{
            "ConfiguredMissingFallsBack", {"a/x-terminal-emulator"}, "tilix", "", "x-terminal-emulator", "-e", {}},
        TDetectCase{"SystemChoiceBeforeEnv",
                    {"a/x-terminal-emulator", "b/kitty"},
                    "",
                    "kitty",
                    "x-terminal-emulator",
                    "-e",
                    {}},
        TDetectCase{"EnvBeforeKnownList", {"a/xterm", "b/kitty"}, "", "kitty", "kitty", "", {}},
        TDetectCase{"KnownListInOrder", {"a/xterm", "b/gnome-terminal"}, "", "", "gnome-terminal", "--", {}},
        TDetectCase{"XfceTakesDashX", {"b/xfce4-terminal"}, "", "nosuch", "xfce4-terminal", "-x", {}},
        TDetectCase{"NoneInstalled", {}, "konsole", "kitty", "", "", {}}),
    [](const auto& row) { return std::string(row.param.Name); });

// A stand-in terminal that runs what follows its run flag, as a real one
// does in its window; the script's "read" gets an empty line from stdin.
TEST(TerminalRun, ProgramAndArgumentsArriveUnchanged) {
  TTermBins bins;
  bins.Add("a/xterm", "shift 1\nexec \"$@\" </dev/null");
  bins.Tree.Add("sub/$(touch pwned) `id`.sh=#!/bin/sh\nprintf '%s|' \"$0\" \"$@\"@0755");
  const TVtTerminalChoice term = VtDetectTerminalIn("", "", bins.List());
  ASSERT_FALSE(term.Cmd.empty());
  const std::string prog = bins.Tree.Path("sub/$(touch pwned) `id`.sh");
  const std::vector<std::string> argv = VtTerminalArgv(term, {prog, "a b", "'; rm -rf x"});
  ASSERT_GE(argv.size(), 3u);
  EXPECT_EQ(argv[1], "-e");
  TVtProcessOptions opt;
  opt.WorkDir = bins.Tree.Path("sub");
  const TVtProcessResult r = VtRunProcess(argv, opt);
  EXPECT_NE(r.Output.find(prog + "|a b|'; rm -rf x|"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("[Beendet mit Code 0."), std::string::npos) << r.Output;
  EXPECT_FALSE(VtTestExists(bins.Tree.Path("sub/pwned")));
}

TEST(TerminalRun, WithoutAProgramOnlyTheTerminalStarts) {
  const TVtTerminalChoice term{"/usr/bin/konsole", {"--separate"}, "-e"};
  EXPECT_EQ(VtTerminalArgv(term), (std::vector<std::string>{"/usr/bin/konsole", "--separate"}));
}

}  // namespace
