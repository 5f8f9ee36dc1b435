/*
 * Checks how command lines and single words reach the shell. Quoting is tested by a round trip
 * through /bin/sh and by its exact text; captured lines by their merged output, its size limit and
 * the time they take; detached lines by the files they create in the given folder.
 */
#include <gtest/gtest.h>

#include "vtclock.h"
#include "vtprocess.h"
#include "vtshell.h"
#include "vttesttree.h"

class ShellQuoting : public ::testing::TestWithParam<std::string> {};

// Whatever the word, both quoting forms hand it to the program unchanged and run nothing.
TEST_P(ShellQuoting, WordReachesTheProgramUnchanged) {
  const std::string& w = GetParam();
  for (const std::string& q : {VtShellQuote(w), VtQuoteShellArg(w)}) {
    // The brackets make an empty word or a trailing newline visible, and a split word would print
    // a second pair: "[two][words]".
    TVtProcessResult r = VtRunProcess({"/bin/sh", "-c", "printf '[%s]' " + q});
    EXPECT_EQ(r.Output, "[" + w + "]") << q;
  }
}
INSTANTIATE_TEST_SUITE_P(Words, ShellQuoting,
                         ::testing::Values("", "plain", "two words", "it's", "a\"b", "$HOME", "`id`", "$(touch x)",
                                           "back\\slash", "new\nline", "!*?[a]", "-n", "umlaut \xc3\xa4\xff"));

TEST(Shell, QuotedForms) {
  EXPECT_EQ(VtShellQuote(""), "''");
  // Nothing can be escaped inside single quotes, so the quote is closed, \' added and a new one
  // opened.
  EXPECT_EQ(VtShellQuote("it's"), "'it'\\''s'");
  EXPECT_EQ(VtQuoteShell("a b"), "'a b'");
  EXPECT_EQ(VtQuoteShellArg("a$b`c\"d\\e"), "\"a\\$b\\`c\\\"d\\\\e\"");
}

TEST(Shell, CapturedLinesKeepTheirOwnShape) {
  TVtTestTree t({"wd/f.txt=x"});
  std::string out;
  // A trailing comment, ";" or "&" is part of the user's line and changes nothing.
  EXPECT_TRUE(VtRunCaptured("ls # comment", out, t.Path("wd")));
  EXPECT_EQ(out, "f.txt\n");
  EXPECT_TRUE(VtRunCaptured("echo a; echo b >&2;", out));
  EXPECT_EQ(out, "a\nb\n");
  int64_t t0 = VtTickMs();
  EXPECT_TRUE(VtRunCaptured("echo bg; sleep 5 &", out));
  EXPECT_LT(VtTickMs() - t0, 2000);
  EXPECT_EQ(out, "bg\n");
  // Non-zero statuses are shown, only "command not found" fails.
  EXPECT_TRUE(VtRunCaptured("echo no; exit 2", out));
  EXPECT_EQ(out, "no\n");
  EXPECT_FALSE(VtRunCaptured("vt-no-such-command-here", out));
}

TEST(Shell, CapturedOutputIsCutAt256KiB) {
  std::string out;
  // 256 KiB are 262144 bytes, so 37856 of the 300000 are cut; the note comes on top of the limit.
  ASSERT_TRUE(VtRunCaptured("head -c 300000 /dev/zero | tr '\\0' a", out));
  std::string note = "\n*** Ausgabe gekuerzt (mehr als 256 KB) ***";
  ASSERT_EQ(out.size(), VtCapturedOutputLimit + note.size());
  EXPECT_EQ(out.substr(0, VtCapturedOutputLimit), std::string(VtCapturedOutputLimit, 'a'));
  EXPECT_EQ(out.substr(VtCapturedOutputLimit), note);
}

TEST(Shell, DetachedLineRunsInTheGivenFolder) {
  TVtTestTree t({"wd/"});
  int64_t t0 = VtTickMs();
  VtRunDetached("sleep 0.3; touch \"$(pwd)/made\" # trailing comment &", "", t.Path("wd"));
  // The second argument is one literal word, so touch creates a single file of that name.
  VtRunDetached("touch", "a $b `c`", t.Path("wd"));
  EXPECT_LT(VtTickMs() - t0, 300);
  bool seen = false;
  for (int i = 0; i < 250 && !seen; ++i) {
    seen = VtTestExists(t.Path("wd/made")) && VtTestExists(t.Path("wd/a $b `c`"));
    if (!seen) usleep(20000);
  }
  EXPECT_TRUE(seen);
  VtRunDetached("   ", "");  // nothing to run, nothing happens
}
