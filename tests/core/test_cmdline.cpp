/*
 * Feeds typed command lines to VtClassifyCommandLine and compares both results, the kind and the
 * argument left after the keyword.
 */
#include <gtest/gtest.h>

#include "vtcmdline.h"

struct ClassifyCase {
  const char* Line;
  TVtCmdKind Kind;
  const char* Arg;
};

class Classify : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(Classify, SortsTheLine) {
  // Starts filled, so rows expecting "" prove that the argument is cleared.
  std::string arg = "junk";
  EXPECT_EQ(VtClassifyCommandLine(GetParam().Line, arg), GetParam().Kind);
  EXPECT_EQ(arg, GetParam().Arg);
}

// Keywords match in any case but only as whole words: "cd.." goes to the shell unchanged.
INSTANTIATE_TEST_SUITE_P(
    Lines, Classify,
    ::testing::Values(ClassifyCase{"   ", ckEmpty, ""}, ClassifyCase{">  ls -l ", ckShellCapture, "ls -l"},
                      ClassifyCase{"select *.txt", ckSelect, "*.txt"}, ClassifyCase{"SELECT", ckSelect, ""},
                      ClassifyCase{"Cd  /tmp ", ckCd, "/tmp"}, ClassifyCase{"cd..", ckShell, "cd.."},
                      ClassifyCase{"md a|b| |c", ckMd, "a|b| |c"}, ClassifyCase{"rd old", ckRd, "old"},
                      ClassifyCase{"unmark", ckUnmark, ""}, ClassifyCase{" grep -r Foo . ", ckShell, "grep -r Foo ."}));
