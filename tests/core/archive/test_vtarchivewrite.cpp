/*
 * Exercises creating TAR and ZIP archives and changing existing ones by replacing, adding or
 * deleting members. Results are checked twice over: with outside tools such as tar, unzip, zipinfo
 * and 7z, and by reading them back through TVtArchive. The tests share one rule, that an operation
 * either yields a complete new archive or returns false and leaves the old file byte for byte as
 * it was, without a temporary file beside it. Because archives change under an unchanged path, the
 * cached listing is flushed before they are read back.
 */
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "vtarchive.h"
#include "vtarchivewrite.h"
#include "vtstrings.h"
#include "vttar.h"
#include "vttesttree.h"

namespace {
using V = std::vector<std::string>;

// The cache is flushed first, so the names come from the file on disk and not from a listing made
// before an edit. They are sorted, and tests can therefore ignore the storage order. EXPECT_TRUE
// is used because ASSERT_TRUE needs a function that returns void.
V Members(const std::string& archive) {
  TVtArchive::FlushCache();
  TVtArchive a;
  EXPECT_TRUE(a.Open(archive)) << a.LastError();
  V r;
  for (int i = 0; i < a.Count(); ++i) r.push_back(a.Entry(i)->Name);
  std::sort(r.begin(), r.end());
  return r;
}

std::string Q(const std::string& s) { return VtTestQuote(s); }
}  // namespace

TEST(ArchiveCreate, TarAndZipFromFoldersReadByTheTools) {
  TVtTestTree t({"src/docs/a.txt=alpha", "src/docs/sub/b.bin#70000", "src/docs/empty/", "src/top.txt=top",
                 "src/docs/link->a.txt"});
  // A FIFO has no content to pack, and opening one for reading would block without a writer, so it
  // has to be recognised by its type and passed over.
  ASSERT_EQ(mkfifo(t.Path("src/docs/pipe").c_str(), 0644), 0);
  // The items are full paths, and the base folder src is taken off them, so the stored names begin
  // with "docs" and "top.txt".
  V items{t.Path("src/docs"), t.Path("src/top.txt")};
  for (const char* name : {"c.tar", "c.tar.gz", "c.zip"}) {
    std::string arc = t.Path(name);
    std::string err;
    bool ok = VtArchiveKindOf(arc) == akZip ? VtCreateZip(arc, items, t.Path("src"), &err)
                                            : VtCreateTar(arc, items, t.Path("src"), VtCompressionOfName(arc), &err);
    ASSERT_TRUE(ok) << name << ": " << err;
    // Folders are stored (empty ones too), the link as a link; special
    // files are left out.
    EXPECT_EQ(Members(arc),
              (V{"docs", "docs/a.txt", "docs/empty", "docs/link", "docs/sub", "docs/sub/b.bin", "top.txt"}))
        << name;
    std::string x = t.Path(std::string("x-") + name);
    // Neither tar -C nor the unpacking helper line creates this folder for both tools, so it is
    // made beforehand.
    mkdir(x.c_str(), 0755);
    std::string unpack =
        VtArchiveKindOf(arc) == akZip ? "unzip -q " + Q(arc) + " -d " + Q(x) : "tar xf " + Q(arc) + " -C " + Q(x);
    ASSERT_EQ(VtTestShell(unpack), 0) << name;
    EXPECT_EQ(VtTestShell("cmp " + Q(t.Path("src/docs/sub/b.bin")) + " " + Q(x + "/docs/sub/b.bin")), 0) << name;
    char target[64] = {};
    // The length 5 is that of "a.txt": the link's text is stored as written and not resolved to a
    // full path.
    EXPECT_EQ(readlink((x + "/docs/link").c_str(), target, sizeof target - 1), 5) << name;
    EXPECT_TRUE(VtTestExists(x + "/docs/empty"));
    // Our own extraction brings back the same tree: folders and the link.
    std::string y = t.Path(std::string("y-") + name);
    TVtArchive a;
    ASSERT_TRUE(a.Open(arc));
    // Three regular files are counted: a.txt, b.bin and top.txt. The link and the folders are
    // restored but do not add to the number.
    EXPECT_EQ(a.ExtractAll(y), 3) << a.LastError();
    EXPECT_TRUE(VtTestExists(y + "/docs/empty"));
    // readlink writes no terminating zero, so the buffer is cleared to keep the text of the first
    // call out of the second.
    memset(target, 0, sizeof target);
    EXPECT_EQ(readlink((y + "/docs/link").c_str(), target, sizeof target - 1), 5) << name;
  }
  EXPECT_EQ(VtTestShell("unzip -tq " + Q(t.Path("c.zip")) + " >/dev/null"), 0);
  std::string info;
  ASSERT_EQ(VtTestShell("zipinfo -1 " + Q(t.Path("c.zip")) + " | sort", &info), 0);
  // zipinfo shows the names as stored, with the trailing slash that marks folders in a ZIP; the
  // entries seen through TVtArchive have lost it.
  EXPECT_EQ(info, "docs/\ndocs/a.txt\ndocs/empty/\ndocs/link\ndocs/sub/\ndocs/sub/b.bin\ntop.txt\n");
  EXPECT_EQ(VtTestShell("bsdtar tzf " + Q(t.Path("c.tar.gz")) + " >/dev/null"), 0);
  EXPECT_TRUE(VtIsGzip(t.Path("c.tar.gz")));
}

