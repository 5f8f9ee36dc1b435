/*
 * Packs small trees of real files into ZIP, TAR and 7z archives and proves that the check run
 * before originals are deleted accepts a faithful archive and refuses any other seen here. Each
 * test builds its own tree, calls VtPackItems, and hands the archive with the same items and base
 * folder to VtVerifyPacked. It then damages the archive or changes an original and expects a
 * failure, mostly with an exact message. The last test needs no packing: it covers how archive
 * names are proposed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vtarchive.h"
#include "vtpack.h"
#include "vttesttree.h"

namespace {

// The selection mixes a folder, which brings in everything below it, with a single file. The empty
// zero.txt is left out here and added by the test that wants it.
std::vector<std::string> Items(const TVtTestTree& t) { return {t.Path("src/docs"), t.Path("src/note.txt")}; }

// The entries cover nested and empty folders, a link, an empty file and one large file. out/ lies
// beside src, so an archive written there cannot become part of what is being packed.
TVtTestTree MakeTree() {
  return TVtTestTree({"src/docs/a.txt=alpha\n", "src/docs/sub/b.bin#70000", "src/docs/empty/", "src/docs/ln->a.txt",
                      "src/note.txt=note", "src/zero.txt=", "out/"});
}

struct PackCase {
  const char* Name;
  const char* Archive;  // below out/
  const char* Password;
  int64_t Volume;
  const char* Outside;  // a real tool that must accept the archive ("" none)
};

class PackAndVerify : public ::testing::TestWithParam<PackCase> {};

// Each format is written, checked against its originals, read by the real
// tool, and then caught when an original no longer agrees with it.
TEST_P(PackAndVerify, WrittenArchivesAgreeAndDifferencesAreCaught) {
  const PackCase& c = GetParam();
  // Volumes of either format depend on the 7z program as well, so the ZIP volume case is skipped
  // along with the 7z ones when it is missing.
  if ((std::string(c.Archive).find(".7z") != std::string::npos || c.Volume > 0) && !VtTestHaveProgram("7z"))
    GTEST_SKIP() << "7z not installed";
  TVtTestTree t = MakeTree();
  std::vector<std::string> items = Items(t);
  items.push_back(t.Path("src/zero.txt"));
  TVtPackOptions o;
  o.Archive = t.Path(std::string("out/") + c.Archive);
  o.Password = c.Password;
  o.Volume = c.Volume;
  std::vector<std::string> parts;
  std::string err;
  // The call fills parts with the files it wrote. For volumes the first of them stands for the
  // whole set in each later step.
  ASSERT_TRUE(VtPackItems(o, items, t.Path("src"), parts, err)) << err;
  ASSERT_FALSE(parts.empty());
  if (c.Volume > 0) {
    EXPECT_GT(parts.size(), 1u);
  }
  EXPECT_TRUE(VtVerifyPacked(parts.front(), items, t.Path("src"), c.Password, err)) << err;
  if (*c.Outside) {
    // Only the exit status of the outside tool counts; its output is thrown away. The path goes
    // last because the switches, and the password for 7z, are already part of Outside.
    EXPECT_EQ(VtTestShell(std::string(c.Outside) + " " + VtTestQuote(parts.front()) + " >/dev/null 2>&1"), 0);
  }
  // Without the password an encrypted archive cannot be checked.
  if (*c.Password) {
    EXPECT_FALSE(VtVerifyPacked(parts.front(), items, t.Path("src"), "", err));
  }

  // The same size, one byte changed.
  VtTestWriteFile(t.Path("src/note.txt"), "nota");
  // "nota" and "note" both have four bytes, so a comparison of sizes would pass; the contents must
  // be read to see the difference.
  EXPECT_FALSE(VtVerifyPacked(parts.front(), items, t.Path("src"), c.Password, err));
  EXPECT_EQ(err, "Archiv weicht vom Original ab: " + t.Path("src/note.txt"));
  // Each change is undone before the next one, so that every failure has a single possible cause
  // and the expected message is the right one.
  VtTestWriteFile(t.Path("src/note.txt"), "note");
  // A file that came after packing would be deleted unpacked.
  VtTestWriteFile(t.Path("src/docs/late.txt"), "late");
  EXPECT_FALSE(VtVerifyPacked(parts.front(), items, t.Path("src"), c.Password, err));
  // A missing member is named relative to the base folder, while a differing one is reported with
  // its full path.
  EXPECT_EQ(err, "Fehlt im Archiv: docs/late.txt");
  unlink(t.Path("src/docs/late.txt").c_str());
  // A link that points elsewhere now.
  unlink(t.Path("src/docs/ln").c_str());
  // The new target exists and is readable, so the link is not broken. The failure must come from
  // the link itself, and the message names ln rather than b.bin.
  ASSERT_EQ(symlink("sub/b.bin", t.Path("src/docs/ln").c_str()), 0);
  EXPECT_FALSE(VtVerifyPacked(parts.front(), items, t.Path("src"), c.Password, err));
  EXPECT_EQ(err, "Archiv weicht vom Original ab: " + t.Path("src/docs/ln"));
}

// With 600 bytes a volume, the 70000-byte file of the tree is meant to force several parts. ZIP
// volumes are tested with 7z instead of unzip. The case name becomes part of the test name, so it
// must be unique.
INSTANTIATE_TEST_SUITE_P(Formats, PackAndVerify,
                         ::testing::Values(PackCase{"Zip", "x.zip", "", 0, "unzip -tq"},
                                           PackCase{"Tar", "x.tar", "", 0, "tar -tf"},
                                           PackCase{"TarGz", "x.tar.gz", "", 0, "tar -tzf"},
                                           PackCase{"TarXz", "x.tar.xz", "", 0, "tar -tJf"},
                                           PackCase{"SevenZip", "x.7z", "", 0, "7z t"},
                                           PackCase{"SevenZipEncrypted", "x.7z", "geheim", 0, "7z t -pgeheim"},
                                           PackCase{"SevenZipVolumes", "x.7z", "", 600, "7z t"},
                                           PackCase{"ZipVolumes", "x.zip", "", 600, "7z t"}),
                         [](const ::testing::TestParamInfo<PackCase>& i) { return std::string(i.param.Name); });

// A damaged archive fails the check: a flipped data byte (the member's CRC
// or the data comparison catches it) and a cut file.
TEST(PackVerify, DamagedArchivesFail) {
  for (const char* name : {"x.zip", "x.tar.gz", "x.7z"}) {
    SCOPED_TRACE(name);
    if (std::string(name) == "x.7z" && !VtTestHaveProgram("7z")) continue;
    TVtTestTree t = MakeTree();
    TVtPackOptions o;
    o.Archive = t.Path(std::string("out/") + name);
    o.Level = 0;  // stored: the original bytes lie in the archive as they are
    std::vector<std::string> parts;
    std::string err;
    ASSERT_TRUE(VtPackItems(o, Items(t), t.Path("src"), parts, err)) << err;
    // The intact archive has to pass first; otherwise the failures below could have another reason
    // than the damage.
    ASSERT_TRUE(VtVerifyPacked(o.Archive, Items(t), t.Path("src"), "", err)) << err;
    const std::string bytes = VtTestReadFile(o.Archive);
    std::string flipped = bytes;
    const size_t at = bytes.size() / 2;
    // XOR with a value other than zero changes the byte whatever it was, so the flip can never
    // leave the archive as it was.
    flipped[at] = char(flipped[at] ^ 0x5a);
    VtTestWriteFile(o.Archive, flipped);
    EXPECT_FALSE(VtVerifyPacked(o.Archive, Items(t), t.Path("src"), "", err));
    EXPECT_FALSE(err.empty());
    // The cut starts from the intact bytes, not the flipped ones, so it is tested alone. The
    // archive must be longer than 200 bytes, or the subtraction would wrap and nothing would be
    // cut.
    VtTestWriteFile(o.Archive, bytes.substr(0, bytes.size() - 200));
    EXPECT_FALSE(VtVerifyPacked(o.Archive, Items(t), t.Path("src"), "", err));
  }
}

// Packing leaves a FIFO out; deleting its folder would lose it.
TEST(PackVerify, EntriesNoArchiveHoldsFailTheCheck) {
  TVtTestTree t = MakeTree();
  ASSERT_EQ(mkfifo(t.Path("src/docs/pipe").c_str(), 0600), 0);
  TVtPackOptions o;
  o.Archive = t.Path("out/x.tar");
  std::vector<std::string> parts;
  std::string err;
  // Packing succeeds although the FIFO is left out, so the verification alone has to report it.
  ASSERT_TRUE(VtPackItems(o, Items(t), t.Path("src"), parts, err)) << err;
  EXPECT_FALSE(VtVerifyPacked(o.Archive, Items(t), t.Path("src"), "", err));
  EXPECT_EQ(err, "Nicht im Archiv (Sonderdatei): " + t.Path("src/docs/pipe"));
}

// Level 0 stores, 9 compresses hardest; each format's reader still agrees.
// A compressed TAR has no "stored": 0 is its fastest level, which gzip
// notes in its header (XFL 4 for the fastest, 2 for the strongest).
TEST(PackVerify, CompressionLevelsReachTheFormats) {
  TVtTestTree t({"src/text.txt=" + std::string(200000, 'a'), "out/"});
  for (const char* name : {"x.zip", "x.tar.gz", "x.7z"}) {
    SCOPED_TRACE(name);
    if (std::string(name) == "x.7z" && !VtTestHaveProgram("7z")) continue;
    std::string bytes[2];
    for (int i = 0; i < 2; ++i) {
      TVtPackOptions o;
      // The number goes in front, giving 0x.zip and 1x.zip: the two archives stay apart and the
      // suffix still tells the format.
      o.Archive = t.Path(std::string("out/") + std::to_string(i) + name);
      o.Level = i == 0 ? 0 : 9;
      std::vector<std::string> parts;
      std::string err;
      ASSERT_TRUE(VtPackItems(o, {t.Path("src/text.txt")}, t.Path("src"), parts, err)) << err;
      EXPECT_TRUE(VtVerifyPacked(o.Archive, {t.Path("src/text.txt")}, t.Path("src"), "", err)) << err;
      bytes[i] = VtTestReadFile(o.Archive);
    }
    if (std::string(name) == "x.tar.gz") {
      // In a gzip header two magic bytes, the method, the flags and four bytes of time come first,
      // which puts XFL at offset 8.
      EXPECT_EQ(int(bytes[0].at(8)), 4);
      EXPECT_EQ(int(bytes[1].at(8)), 2);
    } else {
      // 200000 equal letters take at least that much room when stored but shrink to a tiny
      // fraction at level 9, so a factor of ten leaves a wide margin.
      EXPECT_GT(bytes[0].size(), bytes[1].size() * 10);
    }
  }
}

TEST(PackNames, FormatsAndProposedNames) {
  struct Row {
    const char* Name;
    int Format;
    const char* Want;
  } rows[] = {
      {"x.tar.gz", 0, "x.zip"}, {"x", 1, "x.7z"},          {"x.tgz", 1, "x.7z"},
      {"x.ZIP", 2, "x.tar"},    {"x.rar", 0, "x.rar.zip"}, {"a.b.tar.xz", 3, "a.b.tar.gz"},
  };
  // A suffix of a format that can be written is replaced, whatever its case. Any other one counts
  // as part of the name, so x.rar becomes x.rar.zip.
  for (const Row& r : rows) EXPECT_EQ(VtPackNameWithFormat(r.Name, r.Format), r.Want) << r.Name;
  EXPECT_EQ(VtPackFormatOfName("/x/y.TAR.BZ2"), 5);
  EXPECT_EQ(VtPackFormatOfName("/x/y.txt"), -1);

  TVtTestTree t({"src/bericht.txt=x", "src/fotos.2020/", "src/.hidden=x", "dst/bericht.zip=old",
                 "dst/bericht (2).zip=old", "dst/fotos.2020.7z.001=old"});
  const std::string src = t.Path("src"), dst = t.Path("dst");
  // bericht.zip and "bericht (2).zip" are both taken in dst, so the number goes on to 3. With
  // format 1 the next line meets no clash and gets no number.
  EXPECT_EQ(VtDefaultPackName({t.Path("src/bericht.txt")}, src, dst, 0), dst + "/bericht (3).zip");
  EXPECT_EQ(VtDefaultPackName({t.Path("src/bericht.txt")}, src, dst, 1), dst + "/bericht.7z");
  // The .2020 of a folder name is not an extension and stays. The existing .7z.001 blocks the name
  // only when the last argument asks for volumes, as in the next call.
  EXPECT_EQ(VtDefaultPackName({t.Path("src/fotos.2020")}, src, dst, 1), dst + "/fotos.2020.7z");
  EXPECT_EQ(VtDefaultPackName({t.Path("src/fotos.2020")}, src, dst, 1, true), dst + "/fotos.2020 (2).7z");
  EXPECT_EQ(VtDefaultPackName({t.Path("src/.hidden")}, src, dst, 3), dst + "/.hidden.tar.gz");
  // Several items take the name of their common folder. The root folder has no name to lend, hence
  // "archiv" in the last case.
  EXPECT_EQ(VtDefaultPackName({t.Path("src/bericht.txt"), t.Path("src/fotos.2020")}, src, dst, 2), dst + "/src.tar");
  EXPECT_EQ(VtDefaultPackName({"/a", "/b"}, "/", dst, 0), dst + "/archiv.zip");
}

}  // namespace
