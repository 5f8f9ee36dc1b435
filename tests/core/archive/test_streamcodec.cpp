/*
 * Checks the stream compressors and decompressors against the command-line tools, in both
 * directions, and then the archives built on top of them. One table row per format drives the
 * three parameterized tests: read what the tool wrote, write what the tool reads, and do the same
 * for compressed TARs. The remaining tests cover detection by content and name, single compressed
 * files seen as one-member archives, and TARs with hostile names or a missing end. Most of them
 * need the real programs, since a format is judged by what those accept.
 */
#include <gtest/gtest.h>

#include <fcntl.h>

#include "vtarchive.h"
#include "vttempextract.h"
#include "vtarchivewrite.h"
#include "vtstreamcodec.h"
#include "vttar.h"
#include "vttesttree.h"

namespace {
std::string Q(const std::string& s) { return VtTestQuote(s); }

// One format: the name it goes by, the kind the code must detect, and the commands that serve as
// the reference. TarFlag is put into a shell line as a single word, so an option with an argument
// is written without a space, as in -Ilz4.
struct TTool {
  const char* Suffix;
  TVtCompression Kind;
  const char* Pack;    // shell line reading stdin, writing stdout
  const char* Unpack;  // the same the other way round
  const char* TarFlag;
};
// The xz row asks for blocks of 1 MiB, so the payload of about 3 MB becomes a stream of several
// blocks and the reader has to cross their borders.
const TTool kTools[] = {
    {".gz", coGzip, "gzip -c", "gzip -dc", "-z"},
    {".xz", coXz, "xz -c -T2 --block-size=1MiB", "xz -dc", "-J"},
    {".lz", coLzip, "lzip -c", "lzip -dc", "--lzip"},
    {".bz2", coBzip2, "bzip2 -c", "bzip2 -dc", "-j"},
    {".zst", coZstd, "zstd -q -c", "zstd -q -dc", "--zstd"},
    {".lz4", coLz4, "lz4 -q -c", "lz4 -q -dc", "-Ilz4"},
    {".Z", coCompress, "compress -c", "compress -dc", "-Z"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TTool.
// Without it, failure messages would show the raw bytes of the struct.
void PrintTo(const TTool& t, std::ostream* os) { *os << t.Suffix; }

class StreamCodec : public ::testing::TestWithParam<TTool> {};

// About 3 MB: text that repeats (long matches, LZW tables that fill and
// clear) and random bytes (incompressible stretches).
std::string Payload() {
  std::string s;
  // The number jumps about instead of counting up: 0, 7919, 15838 and so on, and at i = 13 102947
  // wraps to 2944. The loop ends after some 60000 lines, well before i * 7919 could overflow an
  // int.
  for (int i = 0; s.size() < 1500000; ++i) s += "line " + std::to_string(i * 7919 % 100003) + " of the payload\n";
  uint32_t x = 12345;
  for (int i = 0; i < 1500000; ++i) {
    x = x * 1103515245 + 12345;
    // The fixed seed gives the same bytes on each run, and unsigned arithmetic may wrap. The byte
    // is taken from bits 23 to 30 because the low bits of such a generator repeat after short
    // periods.
    s.push_back(char(x >> 23));
  }
  return s;
}

// Reads to the end and leaves the final result of Read in last: 0 for a clean end, -1 for damage.
// The data before the damage is returned in both cases, so callers must look at last too.
std::string ReadAll(TVtDecompressor& d, int64_t& last) {
  std::string out;
  char buf[70000];
  while ((last = d.Read(buf, sizeof buf)) > 0) out.append(buf, size_t(last));
  return out;
}
}  // namespace

TEST_P(StreamCodec, ReadsWhatTheToolWroteAndStopsAtDamage) {
  const TTool& tool = GetParam();
  TVtTestTree t;
  const std::string data = Payload();
  VtTestWriteFile(t.Path("p"), data);
  const std::string packed = t.Path(std::string("p") + tool.Suffix);
  ASSERT_EQ(VtTestShell(std::string(tool.Pack) + " < " + Q(t.Path("p")) + " > " + Q(packed)), 0);
  EXPECT_EQ(VtCompressionOfFile(packed), tool.Kind);
  EXPECT_EQ(VtCompressionOfName(packed), tool.Kind);

  std::string err;
  auto d = TVtDecompressor::Open(packed, err);
  ASSERT_TRUE(d) << err;
  int64_t last = 0;
  EXPECT_EQ(ReadAll(*d, last), data);
  EXPECT_EQ(last, 0) << d->Error();
  // The second pass must deliver the full length again, which shows that Rewind also resets a
  // decoder that has already reached its end.
  ASSERT_TRUE(d->Rewind());
  EXPECT_EQ(ReadAll(*d, last).size(), data.size());

  // Two streams one after the other (pigz, pbzip2, cat a.gz b.gz) read as one.
  const std::string twice = t.Path(std::string("twice") + tool.Suffix);
  // A .Z stream has no end marker, so the header of a second one would be decoded as data; joining
  // two makes sense only for the other formats.
  if (tool.Kind != coCompress) {
    VtTestWriteFile(twice, VtTestReadFile(packed) + VtTestReadFile(packed));
    d = TVtDecompressor::Open(twice, err);
    ASSERT_TRUE(d) << err;
    EXPECT_EQ(ReadAll(*d, last), data + data);
    EXPECT_EQ(last, 0) << d->Error();
  }

  // Cut in the middle: what comes before the cut is sound, then -1. compress
  // has no end marker, so a cut there is only a shorter stream.
  const std::string whole = VtTestReadFile(packed);
  // The name "cut" has no suffix, so Open can recognize the format by content alone.
  VtTestWriteFile(t.Path("cut"), whole.substr(0, whole.size() / 2));
  d = TVtDecompressor::Open(t.Path("cut"), err);
  ASSERT_TRUE(d) << err;
  std::string part = ReadAll(*d, last);
  // How much comes out depends on the block size of the format, so only the prefix is compared. An
  // empty part would pass as well.
  EXPECT_EQ(part, data.substr(0, part.size()));
  if (tool.Kind != coCompress) {
    EXPECT_EQ(last, -1);
    EXPECT_FALSE(d->Error().empty());
  }
}

TEST_P(StreamCodec, WritesWhatTheToolReads) {
  const TTool& tool = GetParam();
  TVtTestTree t;
  const std::string data = Payload();
  const std::string packed = t.Path(std::string("w") + tool.Suffix);
  std::string err;
  auto c = TVtCompressor::Create(TVtFd(open(packed.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)), tool.Kind,
                                 0, err);
  ASSERT_TRUE(c) << err;
  // The payload goes in as pieces of 100000 bytes with a shorter last one, so the compressor has
  // to carry its state from one Write to the next.
  for (size_t at = 0; at < data.size(); at += 100000)
    ASSERT_TRUE(c->Write(data.data() + at, std::min<size_t>(100000, data.size() - at)));
  // The compressor object is still alive when the tool reads the file, so Finish itself must have
  // put everything on disk; the destructor would come too late.
  ASSERT_TRUE(c->Finish()) << c->Error();
  std::string back;
  ASSERT_EQ(VtTestShell(std::string(tool.Unpack) + " < " + Q(packed), &back), 0);
  EXPECT_EQ(back, data);
}

TEST_P(StreamCodec, CompressedTarListsAndExtractsLikeBsdtarAndWritesForGnuTar) {
  const TTool& tool = GetParam();
  TVtTestTree t({"src/a.txt=alpha", "src/sub/b.bin#70000", "src/empty/", "src/link->sub/b.bin", "x/", "y/"});
  const std::string arc = t.Path(std::string("made.tar") + tool.Suffix);
  ASSERT_EQ(VtTestShell("tar " + std::string(tool.TarFlag) + " -cf " + Q(arc) + " -C " + Q(t.Path("src")) +
                        " a.txt sub empty link"),
            0);
  // Renamed to a wrong suffix, the content still decides.
  const std::string renamed = t.Path("renamed.tar.gz");
  // For the gzip row the new name happens to be right; for each other row it contradicts the
  // content.
  ASSERT_EQ(rename(arc.c_str(), renamed.c_str()), 0);
  TVtArchive a;
  ASSERT_TRUE(a.Open(renamed)) << a.LastError();
  EXPECT_EQ(a.Kind(), VtTarKindOf(tool.Kind));
  std::string listed;
  for (int i = 0; i < a.Count(); ++i) listed += a.Entry(i)->Name + "\n";
  std::string ref;
  // Listed names carry no slash after a folder, while bsdtar prints one, so sed removes it before
  // the two lists are compared. The order has to match too.
  ASSERT_EQ(VtTestShell("bsdtar -tf " + Q(renamed) + " | sed 's,/$,,'", &ref), 0);
  EXPECT_EQ(listed, ref);
  ASSERT_GE(a.ExtractAll(t.Path("x")), 2) << a.LastError();
  ASSERT_EQ(VtTestShell("bsdtar -xf " + Q(renamed) + " -C " + Q(t.Path("y"))), 0);
  // Links are compared as links. Followed, a link and a plain copy of its target would look the
  // same.
  EXPECT_EQ(VtTestShell("diff -r --no-dereference " + Q(t.Path("x")) + " " + Q(t.Path("y"))), 0);

  // What the writer makes under the new names, GNU tar reads back.
  const std::string mine = t.Path(std::string("mine.tar") + tool.Suffix);
  std::string err;
  ASSERT_TRUE(
      VtCreateTar(mine, {t.Path("src/a.txt"), t.Path("src/sub")}, t.Path("src"), VtCompressionOfName(mine), &err))
      << err;
  EXPECT_EQ(VtCompressionOfFile(mine), tool.Kind);
  std::string names;
  ASSERT_EQ(VtTestShell("tar " + std::string(tool.TarFlag) + " -tf " + Q(mine), &names), 0);
  // Members come in the order of the given items, a folder before what it holds, with names
  // relative to src.
  EXPECT_EQ(names, "a.txt\nsub/\nsub/b.bin\n");
}

// Test names may hold letters and digits only, so the dot is skipped: ".gz" becomes "gz". "Z" is
// spelled out as compress.
INSTANTIATE_TEST_SUITE_P(Tools, StreamCodec, ::testing::ValuesIn(kTools), [](const ::testing::TestParamInfo<TTool>& i) {
  std::string s = i.param.Suffix + 1;
  return s == "Z" ? std::string("compress") : s;
});

TEST(StreamCodecMagic, ContentNotName) {
  const struct {
    // A std::string keeps its length, which the xz signature needs because it ends in a zero byte.
    // Its first byte stands in a literal of its own, or the 7 after it would be read as another
    // hex digit.
    std::string Bytes;
    TVtCompression Kind;
  } cases[] = {{"\x1f\x8b\x08", coGzip},
               {std::string("\xfd"
                            "7zXZ\0",
                            6),
                coXz},
               {"LZIP\x01", coLzip},
               {"BZh9", coBzip2},
               {"BZhx", coNone},
               {"\x28\xb5\x2f\xfd", coZstd},
               {"\x50\x2a\x4d\x18", coZstd},
               {"\x04\x22\x4d\x18", coLz4},
               {"\x1f\x9d\x90", coCompress},
               {"ustar", coNone},
               {"", coNone}};
  for (const auto& c : cases) EXPECT_EQ(VtCompressionOfBytes(c.Bytes.data(), c.Bytes.size()), c.Kind) << c.Bytes;
  EXPECT_EQ(VtCompressionOfName("a.TGZ"), coGzip);
  EXPECT_EQ(VtCompressionOfName("a.z"), coNone);  // only ".Z" is compress
  // Only the compression suffix counts: ".zst" has four characters, and the ".tar" before it is
  // left alone.
  EXPECT_EQ(VtCompressionSuffixLength("a.tar.zst"), 4u);
}

// A single compressed file is an archive of one member named after it.
TEST(CompressedFile, OneMemberNamedWithoutTheSuffix) {
  TVtTestTree t({"out/"});
  VtTestWriteFile(t.Path("notes.txt"), "Erste Zeile\nzweite Zeile\n");
  // The -k switches keep notes.txt for the next tool in the chain; zstd keeps its input by
  // default.
  ASSERT_EQ(VtTestShell("cd " + Q(t.Root()) + " && xz -k notes.txt && zstd -q notes.txt && gzip -k notes.txt"), 0);
  for (const char* name : {"notes.txt.xz", "notes.txt.zst", "notes.txt.gz"}) {
    TVtArchive a;
    ASSERT_TRUE(a.Open(t.Path(name))) << a.LastError();
    EXPECT_EQ(a.Kind(), akCompressed);
    ASSERT_EQ(a.Count(), 1);
    EXPECT_EQ(a.Entry(0)->Name, "notes.txt");
    // The uncompressed size: 12 bytes for the first line and 13 for the second, newlines included.
    EXPECT_EQ(a.Entry(0)->Size, 25);
    ASSERT_EQ(a.ExtractAll(t.Path("out")), 1) << a.LastError();
    EXPECT_EQ(VtTestReadFile(t.Path("out/notes.txt")), "Erste Zeile\nzweite Zeile\n");
    TVtTempExtract copy;
    ASSERT_TRUE(VtExtractInnerToTemp(TVtArchiveLocation{t.Path(name), "notes.txt"}.Format(), copy));
    EXPECT_EQ(VtTestReadFile(copy.Path()), "Erste Zeile\nzweite Zeile\n");
  }
}

TEST(CompressedTar, HostileNamesStayInsideAndACutArchiveListsWhatCameBefore) {
  TVtTestTree t({"in/", "x/"});
  // Absolute names, "..", and a link followed by a file through it.
  ASSERT_EQ(VtTestShell("cd " + Q(t.Path("in")) + " && mkdir -p deep && echo evil > deep/e && ln -s " + Q(t.Root()) +
                        " esc && echo ok > ok.txt && tar cf ../h.tar ok.txt esc && tar rf ../h.tar "
                        "--transform='s,^deep/e,../../up.txt,' -P deep/e && tar rf ../h.tar -P --transform='s,^deep/e,"
                        "esc/through.txt,' deep/e && tar rPf ../h.tar --transform='s,^deep/e," +
                        t.Path("abs.txt") + ",' deep/e && xz ../h.tar"),
            0);
  TVtArchive a;
  ASSERT_TRUE(a.Open(t.Path("h.tar.xz"))) << a.LastError();
  // One refused member makes the whole result -1, yet the harmless ok.txt is still extracted.
  EXPECT_EQ(a.ExtractAll(t.Path("x")), -1);
  EXPECT_EQ(VtTestReadFile(t.Path("x/ok.txt")), "ok\n");
  EXPECT_FALSE(VtTestExists(t.Path("up.txt")));
  // Seen from x, "../../up.txt" leads to the parent of the test root, which is why that place is
  // checked as well.
  EXPECT_FALSE(VtTestExists(t.Root() + "/../up.txt"));
  EXPECT_FALSE(VtTestExists(t.Path("through.txt")));
  EXPECT_FALSE(VtTestExists(t.Path("abs.txt")));

  // 40 members of 64 KiB, cut in the middle of the compressed stream.
  ASSERT_EQ(VtTestShell("cd " + Q(t.Path("in")) +
                        " && mkdir m && for i in $(seq 10 49); do head -c 65536 /dev/urandom > m/f$i; done && "
                        "tar --sort=name -cJf ../m.tar.xz m && head -c $(($(stat -c %s ../m.tar.xz) / 2)) ../m.tar.xz "
                        "> ../cut.tar.xz"),
            0);
  TVtArchive::FlushCache();
  TVtArchive cut;
  ASSERT_TRUE(cut.Open(t.Path("cut.tar.xz"))) << cut.LastError();
  EXPECT_GT(cut.Count(), 5);
  // The whole archive has 41 entries, the folder m and its 40 files. Random data does not
  // compress, so half the bytes hold roughly half the members.
  EXPECT_LT(cut.Count(), 41);
  EXPECT_NE(cut.LastError().find("Archiv beschaedigt ab Byte"), std::string::npos) << cut.LastError();
  // Entry 0 is the folder m itself, and sorting by name puts f10 right behind it. Being far ahead
  // of the cut, it must still extract.
  EXPECT_EQ(cut.Entry(1)->Name, "m/f10");
  EXPECT_EQ(cut.ExtractNamed("m/f10", t.Path("x")), true) << cut.LastError();
}
