/*
 * Builds archives with the real command line tools and checks that the archive model lists and
 * unpacks them properly. For each format in the table, bsdtar serves as the yardstick: names,
 * order and unpacked files must agree with its own. The other tests build special cases: Joliet
 * names, entries that point outside the target, hard links, a package inside a package, and an
 * archive cut short. All of them work in a test tree, and most build the archive first, open it,
 * and only then unpack it into a folder of that tree.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "vtarchive.h"
#include "vtlibarchive.h"
#include "vttempextract.h"
#include "vttesttree.h"

namespace {
// Every path put into a shell line goes through this, so that blanks and other special characters
// in it stay part of one word.
std::string Q(const std::string& s) { return VtTestQuote(s); }

struct TFormat {
  const char* Name;
  const char* File;
  const char* Make;  // run in the tree's root, with the files in src/
};
// The Debian row must stay first, because a later test takes its shell line as kFormats[0]. In the
// rpm row the recipe passes through printf, so each doubled percent sign arrives as one, and %s
// receives the current folder.
const TFormat kFormats[] = {
    {"deb", "p.deb",
     "mkdir -p pkg/DEBIAN pkg/usr/share/doc/vt && cp -a src/. pkg/usr/share/doc/vt/ && printf 'Package: vt-test\\n"
     "Version: 1.0\\nArchitecture: all\\nMaintainer: T <t@example.org>\\nDescription: test\\n' > pkg/DEBIAN/control && "
     "dpkg-deb --build --root-owner-group pkg p.deb >/dev/null"},
    {"iso", "a.iso", "xorriso -as mkisofs -R -J -o a.iso src 2>/dev/null"},
    {"cpio", "a.cpio", "cd src && find . | sort | cpio -o -H newc > ../a.cpio 2>/dev/null"},
    {"ar", "a.ar", "cd src && ar rc ../a.ar a.txt"},
    {"xar", "a.xar", "bsdtar --format xar -cf a.xar -C src ."},
    {"cab", "a.cab", "cd src && gcab -c ../a.cab a.txt sub/b.bin"},
    {"rpm", "a.rpm",
     "mkdir -p rpm/recipe && printf 'Name: vttest\\nVersion: 1.0\\nRelease: 1\\nSummary: t\\nLicense: MIT\\n"
     "BuildArch: noarch\\n%%description\\nt\\n%%install\\nmkdir -p %%{buildroot}/usr/share/vt\\n"
     "cp -a %s/src/. %%{buildroot}/usr/share/vt/\\n%%files\\n/usr/share/vt\\n' \"$PWD\" > rpm/recipe/t.rpmbuild && "
     "rpmbuild -bb --define \"_topdir $PWD/rpm\" --define '_build_id_links none' rpm/recipe/t.rpmbuild >/dev/null 2>&1 "
     "&& "
     "mv rpm/RPMS/noarch/*.rpm a.rpm"},
};

// GoogleTest finds this by the argument's type and prints the format's name in messages; without
// it, it would dump the bytes of the struct.
void PrintTo(const TFormat& f, std::ostream* os) { *os << f.Name; }

class LibArchiveFormat : public ::testing::TestWithParam<TFormat> {};

// bsdtar's names as the archive model gives them: no "./", no trailing "/",
// no entry for the root itself.
std::string BsdtarNames(const std::string& arc) {
  std::string out;
  // The output is left in the order of the archive, not sorted, so the comparison with the model's
  // list checks the order of the entries too.
  VtTestShell("bsdtar -tf " + Q(arc) + " | sed 's,^\\./,,; s,/$,,' | grep -v '^\\.\\?$'", &out);
  return out;
}
}  // namespace

TEST_P(LibArchiveFormat, ListsAndExtractsLikeBsdtar) {
  const TFormat& f = GetParam();
  // The tree has a name with umlauts and a blank as well as a subfolder. The model unpacks into x
  // and bsdtar into y, which keeps the two results apart.
  TVtTestTree t({"src/a.txt=Grüße aus dem Archiv\n", "src/sub/b.bin#70000", "src/sub/Ärger ümlaut.txt=x", "x/", "y/"});
  ASSERT_EQ(VtTestShell("cd " + Q(t.Root()) + " && " + f.Make), 0) << f.Make;
  const std::string arc = t.Path(f.File);
  TVtArchive a;
  ASSERT_TRUE(a.Open(arc)) << a.LastError();
  EXPECT_EQ(a.Kind(), akLibArchive);
  EXPECT_EQ(a.LastError(), "");
  std::string listed;
  // Each name gets a line end, the last one too, to match the output of the shell line in
  // BsdtarNames.
  for (int i = 0; i < a.Count(); ++i) listed += a.Entry(i)->Name + "\n";
  EXPECT_EQ(listed, BsdtarNames(arc));
  ASSERT_GE(a.ExtractAll(t.Path("x")), 1) << a.LastError();
  ASSERT_EQ(VtTestShell("bsdtar -xf " + Q(arc) + " -C " + Q(t.Path("y"))), 0);
  // diff returns 0 only if both trees hold the same names and contents, so a file too many on
  // either side fails as well. Links are compared as links, not by what they point to.
  EXPECT_EQ(VtTestShell("diff -r --no-dereference " + Q(t.Path("x")) + " " + Q(t.Path("y"))), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, LibArchiveFormat, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<TFormat>& i) { return std::string(i.param.Name); });

TEST(LibArchive, IsoNamesFromRockRidgeAndJolietAndMembersInOrder) {
  TVtTestTree t(
      {"src/Ärger mit langem Namen über 64 Zeichen damit Joliet ihn kürzen müsste.txt=a", "src/d/e/f.txt=deep", "x/"});
  // Joliet only (no Rock Ridge): the names come from UTF-16 and must arrive as UTF-8.
  ASSERT_EQ(VtTestShell("cd " + Q(t.Root()) + " && xorriso -as mkisofs -J -joliet-long -o j.iso src 2>/dev/null"), 0);
  TVtArchive a;
  ASSERT_TRUE(a.Open(t.Path("j.iso"))) << a.LastError();
  std::vector<std::string> names;
  for (int i = 0; i < a.Count(); ++i) names.push_back(a.Entry(i)->Name);
  EXPECT_NE(std::find(names.begin(), names.end(), "d/e/f.txt"), names.end());
  bool umlaut = false;
  // rfind with position 0 tests whether the name begins with this text. Only the beginning is
  // compared, so the test does not depend on how much of the long name the image keeps.
  for (const auto& n : names) umlaut = umlaut || n.rfind("Ärger mit langem Namen", 0) == 0;
  EXPECT_TRUE(umlaut);
  // Members asked for out of order start the stream again; all arrive.
  ASSERT_TRUE(a.ExtractNamed("d/e/f.txt", t.Path("x"))) << a.LastError();
  for (const auto& n : names) {
    if (n.rfind("Ärger", 0) == 0) {
      EXPECT_TRUE(a.ExtractNamed(n, t.Path("x"))) << a.LastError();
    }
  }
  // Read only after the other member has been unpacked, so this also shows that the later pass
  // left the first file whole.
  EXPECT_EQ(VtTestReadFile(t.Path("x/d/e/f.txt")), "deep");
}

TEST(LibArchive, HostileNamesAndLinksStayInside) {
  TVtTestTree t({"in/ok.txt=ok", "in/sub/", "x/"});
  // cpio keeps names as given: "..", absolute, and a file through a link.
  ASSERT_EQ(VtTestShell("cd " + Q(t.Path("in")) + " && echo up > " + Q(t.Path("up.txt")) + " && ln -s " + Q(t.Root()) +
                        " esc && echo t > " + Q(t.Path("through.txt")) +
                        " && (printf 'ok.txt\\n"
                        "../up.txt\\nesc\\nesc/through.txt\\n" +
                        t.Path("up.txt") +
                        "\\n' | cpio -o -H newc > ../h.cpio "
                        "2>/dev/null) && rm ../up.txt ../through.txt"),
            0);
  TVtArchive a;
  ASSERT_TRUE(a.Open(t.Path("h.cpio"))) << a.LastError();
  // The result -1 reports that entries were refused, but unpacking does not stop at the first of
  // them: the link esc comes after "../up.txt" in the archive and is still created.
  EXPECT_EQ(a.ExtractAll(t.Path("x")), -1);
  EXPECT_EQ(VtTestReadFile(t.Path("x/ok.txt")), "ok");
  // Seen from x, "../up.txt" and the absolute name both lead to this one path. The shell line
  // removed the file after packing, so if it exists now, unpacking has written it.
  EXPECT_FALSE(VtTestExists(t.Path("up.txt")));
  // esc points to the root of the tree, so writing through it would put the file exactly here.
  EXPECT_FALSE(VtTestExists(t.Path("through.txt")));
  struct stat st;
  // lstat looks at the link itself; stat would follow it and report the folder behind it.
  ASSERT_EQ(lstat(t.Path("x/esc").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));  // the link is kept as a link

  // The same link in an ISO image stays a link and nothing is written through it.
  ASSERT_EQ(VtTestShell("cd " + Q(t.Root()) + " && mkdir iso && ln -s " + Q(t.Root()) +
                        " iso/esc && echo i > iso/i.txt && xorriso -as mkisofs -R -o h.iso iso 2>/dev/null"),
            0);
  TVtArchive iso;
  ASSERT_TRUE(iso.Open(t.Path("h.iso"))) << iso.LastError();
  // This image holds the link and an ordinary file but no entry that leads through the link, so
  // nothing is refused and the result is 1, not -1.
  ASSERT_EQ(iso.ExtractAll(t.Path("x/iso")), 1) << iso.LastError();
  ASSERT_EQ(lstat(t.Path("x/iso/esc").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(LibArchive, CpioHardLinksAllGetTheData) {
  TVtTestTree t({"in/a=data", "x/"});
  // In this cpio format the data of hard links is stored with the last of them only, here c, while
  // a and b appear with size 0. A reader that took each entry by itself would leave two empty
  // files.
  ASSERT_EQ(VtTestShell("cd " + Q(t.Path("in")) +
                        " && ln a b && ln a c && printf 'a\\nb\\nc\\n' | cpio -o -H newc > "
                        "../h.cpio 2>/dev/null"),
            0);
  TVtArchive a;
  ASSERT_TRUE(a.Open(t.Path("h.cpio"))) << a.LastError();
  ASSERT_GE(a.ExtractAll(t.Path("x")), 1) << a.LastError();
  struct stat sa, sc;
  ASSERT_EQ(stat(t.Path("x/a").c_str(), &sa), 0);
  ASSERT_EQ(stat(t.Path("x/c").c_str(), &sc), 0);
  // Equal inode numbers show that the names were linked again and not written as separate copies.
  EXPECT_EQ(sa.st_ino, sc.st_ino);
  for (const char* n : {"x/a", "x/b", "x/c"}) EXPECT_EQ(VtTestReadFile(t.Path(n)), "data") << n;
}

TEST(LibArchive, DebianPackageDataMemberOpensFurther) {
  TVtTestTree t({"src/a.txt=Inhalt"});
  ASSERT_EQ(VtTestShell("cd " + Q(t.Root()) + " && " + kFormats[0].Make), 0);
  TVtArchive deb;
  ASSERT_TRUE(deb.Open(t.Path("p.deb"))) << deb.LastError();
  TVtTempExtract copy;
  // The location names the package and the member within it. The member goes to a temporary file
  // first, because the archive model is then opened on a path; the name is the one dpkg-deb gives
  // when it packs with xz.
  ASSERT_TRUE(VtExtractInnerToTemp(TVtArchiveLocation{t.Path("p.deb"), "data.tar.xz"}.Format(), copy));
  TVtArchive data;
  ASSERT_TRUE(data.Open(copy.Path())) << data.LastError();
  EXPECT_EQ(data.Kind(), akTarXz);
  EXPECT_GE(data.IndexOfName("usr/share/doc/vt/a.txt"), 0);
}

TEST(LibArchive, DamagedArchiveListsWhatCameBefore) {
  TVtTestTree t({"src/"});
  // Fifty files of 20000 bytes make a bit over 1000000 bytes. Cut at 500000, with some 116 bytes
  // of header per entry, 24 files are complete and the 25th breaks off inside its data.
  ASSERT_EQ(
      VtTestShell("cd " + Q(t.Path("src")) +
                  " && for i in $(seq 10 59); do head -c 20000 /dev/urandom > f$i; "
                  "done && ls | cpio -o -H newc > ../a.cpio 2>/dev/null && cd .. && head -c 500000 a.cpio > cut.cpio"),
      0);
  TVtLibArchiveReader r;
  // Opening succeeds although the archive is cut, so that the entries before the damage can still
  // be used. A caller has to ask Damaged() to tell this from a sound archive.
  ASSERT_TRUE(r.Open(t.Path("cut.cpio"))) << r.LastError();
  EXPECT_TRUE(r.Damaged());
  // The bounds are wide on purpose of the count: more than a few entries must be there, but not
  // all fifty.
  EXPECT_GT(r.Entries().size(), 10u);
  EXPECT_LT(r.Entries().size(), 50u);
  EXPECT_NE(r.LastError().find("Archiv beschaedigt"), std::string::npos) << r.LastError();
  // The same reader is used again after a damaged archive; a file that does not exist makes Open
  // fail outright.
  EXPECT_FALSE(r.Open(t.Path("missing.cpio")));
}
