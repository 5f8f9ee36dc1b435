#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "vtrenamejournal.h"
#include "vttesttree.h"

namespace {

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    out.push_back(e.is_directory() ? n + "/" : n + "=" + VtTestReadFile(e.path().string()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A plan interrupted with files in every state: still under the old name,
// under the temporary name (new name free, or taken meanwhile). Killed in the
// first pass the plan is undone, in the second finished; a new name taken
// meanwhile sends its file back. A running plan's locked journal is left
// alone; a recovered journal is removed.
class RenameJournalRecovery : public ::testing::TestWithParam<bool> {};

TEST_P(RenameJournalRecovery, FinishesOrUndoesThePlan) {
  const bool second = GetParam();
  TVtTestTree t({"old1=1", "taken=someone"});
  const std::string prefix = TVtRenameJournal::NewPrefix();
  const std::vector<TVtRenameStep> steps{
      {prefix + "0.tmp", "old1", "new1"}, {prefix + "1.tmp", "old2", "new2"}, {prefix + "2.tmp", "old3", "taken"}};
  {
    TVtRenameJournal running;
    std::string err;
    ASSERT_TRUE(running.Write(t.Root(), prefix, steps, err)) << err;
    if (second) {
      ASSERT_TRUE(running.MarkSecondPass());
    }
    VtTestWriteFile(t.Path(prefix + "1.tmp"), "2");
    VtTestWriteFile(t.Path(prefix + "2.tmp"), "3");
    EXPECT_EQ(VtRecoverRenames(t.Root()).Journals, 0) << "a running plan was touched";
  }  // the process "dies": the lock goes, the journal stays
  const TVtRenameRecovery r = VtRecoverRenames(t.Root());
  EXPECT_EQ(r.Journals, 1);
  EXPECT_EQ(VtRenameRecoveryText(r), second ? "1 umbenannt, 1 zurueckbenannt, 0 fehlgeschlagen"
                                            : "0 umbenannt, 2 zurueckbenannt, 0 fehlgeschlagen");
  EXPECT_EQ(Names(t.Root()), second ? (std::vector<std::string>{"new2=2", "old1=1", "old3=3", "taken=someone"})
                                    : (std::vector<std::string>{"old1=1", "old2=2", "old3=3", "taken=someone"}));
  EXPECT_EQ(VtRecoverRenames(t.Root()).Journals, 0);
}

INSTANTIATE_TEST_SUITE_P(Passes, RenameJournalRecovery, ::testing::Values(false, true), [](const auto& row) {
  return std::string(row.param ? "KilledInPassTwo" : "KilledInPassOne");
});

// A journal is outside input: it never moves a file that is not one of its
// own temporary names, nor to anything but a plain name of its folder.
TEST(RenameJournal, AHostileJournalMovesNothingElse) {
  const std::string stem = ".vt-ren-1-abcdef00-";
  TVtTestTree t({"sub/", "victim=v", stem + "0.tmp=t"});
  std::string data = "VTRENJ1\n";
  for (const std::string& f : {std::string("victim"), std::string("x"), std::string("stolen"), stem + "0.tmp",
                               std::string("sub/deep"), std::string("../escaped")})
    data += f + '\0';
  VtTestWriteFile(t.Path(".vt-ren-1-abcdef00.journal"), data);
  const TVtRenameRecovery r = VtRecoverRenames(t.Root());
  EXPECT_EQ(r.Journals, 1);
  EXPECT_EQ(r.Failed, 1);
  EXPECT_EQ(Names(t.Root()),
            (std::vector<std::string>{stem + "0.tmp=t", ".vt-ren-1-abcdef00.journal=" + data, "sub/", "victim=v"}));
  EXPECT_FALSE(VtIsRenameJournalName(".vt-ren-.journal.txt"));
}

}  // namespace