TEST(ArchiveCreate, MissingItemFailsWithItsNameAndKeepsTheOldArchive) {
  // The old files hold plain text and no archive data. Creating does not have to read what it
  // replaces, so the only question is whether the file survives a failure.
  TVtTestTree t({"a.txt=a", "old.tar=precious", "old.zip=precious"});
  for (const char* name : {"old.tar", "old.zip"}) {
    std::string arc = t.Path(name), err;
    bool ok = VtArchiveKindOf(arc) == akZip
                  ? VtCreateZip(arc, {t.Path("a.txt"), t.Path("gone.txt")}, t.Root(), &err)
                  : VtCreateTar(arc, {t.Path("a.txt"), t.Path("gone.txt")}, t.Root(), coNone, &err);
    EXPECT_FALSE(ok) << name;
    EXPECT_NE(err.find(t.Path("gone.txt")), std::string::npos) << err;
    EXPECT_EQ(VtTestReadFile(arc), "precious") << name;
  }
  std::string listing;
  VtTestShell("ls -A " + Q(t.Root()), &listing);
  EXPECT_EQ(listing, "a.txt\nold.tar\nold.zip\n");  // no temporary file left
  // An empty selection still gives a valid, empty archive.
  std::string err;
  ASSERT_TRUE(VtCreateZip(t.Path("empty.zip"), {}, t.Root(), &err)) << err;
  EXPECT_EQ(Members(t.Path("empty.zip")), V{});
}

