// Testing archives made by the real tools, sound, with a damaged member and
// cut short: every format the archive model reads is tested the same way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vt7zip.h"
#include "vttempextract.h"
#include "vtarchivetest.h"
#include "vttesttree.h"

namespace {

struct TRow {
  const char* Name;
  const char* Archive;  // made in the folder holding a.txt and b.txt
  const char* Make;     // shell line
  const char* Damage;   // "", "flip" (bytes in the middle changed) or "cut" (the second half gone)
  bool Sound;
  bool MemberNamed;  // the damage is named on a member's line
};

const TRow kRows[] = {
    {"ZipSound", "t.zip", "zip -q0 t.zip a.txt b.txt", "", true, false},
    {"ZipFlipped", "t.zip", "zip -q0 t.zip a.txt b.txt", "flip", false, true},
    {"ZipCut", "t.zip", "zip -q0 t.zip a.txt b.txt", "cut", false, false},
    {"TarSound", "t.tar", "tar cf t.tar a.txt b.txt", "", true, false},
    {"TarCut", "t.tar", "tar cf t.tar a.txt b.txt", "cut", false, false},
    {"TarGzSound", "t.tar.gz", "tar czf t.tar.gz a.txt b.txt", "", true, false},
    {"TarGzFlipped", "t.tar.gz", "tar czf t.tar.gz a.txt b.txt", "flip", false, false},
    {"TarGzCut", "t.tar.gz", "tar czf t.tar.gz a.txt b.txt", "cut", false, false},
    {"SevenZipSound", "t.7z", "7z a -bd t.7z a.txt b.txt >/dev/null", "", true, false},
    {"SevenZipFlipped", "t.7z", "7z a -bd t.7z a.txt b.txt >/dev/null", "flip", false, true},
    {"SevenZipCut", "t.7z", "7z a -bd t.7z a.txt b.txt >/dev/null", "cut", false, false},
};

class ArchiveTest : public ::testing::TestWithParam<TRow> {};

TEST_P(ArchiveTest, FindsWhatIsDamaged) {
  const TRow& r = GetParam();
  if (std::string(r.Archive).ends_with(".7z") && !Vt7zAvailable()) GTEST_SKIP() << "no 7-Zip";
  TVtTestTree tree;
  std::string a, b;
  for (int i = 0; i < 3000; ++i) a += "line " + std::to_string(i) + " of a\n";
  for (int i = 0; i < 3000; ++i) b += "row " + std::to_string(i * 7) + " of b\n";
  VtTestWriteFile(tree.Path("a.txt"), a);
  VtTestWriteFile(tree.Path("b.txt"), b);
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(tree.Root()) + " && " + r.Make), 0);
  const std::string path = tree.Path(r.Archive);
  std::string bytes = VtTestReadFile(path);
  const std::string damage = r.Damage;
  if (damage == "flip") {
    // Inside b.txt's data: past the middle of the file for the stored ZIP,
    // the middle of the compressed stream for the others.
    const size_t at = bytes.find("row 10500 of b");
    const size_t pos = at != std::string::npos ? at : bytes.size() / 2;
    for (size_t i = pos; i < pos + 8; ++i) bytes[i] = char(bytes[i] ^ 0x5a);
  } else if (damage == "cut") {
    bytes.resize(bytes.size() / 2);
  }
  VtTestWriteFile(path, bytes);

  TVtArchiveTest t;
  EXPECT_EQ(VtTestArchive(path, t), r.Sound);
  const std::string report = VtArchiveTestReport(t);
  if (r.Sound) {
    EXPECT_EQ(t.Checked, 2);
    EXPECT_EQ(t.Errors(), 0);
    EXPECT_EQ(report, "2 Datei(en) geprueft\nKeine Fehler gefunden.");
  } else {
    EXPECT_GT(t.Errors(), 0) << report;
    EXPECT_TRUE(report.ends_with(std::to_string(t.Errors()) + " Fehler")) << report;
  }
  if (r.MemberNamed) {
    ASSERT_FALSE(t.Damaged.empty()) << report;
    EXPECT_TRUE(t.Damaged.back().starts_with("b.txt: ")) << report;
  }
  // Nothing of the test stays behind in the scratch folder.
  EXPECT_EQ(VtTestShell("find " + VtTestQuote(VtArchiveTempFolder()) + " -name 'vt-test-*' | grep -q ."), 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, ArchiveTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<TRow>& row) { return std::string(row.param.Name); });

TEST(ArchiveTestMissing, SaysWhy) {
  TVtArchiveTest t;
  EXPECT_FALSE(VtTestArchive("/nonexistent/x.zip", t));
  EXPECT_FALSE(t.Whole.empty());
  EXPECT_EQ(t.Errors(), 1);
}

}  // namespace
