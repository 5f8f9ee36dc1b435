/*
 * Tests moving files into the trash, listing, restoring and deleting them, each time in a private
 * trash inside a temporary tree. A stored entry is a pair: the data under files and a .trashinfo
 * file under info that records the origin and the deletion date. The tests check that both halves
 * appear and vanish together, and that restoring uses the recorded origin. Where trash-cli is
 * installed, it reads entries made here and makes entries to be read back. Tests that mount a
 * tmpfs need root and are skipped otherwise.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "vtfileops.h"
#include "vttestenv.h"
#include "vttestmount.h"
#include "vttesttree.h"
#include "vttrash.h"

namespace {

// A private trash: XDG_DATA_HOME and HOME point into a temporary tree, so
// Veltrane and trash-cli both use <tree>/data/Trash.
class Trash : public ::testing::Test {
 protected:
  // Must stay the first member: members are built in the order of declaration, and the two below
  // take their paths from T.
  TVtTestTree T{{"data/", "home/", "work/"}};
  TVtTestEnv Xdg{"XDG_DATA_HOME", T.Path("data")};
  TVtTestHome Home{T.Path("home")};
  std::string Root() const { return T.Path("data/Trash"); }
  // Name and origin are joined by a tab, so a single comparison checks both as well as the order
  // of the entries. An entry without a known origin ends in the bare tab.
  std::vector<std::string> List() {
    std::vector<std::string> l;
    for (const TVtTrashEntry& e : VtTrashEntries()) l.push_back(e.Name + "\t" + e.Origin);
    return l;
  }
  // Goes in front of a shell command, hence the blank at the end. The quoting keeps the paths
  // whole in the shell.
  std::string Env() const {
    return "XDG_DATA_HOME=" + VtTestQuote(T.Path("data")) + " HOME=" + VtTestQuote(T.Path("home")) + " ";
  }
};

}  // namespace

TEST_F(Trash, RootFollowsXdgDataHomeThenHome) {
  // The added slash must not show up in the result as a double slash.
  setenv("XDG_DATA_HOME", (T.Path("data") + "/").c_str(), 1);
  EXPECT_EQ(VtTrashRootDir(), T.Path("data/Trash"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(VtTrashRootDir(), T.Path("home/.local/share/Trash"));
  // A root passed in wins over the environment and only loses its trailing slash.
  EXPECT_EQ(VtTrashRootDir("/x/y/"), "/x/y");
}

TEST_F(Trash, StoredNamesStayUniqueWithTheirOwnInfoFiles) {
  T.Add("work/a/report.txt=1");
  T.Add("work/b/report.txt=2");
  T.Add("work/.bashrc=3");
  T.Add("work/c/.bashrc=4");
  std::string err;
  for (const char* p : {"work/a/report.txt", "work/b/report.txt", "work/.bashrc", "work/c/.bashrc"})
    ASSERT_TRUE(VtTrashMove(T.Path(p), err)) << err;
  // The number goes before the extension: report.txt becomes report_2.txt. In .bashrc the dot
  // comes first, so nothing stands before it and the second one becomes _2.bashrc. The list is in
  // byte order, where "." sorts before "_" and "_" before "r".
  EXPECT_EQ(List(), (std::vector<std::string>{
                        ".bashrc\t" + T.Path("work/.bashrc"), "_2.bashrc\t" + T.Path("work/c/.bashrc"),
                        "report.txt\t" + T.Path("work/a/report.txt"), "report_2.txt\t" + T.Path("work/b/report.txt")}));
  EXPECT_EQ(VtTestReadFile(Root() + "/files/report_2.txt"), "2");
  std::string info = VtTestReadFile(Root() + "/info/report_2.txt.trashinfo");
  // regex_match must cover the whole text, so an additional line or a missing final line break
  // fails the test.
  EXPECT_TRUE(std::regex_match(info, std::regex("\\[Trash Info\\]\nPath=" + T.Path("work/b/report.txt") +
                                                "\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n")))
      << info;
  EXPECT_EQ(VtTrashCount(), 4);
  EXPECT_FALSE(VtTrashMove(T.Path("work/none"), err));
  EXPECT_EQ(err, "Nicht gefunden: " + T.Path("work/none"));
}

TEST_F(Trash, TrashCliReadsWhatVeltraneTrashed) {
  if (!VtTestHaveProgram("trash-list")) GTEST_SKIP() << "trash-cli not installed";
  T.Add("work/with blank \xc3\xa4.txt=x");
  T.Add("work/dir/inner=y");
  std::string err;
  ASSERT_TRUE(VtTrashMove(T.Path("work/with blank \xc3\xa4.txt"), err));
  ASSERT_TRUE(VtTrashMove(T.Path("work/dir"), err));
  // Only the path inside the info file is percent-encoded: the blank becomes %20 and the two UTF-8
  // bytes of the umlaut %C3%A4. The info file's own name keeps the raw bytes.
  EXPECT_NE(VtTestReadFile(Root() + "/info/with blank \xc3\xa4.txt.trashinfo").find("with%20blank%20%C3%A4.txt"),
            std::string::npos);
  std::string out;
  ASSERT_EQ(VtTestShell(Env() + "trash-list", &out), 0);
  // trash-list prints a blank between date and time where the info file has a T; the rest of the
  // line is the origin.
  std::regex line("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d (.*)");
  std::vector<std::string> paths;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(l, m, line)) << l;
    paths.push_back(m[1]);
  }
  // Sorted here so that the test does not depend on the order in which trash-list prints.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{T.Path("work/dir"), T.Path("work/with blank \xc3\xa4.txt")}));
}

TEST_F(Trash, VeltraneListsAndRestoresWhatTrashPutTrashed) {
  if (!VtTestHaveProgram("trash-put")) GTEST_SKIP() << "trash-cli not installed";
  T.Add("work/sub dir/\xc3\xbc 100%.txt=payload");
  std::string path = T.Path("work/sub dir/\xc3\xbc 100%.txt");
  ASSERT_EQ(VtTestShell(Env() + "trash-put " + VtTestQuote(path)), 0);
  ASSERT_FALSE(VtTestExists(path));
  // The name holds a blank, an umlaut and a percent sign, so the origin matches only if the
  // encoded path is decoded correctly.
  ASSERT_EQ(List(), (std::vector<std::string>{"\xc3\xbc 100%.txt\t" + path}));
  std::filesystem::remove_all(T.Path("work/sub dir"));  // restore recreates the folder
  std::string err;
  ASSERT_TRUE(VtTrashRestore("\xc3\xbc 100%.txt", err)) << err;
  EXPECT_EQ(VtTestReadFile(path), "payload");
  EXPECT_EQ(VtTrashCount(), 0);
  EXPECT_FALSE(VtTestExists(Root() + "/info/\xc3\xbc 100%.txt.trashinfo"));
}

TEST_F(Trash, RestoreRefusesAnOccupiedPlaceAndFallsBackToHome) {
  T.Add("work/f=old");
  T.Add("work/g=gee");
  std::string err;
  ASSERT_TRUE(VtTrashMove(T.Path("work/f"), err));
  ASSERT_TRUE(VtTrashMove(T.Path("work/g"), err));
  // Occupies the old place again, so restoring f would overwrite a newer file.
  T.Add("work/f=new");
  EXPECT_FALSE(VtTrashRestore("f", err));
  EXPECT_EQ(err, "Ziel existiert bereits: " + T.Path("work/f"));
  EXPECT_EQ(VtTestReadFile(T.Path("work/f")), "new");
  EXPECT_EQ(VtTrashCount(), 2);

  // Without its info file g is still listed, second after f, but with an empty origin. Restoring
  // then puts it into the home folder.
  unlink((Root() + "/info/g.trashinfo").c_str());
  EXPECT_EQ(List()[1], "g\t");
  ASSERT_TRUE(VtTrashRestore("g", err));
  EXPECT_EQ(VtTestReadFile(T.Path("home/g")), "gee");
  EXPECT_FALSE(VtTrashRestore("g", err));
  EXPECT_EQ(err, "Eintrag nicht im Papierkorb: g");
}

TEST_F(Trash, RemoveAndEmptyNeverFollowLinks) {
  T.Add("keep/content=precious");
  T.Add("work/ln->" + T.Path("keep"));
  T.Add("work/d/x=1");
  T.Add("work/f=2");
  std::string err;
  for (const char* p : {"work/ln", "work/d", "work/f"}) ASSERT_TRUE(VtTrashMove(T.Path(p), err));
  EXPECT_TRUE(VtTrashRemoveEntry("ln"));
  EXPECT_EQ(VtTestReadFile(T.Path("keep/content")), "precious");
  EXPECT_FALSE(VtTestExists(Root() + "/info/ln.trashinfo"));
  T.Add("work/ln2->" + T.Path("keep"));
  ASSERT_TRUE(VtTrashMove(T.Path("work/ln2"), err));
  // Entries are counted, not the files inside them: d with its x is one, f and ln2 are the others.
  // The first link was already removed singly.
  EXPECT_EQ(VtTrashEmpty(err), 3);
  EXPECT_TRUE(err.empty());
  EXPECT_TRUE(VtDirIsEmpty(Root() + "/files"));
  EXPECT_TRUE(VtDirIsEmpty(Root() + "/info"));
  EXPECT_EQ(VtTestReadFile(T.Path("keep/content")), "precious");
}

TEST_F(Trash, EntriesFromAnotherFileSystemAreCopiedInAndGoBack) {
  if (getuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  std::string mnt = T.Path("mnt");
  // A rename cannot cross file systems, so from this mount the data has to be copied and the
  // source deleted.
  TVtTestTmpfs fs(mnt, "4m");
  ASSERT_TRUE(fs.Ok());
  T.Add("mnt/tree/a=1");
  T.Add("mnt/tree/sub/b=2");
  std::string err;
  EXPECT_TRUE(VtTrashMove(mnt + "/tree", err)) << err;
  EXPECT_FALSE(VtTestExists(mnt + "/tree"));
  EXPECT_EQ(VtTestReadFile(Root() + "/files/tree/sub/b"), "2");
  T.Add("mnt/plain=p");
  // With false as the last argument the move across file systems must fail instead of copying. The
  // source stays, and no info file may be left for an entry that does not exist.
  EXPECT_FALSE(VtTrashMove(mnt + "/plain", err, "", false));
  EXPECT_EQ(err, "Verschieben in den Papierkorb fehlgeschlagen.");
  EXPECT_TRUE(VtTestExists(mnt + "/plain"));
  EXPECT_FALSE(VtTestExists(Root() + "/info/plain.trashinfo"));
  EXPECT_TRUE(VtTrashRestore("tree", err)) << err;
  EXPECT_EQ(VtTestReadFile(mnt + "/tree/sub/b"), "2");
}

TEST_F(Trash, ModesSurviveTheWayThroughAnotherFileSystem) {
  if (getuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  std::string mnt = T.Path("mnt");
  TVtTestTmpfs fs(mnt, "4m");
  ASSERT_TRUE(fs.Ok());
  T.Add("mnt/run.sh=#!/bin/sh@0750");
  T.Add("mnt/dir/tool=x@0711");
  // The folder came into being only as the parent of tool, so its mode is set separately.
  chmod((mnt + "/dir").c_str(), 0750);
  auto mode = [](const std::string& p) {
    struct stat st {};
    lstat(p.c_str(), &st);
    return st.st_mode & 07777;
  };
  std::string err;
  ASSERT_TRUE(VtTrashMove(mnt + "/run.sh", err)) << err;
  ASSERT_TRUE(VtTrashMove(mnt + "/dir", err)) << err;
  // 0750 and 0711 differ from the usual 0644 and 0755, so a copy made with default modes would be
  // noticed.
  EXPECT_EQ(mode(Root() + "/files/run.sh"), 0750u);
  EXPECT_EQ(mode(Root() + "/files/dir/tool"), 0711u);
  ASSERT_TRUE(VtTrashRestore("run.sh", err)) << err;
  ASSERT_TRUE(VtTrashRestore("dir", err)) << err;
  EXPECT_EQ(mode(mnt + "/run.sh"), 0750u);
  EXPECT_EQ(mode(mnt + "/dir"), 0750u);
  EXPECT_EQ(mode(mnt + "/dir/tool"), 0711u);
}

TEST_F(Trash, LongNamesGetShortenedStoredNamesAndGoBackToTheirOrigin) {
  // 200 + 2 + 48 + 4 bytes make 254, a valid file name; with the 10 bytes of .trashinfo it would
  // be 264, above the limit of 255. The second name differs only in the 48 letters before the
  // extension, so the shortened names must still be kept apart.
  std::string a = std::string(200, 'a') + "\xc3\xa4" + std::string(48, 'b') + ".txt";  // 254 bytes
  std::string b = std::string(200, 'a') + "\xc3\xa4" + std::string(48, 'c') + ".txt";
  ASSERT_EQ(a.size(), 254u);
  T.Add("work/" + a + "=first");
  T.Add("work/" + b + "=second");
  std::string err;
  ASSERT_TRUE(VtTrashMove(T.Path("work/" + a), err)) << err;
  ASSERT_TRUE(VtTrashMove(T.Path("work/" + b), err)) << err;
  std::vector<TVtTrashEntry> entries = VtTrashEntries();
  ASSERT_EQ(entries.size(), 2u);
  for (const TVtTrashEntry& e : entries) {
    // The 10 is the length of .trashinfo: the stored name must leave room for it.
    EXPECT_LE(e.Name.size() + 10, 255u) << e.Name;
    EXPECT_TRUE(VtTestExists(e.InfoFile)) << e.Name;
  }
  EXPECT_NE(entries[0].Name, entries[1].Name);
  // The origin is read from the info file, so the full name survives although the stored one is
  // shorter.
  EXPECT_EQ(entries[0].Origin, T.Path("work/" + a));
  EXPECT_FALSE(entries[0].Date.empty());
  for (const TVtTrashEntry& e : entries) ASSERT_TRUE(VtTrashRestore(e.Name, err)) << err;
  EXPECT_EQ(VtTestReadFile(T.Path("work/" + a)), "first");
  EXPECT_EQ(VtTestReadFile(T.Path("work/" + b)), "second");
}

// A trash at the top of a volume (".Trash-<uid>") may store paths relative to
// the volume's top folder: they go back there, whatever the working folder
// is; one that would leave that folder is refused and the entry stays.
TEST_F(Trash, RelativeOriginsAreBelowTheTopFolderAndNeverLeaveIt) {
  const std::string root = T.Path("vol/.Trash-" + std::to_string(getuid()));
  T.Add("vol/.Trash-" + std::to_string(getuid()) + "/files/a.txt=A");
  T.Add("vol/.Trash-" + std::to_string(getuid()) + "/files/b.txt=B");
  T.Add("vol/.Trash-" + std::to_string(getuid()) + "/info/");
  // The top folder is vol, which holds the trash folder, so this path means vol/docs/a.txt.
  VtTestWriteFile(root + "/info/a.txt.trashinfo", "[Trash Info]\nPath=docs/a.txt\nDeletionDate=2024-01-01T00:00:00\n");
  // From vol the path enters docs, goes back to vol and then one step above it, so it ends outside
  // the top folder.
  VtTestWriteFile(root + "/info/b.txt.trashinfo",
                  "[Trash Info]\nPath=docs/../../b.txt\nDeletionDate=2024-01-01T00:00:00\n");
  // A path wrongly resolved against the working folder would end up below work, which is checked
  // after the restore.
  TVtTestCwd cwd(T.Path("work"));
  ASSERT_TRUE(cwd.Ok());
  std::vector<std::string> origins;
  for (const TVtTrashEntry& e : VtTrashEntries(root)) origins.push_back(e.Name + "\t" + e.Origin);
  // The refused origin is listed as empty, just like a missing one. Restoring tells them apart:
  // b.txt is not sent to the home folder but rejected, with the stored path in the message.
  EXPECT_EQ(origins, (std::vector<std::string>{"a.txt\t" + T.Path("vol/docs/a.txt"), "b.txt\t"}));
  std::string err;
  ASSERT_TRUE(VtTrashRestore("a.txt", err, root)) << err;
  EXPECT_EQ(VtTestReadFile(T.Path("vol/docs/a.txt")), "A");
  EXPECT_FALSE(VtTestExists(T.Path("work/docs")));
  EXPECT_FALSE(VtTrashRestore("b.txt", err, root));
  EXPECT_EQ(err, "Ursprungsort liegt ausserhalb des Papierkorb-Laufwerks: docs/../../b.txt");
  EXPECT_FALSE(VtTestExists(T.Path("b.txt")));
  EXPECT_EQ(VtTrashCount(root), 1);
}