// Links planted at the temporary names are never written through, and an
// archive made inside the folder it packs holds neither itself nor its
// temporary file.
TEST(ArchiveCreate, TemporaryFilesAreNewAndNeverPacked) {
  TVtTestTree t({"victim=precious", "d/a.txt=a", "d/old.tar=x", "d/old.tar.gz=x", "d/old.zip=x"});
  for (const char* name : {"old.tar", "old.tar.gz", "old.zip"}) {
    std::string arc = t.Path(std::string("d/") + name);
    // The links sit at the name "<archive>.vtnew" and lead to the victim file. Writing through one
    // of them would destroy the text "precious".
    ASSERT_EQ(symlink(t.Path("victim").c_str(), (arc + ".vtnew").c_str()), 0);
  }
  for (const char* name : {"old.tar", "old.tar.gz", "old.zip"}) {
    std::string arc = t.Path(std::string("d/") + name), err, before;
    // The expected members are read from the folder itself: every name except the archive being
    // made. The option -x compares whole lines, so leaving out old.tar keeps old.tar.gz and
    // old.tar.vtnew. The planted links therefore belong to the expected content.
    VtTestShell("cd " + Q(t.Path("d")) + " && ls -A | grep -vx " + Q(name) + " | sed 's|^|d/|'", &before);
    V expected{"d"};
    // The listing ends with a line feed, so splitting it gives an empty last piece that must not
    // become a member name.
    for (const auto& line : VtSplit(before, '\n'))
      if (!line.empty()) expected.push_back(line);
    std::sort(expected.begin(), expected.end());
    bool zip = VtArchiveKindOf(arc) == akZip;
    bool ok = zip ? VtCreateZip(arc, {t.Path("d")}, t.Root(), &err)
                  : VtCreateTar(arc, {t.Path("d")}, t.Root(), VtCompressionOfName(arc), &err);
    ASSERT_TRUE(ok) << name << ": " << err;
    struct stat st;
    // lstat looks at the entry itself. With stat, a link that had taken the archive's place would
    // pass as the regular file it points to.
    ASSERT_EQ(lstat(arc.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(st.st_mode & 0777, 0644u) << name;
    EXPECT_EQ(Members(arc), expected) << name;
    EXPECT_EQ(VtTestReadFile(t.Path("victim")), "precious") << name;
    // Edits take a fresh name too.
    ok = zip ? VtZipDeleteEntry(arc, "d/a.txt", &err) : VtTarDeleteEntry(arc, "d/a.txt", &err);
    EXPECT_TRUE(ok) << name << ": " << err;
    EXPECT_EQ(VtTestReadFile(t.Path("victim")), "precious") << name;
  }
}

TEST(ArchiveEdit, ZipReplaceAndDelete) {
  TVtTestTree t({"src/docs/a.txt=A", "src/docs/sub/b.txt=B", "src/docs2/c.txt=C", "src/DOCS/A.TXT=upper",
                 "new1.txt=first", "new2.txt=second"});
  std::string zip = t.Path("e.zip");
  // The unusual mode 0640 is set here so that the check after the edits can tell a kept mode from
  // a default one.
  ASSERT_EQ(VtTestShell("cd " + Q(t.Path("src")) + " && zip -qr ../e.zip docs docs2 DOCS && chmod 0640 ../e.zip"), 0);
  ASSERT_TRUE(VtZipReplaceEntry(zip, "docs/new.txt", t.Path("new1.txt"), false));
  // The leading slash is dropped, so this call meets the member added one line earlier and
  // replaces it. Counting the name afterwards shows that no second copy was appended.
  ASSERT_TRUE(VtZipReplaceEntry(zip, "/docs/new.txt", t.Path("new2.txt"), false));
  TVtArchive::FlushCache();
  TVtArchive a;
  ASSERT_TRUE(a.Open(zip));
  int n = 0;
  for (int i = 0; i < a.Count(); ++i) n += a.Entry(i)->Name == "docs/new.txt";
  EXPECT_EQ(n, 1);
  ASSERT_TRUE(a.ExtractNamed("docs/new.txt", t.Path("x")));
  EXPECT_EQ(VtTestReadFile(t.Path("x/docs/new.txt")), "second");
  a.Close();

  // Deleting a folder takes what lies below it, nothing of docs2 or DOCS.
  ASSERT_TRUE(VtZipDeleteEntry(zip, "docs"));
  ASSERT_TRUE(VtZipDeleteEntry(zip, "DOCS"));
  EXPECT_EQ(Members(zip), (V{"docs2", "docs2/c.txt"}));
  EXPECT_EQ(VtTestShell("unzip -tq " + Q(zip) + " >/dev/null"), 0);
  struct stat st;
  ASSERT_EQ(stat(zip.c_str(), &st), 0);
  // An edit puts a new file in the archive's place, and that file has to take over the old mode.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // A name that matches nothing leaves every member in place.
  EXPECT_TRUE(VtZipDeleteEntry(zip, "nothing"));
  EXPECT_EQ(Members(zip), (V{"docs2", "docs2/c.txt"}));
  // The path "/" normalises to an empty name. It is refused, as it could otherwise be read as a
  // request to delete everything.
  EXPECT_FALSE(VtZipDeleteEntry(zip, "/"));
  EXPECT_FALSE(VtZipReplaceEntry(zip, "x", t.Path("missing"), false));
  // A plain text file cannot be opened as a ZIP, so the edit has to fail before anything is
  // written.
  EXPECT_FALSE(VtZipDeleteEntry(t.Path("src/docs/a.txt"), "a"));
  EXPECT_FALSE(VtTestExists(zip + ".vtnew"));
}

TEST(ArchiveEdit, TarReplaceDeleteAndRefusals) {
  TVtTestTree t({"src/run.sh=#!/bin/sh@0755", "src/d/a.txt=a", "src/d/b.txt=b", "src/keep.txt=k", "rep.txt=rep"});
  for (const char* name : {"e.tar", "e.tgz"}) {
    std::string arc = t.Path(name);
    bool gz = VtArchiveKindOf(arc) == akTarGz;
    ASSERT_EQ(
        VtTestShell("cd " + Q(t.Path("src")) + " && tar c" + (gz ? "z" : "") + "f " + Q(arc) + " run.sh d keep.txt"),
        0);
    std::string before = VtTestReadFile(arc);
    std::string err;
    // Deleting an unknown name is an error for a TAR, while the ZIP counterpart reports success
    // and changes nothing. Callers that treat both alike have to allow for that difference.
    EXPECT_FALSE(VtTarDeleteEntry(arc, "nothing", &err));
    EXPECT_EQ(VtTestReadFile(arc), before);
    EXPECT_FALSE(VtTarDeleteEntry(arc, "D"));  // letter case must agree
    // The trailing slash is accepted, and the folder goes together with its two files.
    ASSERT_TRUE(VtTarDeleteEntry(arc, "d/", &err)) << err;
    ASSERT_TRUE(VtTarReplaceEntry(arc, "keep.txt", t.Path("rep.txt"), false, &err)) << err;
    // The name is not in the archive yet, so the call adds it. No member is created for the folder
    // "n", as the listing below shows.
    ASSERT_TRUE(VtTarReplaceEntry(arc, "n/new.txt", t.Path("rep.txt"), false, &err)) << err;
    // The edited file keeps its compression: a .tgz is packed again and a .tar stays plain.
    EXPECT_EQ(VtIsGzip(arc), gz);
    std::string out;
    ASSERT_EQ(VtTestShell("tar tvf " + Q(arc), &out), 0) << name;
    EXPECT_NE(out.find("-rwxr-xr-x"), std::string::npos) << out;  // run.sh keeps its mode
    std::string names;
    ASSERT_EQ(VtTestShell("tar tf " + Q(arc), &names), 0);
    EXPECT_EQ(names, "run.sh\nkeep.txt\nn/new.txt\n");  // a replacement goes to the end
    std::string x = t.Path(std::string("x-") + name);
    mkdir(x.c_str(), 0755);
    ASSERT_EQ(VtTestShell("tar xf " + Q(arc) + " -C " + Q(x)), 0);
    EXPECT_EQ(VtTestReadFile(x + "/keep.txt"), "rep");
    EXPECT_FALSE(VtTestExists(arc + ".vtnew"));
  }
  // A .tgz that is no gzip data, and TAR files too short to be archives.
  VtTestWriteFile(t.Path("fake.tgz"), std::string(1024, '\0'));
  // Two zero blocks would be a valid empty TAR, but the ending .tgz calls for gzip data, so the
  // file is refused.
  EXPECT_FALSE(VtTarReplaceEntry(t.Path("fake.tgz"), "a", t.Path("rep.txt"), false));
  // A TAR ends with two zero blocks of 512 bytes. One block alone is too short to be an archive,
  // while 1024 bytes form an empty one that accepts its first member.
  VtTestWriteFile(t.Path("z512.tar"), std::string(512, '\0'));
  EXPECT_FALSE(VtTarReplaceEntry(t.Path("z512.tar"), "a", t.Path("rep.txt"), false));
  VtTestWriteFile(t.Path("z1024.tar"), std::string(1024, '\0'));
  ASSERT_TRUE(VtTarReplaceEntry(t.Path("z1024.tar"), "first.txt", t.Path("rep.txt"), false));
  EXPECT_EQ(Members(t.Path("z1024.tar")), V{"first.txt"});
}

TEST(ArchiveEdit, ReadOnlyFolderLeavesArchivesUntouched) {
  // Tests run as root, for whom permission bits do not protect a folder; a
  // read-only mount does.
  TVtTestTree t({"rep.txt=x", "src/a.txt=a"});
  std::string mnt = t.Path("ro");
  mkdir(mnt.c_str(), 0755);
  if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=4m") != 0) GTEST_SKIP() << "cannot mount tmpfs";
  ASSERT_EQ(VtTestShell("cd " + Q(t.Path("src")) + " && tar cf " + Q(mnt + "/r.tar") + " a.txt && zip -q " +
                        Q(mnt + "/r.zip") + " a.txt"),
            0);
  // The archives have to be written before this point, as the remount makes the whole file system
  // read-only, even for root.
  ASSERT_EQ(mount(nullptr, mnt.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  std::string tarBefore = VtTestReadFile(mnt + "/r.tar"), zipBefore = VtTestReadFile(mnt + "/r.zip");
  EXPECT_FALSE(VtTarReplaceEntry(mnt + "/r.tar", "b.txt", t.Path("rep.txt"), false));
  EXPECT_FALSE(VtTarDeleteEntry(mnt + "/r.tar", "a.txt"));
  EXPECT_FALSE(VtZipReplaceEntry(mnt + "/r.zip", "b.txt", t.Path("rep.txt"), false));
  // Creating over an existing archive has to fail in the same way as the edits do, without
  // touching the old file first.
  EXPECT_FALSE(VtCreateTar(mnt + "/r.tar", {t.Path("rep.txt")}, t.Root(), coNone));
  EXPECT_EQ(VtTestReadFile(mnt + "/r.tar"), tarBefore);
  EXPECT_EQ(VtTestReadFile(mnt + "/r.zip"), zipBefore);
  // The mount is taken away here, before the tree's destructor runs at the end of the scope.
  umount(mnt.c_str());
}

// A damaged TAR is never rewritten (that would keep only what was read);
// in a whole one, every member that stays is kept byte for byte, whatever
// its kind: hard links, FIFOs, sparse files, modes, owners, pax records.
TEST(ArchiveEdit, TarEditsKeepEveryOtherMemberOrRefuse) {
  // The name of 150 characters does not fit the 100-byte name field of a TAR header, so it needs
  // an extended record that must be carried over together with its member.
  TVtTestTree t({"src/a.txt=alpha", "src/gone.txt=gone", "src/x.sh=#!/bin/sh@0755", "src/dir/", "src/lnk->a.txt",
                 "src/" + std::string(150, 'L') + "=long"});
  // The sparse file is 2 MiB of hole with one byte written at its end. Changing the owner to
  // 1234:567 needs root and gives a.txt numbers that a rewrite would lose if it took them from the
  // running user.
  ASSERT_EQ(VtTestShell("cd " + Q(t.Path("src")) +
                        " && ln a.txt hard.txt && mkfifo fifo && truncate -s 2M sparse && "
                        "printf x >> sparse && chown 1234:567 a.txt"),
            0);
  for (const char* name : {"k.tar", "k.tgz"}) {
    std::string arc = t.Path(name), before, after, err;
    bool gz = std::string(name) == "k.tgz";
    ASSERT_EQ(
        VtTestShell("cd " + Q(t.Path("src")) + " && tar --format=pax -cS" + (gz ? "z" : "") + "f " + Q(arc) + " ."), 0);
    // The listing without gone.txt is taken before the edit and serves as the expected result.
    // Neither side is sorted, so the order of the remaining members is checked along with their
    // modes, owners, sizes and times.
    ASSERT_EQ(VtTestShell("tar tvf " + Q(arc) + " | grep -v gone.txt", &before), 0);
    // The archive was made from ".", so the member is stored as "./gone.txt"; the given name
    // matches it after normalisation.
    ASSERT_TRUE(VtTarDeleteEntry(arc, "gone.txt", &err)) << name << ": " << err;
    ASSERT_EQ(VtTestShell("tar tvf " + Q(arc), &after), 0);
    EXPECT_EQ(after, before) << name;
  }
  // One damaged header in the middle: listing goes on, editing is refused.
  std::string arc = t.Path("k.tar");
  std::string data = VtTestReadFile(arc);
  std::string original = data;
  size_t hdr = data.find("x.sh");
  ASSERT_NE(hdr, std::string::npos);
  // One changed letter of a name in a header is enough, because the header's checksum no longer
  // agrees with its bytes.
  data[hdr + 1] = 'Y';
  VtTestWriteFile(arc, data);
  std::string err;
  // The member to delete is not the damaged one. The edit is refused all the same, since a rewrite
  // could not carry over what it failed to read.
  EXPECT_FALSE(VtTarDeleteEntry(arc, "a.txt", &err));
  EXPECT_NE(err.find("beschaedigt"), std::string::npos) << err;
  EXPECT_EQ(VtTestReadFile(arc), data);
  TVtArchive::FlushCache();
  TVtArchive a;
  // Open succeeds on the damaged archive and reports the problem through LastError alone, so a
  // caller has to look at the text even after success.
  ASSERT_TRUE(a.Open(arc));
  EXPECT_NE(a.LastError().find("Archiv beschaedigt ab Byte"), std::string::npos) << a.LastError();
}

TEST(ArchiveCreate, ZipNamesThatAreNoUtf8StayBytes) {
  // The byte 0xE9 would start a longer UTF-8 sequence but is followed by a space, and 0x81 cannot
  // stand alone, so the name is not valid UTF-8.
  std::string raw = "caf\xe9 \x81.txt";
  TVtTestTree t({"src/" + raw + "=bytes"});
  std::string arc = t.Path("n.zip"), err;
  ASSERT_TRUE(VtCreateZip(arc, {t.Path("src/" + raw)}, t.Path("src"), &err)) << err;
  std::string listed;
  // Python decodes a ZIP name as cp437 when its UTF-8 flag is not set. Encoding it back with cp437
  // returns the stored bytes, which must equal the original file name.
  ASSERT_EQ(VtTestShell("python3 -c 'import zipfile,sys; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1])"
                        ".infolist()[0].orig_filename.encode(\"cp437\"))' " +
                            Q(arc),
                        &listed),
            0);
  EXPECT_EQ(listed, raw);
  EXPECT_EQ(Members(arc), V{raw});
  TVtArchive a;
  ASSERT_TRUE(a.Open(arc));
  EXPECT_EQ(a.ExtractAll(t.Path("x")), 1) << a.LastError();
  EXPECT_EQ(VtTestReadFile(t.Path("x/" + raw)), "bytes");
}

namespace {
// One way of making an encrypted archive. Ext must agree with the file that the line in Make
// produces, because the test builds the path "e.<ext>" from it.
struct EncryptedCase {
  const char* Name;
  const char* Make;  // shell line run in the folder, making "e.<ext>" from a.txt with the password "secret"
  const char* Ext;
};
class ArchiveEncryptedAdd : public ::testing::TestWithParam<EncryptedCase> {};

// Adding to an encrypted archive needs its password: without one or with a
// wrong one the archive stays byte for byte; with it the new member is
// encrypted too (7-Zip needs the password for it, and the names stay hidden
// where they were).
TEST_P(ArchiveEncryptedAdd, RefusesWithoutThePasswordAndEncryptsNewMembers) {
  if (!VtTestHaveProgram("7z")) GTEST_SKIP() << "no 7z";
  TVtTestTree t({"a.txt=first", "b.txt=second"});
  ASSERT_EQ(VtTestShell("cd " + Q(t.Root()) + " && " + GetParam().Make + " >/dev/null"), 0);
  const std::string arc = t.Path(std::string("e.") + GetParam().Ext);
  const std::string before = VtTestReadFile(arc);
  ASSERT_TRUE(VtArchiveIsEncrypted(arc));
  std::string why;
  // The password argument is left out here, which gives a different message from a wrong password;
  // a caller can use it to decide whether to ask for one.
  EXPECT_FALSE(VtArchivePutFile(arc, t.Path("b.txt"), "b.txt", &why));
  EXPECT_EQ(why, VtArchivePasswordNeededText);
  EXPECT_FALSE(VtArchivePutFile(arc, t.Path("b.txt"), "b.txt", &why, "wrong"));
  // The same text is expected for the ZIP cases as for 7z, so callers need only one comparison.
  EXPECT_EQ(why, Vt7zWrongPasswordText);
  EXPECT_TRUE(VtTestReadFile(arc) == before) << "a refused add changed the archive";
  ASSERT_TRUE(VtArchivePutFile(arc, t.Path("b.txt"), "b.txt", &why, "secret")) << why;
  std::string out;
  // The technical listing prints one property per line. The first grep takes the block of b.txt,
  // and the second looks for its encryption mark there, so a mark on a.txt does not count.
  EXPECT_EQ(VtTestShell("7z l -slt -psecret " + Q(arc) + " | grep -A12 '^Path = b.txt' | grep -q 'Encrypted = +'"), 0);
  // A wrong password must fail to unpack the new member, which proves that its content is
  // protected and not merely flagged.
  EXPECT_NE(VtTestShell("cd " + Q(t.Root()) + " && 7z e -y -pwrong -ox " + Q(arc) + " b.txt >/dev/null 2>&1"), 0);
  ASSERT_EQ(VtTestShell("cd " + Q(t.Root()) + " && 7z e -y -psecret -oy " + Q(arc) + " >/dev/null"), 0);
  EXPECT_EQ(VtTestReadFile(t.Path("y/b.txt")), "second");
  EXPECT_EQ(VtTestReadFile(t.Path("y/a.txt")), "first");
  if (std::string(GetParam().Name) == "SevenZipHiddenNames") {
    // Input comes from /dev/null, so 7z meets the end of input at its password prompt instead of
    // waiting for an answer.
    EXPECT_NE(VtTestShell("7z l " + Q(arc) + " </dev/null >/dev/null 2>&1"), 0) << "the names are readable now";
  }
  EXPECT_FALSE(VtArchiveIsEncrypted(t.Path("a.txt")));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ArchiveEncryptedAdd,
    ::testing::Values(EncryptedCase{"ZipTraditional", "zip -q -P secret e.zip a.txt", "zip"},
                      EncryptedCase{"ZipAes", "7z a -bd -tzip -psecret -mem=AES256 e.zip a.txt", "zip"},
                      EncryptedCase{"SevenZip", "7z a -bd -psecret e.7z a.txt", "7z"},
                      EncryptedCase{"SevenZipHiddenNames", "7z a -bd -psecret -mhe=on e.7z a.txt", "7z"}),
    [](const auto& row) { return std::string(row.param.Name); });

// Replacing or deleting a ZIP member touches that member only: names that
// differ in letter case are other members.
TEST(ArchiveEdit, ZipEditsLeaveNamesOfOtherCaseAlone) {
  // Three names differ only in letter case, and the lower-case one is a folder. Deleting
  // "readme.txt" has to take that folder and its file x, but neither of the two files.
  TVtTestTree t({"src/Readme.txt=mixed", "src/README.TXT=upper", "src/readme.txt/x=folder", "new=new"});
  const std::string zip = t.Path("c.zip");
  ASSERT_EQ(VtTestShell("cd " + Q(t.Path("src")) + " && zip -qr ../c.zip Readme.txt README.TXT readme.txt"), 0);
  ASSERT_TRUE(VtZipReplaceEntry(zip, "Readme.txt", t.Path("new"), false));
  ASSERT_TRUE(VtZipDeleteEntry(zip, "readme.txt"));
  std::string listing;
  VtTestShell("unzip -Z1 " + Q(zip) + " | sort", &listing);
  EXPECT_EQ(listing, "README.TXT\nReadme.txt\n");
  std::string mixed, upper;
  VtTestShell("unzip -p " + Q(zip) + " Readme.txt", &mixed);
  VtTestShell("unzip -p " + Q(zip) + " README.TXT", &upper);
  // Both contents are checked in one string: Readme.txt holds the replacement "new", and
  // README.TXT still holds "upper".
  EXPECT_EQ(mixed + upper, "newupper");
}
}  // namespace
