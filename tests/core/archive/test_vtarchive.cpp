/*
 * Exercises reading, listing and unpacking of archives through TVtArchive, from working out a kind
 * by file name up to panel listings and copies into temporary folders. A typical test builds a
 * small tree on disk, makes an archive with command line tools or a generated Python script, opens
 * it, and compares listings, return values and the resulting files. Extraction results follow one
 * pattern: a count of files written, or -1 once a member fails or the user cancels, with the
 * reason in LastError. Open may answer from a cache shared between objects, so a test that
 * rebuilds an archive under the same path either flushes that cache or checks that the change is
 * noticed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <memory>

#include "vtarchive.h"
#include "vtarchivefs.h"
#include "vtfiles.h"
#include "vttempextract.h"
#include "vttestmount.h"
#include "vttesttree.h"

namespace {
using V = std::vector<std::string>;

// Keeps the order in which ListDir delivers the rows, so the comparisons also pin the sorting:
// folders come before files. A folder "docs" becomes "d:docs" and a file "a.txt" becomes
// "f:a.txt".
V Rows(const TVtArchive& a, const std::string& inner) {
  TVtArchiveEntryList rows;
  a.ListDir(inner, &rows);
  V r;
  for (const auto& e : rows) r.push_back((e.IsDir ? "d:" : "f:") + e.Name);
  return r;
}

// Names come in index order, unsorted, so a test can check positions as well as spelling. A test
// whose archive was filled in directory order has to sort the result first.
V AllNames(const TVtArchive& a) {
  V r;
  for (int i = 0; i < a.Count(); ++i) r.push_back(a.Entry(i)->Name);
  return r;
}

// Writes a ZIP with exactly the given raw member names (python's zipfile keeps
// them as they are, which zip(1) would not); a "name->target" is a symlink.
void MakeRawZip(const std::string& path, const V& members) {
  // The script takes the archive path as its argument, and the names go into it as raw Python
  // literals, so the backslash in a name such as docs\a.txt reaches the archive unchanged.
  std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n";
  for (const auto& m : members) {
    size_t arrow = m.find("->");
    std::string name = arrow == std::string::npos ? m : m.substr(0, arrow);
    // For "lnk->/x" the name is "lnk" and the data is "/x", because a ZIP stores a link's target
    // as the member's content. A plain member "a" gets the data "data:a", which tests can later
    // search for in the archive.
    std::string data = arrow == std::string::npos ? "data:" + m : m.substr(arrow + 2);
    script += "i=zipfile.ZipInfo(r" + VtTestQuote(name) + ")\n";
    // The upper 16 bits of the external attributes hold the Unix mode, here a symbolic link with
    // mode 0777. The creator system 3 means Unix and tells readers to interpret those bits that
    // way.
    if (arrow != std::string::npos) script += "i.external_attr=(0o120777<<16)\ni.create_system=3\n";
    script += "z.writestr(i," + VtTestQuote(data) + ")\n";
  }
  script += "z.close()\n";
  // The script stays beside the archive as "<path>.py", so a test that lists that folder has to
  // allow for it. A failing ASSERT here ends only this helper, not the test that called it.
  VtTestWriteFile(path + ".py", script);
  ASSERT_EQ(VtTestShell("python3 " + VtTestQuote(path + ".py") + " " + VtTestQuote(path)), 0);
}

// Writes a TAR with exactly the given members through python's tarfile:
// "name" is a file with data "data:name", "name->target" a symbolic link,
// "name=>target" a hard link.
void MakeRawTar(const std::string& path, const V& members) {
  // The GNU format can hold names longer than the 100 bytes of the classic header field, which the
  // test with overlong paths depends on.
  std::string script = "import tarfile,sys,io\nt=tarfile.open(sys.argv[1],'w',format=tarfile.GNU_FORMAT)\n";
  for (const auto& m : members) {
    size_t sym = m.find("->"), hard = m.find("=>");
    // Both arrows are two characters long, so the target starts at arrow + 2 for either kind. With
    // "h=>../t" no "->" is found, the hard link arrow is used, and the member becomes a LNKTYPE
    // entry.
    size_t arrow = sym != std::string::npos ? sym : hard;
    std::string name = arrow == std::string::npos ? m : m.substr(0, arrow);
    script += "i=tarfile.TarInfo(r" + VtTestQuote(name) + ")\n";
    if (arrow == std::string::npos) {
      // The size has to be set before addfile, which copies just that many bytes from the stream.
      // Links are added without a stream, as they carry no data in a TAR.
      script += "d=" + VtTestQuote("data:" + m) + ".encode()\ni.size=len(d)\nt.addfile(i,io.BytesIO(d))\n";
    } else {
      script += std::string("i.type=tarfile.") + (sym != std::string::npos ? "SYMTYPE" : "LNKTYPE") + "\ni.linkname=r" +
                VtTestQuote(m.substr(arrow + 2)) + "\nt.addfile(i)\n";
    }
  }
  script += "t.close()\n";
  VtTestWriteFile(path + ".py", script);
  ASSERT_EQ(VtTestShell("python3 " + VtTestQuote(path + ".py") + " " + VtTestQuote(path)), 0);
}
}  // namespace

TEST(ArchivePaths, KindsAndNames) {
  // The kind of a ".001" file depends on the disk: x.001 has a second volume x.002 beside it and
  // counts as a split archive, while y.001 stands alone and is none.
  TVtTestTree t({"x.001=a", "x.002=b", "y.001=a"});
  struct Kind {
    std::string name;
    TVtArchiveKind kind;
  } kinds[] = {
      {"a.TAR.GZ", akTarGz},     {"a.TGZ", akTarGz},       {".tgz", akNone},        {".tar.gz", akNone},
      {"/p/a.Zip", akZip},       {"a.tar", akTar},         {"a.rar", akLibArchive}, {"a.7z", ak7z},
      {"a.arj", ak7z},           {"a.tar.bz2", akTarBz2},  {"a.tbz", akTarBz2},     {"a.tar.xz", akTarXz},
      {"a.TXZ", akTarXz},        {"a.tar.zst", akTarZst},  {"a.tzst", akTarZst},    {"a.tar.lz4", akTarLz4},
      {"a.tar.lz", akTarLz},     {"a.tar.Z", akTarZ},      {"a.tar.z", akNone},     {"notes.txt.gz", akCompressed},
      {"x.xz", akCompressed},    {"x.zst", akCompressed},  {".xz", akNone},         {"p.deb", akLibArchive},
      {"cd.ISO", akLibArchive},  {"a.cpio", akLibArchive}, {"a.rpm", akLibArchive}, {t.Path("x.001"), ak7z},
      {t.Path("y.001"), akNone}, {"dir.zip/file", akNone}};
  // The table covers the edge cases of the name rules. Letter case is ignored for most endings,
  // but "a.tar.Z" is known and "a.tar.z" is not. A name that is nothing but an ending, such as
  // ".tgz", is no archive, and for "dir.zip/file" only the last component counts.
  for (const auto& k : kinds) EXPECT_EQ(VtArchiveKindOf(k.name), k.kind) << k.name;
  EXPECT_EQ(VtArchiveKindName(akTarGz), "TAR.GZ");
  EXPECT_EQ(VtArchiveKindName(akTarZst), "TAR.ZST");
  // The member name is the file name without its compression ending. A short form is spelled out
  // again, so "src.tgz" holds "src.tar".
  EXPECT_EQ(VtCompressedMemberName("/p/notes.txt.gz"), "notes.txt");
  EXPECT_EQ(VtCompressedMemberName("/p/src.tgz"), "src.tar");
  EXPECT_EQ(VtCompressedMemberName("/p/old.Z"), "old");
  EXPECT_EQ(VtArchiveKindName(akNone), "");

  EXPECT_EQ(VtJoinInner("", "n"), "n");
  EXPECT_EQ(VtJoinInner("d", "n"), "d/n");
  EXPECT_EQ(VtInnerParent("a/b/c"), "a/b");
  EXPECT_EQ(VtInnerParent("a"), "");
  EXPECT_EQ(VtInnerTop("./a/b/c"), "a");
  // Stored names are brought to one form: a leading "./" or "/" goes and backslashes become
  // slashes. A trailing slash stays as the mark of a folder, yet "/" alone becomes empty and so
  // names no member.
  EXPECT_EQ(VtArchName("./docs/a.txt"), "docs/a.txt");
  EXPECT_EQ(VtArchName("/docs/a.txt"), "docs/a.txt");
  EXPECT_EQ(VtArchName("docs\\a.txt"), "docs/a.txt");
  EXPECT_EQ(VtArchName("a/"), "a/");
  EXPECT_EQ(VtArchName("/"), "");
  EXPECT_EQ(VtLocalPath("/d", "x"), "/d/x");
  // Below the base folder the relative path is kept. A path outside it shrinks to its last
  // component, and so does any path when the base is "/", which is why "/etc/hosts" gives "hosts"
  // and not "etc/hosts".
  EXPECT_EQ(VtRelName("/home/u", "/home/u/d/f.txt"), "d/f.txt");
  EXPECT_EQ(VtRelName("/home/v", "/home/u/f.txt"), "f.txt");
  EXPECT_EQ(VtRelName("/", "/etc/hosts"), "hosts");
}

TEST(ArchivePaths, ALocationNeedsARegularArchiveFileBeforeTheSeparator) {
  // The folder is itself called "a::b", so a split at the first "::" would be wrong. In
  // "a::b/c.zip::d/e::f" the part before the first separator, "a", is no file; the second one
  // follows a real archive file, and everything after it, "d/e::f", is the inner path. The content
  // "x" is no ZIP data, so name and file type decide here, not the content.
  TVtTestTree t({"a::b/c.zip=x", "a::b/sub/", "d.zip/", "notes.txt=x", "n.zip::x/", "link.zip->a::b/c.zip"});
  const TVtArchiveLocation none;
  struct {
    std::string Path;
    TVtArchiveLocation Want;
  } rows[] = {
      {t.Path("a::b"), none},  // a real folder beside no archive "a"
      {t.Path("a::b/sub"), none},
      {t.Path("a::b/c.zip::"), {t.Path("a::b/c.zip"), ""}},
      {t.Path("a::b/c.zip::d/e::f"), {t.Path("a::b/c.zip"), "d/e::f"}},
      {t.Path("link.zip::d"), {t.Path("link.zip"), "d"}},  // links followed
      {t.Path("gone.zip::"), none},
      {t.Path("d.zip::"), none},      // a folder, not a file
      {t.Path("notes.txt::"), none},  // a file of no archive kind
      {t.Path("n.zip::x"), none},     // a real folder, no file "n.zip"
      {t.Root(), none},
  };
  for (const auto& r : rows) {
    // The location starts with stale text, so a refused path also proves that the output is
    // cleared and not merely left alone.
    TVtArchiveLocation loc{"stale", "stale"};
    // The call must return true just for the rows that expect an archive; an empty Want.Archive
    // stands for a refusal.
    EXPECT_EQ(VtArchiveLocationOf(r.Path, loc), !r.Want.Archive.empty()) << r.Path;
    EXPECT_EQ(loc, r.Want) << r.Path;
  }
}

TEST(ArchivePaths, CollectWalksWithoutFollowingLinks) {
  // Both links point back at the tree: "loop" at its own folder and "up" at the parent. A walk
  // that followed them would descend again and again, or collect files from outside "w".
  TVtTestTree t({"e/", "w/a.txt=x", "w/sub/b.txt=y", "w/loop->.", "w/up->.."});
  V files, dirs;
  // An empty folder yields no file, only its own entry. Files are returned as full local paths,
  // but folders as names inside the archive with a trailing slash, here "e/" from the given prefix
  // "e".
  VtCollect(t.Path("e"), "e", files, dirs);
  EXPECT_TRUE(files.empty());
  EXPECT_EQ(dirs, V{"e/"});
  files.clear();
  dirs.clear();
  // With an empty prefix the start folder gets no entry of its own and the names below it start at
  // "sub/". The links are collected as files.
  VtCollect(t.Path("w"), "", files, dirs);
  // The files are sorted because a directory walk promises no order.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (V{t.Path("w/a.txt"), t.Path("w/loop"), t.Path("w/sub/b.txt"), t.Path("w/up")}));
  EXPECT_EQ(dirs, V{"sub/"});
}

TEST(Archive, ZipListingWithImplicitFoldersAndCaseCollapse) {
  TVtTestTree t({"src/docs/a.txt=A", "src/docs/sub/b.txt=B", "src/docs2/c.txt=C", "src/Readme=1", "src/README=2"});
  std::string zip = t.Path("t.zip");
  // -D: no folder members, so every folder is implicit.
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Path("src")) + " && zip -qrD ../t.zip Readme docs docs2 README"), 0);
  TVtArchive a;
  ASSERT_TRUE(a.Open(zip));
  EXPECT_EQ(a.Kind(), akZip);
  EXPECT_EQ(a.FileName(), zip);
  // Readme and README differ only in letter case and share one row, spelled like the member stored
  // first. The command names Readme first and README last, so "Readme" is the one shown.
  EXPECT_EQ(Rows(a, ""), (V{"d:docs", "d:docs2", "f:Readme"}));
  // Nothing of docs2 may appear here, although its name begins with "docs": the comparison has to
  // stop at a component boundary.
  EXPECT_EQ(Rows(a, "docs"), (V{"d:sub", "f:a.txt"}));
  EXPECT_EQ(Rows(a, "docs/"), Rows(a, "docs"));
  EXPECT_EQ(Rows(a, "./docs/sub"), V{"f:b.txt"});
  EXPECT_EQ(Rows(a, "nothing"), V{});
  // Lookup by name accepts the leading "./" but needs the exact letter case. Only the folder
  // listing merges spellings, so members hidden by that merging can still be told apart by index
  // and name.
  int i = a.IndexOfName("./docs/a.txt");
  ASSERT_GE(i, 0);
  EXPECT_EQ(a.Entry(i)->Size, 1);
  EXPECT_GT(a.Entry(i)->Time, 0);
  EXPECT_EQ(a.IndexOfName("DOCS/A.TXT"), -1);  // exact letter case
  EXPECT_EQ(a.Entry(a.Count()), nullptr);
  // Close drops the entries and the kind but keeps the file name, so a caller can still tell which
  // archive was meant.
  a.Close();
  EXPECT_EQ(a.Kind(), akNone);
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.FileName(), zip);
}

TEST(Archive, OpenFailsCleanlyOnMissingWrongAndDamagedFiles) {
  // The 3000 bytes of "x" fill more than one 512-byte TAR block, so the reader finds a complete
  // but invalid header and not just a short file. The folder "d.zip" has the right ending but
  // cannot be read as a file.
  TVtTestTree t({"junk.zip=this is no zip", "junk.tar=" + std::string(3000, 'x'), "plain.txt=x", "d.zip/"});
  for (const char* name : {"junk.zip", "junk.tar", "plain.txt", "missing.zip", "d.zip"}) {
    // A fresh object for each name makes sure that the error text belongs to this failure and is
    // no leftover of the one before.
    TVtArchive a;
    EXPECT_FALSE(a.Open(t.Path(name))) << name;
    EXPECT_EQ(a.Kind(), akNone) << name;
    EXPECT_FALSE(a.LastError().empty()) << name;
  }
}

TEST(Archive, TarMembersAreNormalisedAndExtractedWithTimes) {
  TVtTestTree t({"src/docs/a.txt=hello", "src/docs/img/p.png#5000", "src/top.txt=t"});
  // A time in the past makes the later comparison meaningful: a file that simply got the time of
  // its extraction would differ.
  ASSERT_EQ(VtTestShell("touch -d '2021-06-01 12:00:00' " + VtTestQuote(t.Path("src/docs/a.txt"))), 0);
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Path("src")) + " && tar czf ../t.tgz ./docs top.txt"), 0);
  TVtArchive a;
  ASSERT_TRUE(a.Open(t.Path("t.tgz")));
  EXPECT_EQ(a.Kind(), akTarGz);
  // The archive stores "./docs/" and the names below it; the entries appear without "./" and
  // without the trailing slash. Sorting is needed because tar stores a folder's content in
  // directory order.
  V names = AllNames(a);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (V{"docs", "docs/a.txt", "docs/img", "docs/img/p.png", "top.txt"}));
  EXPECT_EQ(Rows(a, ""), (V{"d:docs", "f:top.txt"}));

  std::string dest = t.Path("x");
  // The result counts files, not folders, so "docs/img" gives 1 for p.png. The member keeps its
  // whole inner path below the target and arrives as docs/img/p.png.
  EXPECT_EQ(a.ExtractInner("docs/img", dest), 1);
  EXPECT_EQ(
      VtTestShell("cmp " + VtTestQuote(t.Path("src/docs/img/p.png")) + " " + VtTestQuote(dest + "/docs/img/p.png")), 0);
  EXPECT_FALSE(VtTestExists(dest + "/docs/a.txt"));
  EXPECT_TRUE(a.ExtractNamed("docs/a.txt", dest));
  struct stat st;
  ASSERT_EQ(stat((dest + "/docs/a.txt").c_str(), &st), 0);
  struct stat orig;
  ASSERT_EQ(stat(t.Path("src/docs/a.txt").c_str(), &orig), 0);
  EXPECT_EQ(st.st_mtime, orig.st_mtime);
  // Three files are counted (a.txt, p.png and top.txt), while the two folders are created without
  // being counted.
  EXPECT_EQ(a.ExtractAll(t.Path("all")), 3);
  EXPECT_EQ(VtTestShell("diff -r " + VtTestQuote(t.Path("src")) + " " + VtTestQuote(t.Path("all"))), 0);
}

TEST(Archive, ListingFollowsChangesOfTheArchiveFile) {
  TVtTestTree t({"one/a.txt=1", "two/b.txt=2", "two/c.txt=3"});
  std::string arc = t.Path("c.tar.gz");
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Root()) + " && tar czf c.tar.gz -C one a.txt"), 0);
  TVtArchive a;
  ASSERT_TRUE(a.Open(arc));
  EXPECT_EQ(AllNames(a), V{"a.txt"});
  ASSERT_TRUE(a.Open(arc));  // from the cache, still extractable
  EXPECT_EQ(a.ExtractAll(t.Path("x")), 1);
  // The archive is written anew under the same path without a call of FlushCache, so Open itself
  // has to notice that its cached listing no longer fits the file.
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Root()) + " && tar czf c.tar.gz -C two b.txt c.txt"), 0);
  ASSERT_TRUE(a.Open(arc));
  EXPECT_EQ(AllNames(a), (V{"b.txt", "c.txt"}));
  EXPECT_TRUE(a.ExtractNamed("c.txt", t.Path("y")));
  EXPECT_EQ(VtTestReadFile(t.Path("y/c.txt")), "3");
}

// Empty and "." components in a stored name do not hide the member from
// its folder.
TEST(Archive, MemberNamesWithEmptyComponentsAreListedInTheirFolder) {
  TVtTestTree t({"dest/"});
  std::string zip = t.Path("odd.zip");
  MakeRawZip(zip, {"u//Kb.bin", "a/./b.txt", "//./top.txt"});
  TVtArchive a;
  ASSERT_TRUE(a.Open(zip));
  EXPECT_EQ(AllNames(a), (V{"u/Kb.bin", "a/b.txt", "top.txt"}));
  // The query is normalised like the stored name, so the odd spelling finds entry 2, "top.txt".
  EXPECT_EQ(a.IndexOfName("//./top.txt"), 2);
  EXPECT_EQ(Rows(a, "u"), (V{"f:Kb.bin"}));
  EXPECT_EQ(Rows(a, "a"), (V{"f:b.txt"}));
  EXPECT_TRUE(a.ExtractNamed("u/Kb.bin", t.Path("dest")));
  EXPECT_TRUE(VtTestExists(t.Path("dest/u/Kb.bin")));
}

TEST(Archive, ZipSlipMembersNeverLeaveTheTarget) {
  TVtTestTree t({"outside/", "dest/"});
  std::string zip = t.Path("evil.zip");
  std::string outside = t.Path("outside");
  // Eight members go in and seven entries come out, since "./" normalises to an empty name and is
  // dropped. Components of ".." are kept in the listed name, so such a member can be recognised
  // and refused when it is extracted.
  MakeRawZip(zip, {"../evil.txt", "docs/../../evil2.txt", "/abs.txt", "docs\\a.txt", "./", "ok/fine.txt",
                   "lnk->" + outside, "lnk/through.txt"});
  TVtArchive a;
  ASSERT_TRUE(a.Open(zip));
  EXPECT_EQ(AllNames(a), (V{"../evil.txt", "docs/../../evil2.txt", "abs.txt", "docs/a.txt", "ok/fine.txt", "lnk",
                            "lnk/through.txt"}));
  // The refusal has to name the member, so that the user can see which one was left out.
  EXPECT_FALSE(a.ExtractNamed("../evil.txt", t.Path("dest")));
  EXPECT_NE(a.LastError().find("../evil.txt"), std::string::npos);
  // The member is listed as "abs.txt" without its leading slash, but extraction still refuses it
  // because it was stored with an absolute path.
  EXPECT_FALSE(a.ExtractNamed("abs.txt", t.Path("dest")));
  // The harmless members arrive and the link comes back as a link; the
  // member behind it is refused, and so the extraction as a whole fails.
  EXPECT_EQ(a.ExtractAll(t.Path("dest")), -1);
  std::string found;
  // The grep drops both the archive and the script that MakeRawZip left beside it. An entry below
  // ./outside or directly in the root would show up as an additional line.
  VtTestShell("cd " + VtTestQuote(t.Root()) + " && find . -type f -o -type l | grep -v evil.zip | sort", &found);
  EXPECT_EQ(found, "./dest/docs/a.txt\n./dest/lnk\n./dest/ok/fine.txt\n");
  EXPECT_FALSE(VtTestExists("/abs.txt"));
  // The same through every caller: unpacking a folder and copying out.
  EXPECT_EQ(a.ExtractInner("", t.Path("dest2")), -1);
  TVtTempExtract copy;
  EXPECT_FALSE(VtExtractInnerToTemp(zip + "::../evil.txt", copy));
  EXPECT_TRUE(copy.Path().empty());
}

TEST(Archive, PanelModelListsArchiveFolders) {
  TVtTestTree t({"src/docs/a.txt=A", "src/docs/sub/b.txt=B", "src/z.txt=Z"});
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Path("src")) + " && tar cf ../t.tar docs z.txt"), 0);
  // 4000 bytes that form no valid header give an archive that exists but cannot be read, as
  // opposed to one that is missing.
  VtTestWriteFile(t.Path("bad.tar"), std::string(4000, 'x'));
  TVtFilePanelModel m;
  m.SetPath(t.Path("t.tar") + "::docs");
  V names;
  for (const auto& e : m.Entries()) names.push_back(e->Name);
  // The panel puts ".." first, then folders, then files.
  EXPECT_EQ(names, (V{"..", "sub", "a.txt"}));
  EXPECT_TRUE(m.LastError().empty());
  // Going up moves within the archive first: from "::docs" to its root, shown as a path ending in
  // "::". The next step leaves the archive for the local folder and puts the cursor on the archive
  // file.
  ASSERT_TRUE(m.GoUp());
  EXPECT_EQ(m.Path(), t.Path("t.tar") + "::");
  ASSERT_TRUE(m.GoUp());
  EXPECT_EQ(m.CursorEntry()->Name, "t.tar");
  m.SetPath(t.Path("gone.tar") + "::");
  EXPECT_EQ(m.LastError(), "Archiv nicht gefunden: " + t.Path("gone.tar"));
  m.SetPath(t.Path("bad.tar") + "::");
  EXPECT_EQ(m.LastError(), "Archiv nicht lesbar: bad.tar");
  // A TAR cut short is listed as far as it goes, and said to be damaged.
  std::string whole = VtTestReadFile(t.Path("t.tar"));
  // 2148 bytes are four whole 512-byte blocks and 100 bytes more. With either order of a.txt and
  // sub below docs, a member header starts at byte 2048, so the cut falls inside a header and
  // z.txt is never reached.
  VtTestWriteFile(t.Path("cut.tar"), whole.substr(0, 2148));
  m.SetPath(t.Path("cut.tar") + "::");
  names.clear();
  for (const auto& e : m.Entries()) names.push_back(e->Name);
  EXPECT_EQ(names, (V{"..", "docs"}));
  EXPECT_NE(m.LastError().find("Archiv beschaedigt ab Byte"), std::string::npos) << m.LastError();
}

TEST(Archive, EachCopyOutHasAFolderOfItsOwnAndFailuresFail) {
  TVtTestTree t({"a/docs/a.txt=A", "b/docs/b.txt=B", "e/empty/"});
  // A and B both contain a folder "docs". If two copies shared one temporary folder, the second
  // would mix its files with those of the first.
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Path("a")) +
                        " && zip -qr ../A.zip docs && cd ../b && zip -qr ../B.zip docs"
                        " && cd ../e && zip -qr ../E.zip empty"),
            0);
  TVtTempExtract ra, rb;
  std::string why;
  ASSERT_TRUE(VtExtractInnerToTemp(t.Path("A.zip") + "::docs", ra));
  ASSERT_TRUE(VtExtractInnerToTemp(t.Path("B.zip") + "::docs", rb));
  std::string listing;
  // Path() leads to the copied item itself, so listing it shows the content of "docs" and not a
  // folder "docs" above it.
  VtTestShell("ls -A " + VtTestQuote(rb.Path()), &listing);
  EXPECT_EQ(listing, "b.txt\n");
  const std::string gone = ra.Path();
  // Reset removes the copy from the disk at once and must leave the other object's copy alone.
  ra.Reset();
  EXPECT_FALSE(VtTestExists(gone));
  EXPECT_TRUE(VtTestExists(rb.Path()));
  // An empty folder is copied out as a folder.
  ASSERT_TRUE(VtExtractInnerToTemp(t.Path("E.zip") + "::empty", ra));
  struct stat st;
  EXPECT_TRUE(lstat(ra.Path().c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << ra.Path();
  // One member with a bad CRC: the others are written, the extraction fails
  // with that member's name, and a copy-out leaves nothing behind.
  std::string zip = t.Path("crc.zip");
  // Python's zipfile stores members uncompressed by default, so the content can be found in the
  // archive as plain text and altered in place.
  MakeRawZip(zip, {"docs/good.txt", "docs/bad.txt"});
  std::string data = VtTestReadFile(zip);
  // The search includes the prefix "data:" because the bare name also stands in the ZIP headers;
  // only the content may be changed.
  size_t at = data.find("data:docs/bad.txt");
  ASSERT_NE(at, std::string::npos);
  // One byte is replaced by another, so sizes and offsets stay valid and only the CRC disagrees.
  data[at] = 'D';
  VtTestWriteFile(zip, data);
  TVtArchive a;
  ASSERT_TRUE(a.Open(zip));
  EXPECT_EQ(a.ExtractAll(t.Path("x")), -1);
  EXPECT_NE(a.LastError().find("docs/bad.txt"), std::string::npos) << a.LastError();
  EXPECT_EQ(VtTestReadFile(t.Path("x/docs/good.txt")), "data:docs/good.txt");
  EXPECT_FALSE(VtTestExists(t.Path("x/docs/bad.txt")));
  std::string before, after;
  // Copies held by other objects may lie in the same folder, so the listings before and after are
  // compared instead of expecting an empty folder.
  VtTestShell("ls -A " + VtTestQuote(VtArchiveTempFolder()), &before);
  TVtTempExtract failed;
  EXPECT_FALSE(VtExtractInnerToTemp(zip + "::docs", failed, &why));
  EXPECT_NE(why.find("docs/bad.txt"), std::string::npos) << why;
  VtTestShell("ls -A " + VtTestQuote(VtArchiveTempFolder()), &after);
  EXPECT_EQ(after, before);
}

// Archives written to attack the extraction, in every member order: links
// are restored as links, but nothing is ever written through one, and
// nothing outside the target changes.
TEST(Archive, HostileLinkCorpusWritesNothingOutside) {
  TVtTestTree t({"outside/"});
  std::string out = t.Path("outside");
  // The flag ok says whether the extraction as a whole may succeed. For "f.txt", a link of that
  // name and "f.txt" again it may: the last member replaces the link itself and is not written to
  // the link's target.
  struct Case {
    const char* label;
    V members;  // "name", "name->symlink target", "name=>hard link target"
    bool ok;
  } cases[] = {
      {"link outside, file through it", {"lnk->" + out, "lnk/x.txt"}, false},
      {"link to parent, file through it", {"up->..", "up/outside/x.txt"}, false},
      {"chained links", {"a->b", "b->" + out, "a/x.txt"}, false},
      {"file, link of the same name, file again", {"f.txt", "f.txt->" + out + "/victim", "f.txt"}, true},
      {"folder, then link in its place", {"d/x.txt", "d->" + out, "d/y.txt"}, false},
      {"hard link out of the root", {"h=>../outside/victim"}, false},
      {"relative link inside", {"t.txt", "rel->t.txt"}, true},
  };
  for (const char* kind : {"tar", "zip"}) {
    for (const auto& c : cases) {
      std::string arc = t.Path(std::string("h.") + kind), dest = t.Path("dest");
      // Target and archive are removed before each case, so that a link or file from the case
      // before cannot influence the outcome.
      VtTestShell("rm -rf " + VtTestQuote(dest) + " " + VtTestQuote(arc));
      if (std::string(kind) == "zip") {
        bool hard = false;
        for (const auto& m : c.members) hard = hard || m.find("=>") != std::string::npos;
        if (hard) continue;  // ZIP has no hard links
        MakeRawZip(arc, c.members);
      } else {
        MakeRawTar(arc, c.members);
      }
      // Each kind reuses one archive path for all its cases within a short time, so the cache is
      // emptied to keep an earlier case's listing out of this one.
      TVtArchive::FlushCache();
      TVtArchive a;
      ASSERT_TRUE(a.Open(arc)) << c.label;
      int n = a.ExtractAll(dest);
      EXPECT_EQ(n >= 0, c.ok) << kind << ": " << c.label << ": " << a.LastError();
      std::string listing;
      // The folder starts empty and has to be empty after every case, whether the extraction
      // succeeded or not.
      VtTestShell("ls -A " + VtTestQuote(out), &listing);
      EXPECT_EQ(listing, "") << kind << ": " << c.label;
    }
  }
  // After the last case: the relative link is a link, its target a file.
  char target[32] = {};
  // readlink returns the length of the target, 5 for "t.txt". On a regular file it would return
  // -1, so the number also proves that a link was created.
  EXPECT_EQ(readlink(t.Path("dest/rel").c_str(), target, sizeof target - 1), 5);
}

TEST(Archive, MembersWithOverlongPathsLeaveNoFoldersBehind) {
  TVtTestTree t;
  std::string deep;
  // Twenty short folders are valid on their own, but the 300-character name after them exceeds the
  // 255 bytes Linux file systems commonly allow for one component. The folders must not be left
  // behind when the file cannot be created.
  for (int i = 0; i < 20; ++i) deep += "folder" + std::to_string(i) + "/";
  std::string huge;
  while (huge.size() < 10000) huge += std::string(200, 'd') + "/";
  // The second name is 50 components of 201 characters, 10050 in all, so each component is valid
  // but the path exceeds Linux's limit of 4096. "fine.txt" comes last to show that extraction goes
  // on after a refusal.
  MakeRawTar(t.Path("long.tar"), {deep + std::string(300, 'n'), huge + "f.txt", "fine.txt"});
  TVtArchive a;
  ASSERT_TRUE(a.Open(t.Path("long.tar")));
  EXPECT_EQ(a.ExtractAll(t.Path("dest")), -1);
  std::string listing;
  // The option -mindepth 1 leaves out the target folder itself, so any other line would be a
  // leftover folder.
  VtTestShell("cd " + VtTestQuote(t.Path("dest")) + " && find . -mindepth 1", &listing);
  EXPECT_EQ(listing, "./fine.txt\n");
}

TEST(Archive, ZipFoldersMarkedOnlyByTheDosAttribute) {
  TVtTestTree t;
  std::string zip = t.Path("dos.zip");
  // The member "dosdir" has no trailing slash and a creator system of 0, so only the attribute bit
  // 0x10 marks it as a folder. Taken for an empty file, it would stand in the way of dosdir/f.txt.
  VtTestWriteFile(zip + ".py",
                  "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n"
                  "i=zipfile.ZipInfo('dosdir')\ni.create_system=0\ni.external_attr=0x10\nz.writestr(i,'')\n"
                  "i=zipfile.ZipInfo('dosdir/f.txt')\ni.create_system=0\ni.external_attr=0x20\nz.writestr(i,'f')\n"
                  "z.close()\n");
  ASSERT_EQ(VtTestShell("python3 " + VtTestQuote(zip + ".py") + " " + VtTestQuote(zip)), 0);
  TVtArchive a;
  ASSERT_TRUE(a.Open(zip));
  EXPECT_EQ(Rows(a, ""), (V{"d:dosdir"}));
  EXPECT_EQ(a.ExtractAll(t.Path("x")), 1) << a.LastError();
  EXPECT_EQ(VtTestReadFile(t.Path("x/dosdir/f.txt")), "f");
}

namespace {
// Name becomes the readable part of the test's name, and Kind selects how the archive is damaged
// or the disk is filled.
struct DamagedMember {
  const char* Name;
  const char* Kind;  // "crc", "cut", "full"
};
class ArchiveDamagedMember : public ::testing::TestWithParam<DamagedMember> {};

// A member whose data fails (CRC error, cut archive, full disk) over an
// existing file of its name leaves that file as it was and nothing beside it.
TEST_P(ArchiveDamagedMember, KeepsTheExistingFile) {
  const std::string kind = GetParam().Kind;
  if (kind == "full" && getuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  TVtTestTree t({"src/big#900000", "out/"});
  // Declared after the tree, so it is destroyed before it: the mount object is gone by the time
  // the folder beneath it is removed.
  std::unique_ptr<TVtTestTmpfs> mnt;
  if (kind == "full") {
    // The numbers force the failure: 1 MiB is 1048576 bytes, the old file takes 400000 of them,
    // and the remaining 648576 cannot hold the new 900000. The member would fit only if the old
    // file were given up first, which must not happen.
    mnt = std::make_unique<TVtTestTmpfs>(t.Path("out"), "1m");
    ASSERT_TRUE(mnt->Ok());
  }
  std::string arc;
  if (kind == "crc") {
    arc = t.Path("crc.zip");
    MakeRawZip(arc, {"f"});
    std::string data = VtTestReadFile(arc);
    data[data.find("data:f")] = 'D';
    VtTestWriteFile(arc, data);
  } else if (kind == "cut") {
    arc = t.Path("cut.tar");
    ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Path("src")) + " && cp big f && tar cf " + VtTestQuote(arc) + " f"), 0);
    std::string data = VtTestReadFile(arc);
    // The header block of 512 bytes stays whole, followed by 300000 bytes of the data, so the
    // member is listed normally and fails only while its content is read.
    VtTestWriteFile(arc, data.substr(0, 512 + 300000));
  } else {
    arc = t.Path("full.zip");
    ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Path("src")) + " && cp big f && zip -q0 " + VtTestQuote(arc) + " f"),
              0);
  }
  const std::string old(kind == "full" ? 400000 : 10, 'o');
  VtTestWriteFile(t.Path("out/f"), old);
  TVtArchive a;
  ASSERT_TRUE(a.Open(arc));
  EXPECT_EQ(a.ExtractAll(t.Path("out")), -1);
  EXPECT_NE(a.LastError().find("f"), std::string::npos) << a.LastError();
  // The contents are compared inside EXPECT_TRUE so that a failure does not print up to 400000
  // bytes.
  EXPECT_TRUE(VtTestReadFile(t.Path("out/f")) == old) << "the existing file changed";
  std::string listing;
  VtTestShell("ls -A " + VtTestQuote(t.Path("out")), &listing);
  // Only "f" may remain, which shows that a partly written file has been removed.
  EXPECT_EQ(listing, "f\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, ArchiveDamagedMember,
                         ::testing::Values(DamagedMember{"ZipCrcError", "crc"}, DamagedMember{"CutTar", "cut"},
                                           DamagedMember{"DiskFull", "full"}),
                         [](const auto& row) { return std::string(row.param.Name); });

// Existing files are replaced only with consent: skip keeps one, "all" holds
// for the rest of the call, cancel stops; folders are never asked about.
TEST(Archive, ExtractionAsksBeforeReplacingExistingFiles) {
  TVtTestTree t({"out/a=old-a", "out/b=old-b", "out/c=old-c", "out/d/"});
  const std::string zip = t.Path("x.zip");
  MakeRawZip(zip, {"a", "b", "c", "d/e", "n"});
  for (const char* kind : {"zip", "7z"}) {
    SCOPED_TRACE(kind);
    std::string arc = zip;
    if (std::string(kind) == "7z") {
      if (!VtTestHaveProgram("7z")) continue;
      arc = t.Path("x.7z");
      ASSERT_EQ(VtTestShell("rm -rf " + VtTestQuote(t.Path("s")) + " && mkdir " + VtTestQuote(t.Path("s")) + " && cd " +
                            VtTestQuote(t.Path("s")) + " && unzip -q " + VtTestQuote(zip) + " && 7z a -bd " +
                            VtTestQuote(arc) + " . >/dev/null"),
                0);
      // The ZIP round has replaced b and c, so the old contents are restored before the same
      // questions are asked for 7z.
      for (const char* n : {"a", "b", "c"}) VtTestWriteFile(t.Path(std::string("out/") + n), std::string("old-") + n);
    }
    TVtArchive a;
    ASSERT_TRUE(a.Open(arc));
    std::vector<std::string> asked;
    // Two answers for two expected questions: a is skipped, and the answer to b covers c as well,
    // so c causes no third question.
    std::deque<TVtOverwriteAnswer> answers{oaSkip, oaOverwriteAll};
    a.OnOverwrite = [&](const std::string& AMember, const std::string& ADest) {
      // The callback receives the member as "archive::member" and the full target path. Both are
      // shortened, so the first question reads "a|/out/a".
      asked.push_back(AMember.substr(AMember.find("::") + 2) + "|" + ADest.substr(t.Root().size()));
      TVtOverwriteAnswer r = answers.front();
      answers.pop_front();
      return r;
    };
    // Four files are written: b, c, d/e and n. A skipped file is not counted, but it is no failure
    // either.
    EXPECT_EQ(a.ExtractAll(t.Path("out")), 4) << a.LastError();
    EXPECT_EQ(asked, (std::vector<std::string>{"a|/out/a", "b|/out/b"}));
    EXPECT_EQ(VtTestReadFile(t.Path("out/a")), "old-a");
    EXPECT_EQ(VtTestReadFile(t.Path("out/b")), "data:b");
    EXPECT_EQ(VtTestReadFile(t.Path("out/c")), "data:c");
    EXPECT_EQ(VtTestReadFile(t.Path("out/d/e")), "data:d/e");
    // Cancel ends the call with its own reason.
    answers = {oaCancel};
    asked.clear();
    EXPECT_EQ(a.ExtractAll(t.Path("out")), -1);
    EXPECT_EQ(a.LastError(), VtExtractCancelledText);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(VtTestReadFile(t.Path("out/a")), "old-a");
  }
}
// "Older" keeps a file that is newer than its member; "all older" asks once
// for the rest of the extraction. Member times are the archive's (seconds).
TEST(Archive, OlderAnswersKeepNewerFiles) {
  TVtTestTree t({"s/a=new-a", "s/b=new-b", "s/c=new-c", "out/a=old-a", "out/b=keep-b", "out/c=old-c"});
  // The folder "out" gets files on both sides of the member time 1500000000: a and c are older
  // with 1400000000, b is newer with 1600000000.
  const std::string q = " && touch -d @";
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Root()) + q + "1500000000 s/a s/b s/c" + q + "1400000000 out/a out/c" +
                        q + "1600000000 out/b && cd s && zip -q ../x.zip a b c"),
            0);
  for (TVtOverwriteAnswer first : {oaOverwriteOlder, oaOverwriteAllOlder}) {
    SCOPED_TRACE(int(first));
    // The first round has replaced a and c. Their contents and their old times are both set back,
    // as writing them gives them the current time.
    for (const char* n : {"a", "c"}) VtTestWriteFile(t.Path(std::string("out/") + n), std::string("old-") + n);
    ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Root()) + q + "1400000000 out/a out/c"), 0);
    TVtArchive a;
    ASSERT_TRUE(a.Open(t.Path("x.zip")));
    int asked = 0;
    a.OnOverwrite = [&](const std::string&, const std::string&) {
      ++asked;
      return first;
    };
    EXPECT_EQ(a.ExtractAll(t.Path("out")), 2) << a.LastError();
    // The plain answer holds for one file, so all three are asked about. The "all" form is asked
    // once, but the times are still compared file by file, which is why b survives in both rounds.
    EXPECT_EQ(asked, first == oaOverwriteOlder ? 3 : 1);
    EXPECT_EQ(VtTestReadFile(t.Path("out/a")) + VtTestReadFile(t.Path("out/b")) + VtTestReadFile(t.Path("out/c")),
              "new-akeep-bnew-c");
  }
}

}  // namespace
