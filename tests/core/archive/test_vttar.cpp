/*
 * Checks a TAR writer and a TAR reader against each other's file format rules, against the tar and
 * bsdtar programs, and against archives built byte by byte. Writer tests go through CreateFile or
 * Attach, then the Add calls, then Finish, and afterwards look at the raw blocks or let the tools
 * unpack the result. Reader tests put an archive into a temporary TVtTestTree, from a tool or from
 * Header and Data, open it, and then compare the member list, the damage state and the extracted
 * files. Open, Damaged and the extraction result are separate answers: a damaged archive can open,
 * list members and still extract some of them. The tests run shell commands and need tar, bsdtar
 * and gzip, and one reads seed archives below VT_SOURCE_DIR.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "vttar.h"
#include "vttesttree.h"

namespace {

// A raw header block with a correct checksum, for archives no tool writes.
std::string Header(const std::string& name, char type, int64_t size, const std::string& sizeField = "",
                   const std::string& link = "") {
  // The block starts as zeros, so text shorter than its field is already terminated and unset
  // fields are empty.
  std::string h(512, '\0');
  // Name and link are cut at 100 bytes, the width of their fields. A longer name needs its own 'L'
  // record in front of this header.
  memcpy(&h[157], link.data(), std::min<size_t>(link.size(), 100));
  memcpy(&h[0], name.data(), std::min<size_t>(name.size(), 100));
  memcpy(&h[100], "0000644", 7);
  // Eleven octal digits leave the twelfth byte of the size field as NUL. A caller that passes
  // sizeField supplies the raw bytes instead, at most 12, or they would run into the time field at
  // 136.
  if (sizeField.empty()) memcpy(&h[124], OctStr(size, 11).data(), 11);
  else memcpy(&h[124], sizeField.data(), sizeField.size());
  memcpy(&h[136], "14000000000", 11);
  h[156] = type;
  memcpy(&h[257],
         "ustar\0"
         "00",
         8);
  // The checksum is defined over the header with its own eight bytes taken as spaces, so they are
  // filled before summing. The sum is at most 512 * 255 = 130560, which fits six octal digits. The
  // result is six digits, a NUL at 154 and the space left at 155.
  memset(&h[148], ' ', 8);
  unsigned sum = 0;
  // The cast matters for bytes from 0x80 up, as in base-256 sizes: with a signed char they would
  // be subtracted from the sum.
  for (char c : h) sum += static_cast<unsigned char>(c);
  memcpy(&h[148], OctStr(sum, 6).data(), 6);
  h[154] = 0;
  return h;
}

// Pads member data with zeros to whole 512-byte blocks, so the next header starts on a block
// boundary: "abc" becomes 512 bytes, 600 bytes become 1024, and an empty string stays empty.
std::string Data(const std::string& s) {
  std::string d = s;
  d.resize(size_t(PadUp(int64_t(s.size()))), '\0');
  return d;
}

// Collects the names in archive order, so one comparison checks the count, the order and the
// absence of duplicates.
std::vector<std::string> Names(const TVtTarReader& r) {
  std::vector<std::string> n;
  for (int i = 0; i < r.Count(); ++i) n.push_back(r.Entry(i)->Name);
  return n;
}

using V = std::vector<std::string>;
}  // namespace

TEST(TarRoutines, FieldsNamesAndSafety) {
  // 493 is 0755 octal, the mode the writer stores for a folder; the digits argument is the full
  // width, filled with leading zeros.
  EXPECT_EQ(OctStr(493, 7), "0000755");
  EXPECT_EQ(OctStr(8, 2), "10");
  EXPECT_EQ(OctStr(64, 2), "00");  // only the lowest 3*digits bits
  EXPECT_EQ(PadUp(0), 0);
  EXPECT_EQ(PadUp(513), 1024);
  char f[12] = " 0000017 \0";
  // Leading spaces are skipped and the number ends at the first space or NUL: octal 17 is 15.
  EXPECT_EQ(TarOct(f, 0, 12), 15);
  char junk[12] = "00009";
  // 9 is no octal digit, so the field yields 0 and not a decimal reading.
  EXPECT_EQ(TarOct(junk, 0, 12), 0);
  // Base-256 as written for members over 8 GiB.
  unsigned char big[12] = {0x80, 0, 0, 0, 0, 0, 0, 0x02, 0, 0, 0, 0x05};
  // The top bit of the first byte marks the binary form. The rest is big-endian: the 2 stands just
  // above the low 32 bits and the 5 in the last byte, giving 2 * 2^32 + 5.
  EXPECT_EQ(TarOct(reinterpret_cast<char*>(big), 0, 12), (int64_t(2) << 32) + 5);
  // Leading "./" parts and trailing slashes do not count when names are compared, and a name with
  // nothing else left becomes ".".
  EXPECT_EQ(VtTarNameForCompare("././a/b//"), "a/b");
  EXPECT_EQ(VtTarNameForCompare("./"), ".");
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {{"/etc/x", false}, {"a/../b", false}, {"", false},     {"..", false},
               {"./a", true},     {"a/b", true},     {"a..b/c", true}};
  // Only a whole ".." component makes a name unsafe; dots inside a component, as in "a..b/c", are
  // allowed.
  for (const auto& c : cases) EXPECT_EQ(TarNameIsSafe(c.name), c.safe) << c.name;
  EXPECT_EQ(VtTarJoin("/d", "x"), "/d/x");
  EXPECT_EQ(VtTarJoin("/d/", "x"), "/d/x");
}

TEST(TarWriter, HeaderLayoutAndNameSplitting) {
  TVtTestTree t({"f513#513", "empty#0"});
  std::string arc = t.Path("w.tar");
  // The lengths sit on both sides of the 100-byte name field. n101 and n120 have no slash, so they
  // cannot be divided between the name and prefix fields, while n150 divides into 59 + 1 + 90.
  std::string n100(100, 'n'), n101(101, 'n'), n120(120, 'q');
  std::string n150 = std::string(59, 'p') + "/" + std::string(90, 'f');
  {
    // The inner scope ends the writer's life before the archive is read back.
    TVtTarWriter w;
    ASSERT_TRUE(w.CreateFile(arc, coNone));
    EXPECT_FALSE(w.CreateFile(arc, coNone));  // one output per writer
    ASSERT_TRUE(w.AddDirectory("sub"));
    ASSERT_TRUE(w.AddFile(t.Path("f513"), "f513"));
    ASSERT_TRUE(w.AddFile(t.Path("empty"), n100));
    ASSERT_TRUE(w.AddFile(t.Path("empty"), n101));
    ASSERT_TRUE(w.AddFile(t.Path("empty"), n150));
    ASSERT_TRUE(w.AddFile(t.Path("empty"), n120));
    // The call returns false but leaves the writer usable: Finish succeeds below, and the block
    // count shows that no stray header was written.
    EXPECT_FALSE(w.AddFile(t.Path("missing"), "missing"));
    EXPECT_TRUE(w.LastError().empty());  // a vanished file is no error
    ASSERT_TRUE(w.Finish());
    EXPECT_FALSE(w.AddFile(t.Path("empty"), "late"));
  }
  std::string a = VtTestReadFile(arc);
  // sub/ (1 block), f513 (1 + 2 blocks), n100 (1), n101 (2 + 1), n150 (2 + 1), n120 (2 + 1), end (2).
  ASSERT_EQ(a.size(), size_t(512 * (1 + 3 + 1 + 3 + 3 + 3 + 2)));
  const char* h = a.data();
  EXPECT_EQ(TarStr(h, 0, 100), "sub/");
  EXPECT_EQ(h[156], '5');
  EXPECT_EQ(std::string(h + 100, 8), std::string("0000755\0", 8));
  EXPECT_EQ(std::string(h + 148 + 6, 2), std::string("\0 ", 2));
  EXPECT_EQ(std::string(h + 257, 8), std::string("ustar\0"
                                                 "00",
                                                 8));
  h += 512;
  EXPECT_EQ(TarOct(h, 124, 12), 513);
  EXPECT_EQ(std::string(h + 100, 8), std::string("0000644\0", 8));
  // The data of f513 starts at block 2, byte 1024. Its 513 bytes leave 511 to fill in the second
  // block, and these must be zeros.
  EXPECT_EQ(a.substr(1024 + 513, 511), std::string(511, '\0'));
  h += 3 * 512;
  EXPECT_EQ(TarStr(h, 0, 100), n100);  // exactly 100 bytes: no long-name record
  h += 512;
  EXPECT_EQ(TarStr(h, 0, 100), "././@LongLink");
  EXPECT_EQ(h[156], 'L');
  // The record holds the 101 bytes of the name and a closing NUL.
  EXPECT_EQ(TarOct(h, 124, 12), 102);
  // Block 5 is n101's record header, 6 its data and 7 the real header; 8 and 9 are n150's record,
  // so five blocks on is n150's own header in block 10.
  h += 5 * 512;  // past n101's record and header, and n150's record
  EXPECT_EQ(TarStr(h, 0, 100), std::string(90, 'f'));
  // The prefix field lets readers that ignore the long-name record still find the full name; the
  // slash between the two parts is not stored.
  EXPECT_EQ(TarStr(h, 345, 155), std::string(59, 'p'));
  h += 3 * 512;
  // Without a slash to split at, the header holds just the first 100 bytes, and only the record
  // before it carries the whole name.
  EXPECT_EQ(TarStr(h, 0, 100), n120.substr(0, 100));
  EXPECT_EQ(TarStr(h, 345, 155), "");

  // GNU tar and bsdtar agree on every name.
  std::string out;
  ASSERT_EQ(VtTestShell("tar tf " + VtTestQuote(arc), &out), 0);
  EXPECT_EQ(out, "sub/\nf513\n" + n100 + "\n" + n101 + "\n" + n150 + "\n" + n120 + "\n");
  ASSERT_EQ(VtTestShell("bsdtar tf " + VtTestQuote(arc), &out), 0);
  EXPECT_NE(out.find(n150), std::string::npos);
}

TEST(TarWriter, ToolsExtractWhatWeWriteByteForByte) {
  TVtTestTree t({"src/a.txt=hello\n", "src/d/big.bin#300000", "src/d/e/deep.txt=x",
                 "src/" + std::string(140, 'L') + "/name.txt=long"});
  for (bool gz : {false, true}) {
    std::string arc = t.Path(gz ? "out.tar.gz" : "out.tar");
    TVtTarWriter w;
    ASSERT_TRUE(w.CreateFile(arc, gz ? coGzip : coNone));
    std::vector<std::string> files{"a.txt", "d/big.bin", "d/e/deep.txt", std::string(140, 'L') + "/name.txt"};
    for (const auto& f : files) ASSERT_TRUE(w.AddFile(t.Path("src/" + f), "src/" + f));
    // 120 bytes do not fit the 100-byte link field, so the target has to survive by way of a
    // long-link record.
    ASSERT_TRUE(w.AddSymlink("src/link", std::string(120, 't')));  // long link target
    ASSERT_TRUE(w.Finish());
    EXPECT_EQ(VtIsGzip(arc), gz);
    for (const char* tool : {"tar", "bsdtar"}) {
      // Each tool and compression gets its own folder, so files left by an earlier run cannot make
      // the comparison pass.
      std::string dest = t.Path(std::string("x-") + tool + (gz ? "-gz" : ""));
      mkdir(dest.c_str(), 0755);
      ASSERT_EQ(VtTestShell(std::string(tool) + " xf " + VtTestQuote(arc) + " -C " + VtTestQuote(dest)), 0) << tool;
      for (const auto& f : files)
        EXPECT_EQ(VtTestShell("cmp " + VtTestQuote(t.Path("src/" + f)) + " " + VtTestQuote(dest + "/src/" + f)), 0)
            << tool << " " << f;
      char buf[200] = {};
      // readlink adds no NUL; the zeroed buffer and the byte held back supply it. The returned
      // length proves the target was not cut at 100.
      EXPECT_EQ(readlink((dest + "/src/link").c_str(), buf, sizeof buf - 1), 120) << tool;
    }
  }
}

TEST(TarWriter, WriteAndCloseErrorsAreReported) {
  TVtTestTree t({"f#200000"});
  // /dev/full accepts the open and fails every write with ENOSPC.
  for (bool gz : {false, true}) {
    TVtTarWriter w;
    ASSERT_TRUE(w.Attach(TVtFd(open("/dev/full", O_WRONLY | O_CLOEXEC)), gz ? coGzip : coNone));
    // The result is left unchecked because buffering decides when the write error shows up; Finish
    // must report it at the latest.
    w.AddFile(t.Path("f"), "f");
    EXPECT_FALSE(w.Finish());
    EXPECT_FALSE(w.LastError().empty());
  }
  // A FIFO is refused at once instead of blocking the caller.
  std::string fifo = t.Path("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  TVtTarWriter w;
  ASSERT_TRUE(w.CreateFile(t.Path("p.tar"), coNone));
  auto start = std::chrono::steady_clock::now();
  // Nobody opens the other end, so an ordinary blocking open for reading would wait forever.
  EXPECT_FALSE(w.AddFile(fifo, "pipe"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // Refusing one input does not spoil the archive, which can still be finished.
  EXPECT_TRUE(w.Finish());
}

TEST(TarReader, ReadsGnuPaxAndUstarArchivesOfTheTools) {
  std::string longDir = std::string(120, 'D');
  TVtTestTree t({"src/a.txt=alpha", "src/empty/", "src/" + longDir + "/" + std::string(110, 'f') + ".txt=deep",
                 "src/lnk->a.txt", "src/sub/b.bin#70000"});
  struct Tool {
    const char* cmd;
  } tools[] = {{"tar --format=gnu -cf"},
               {"tar --format=pax -cf"},
               {"tar --format=ustar -cf"},
               {"tar --format=gnu -czf"},
               {"bsdtar --format=pax -cf"}};
  for (const auto& tool : tools) {
    bool ustar = std::string(tool.cmd).find("ustar") != std::string::npos;
    std::string arc = t.Path("in.tar");
    // The last component of the deep file has 114 characters and ustar's name field holds 100, so
    // tar could not store it in that format. The ustar run therefore names its items and leaves
    // that file out.
    std::string items = ustar ? "src/a.txt src/empty src/lnk src/sub" : "src";
    ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Root()) + " && " + tool.cmd + " in.tar " + items), 0) << tool.cmd;
    TVtTarReader r;
    ASSERT_TRUE(r.Open(arc)) << tool.cmd << " " << r.LastError();
    // The lookup ignores the leading "./" and the trailing slash, so this spelling finds
    // "src/lnk".
    int lnk = r.IndexOfName("./src/lnk/");
    ASSERT_GE(lnk, 0) << tool.cmd;
    EXPECT_TRUE(r.Entry(lnk)->IsSymlink);
    EXPECT_EQ(r.Entry(lnk)->LinkTarget, "a.txt");
    int empty = r.IndexOfName("src/empty");
    ASSERT_GE(empty, 0) << tool.cmd;
    EXPECT_TRUE(r.Entry(empty)->IsDir);
    std::string dest = t.Path("x");
    // The result counts a.txt, b.bin and, outside ustar, the deep file. Folders and symbolic links
    // are restored but not counted.
    EXPECT_EQ(r.ExtractAll(dest), ustar ? 2 : 3) << tool.cmd << " " << r.LastError();
    EXPECT_EQ(VtTestShell("cmp " + VtTestQuote(t.Path("src/sub/b.bin")) + " " + VtTestQuote(dest + "/src/sub/b.bin")),
              0);
    char target[16] = {};
    EXPECT_EQ(readlink((dest + "/src/lnk").c_str(), target, sizeof target - 1), 5) << tool.cmd;
    EXPECT_STREQ(target, "a.txt");
    EXPECT_TRUE(VtTestExists(dest + "/src/empty"));
    if (!ustar) {
      std::string deep = "src/" + longDir + "/" + std::string(110, 'f') + ".txt";
      EXPECT_GE(r.IndexOfName(deep), 0) << tool.cmd;
      EXPECT_EQ(VtTestReadFile(dest + "/" + deep), "deep") << tool.cmd;
    }
    struct stat st;
    ASSERT_EQ(stat((dest + "/src/a.txt").c_str(), &st), 0);
    // Extraction restores the modification time; the source file is the reference, compared in
    // whole seconds.
    EXPECT_EQ(st.st_mtime, [&] {
      struct stat s0;
      stat(t.Path("src/a.txt").c_str(), &s0);
      return s0.st_mtime;
    }());
    // All rounds use the same folder, so it is emptied to keep one tool's files from passing for
    // the next one's.
    VtTestShell("rm -rf " + VtTestQuote(dest));
  }
}

TEST(TarReader, OddHeadersEndsAndDamage) {
  TVtTestTree t;
  // Long name record, then a pax header, then the file: the long name wins;
  // a device produces no member, a hard link one that is extracted as a
  // link; base-256 size is read.
  std::string longName = std::string(130, 'z') + ".txt";
  // A pax record begins with its own length, counting the digits, the space and the newline: 3 + 8
  // + 7 + 1 = 19.
  std::string paxData = "19 comment=nothing\n";
  // The last two bytes of the base-256 size are 0x02 0x58, which is 600, so b256 takes two data
  // blocks. The hard link comes after its target and has no data of its own.
  std::string body = Header("././@LongLink", 'L', int64_t(longName.size()) + 1) + Data(longName + '\0') +
                     Header("PaxHeaders/x", 'x', int64_t(paxData.size())) + Data(paxData) + Header("short", '0', 3) +
                     Data("abc") + Header("dev", '3', 0) +
                     Header("b256", '0', 0, std::string("\x80\0\0\0\0\0\0\0\0\0\x02\x58", 12)) +
                     Data(std::string(600, 'B')) + Header("hard", '1', 0, "", "b256");
  struct Case {
    const char* label;
    std::string tail;
  } cases[] = {{"two end blocks", std::string(1024, '\0')},
               {"one end block, then junk", std::string(512, '\0') + "junk"},
               {"no end blocks", ""}};
  for (const auto& c : cases) {
    VtTestWriteFile(t.Path("o.tar"), body + c.tail);
    TVtTarReader r;
    ASSERT_TRUE(r.Open(t.Path("o.tar"))) << c.label;
    // Without end blocks every member is there, but the archive was cut.
    EXPECT_EQ(r.Damaged(), c.tail.empty()) << c.label;
    if (c.tail.empty()) {
      EXPECT_EQ(r.LastError(), "Archiv unvollstaendig: " + t.Path("o.tar"));
    }
    // The device is listed and marked as special, though extraction creates nothing for it.
    EXPECT_EQ(Names(r), (V{longName, "dev", "b256", "hard"})) << c.label;
    EXPECT_TRUE(r.Entry(1)->IsSpecial);
    EXPECT_EQ(r.Entry(2)->Size, 600);
    // Three are counted: the long-named file, b256 and the hard link. From the second round on the
    // files already exist, so this also covers extracting over them.
    ASSERT_EQ(r.ExtractAll(t.Root() + "/x"), 3) << r.LastError();
    EXPECT_EQ(VtTestReadFile(t.Path("x/" + longName)), "abc");
    EXPECT_EQ(VtTestReadFile(t.Path("x/b256")), std::string(600, 'B'));
    EXPECT_FALSE(VtTestExists(t.Path("x/dev")));
    struct stat a, b;
    ASSERT_EQ(lstat(t.Path("x/b256").c_str(), &a), 0);
    ASSERT_EQ(lstat(t.Path("x/hard").c_str(), &b), 0);
    // The same inode proves a real link; equal contents alone would also fit a copy.
    EXPECT_EQ(a.st_ino, b.st_ino) << c.label;
    // Alone, the hard link has nothing to link to and becomes a copy.
    ASSERT_TRUE(r.ExtractTo(3, t.Path("alone")));
    EXPECT_EQ(VtTestReadFile(t.Path("alone/hard")), std::string(600, 'B'));
  }
  // A member whose data runs past the end is listed but fails to extract,
  // leaving no partial file.
  VtTestWriteFile(t.Path("cut.tar"), Header("cut.bin", '0', 5000) + std::string(700, 'c'));
  TVtTarReader r;
  ASSERT_TRUE(r.Open(t.Path("cut.tar")));
  EXPECT_EQ(r.Count(), 1);
  EXPECT_TRUE(r.Damaged());
  EXPECT_NE(r.LastError().find("Archiv beschaedigt ab Byte 1212"), std::string::npos) << r.LastError();
  EXPECT_FALSE(r.ExtractTo(0, t.Path("y")));
  EXPECT_FALSE(VtTestExists(t.Path("y/cut.bin")));
  // Not a TAR at all, and a cut gzip stream: what came before the cut lists.
  VtTestWriteFile(t.Path("text.tar"), std::string(2048, 'a'));
  EXPECT_FALSE(r.Open(t.Path("text.tar")));
  // Random bytes hardly compress, so cutting the gzip file in half surely falls inside the
  // member's data, after its header.
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Root()) + " && head -c 200000 /dev/urandom > r && tar czf g.tgz r"), 0);
  std::string gz = VtTestReadFile(t.Path("g.tgz"));
  VtTestWriteFile(t.Path("g.tgz"), gz.substr(0, gz.size() / 2));
  // The same reader is opened again after a failed Open; the count of 1 shows that no member of
  // the earlier archives is left over.
  ASSERT_TRUE(r.Open(t.Path("g.tgz")));
  EXPECT_EQ(r.Count(), 1);
  EXPECT_TRUE(r.Damaged()) << r.LastError();
  EXPECT_FALSE(r.ExtractTo(0, t.Path("z")));
  EXPECT_FALSE(VtTestExists(t.Path("z/r")));
  EXPECT_FALSE(r.Open(t.Path("missing.tar")));
}

TEST(TarReader, RefusesUnsafeNamesAndNeverWritesThroughLinks) {
  TVtTestTree t({"outside/", "dest/"});
  // A link planted in the destination by someone else is replaced, not followed.
  ASSERT_EQ(symlink(t.Path("outside/victim").c_str(), t.Path("dest/plain").c_str()), 0);
  // Each member tries another way out: a parent folder, an absolute path, and a path through a
  // link that the archive itself creates first. "plain" is harmless and must still arrive.
  std::string arc = Header("../escape.txt", '0', 4) + Data("evil") + Header("/abs.txt", '0', 4) + Data("evil") +
                    Header("lnk", '2', 0, "", t.Path("outside")) + Header("lnk/through.txt", '0', 4) + Data("evil") +
                    Header("plain", '0', 2) + Data("ok") + std::string(1024, '\0');
  VtTestWriteFile(t.Path("evil.tar"), arc);
  TVtTarReader r;
  ASSERT_TRUE(r.Open(t.Path("evil.tar")));
  EXPECT_FALSE(r.ExtractNamed("../escape.txt", t.Path("dest")));
  EXPECT_FALSE(r.LastError().empty());
  // The harmless members arrive, the link is restored as a link, and the
  // member behind it is refused: the whole extraction reports the failure.
  EXPECT_EQ(r.ExtractAll(t.Path("dest")), -1);
  EXPECT_EQ(VtTestReadFile(t.Path("dest/plain")), "ok");
  std::string listing;
  VtTestShell("ls -A " + VtTestQuote(t.Path("outside")), &listing);
  // An empty folder rules out both routes: lnk/through.txt by way of the archive's link and plain
  // by way of the planted one.
  EXPECT_EQ(listing, "");
  char target[256] = {};
  EXPECT_GT(readlink(t.Path("dest/lnk").c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(std::string(target), t.Path("outside"));
  EXPECT_FALSE(VtTestExists(t.Path("escape.txt")));
  EXPECT_FALSE(VtTestExists("/abs.txt"));
}

TEST(TarReader, DamagedHeaderIsReportedAndTheRestStillListed) {
  TVtTestTree t;
  std::string bad = Header("b.txt", '0', 2);
  bad[20] = 'X';  // checksum no longer matches
  VtTestWriteFile(t.Path("d.tar"), Header("a.txt", '0', 3) + Data("abc") + bad + Data("bb") + Header("c.txt", '0', 1) +
                                       Data("c") + std::string(1024, '\0'));
  TVtTarReader r;
  ASSERT_TRUE(r.Open(t.Path("d.tar")));
  EXPECT_TRUE(r.Damaged());
  // The first member takes 512 bytes of header and 512 of data, so the broken header starts at
  // 1024.
  EXPECT_NE(r.LastError().find("Archiv beschaedigt ab Byte 1024"), std::string::npos) << r.LastError();
  // With b.txt's header unreadable, its size is unknown. The reader has to pass over the "bb"
  // block, which is no header either, and pick up again at c.txt.
  EXPECT_EQ(Names(r), (V{"a.txt", "c.txt"}));
  // Damage in the archive does not make extraction fail: both listed members are complete, so
  // their count comes back and not -1.
  EXPECT_EQ(r.ExtractAll(t.Path("x")), 2);
  EXPECT_EQ(VtTestReadFile(t.Path("x/c.txt")), "c");
}

// Headers written to exhaust the reader: each must end in "damaged" at once,
// never in a hang, a duplicate member or a huge allocation.
TEST(TarReader, HostileSizesAndRecordsEndInDamage) {
  TVtTestTree t;
  auto pax = [](const std::string& keyValue) {
    std::string rec = " " + keyValue + "\n";
    // The length counts its own digits, so a first guess settles how many there are and the next
    // line computes the value. For the size record below, rec has 26 bytes, the guess is "28", and
    // 26 + 2 = 28 stands.
    std::string len = std::to_string(rec.size() + 2);
    len = std::to_string(rec.size() + len.size());
    return Header("PaxHeaders/p", 'x', int64_t(len.size() + rec.size())) + Data(len + rec);
  };
  // An old sparse header whose one stretch lies past the file's real size.
  std::string sparse = Header("s", 'S', 512);
  // These fields give the stretch's offset 5000, its length 512 and the file's real size 100, so
  // the stretch would end at 5512, far behind the end of the file.
  memcpy(&sparse[386], OctStr(5000, 11).data(), 11);
  memcpy(&sparse[398], OctStr(512, 11).data(), 11);
  memcpy(&sparse[483], OctStr(100, 11).data(), 11);
  // The changed fields alter the sum. Without a new checksum the header would count as broken and
  // "s" would not be listed at all.
  memset(&sparse[148], ' ', 8);
  unsigned sum = 0;
  for (char c : sparse) sum += static_cast<unsigned char>(c);
  memcpy(&sparse[148], OctStr(sum, 6).data(), 6);
  // The names are what must still be listed. Where a claimed size reaches beyond the archive,
  // nothing after it can be found. The overlong path is different: its record size is true, so
  // only f is lost and reading goes on at g. Rounding 2^63-1 up to whole blocks would also
  // overflow int64_t.
  struct Case {
    const char* label;
    std::string archive;
    V names;
  } cases[] = {
      {"pax size 2^63-1", pax("size=9223372036854775807") + Header("f", '0', 0), {}},
      {"base-256 size 2^63-1",
       Header("f", '0', 0, std::string("\x80\0\0\0\x7f\xff\xff\xff\xff\xff\xff\xff", 12)) + Data("x"),
       {}},
      {"60 MB long name", Header("././@LongLink", 'L', 60 << 20) + Data("n") + Header("f", '0', 0), {}},
      {"pax path beyond 64 KiB",
       pax("path=" + std::string(70000, 'p')) + Header("f", '0', 1) + Data("f") + Header("g", '0', 1) + Data("g"),
       {"g"}},
      {"pax header of 2 MiB", Header("p", 'x', 2 << 20) + Data("x"), {}},
      {"sparse map beyond the file", sparse + Data(std::string(512, 's')), {"s"}},
  };
  for (auto& c : cases) {
    for (bool gz : {false, true}) {
      std::string path = t.Path(gz ? "h.tar.gz" : "h.tar");
      // The plain archive is written in both rounds, since the gzip round is made from it.
      VtTestWriteFile(t.Path("h.tar"), c.archive + std::string(1024, '\0'));
      if (gz) {
        ASSERT_EQ(VtTestShell("gzip -c " + VtTestQuote(t.Path("h.tar")) + " > " + VtTestQuote(path)), 0);
      }
      TVtTarReader r;
      // Open succeeds even where not one member can be listed, so callers have to ask Damaged as
      // well.
      ASSERT_TRUE(r.Open(path)) << c.label;
      EXPECT_TRUE(r.Damaged()) << c.label;
      EXPECT_NE(r.LastError().find("Archiv beschaedigt ab Byte"), std::string::npos) << c.label;
      EXPECT_EQ(Names(r), c.names) << c.label << (gz ? " gz" : "");
    }
  }
}

// Archives cut at a member boundary, or a compressed one cut anywhere, list
// what they hold and say they are damaged (the seeds that showed it); a GNU
// sparse 1.0 member whose map is malformed (GNU tar: "malformed sparse
// archive member") is listed and fails by name, the others are extracted.
TEST(TarReader, CutArchivesAndMalformedSparseMapsAreReported) {
  const std::string seeds = std::string(VT_SOURCE_DIR) + "/tests/fuzz/seeds/";
  struct Row {
    const char* file;
    bool damaged;
    const char* error;  // the start of the reason
  };
  for (const Row& row : {Row{"tar/p_whole.tar", false, ""}, Row{"tar/p_cut1024.tar", true, "Archiv unvollstaendig: "},
                         Row{"targz/p_cut1500.tar.gz", true, "Archiv beschaedigt ab Byte "}}) {
    TVtTarReader r;
    ASSERT_TRUE(r.Open(seeds + row.file)) << row.file;
    EXPECT_EQ(r.Damaged(), row.damaged) << row.file;
    // rfind with position 0 tests only the start of the text, as the rest holds a path or an
    // offset that varies.
    EXPECT_EQ(r.LastError().rfind(row.error, 0), 0u) << row.file << ": " << r.LastError();
    ASSERT_GT(r.Count(), 0) << row.file;
    EXPECT_EQ(r.Entry(0)->Name, "a.txt") << row.file;
  }
  TVtTestTree t({"src/a.txt=hi"});
  // One byte at offset 500000 of an otherwise empty 1 MiB file makes tar store it as sparse.
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Path("src")) +
                        " && truncate -s 1M s && printf X | dd of=s bs=1 seek=500000 conv=notrunc 2>/dev/null"
                        " && tar --format=pax --sparse -cf ../sp.tar a.txt s"),
            0);
  std::string data = VtTestReadFile(t.Path("sp.tar"));
  // Makes sure this tar wrote format 1.0, which keeps the map at the start of the member's data;
  // the replacement below depends on that.
  ASSERT_NE(data.find("GNU.sparse.major=1"), std::string::npos);
  const size_t header = data.find("GNUSparseFile.");
  ASSERT_NE(header, std::string::npos);
  // The match lies inside the name field, so dividing and multiplying by 512 goes back to the
  // start of the header, and 512 more is the first data block: a match at 3074 gives 3072 + 512 =
  // 3584. The checksum covers only the header, so it stays valid.
  data.replace(header / 512 * 512 + 512, 2, "zz");  // the map's first line
  VtTestWriteFile(t.Path("bad.tar"), data);
  std::string gnu;
  VtTestShell("mkdir -p " + VtTestQuote(t.Path("g")) + " && tar xf " + VtTestQuote(t.Path("bad.tar")) + " -C " +
                  VtTestQuote(t.Path("g")) + " 2>&1",
              &gnu);
  EXPECT_NE(gnu.find("malformed sparse archive member"), std::string::npos) << gnu;
  TVtTarReader r;
  ASSERT_TRUE(r.Open(t.Path("bad.tar")));
  EXPECT_EQ(Names(r), (V{"a.txt", "s"}));
  // One failed member turns the whole result into -1, although a.txt is extracted all the same.
  EXPECT_EQ(r.ExtractAll(t.Path("x")), -1);
  EXPECT_NE(r.LastError().find("Sparse-Tabelle fehlerhaft"), std::string::npos) << r.LastError();
  EXPECT_NE(r.LastError().find(": s"), std::string::npos) << r.LastError();
  EXPECT_EQ(VtTestReadFile(t.Path("x/a.txt")), "hi");
  EXPECT_FALSE(VtTestExists(t.Path("x/s")));
}

// GNU tar's sparse formats: the old header type and the three pax forms; the
// file comes back with its holes, and members after it are not lost.
TEST(TarReader, GnuSparseMembersAreRestoredWithHoles) {
  TVtTestTree t({"src/after.txt=after"});
  std::string big = t.Path("src/big");
  // conv=notrunc keeps the file at 3 MiB while a few bytes are written at 1000000 and 3000000,
  // leaving holes before, between and after them.
  ASSERT_EQ(VtTestShell("truncate -s 3M " + VtTestQuote(big) + " && printf hello | dd of=" + VtTestQuote(big) +
                        " bs=1 seek=1000000 conv=notrunc status=none && printf tail | dd of=" + VtTestQuote(big) +
                        " bs=1 seek=3000000 conv=notrunc status=none"),
            0);
  for (const char* format : {"--format=gnu", "--format=pax --sparse-version=0.0", "--format=pax --sparse-version=0.1",
                             "--format=pax --sparse-version=1.0"}) {
    for (bool gz : {false, true}) {
      std::string arc = t.Path(gz ? "s.tar.gz" : "s.tar");
      // The "f" has to come last in the option group because the archive name follows it: "-cSf"
      // or "-cSzf".
      ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Path("src")) + " && tar " + format + " -cS" + (gz ? "z" : "") + "f " +
                            VtTestQuote(arc) + " big after.txt"),
                0);
      TVtTarReader r;
      ASSERT_TRUE(r.Open(arc)) << format;
      EXPECT_FALSE(r.Damaged()) << format << " " << r.LastError();
      // The pax forms may store a substitute name in the header, so the reader has to report the
      // real one.
      ASSERT_EQ(Names(r), (V{"big", "after.txt"})) << format;
      // Size is the full length with its holes, 3145728 bytes, not the few bytes stored in the
      // archive.
      EXPECT_EQ(r.Entry(0)->Size, 3 << 20) << format;
      std::string dest = t.Path("x");
      VtTestShell("rm -rf " + VtTestQuote(dest));
      ASSERT_EQ(r.ExtractAll(dest), 2) << format << " " << r.LastError();
      // cmp reads holes as zeros and so checks content and length only; the block count below
      // checks the holes themselves.
      EXPECT_EQ(VtTestShell("cmp " + VtTestQuote(big) + " " + VtTestQuote(dest + "/big")), 0) << format;
      EXPECT_EQ(VtTestReadFile(dest + "/after.txt"), "after") << format;
      struct stat st;
      ASSERT_EQ(stat((dest + "/big").c_str(), &st), 0);
      // st_blocks counts units of 512 bytes whatever the file system's block size. Written out in
      // full, the file would take about 3 MiB.
      EXPECT_LT(st.st_blocks * 512, 1 << 20) << format;  // the holes stayed holes
    }
  }
}

TEST(TarReader, OldStyleFolderMembersCarryNoData) {
  TVtTestTree t;
  // A folder of an old archiver: type "0", a trailing "/" and a size, but no
  // data blocks; the member after it must not be swallowed.
  VtTestWriteFile(t.Path("old.tar"),
                  Header("olddir/", '0', 1536) + Header("olddir/f", '0', 2) + Data("hi") + std::string(1024, '\0'));
  TVtTarReader r;
  ASSERT_TRUE(r.Open(t.Path("old.tar")));
  EXPECT_FALSE(r.Damaged());
  ASSERT_EQ(Names(r), (V{"olddir", "olddir/f"}));
  EXPECT_TRUE(r.Entry(0)->IsDir);
  // Only the file counts; the folder is created without adding to the result.
  EXPECT_EQ(r.ExtractAll(t.Path("x")), 1);
  EXPECT_EQ(VtTestReadFile(t.Path("x/olddir/f")), "hi");
}
