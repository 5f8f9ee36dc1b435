#include <gtest/gtest.h>

#include "vtspace.h"
#include "vttesttree.h"

namespace {
// The byte total find reports for the regular files below a path.
int64_t FindBytes(const std::string& path) {
  std::string out;
  VtTestShell("find " + VtTestQuote(path) + " -type f -printf '%s\\n'", &out);
  int64_t sum = 0;
  size_t pos = 0;
  while (pos < out.size()) {
    size_t nl = out.find('\n', pos);
    if (nl == std::string::npos) nl = out.size();
    if (nl > pos) sum += std::stoll(out.substr(pos, nl - pos));
    pos = nl + 1;
  }
  return sum;
}
}  // namespace

// A file of 10 bytes and a folder with two files and one subfolder: 3 files
// in 2 folders (the folder and its subfolder), bytes as find counts them.
TEST(Space, CountsFilesFoldersAndBytesLikeFind) {
  TVtTestTree t({"ten#10", "dir/a#1000", "dir/sub/b#70000", "dir/sub/deeper/"});
  const TVtSpaceResult r = VtCalcSpace({t.Path("ten"), t.Path("dir")});
  EXPECT_EQ(r.Files, 3);
  EXPECT_EQ(r.Dirs, 3);  // dir, sub, deeper
  EXPECT_EQ(r.Bytes, FindBytes(t.Root()));
  ASSERT_EQ(r.Lines.size(), 2u);
  EXPECT_EQ(r.Lines[0].Name, "ten");
  EXPECT_EQ(r.Lines[0].Size, 10);
  EXPECT_EQ(r.Lines[1].Name, "dir");
  EXPECT_EQ(r.Lines[1].Size, 71000);
  EXPECT_FALSE(r.Cancelled);

  TVtTestTree two({"ten#10", "dir/a#1", "dir/b#2", "dir/sub/"});
  const TVtSpaceResult s = VtCalcSpace({two.Path("ten"), two.Path("dir")});
  EXPECT_EQ(s.Files, 3);
  EXPECT_EQ(s.Dirs, 2);
  EXPECT_EQ(VtSpaceReport(s), std::string("ten") + std::string(37, ' ') + " 10\n" + "dir" + std::string(37, ' ') +
                                  " 3\n\nSumme: 3 Datei(en) in 2 Verzeichnis(sen), 13");
  EXPECT_EQ(VtSpaceStatus(s), "3 Datei(en), 13");
}

// Links count as files (through the link) and are never walked into, so a
// link to the parent ends no endless walk;
// a name that is not UTF-8 keeps its bytes; a large total keeps its digits.
TEST(Space, LinksOddNamesAndLargeTotals) {
  TVtTestTree t({"dir/f#5", "dir/up->..", "dir/big#3",
                 "odd\xff"
                 "name#7"});
  ASSERT_EQ(truncate(t.Path("dir/big").c_str(), 5LL * 1024 * 1024 * 1024), 0);
  const TVtSpaceResult r = VtCalcSpace({t.Path("dir"), t.Path("odd\xffname")});
  EXPECT_EQ(r.Files, 4);  // f, big, the link, odd name
  EXPECT_EQ(r.Dirs, 1);
  EXPECT_GE(r.Bytes, 5LL * 1024 * 1024 * 1024 + 12);
  EXPECT_EQ(r.Lines[1].Name, "odd\xffname");
  EXPECT_NE(VtSpaceReport(r).find("dir                                      5.368.7"), std::string::npos)
      << VtSpaceReport(r);
}

// A cancel stops the walk and says so; a missing path counts as one empty file.
TEST(Space, CancelAndMissingPaths) {
  TVtTestTree t({"a/x#1", "a/y#1", "b#1"});
  int asked = 0;
  const TVtSpaceResult r = VtCalcSpace({t.Path("a"), t.Path("b")}, {}, [&] { return ++asked > 2; });
  EXPECT_TRUE(r.Cancelled);
  EXPECT_LT(r.Lines.size(), 2u);

  const TVtSpaceResult m = VtCalcSpace({t.Path("gone")});
  EXPECT_EQ(m.Files, 1);
  EXPECT_EQ(m.Bytes, 0);
}
