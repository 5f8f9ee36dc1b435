/*
 * Exercises the layer that runs the 7-Zip program, from parsing its listing to creating, updating,
 * extracting and cancelling. The two listing tests use fixed text and argument checks and need no
 * program; the others share a fixture that skips them when 7-Zip is absent. Those build a real
 * tree, run the wrapper or the 7z command on it, and compare names, contents and error texts. Much
 * of the work goes into what must not happen: names taken as switches, writes through links,
 * leftovers, or a damaged original.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "vt7zip.h"
#include "vtarchive.h"
#include "vttesttree.h"

namespace {
using V = std::vector<std::string>;

// Gives the names with "d:" or "f:" in front, sorted, so that a test can compare the whole content
// without relying on the order 7-Zip uses. Folders therefore come before files.
V ListNames(const std::string& archive, const std::string& password = "") {
  std::vector<TVt7zEntry> list;
  EXPECT_TRUE(Vt7zList(archive, list, password));
  V r;
  for (const auto& e : list) r.push_back((e.IsDir ? "d:" : "f:") + e.Name);
  std::sort(r.begin(), r.end());
  return r;
}

class SevenZip : public ::testing::Test {
 protected:
  // A skip in SetUp also keeps the test body from running, so the tests need no check of their
  // own.
  void SetUp() override {
    if (!Vt7zAvailable()) GTEST_SKIP() << "7-Zip is not installed";
  }
};
}  // namespace

TEST(SevenZipListing, ParsesBlocksTimesAndNames) {
  // Listed times are local times, so a fixed zone keeps the result the same on every machine.
  // tzset makes the C library take up the new value.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  // Blank lines separate the members. Of the six blocks the third has no Path and is dropped,
  // which leaves five entries.
  std::string out =
      "Path = docs/\nSize = 0\nModified = 2024-03-05 14:07:09.1234567\nAttributes = D drwxr-xr-x\n\n"
      "Path =   spaced name.txt\nSize = 12\nModified = \nAttributes = A -rw-r--r--\n\n"
      "Size = 5\nAttributes = A -rw-r--r--\n\n"
      "Path=\\win\\path.txt\nSize=7\nModified=2024-13-05 14:07:09\n\n"
      "Path = lnk\nSize = 4\nAttributes = A lrwxrwxrwx\n\n"
      "Path = ../up.txt\nSize = 1\n";
  std::vector<TVt7zEntry> list;
  Vt7zParseListing(out, list);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].Name, "docs");
  EXPECT_TRUE(list[0].IsDir);
  struct tm tm = VtDateTimeToTm(list[0].Time);
  EXPECT_EQ(tm.tm_hour, 14);
  EXPECT_EQ(tm.tm_sec, 9);
  // Times count in days, so the factor turns the difference into milliseconds. The fraction
  // .1234567 must come out as about 123 of them.
  EXPECT_NEAR((list[0].Time - ParseDateTime7z("2024-03-05 14:07:09")) * 86400000.0, 123, 0.5);
  // Of the three spaces after the equals sign one belongs to the separator and two belong to the
  // name, so trimming the value would lose the real name.
  EXPECT_EQ(list[1].Name, "  spaced name.txt");
  EXPECT_EQ(list[1].Size, 12);
  EXPECT_EQ(list[1].Time, 0);
  EXPECT_EQ(list[2].Name, "win/path.txt");
  EXPECT_TRUE(list[2].Unsafe);  // listed without the leading separator, never extracted
  EXPECT_EQ(list[2].Time, 0);   // month 13
  // The l that opens the Unix mode lrwxrwxrwx marks the link; the A before it would look like an
  // ordinary file.
  EXPECT_TRUE(list[3].IsSymlink);
  EXPECT_TRUE(list[4].Unsafe);
  // Each text breaks one rule: no time, wrong separators, a day February does not have, and hour
  // 24. The leap day below shows that the day limit depends on the year.
  for (const char* bad : {"2024-03-05", "2024/03/05 14:07:09", "2024-02-30 10:00:00", "2024-03-05 24:00:00"})
    EXPECT_EQ(ParseDateTime7z(bad), 0) << bad;
  EXPECT_GT(ParseDateTime7z("2024-02-29 10:00:00"), 0);
}

TEST(SevenZipListing, VolumeTypesAndArgumentChecks) {
  EXPECT_EQ(Vt7zVolumeType("a.7Z"), "7z");
  EXPECT_EQ(Vt7zVolumeType("a.ZIP"), "zip");
  EXPECT_EQ(Vt7zVolumeType("a.tar"), "");
  std::string err;
  // Each row breaks a single rule, so the expected message is unambiguous. The arguments are
  // refused before any archive is written, and parts may be null.
  struct Case {
    std::string archive;
    int64_t bytes;
    std::string password, error;
  } cases[] = {{"", 100, "", "Kein Zielarchiv angegeben."},
               {"/tmp/a.7z", 0, "", "Keine Bandgroesse angegeben."},
               {"/tmp/a.tar", 100, "", "Baender werden nur fuer 7z- und ZIP-Archive erzeugt."},
               {"/tmp/a.zip", 100, "pw", "Verschluesselung wird nur fuer 7z-Archive unterstuetzt."}};
  for (const auto& c : cases) {
    EXPECT_FALSE(Vt7zCreateVolumes(c.archive, {"/etc/hostname"}, "/etc", c.bytes, c.password, nullptr, err));
    EXPECT_EQ(err, c.error) << c.archive;
  }
}

TEST_F(SevenZip, ProgramNeverComesFromTheCurrentFolder) {
  TVtTestTree t({"7z=#!/bin/sh\necho planted > planted.txt\n@0755"});
  char old[4096];
  ASSERT_TRUE(getcwd(old, sizeof old));
  std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  ASSERT_EQ(chdir(t.Root().c_str()), 0);
  // In PATH both "." and an empty element mean the current folder, and "bin" is relative to it.
  // None of the three may lead to the planted 7z.
  setenv("PATH", ".::bin", 1);
  std::string bin = Vt7zBinary();
  setenv("PATH", oldPath.c_str(), 1);
  // The folder and PATH are put back before the result is judged, so the rest of the run is not
  // affected by them.
  ASSERT_EQ(chdir(old), 0);
  // A program must still be found, by an absolute path, although this PATH offers nothing usable.
  EXPECT_FALSE(bin.empty());
  EXPECT_EQ(bin[0], '/');
  EXPECT_NE(bin, t.Path("7z"));
  // Blanks around the configured path are trimmed. A configured program that does not exist is
  // passed over, and the search finds another one.
  Vt7zSetConfiguredPath("  " + t.Path("7z") + " ");  // the user's own choice is honoured
  EXPECT_EQ(Vt7zBinary(), t.Path("7z"));
  Vt7zSetConfiguredPath(t.Path("missing"));
  EXPECT_NE(Vt7zBinary(), t.Path("missing"));
  // The configured path outlives the test, so it is cleared; the lookup below must also get its
  // answer from the configuration file and not from here.
  Vt7zSetConfiguredPath("");
  // The same from [Packer] 7zip of the user's configuration file.
  std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  t.Add(".veltrane/zarodo.ini=[Packer]\n7zip=" + t.Path("7z") + "\n");
  setenv("HOME", t.Root().c_str(), 1);
  bin = Vt7zBinary();
  setenv("HOME", oldHome.c_str(), 1);
  EXPECT_EQ(bin, t.Path("7z"));
}

TEST_F(SevenZip, CreateListExtractWithAwkwardNames) {
  TVtTestTree t({"src/-sdel=switch", "src/*=star", "src/ lead.txt=space", "src/d/e/f.txt=deep", "src/empty/"});
  std::string arc = t.Path("out.7z");
  // Creating must replace what lies at the target. This text is not an archive, so trying to add
  // to it would fail.
  VtTestWriteFile(arc, "old archive");
  ASSERT_TRUE(
      Vt7zCreate(arc, {t.Path("src/-sdel"), t.Path("src/*"), t.Path("src/ lead.txt"), t.Path("src/d")}, t.Path("src")));
  EXPECT_EQ(VtTestShell("7z t " + VtTestQuote(arc) + " >/dev/null"), 0);
  // src/empty is missing because it was not among the items. The first three files sort by their
  // first characters: space, star, hyphen.
  EXPECT_EQ(ListNames(arc), (V{"d:d", "d:d/e", "f: lead.txt", "f:*", "f:-sdel", "f:d/e/f.txt"}));
  EXPECT_TRUE(VtTestExists(t.Path("src/-sdel")));  // "-sdel" was a name, not a switch
  EXPECT_FALSE(Vt7zIsEncrypted(arc));
  EXPECT_TRUE(Vt7zEntryExists(arc, "d"));
  // "d/e/f" is merely the beginning of "d/e/f.txt"; an entry exists only if a whole path component
  // matches.
  EXPECT_FALSE(Vt7zEntryExists(arc, "d/e/f"));

  TVtArchive a;
  ASSERT_TRUE(a.Open(arc));
  EXPECT_EQ(a.Kind(), ak7z);
  std::string dest = t.Path("x");
  EXPECT_TRUE(a.ExtractNamed("*", dest));
  EXPECT_EQ(VtTestReadFile(dest + "/*"), "star");
  EXPECT_FALSE(VtTestExists(dest + "/-sdel"));  // "*" matched one name only
  // The extracted folder keeps its own name below the target, hence y/d/e/f.txt. The result counts
  // files, not folders, so it is 1 here and 4 for ExtractAll below.
  EXPECT_EQ(a.ExtractInner("d", t.Path("y")), 1);
  EXPECT_EQ(VtTestReadFile(t.Path("y/d/e/f.txt")), "deep");
  EXPECT_EQ(a.ExtractAll(t.Path("all")), 4);
  EXPECT_EQ(VtTestShell("diff -r " + VtTestQuote(t.Path("src/d")) + " " + VtTestQuote(t.Path("all/d"))), 0);
  EXPECT_EQ(VtTestReadFile(t.Path("all/ lead.txt")), "space");
  std::string leftovers;
  // Looks for work folders left behind. grep finding nothing is the good case, so its exit status
  // is not checked.
  VtTestShell("ls -A " + VtTestQuote(t.Path("all")) + " | grep vt7z", &leftovers);
  EXPECT_EQ(leftovers, "");
}

TEST_F(SevenZip, EncryptedArchiveNeedsItsPassword) {
  TVtTestTree t({"src/secret.txt=top secret", "src/sub/more.txt=more"});
  std::string arc = t.Path("enc.7z");
  ASSERT_TRUE(Vt7zCreateEncrypted(arc, {t.Path("src/secret.txt"), t.Path("src/sub")}, t.Path("src"), "p4ss word"));
  EXPECT_TRUE(Vt7zIsEncrypted(arc));
  EXPECT_EQ(ListNames(arc), (V{"d:sub", "f:secret.txt", "f:sub/more.txt"}));  // names stay readable
  // The password is piped to the prompt of 7-Zip, which proves that the archive opens with exactly
  // this text, blank included.
  EXPECT_EQ(VtTestShell("printf 'p4ss word\\n' | 7z t " + VtTestQuote(arc) + " >/dev/null"), 0);
  TVtArchive a;
  ASSERT_TRUE(a.Open(arc));
  EXPECT_FALSE(a.ExtractNamed("secret.txt", t.Path("no")));  // no password: fails, does not hang
  // A failed extraction must not leave an empty or half-written file under the real name, where it
  // could be taken for the member.
  EXPECT_FALSE(VtTestExists(t.Path("no/secret.txt")));
  EXPECT_FALSE(a.ExtractNamed("secret.txt", t.Path("no"), "wrong"));
  EXPECT_FALSE(VtTestExists(t.Path("no/secret.txt")));
  EXPECT_TRUE(a.ExtractNamed("secret.txt", t.Path("yes"), "p4ss word"));
  EXPECT_EQ(VtTestReadFile(t.Path("yes/secret.txt")), "top secret");
  EXPECT_EQ(a.ExtractAll(t.Path("all"), "p4ss word"), 2);
  EXPECT_EQ(VtTestReadFile(t.Path("all/sub/more.txt")), "more");
  EXPECT_LE(a.ExtractAll(t.Path("bad"), "wrong"), 0);
}

// A wrong password is told apart from other failures, so a caller asks again
// only when asking again can help; every failed extraction is -1, never 0.
TEST_F(SevenZip, WrongPasswordIsItsOwnFailure) {
  TVtTestTree t({"src/secret.txt=top secret", "src/sub/more.txt=more", "plain-file=x"});
  const std::string arc = t.Path("enc.7z");
  // With -mhe=off only the contents are encrypted and the names stay readable, so Open works
  // without a password and the failures appear at extraction.
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Path("src")) +
                        " && 7z a -pSECRET -mhe=off ../enc.7z secret.txt sub >/dev/null"),
            0);
  TVtArchive a;
  ASSERT_TRUE(a.Open(arc));
  struct Row {
    const char* What;
    std::function<int()> Run;
    bool Wrong;
  } rows[] = {
      {"one member, wrong", [&] { return a.ExtractNamed("secret.txt", t.Path("o1"), "nope") ? 1 : -1; }, true},
      {"all, wrong", [&] { return a.ExtractAll(t.Path("o2"), "nope"); }, true},
      {"folder, wrong", [&] { return a.ExtractInner("sub", t.Path("o3"), "nope"); }, true},
      {"all, target is a file", [&] { return a.ExtractAll(t.Path("plain-file"), "SECRET"); }, false},
      {"one member, target is a file",
       [&] { return a.ExtractNamed("secret.txt", t.Path("plain-file"), "SECRET") ? 1 : -1; }, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.Run(), -1) << r.What;
    if (r.Wrong) EXPECT_EQ(a.LastError(), Vt7zWrongPasswordText) << r.What;
    else EXPECT_NE(a.LastError(), Vt7zWrongPasswordText) << r.What;
  }
  // After five failed runs the same object still extracts both files, so no error or wrong
  // password sticks to it.
  EXPECT_EQ(a.ExtractAll(t.Path("ok"), "SECRET"), 2);
}

TEST_F(SevenZip, AddDeleteAndVolumesKeepTheArchiveSafe) {
  TVtTestTree t({"src/a.txt=a", "new.txt=new", "folder/inner.txt=in"});
  // Random bytes do not shrink, so 300000 of them are sure to fill at least three volumes of
  // 100000 further down.
  ASSERT_EQ(VtTestShell("head -c 300000 /dev/urandom > " + VtTestQuote(t.Path("big.bin"))), 0);
  std::string arc = t.Path("e.7z");
  ASSERT_TRUE(Vt7zCreate(arc, {t.Path("src/a.txt")}, t.Path("src")));
  ASSERT_TRUE(Vt7zAddFile(arc, t.Path("new.txt"), "sub/x.txt"));
  // A folder added as "dir/" appears under that name, not as "folder". The x.txt added before
  // brings no entry for its parent, so the list has no "d:sub".
  ASSERT_TRUE(Vt7zAddFile(arc, t.Path("folder"), "dir/"));
  EXPECT_EQ(ListNames(arc), (V{"d:dir", "f:a.txt", "f:dir/inner.txt", "f:sub/x.txt"}));
  EXPECT_FALSE(Vt7zDeleteEntry(arc, "nothing"));
  // "sub" has no entry of its own, yet deleting it removes what lies below it. A name that matches
  // nothing is a failure.
  ASSERT_TRUE(Vt7zDeleteEntry(arc, "sub"));
  EXPECT_EQ(ListNames(arc), (V{"d:dir", "f:a.txt", "f:dir/inner.txt"}));
  std::string leftovers;
  VtTestShell("ls -A " + VtTestQuote(t.Root()) + " | grep -E 'vtnew|vt7z'", &leftovers);
  EXPECT_EQ(leftovers, "");
  // A damaged archive cannot be updated, and stays exactly as it was.
  VtTestWriteFile(t.Path("bad.7z"), "7z\xBC\xAF\x27\x1C garbage");
  EXPECT_FALSE(Vt7zAddFile(t.Path("bad.7z"), t.Path("new.txt"), "x.txt"));
  EXPECT_EQ(VtTestReadFile(t.Path("bad.7z")), "7z\xBC\xAF\x27\x1C garbage");
  // A link planted at the copy's name is never written through; packing a
  // missing item fails with its name; a folder packed into itself holds
  // neither the archive nor the work folder.
  VtTestWriteFile(t.Path("victim"), "precious");
  // The link has the name of the temporary copy used for updates. Opening that name for writing
  // would overwrite victim, so the update must get rid of the link or avoid it, and still succeed.
  ASSERT_EQ(symlink(t.Path("victim").c_str(), (arc + ".vtnew").c_str()), 0);
  EXPECT_TRUE(Vt7zAddFile(arc, t.Path("new.txt"), "late.txt"));
  EXPECT_EQ(VtTestReadFile(t.Path("victim")), "precious");
  EXPECT_FALSE(Vt7zCreate(t.Path("m.7z"), {t.Path("src/a.txt"), t.Path("src/gone.txt")}, t.Path("src")));
  EXPECT_NE(Vt7zLastError().find(t.Path("src/gone.txt")), std::string::npos) << Vt7zLastError();
  EXPECT_FALSE(VtTestExists(t.Path("m.7z")));
  // The archive is created inside the folder being packed, so both it and the work folder exist
  // while 7-Zip might be reading src.
  ASSERT_TRUE(Vt7zCreate(t.Path("src/self.7z"), {t.Path("src")}, t.Root()));
  EXPECT_EQ(ListNames(t.Path("src/self.7z")), (V{"d:src", "f:src/a.txt"}));

  std::vector<std::string> parts;
  std::string err;
  ASSERT_TRUE(Vt7zCreateVolumes(t.Path("v.7z"), {t.Path("big.bin")}, t.Root(), 100000, "", &parts, err)) << err;
  ASSERT_GE(parts.size(), 3u);
  EXPECT_EQ(parts[0], t.Path("v.7z.001"));
  EXPECT_EQ(VtArchiveKindOf(parts[0]), ak7z);
  TVtArchive a;
  ASSERT_TRUE(a.Open(parts[0]));
  // Opening the first part is enough; the other volumes are found beside it, and cmp proves that
  // they were joined in full.
  EXPECT_TRUE(a.ExtractNamed("big.bin", t.Path("x")));
  EXPECT_EQ(VtTestShell("cmp " + VtTestQuote(t.Path("big.bin")) + " " + VtTestQuote(t.Path("x/big.bin"))), 0);
}

TEST_F(SevenZip, LinkThenFileThroughItStaysInside) {
  TVtTestTree t({"outside/", "one/", "two/lnk/x.txt=evil", "two/plain.txt=ok"});
  ASSERT_EQ(symlink(t.Path("outside").c_str(), t.Path("one/lnk").c_str()), 0);
  std::string arc = t.Path("l.7z");
  // A folder cannot hold both a link lnk and a file lnk/x.txt, so the archive is built in two runs
  // from two folders. l1.7z has the link alone.
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Path("one")) +
                        " && 7z a -y ../l1.7z lnk >/dev/null && 7z a -y ../l.7z lnk "
                        ">/dev/null"),
            0);
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Path("two")) + " && 7z a -y ../l.7z lnk/x.txt plain.txt >/dev/null"), 0);
  // A link alone comes back as a link.
  TVtArchive one;
  ASSERT_TRUE(one.Open(t.Path("l1.7z")));
  EXPECT_TRUE(one.ExtractNamed("lnk", t.Path("d1"))) << one.LastError();
  struct stat st;
  ASSERT_EQ(lstat(t.Path("d1/lnk").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // With a member behind it, nothing passes through it, and the extraction
  // as a whole fails.
  TVtArchive a;
  ASSERT_TRUE(a.Open(arc));
  EXPECT_EQ(a.ExtractAll(t.Path("d")), -1);
  std::string listing;
  VtTestShell("ls -A " + VtTestQuote(t.Path("outside")), &listing);
  EXPECT_EQ(listing, "");
  EXPECT_EQ(VtTestReadFile(t.Path("d/plain.txt")), "ok");
}

TEST_F(SevenZip, EveryMemberIsAccountedFor) {
  // 7-Zip lists a newline in a name as "_" but writes the real name.
  TVtTestTree t({"src/plain.txt=p", "src/new\nline.txt=n"});
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Path("src")) + " && 7z a -y ../n.7z . >/dev/null"), 0);
  TVtArchive a;
  ASSERT_TRUE(a.Open(t.Path("n.7z")));
  // Both files count although the listed name and the name on disk differ, so the tally cannot
  // rest on looking up each listed name.
  EXPECT_EQ(a.ExtractAll(t.Path("x")), 2) << a.LastError();
  EXPECT_EQ(VtTestReadFile(t.Path("x/new\nline.txt")), "n");
  EXPECT_EQ(VtTestReadFile(t.Path("x/plain.txt")), "p");
  // Alone it cannot be found under its listed name: a failure, not an empty file.
  EXPECT_FALSE(a.ExtractNamed("new_line.txt", t.Path("y")));
  EXPECT_FALSE(VtTestExists(t.Path("y/new_line.txt")));
}

TEST_F(SevenZip, CancelScopeEndsRunsAndBringsBackTheOuterCheck) {
  TVtTestTree t({"src/"});
  // Random data keeps 7-Zip busy long enough to be asked whether to stop.
  ASSERT_EQ(VtTestShell("head -c 20000000 /dev/urandom > " + VtTestQuote(t.Path("src/big"))), 0);
  int outerPolls = 0;
  {
    // Scopes nest: the innermost check is the one in force, and leaving a scope brings back the
    // one around it. This one counts its calls and never asks to stop.
    TVt7zCancelScope outer([&] {
      ++outerPolls;
      return false;
    });
    {
      TVt7zCancelScope inner([] { return true; });
      // The inner check says stop at the first question, so the run ends early and reports
      // failure.
      EXPECT_FALSE(Vt7zCreate(t.Path("a.7z"), {t.Path("src/big")}, t.Path("src")));
    }
    // The outer check is back in force: it gets asked, answers no, and the run completes.
    EXPECT_TRUE(Vt7zCreate(t.Path("b.7z"), {t.Path("src/big")}, t.Path("src")));
    EXPECT_GT(outerPolls, 0);
  }
  // The counter starts from zero again, so any call after the end of the outer scope would show.
  // The lambda refers to outerPolls, which must therefore outlive the scope.
  outerPolls = 0;
  EXPECT_TRUE(Vt7zCreate(t.Path("c.7z"), {t.Path("src/big")}, t.Path("src")));
  EXPECT_EQ(outerPolls, 0);
}
