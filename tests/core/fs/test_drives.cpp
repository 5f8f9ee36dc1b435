/*
 * Checks the table that gives Linux mount points drive letters: reading mount tables, handing out
 * and remembering letters, changing them by hand, converting paths in both directions and storing
 * it all in an ini file. Several tests feed hand-made lists to Sync and need no real mounts; the
 * DrivesLive test mounts folders itself and goes through SyncFromProc. Letters depend on the calls
 * made before on the same table, because a vanished drive can keep its letter reserved, so the
 * steps inside a test can't be reordered freely. Error messages are compared literally.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include "vtdrives.h"
#include "vtinifile.h"
#include "vttestnet.h"
#include "vttesttree.h"

namespace {

// Source and file system type are the same for each entry, so the kinds and labels expected below
// can come from nothing but the mount point.
TVtMountList Mounts(std::initializer_list<const char*> points) {
  TVtMountList list;
  for (const char* p : points) list.push_back({"/dev/x", p, "ext4"});
  return list;
}

// Joins the letters in table order without sorting, so an expected string such as "BCE" also
// checks the order the table keeps.
std::string Letters(const TVtDriveTable& t) {
  std::string s;
  for (int i = 0; i < t.Count(); ++i) s += t.Drive(i)->Letter;
  return s;
}

}  // namespace

TEST(Drives, ParsesMountTableFixture) {
  TVtTestTree tree(
      {"mounts=# comment line\n"
       "overlay / overlay rw,relatime 0 0\n"
       "/dev/sda2 /home ext4 rw 0 0\n"
       "/dev/sdb1 /media/anna/MY\\040STICK vfat rw 0 0\n"
       "//srv/share /mnt/tab\\011x\\134y CIFS rw 0 0\n"
       "/dev/sdc1 /mnt/odd\\12 ext4 rw 0 0\n"
       "\n"
       "tmpfs /run tmpfs rw 0 0\n"
       "gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw 0 0\n"
       "proc /proc proc rw 0 0\n"
       "short /x\n"
       "/dev/sdd1   /data/   \t xfs rw 0 0\n"});
  TVtMountList m = VtParseMountsFromFile(tree.Path("mounts"));
  // Five of the rows survive. The comment, the blank line, the row with two fields, and the
  // overlay, tmpfs, gvfs and proc rows are dropped.
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m[0].Source, "/dev/sda2");
  EXPECT_EQ(m[0].MountPoint, "/home");
  EXPECT_EQ(m[1].MountPoint, "/media/anna/MY STICK");
  EXPECT_EQ(m[2].Source, "//srv/share");
  // The mount table writes special characters as three octal digits: \011 is a tab and \134 a
  // backslash. The type is also lower-cased, from CIFS to cifs.
  EXPECT_EQ(m[2].MountPoint, "/mnt/tab\tx\\y");
  EXPECT_EQ(m[2].FsType, "cifs");
  EXPECT_EQ(m[3].MountPoint, "/mnt/odd\\12");  // fewer than three octal digits stay
  // Runs of blanks and tabs separate the fields, and the closing slash of "/data/" is removed.
  EXPECT_EQ(m[4].MountPoint, "/data");
  EXPECT_TRUE(VtParseMountsFromFile(tree.Path("missing")).empty());
}

TEST(Drives, OverlayRootKeepsSystemDrive) {
  TVtDriveTable t;
  std::string err;
  ASSERT_TRUE(t.AssignLetter('C', "/", "", dkSystem, err));
  std::vector<std::string> added, gone;
  // A container's root is an overlay and therefore not listed: C: must stay.
  EXPECT_TRUE(t.Sync(VtParseMounts("overlay / overlay rw 0 0\n/dev/sda1 /data ext4 rw 0 0\n"), &added, &gone));
  EXPECT_EQ(Letters(t), "CD");
  EXPECT_TRUE(gone.empty());
  // The source is now /dev/x instead of /dev/sda1, yet this isn't reported as a change. The root
  // is missing from the list again and C: still stays.
  EXPECT_FALSE(t.Sync(Mounts({"/data"}), &added, &gone));
}

TEST(Drives, SyncAssignsAndRemembersLetters) {
  TVtDriveTable t;
  std::vector<std::string> added, gone;
  // The root takes C:, the others get the next free letters in list order.
  ASSERT_TRUE(t.Sync(Mounts({"/", "/media/anna/STICK", "/mnt/disk"}), &added, &gone));
  EXPECT_EQ(added, (std::vector<std::string>{"C", "D", "E"}));
  EXPECT_EQ(Letters(t), "CDE");
  const TVtDriveInfo* stick = t.ByLetter('d');
  ASSERT_TRUE(stick);
  // Being mounted below /media makes the drive removable and turns the last path component into
  // its label. /mnt/disk gets no label and shows as a bare "E:".
  EXPECT_EQ(stick->Kind, dkRemovable);
  EXPECT_EQ(stick->VolumeLabel, "STICK");
  EXPECT_EQ(stick->DisplayText(), "D: STICK");
  EXPECT_EQ(t.ByLetter('C')->DisplayText(), "C: (System)");
  EXPECT_EQ(t.ByLetter('E')->DisplayText(), "E:");
  EXPECT_EQ(t.ByLetter('E')->Source, "/dev/x");

  // Both vanish: the stick keeps its letter (it has a label), the plain disk forgets it.
  added.clear();
  ASSERT_TRUE(t.Sync(Mounts({"/"}), &added, &gone));
  EXPECT_EQ(gone, (std::vector<std::string>{"E", "D"}));
  EXPECT_EQ(Letters(t), "C");
  // D is still held for the stick. E was released with the plain disk, so /mnt/other, listed
  // first, takes it and /mnt/disk moves on to F.
  ASSERT_TRUE(t.Sync(Mounts({"/", "/mnt/other", "/mnt/disk", "/media/anna/STICK"}), &added, &gone));
  EXPECT_EQ(t.ByMount("/media/anna/STICK")->Letter, 'D');
  EXPECT_EQ(t.ByMount("/mnt/other")->Letter, 'E');
  // The closing slash is ignored in the lookup.
  EXPECT_EQ(t.ByMount("/mnt/disk/")->Letter, 'F');

  // A user label keeps the reservation of a plain disk too.
  t.SetLabel('F', "  Archiv ");
  EXPECT_EQ(t.ByLetter('F')->DisplayText(), "F: Archiv");
  t.Sync(Mounts({"/", "/media/anna/STICK", "/mnt/other"}));
  // /mnt/new comes before /mnt/disk in the list but must skip the reserved F and gets G. The label
  // returns together with the letter.
  t.Sync(Mounts({"/", "/media/anna/STICK", "/mnt/other", "/mnt/new", "/mnt/disk"}));
  EXPECT_EQ(t.ByMount("/mnt/disk")->Letter, 'F');
  EXPECT_EQ(t.ByMount("/mnt/disk")->VolumeLabel, "Archiv");
  EXPECT_EQ(t.ByMount("/mnt/new")->Letter, 'G');
}

TEST(Drives, LettersRunOutAfterZThenAThenB) {
  TVtDriveTable t;
  TVtMountList m = Mounts({"/"});
  // With the root there are 27 mounts for 26 letters. d0 gets D, so d22 reaches Z, d23 and d24
  // fall back to A and B, and d25 goes without a drive.
  for (int i = 0; i < 26; ++i) m.push_back({"/dev/x", "/mnt/d" + std::to_string(i), "ext4"});
  t.Sync(m);
  EXPECT_EQ(Letters(t), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(t.ByMount("/mnt/d22")->Letter, 'Z');
  EXPECT_EQ(t.ByMount("/mnt/d23")->Letter, 'A');
  EXPECT_EQ(t.ByMount("/mnt/d24")->Letter, 'B');
  EXPECT_EQ(t.ByMount("/mnt/d25"), nullptr);
  // 0 stands for "no letter left".
  EXPECT_EQ(t.FirstFreeLetter(), 0);
}

TEST(Drives, AssignAndChangeLetterRules) {
  TVtDriveTable t;
  t.Sync(Mounts({"/", "/mnt/a"}));  // C, D
  std::string err;
  struct Row {
    char Letter;
    const char* Path;
    bool Ok;
    const char* Err;
  } rows[] = {
      {'1', "/x", false, "Kein gueltiger Laufwerksbuchstabe: 1"},
      {'E', "  ", false, "Kein Pfad angegeben."},
      {'C', "/x", false, "C: ist das Systemlaufwerk und kann nicht geaendert werden."},
      {'E', "/", false, "Das Systemlaufwerk (/) ist fest C: zugeordnet."},
      {'D', "/x", false, "Laufwerksbuchstabe D: ist bereits belegt (/mnt/a)."},
      {'d', "/mnt/a/", true, ""},
      {'x', "/srv/data/", true, ""},
  };
  // The rows run in order on one table. A refused row must leave it untouched, and a successful
  // one must clear err, because the text of the previous failure is still in it.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Path);
    EXPECT_EQ(t.AssignLetter(r.Letter, r.Path, "", dkFixed, err), r.Ok);
    EXPECT_EQ(err, r.Err);
  }
  EXPECT_EQ(Letters(t), "CDX");
  // The path is stored without its closing slash, so the later assignment of "/srv/data"
  // recognises the same mount point.
  EXPECT_EQ(t.ByLetter('X')->MountPoint, "/srv/data");
  // The same mount point under another letter moves.
  EXPECT_TRUE(t.AssignLetter('E', "/srv/data", "Daten", dkNetwork, err));
  // X has gone: a mount point holds one letter at a time, so giving it E takes X away.
  EXPECT_EQ(Letters(t), "CDE");
  EXPECT_EQ(t.ByLetter('E')->DisplayText(), "E: Daten");

  struct Change {
    char From, To;
    bool Ok;
    const char* Err;
  } changes[] = {
      {'Q', 'R', false, "Laufwerk Q: gibt es nicht."},
      {'C', 'R', false, "C: ist das Systemlaufwerk und kann nicht geaendert werden."},
      {'D', '#', false, "Kein gueltiger Laufwerksbuchstabe: #"},
      {'D', 'C', false, "C: ist fuer das Systemlaufwerk reserviert."},
      {'D', 'E', false, "Laufwerksbuchstabe E: ist bereits belegt."},
      {'D', 'D', true, ""},
      {'d', 'b', true, ""},
  };
  // D to D counts as success without a change. The last row then moves D to B, with lower-case
  // letters accepted, which gives "BCE".
  for (const Change& c : changes) {
    SCOPED_TRACE(std::string(1, c.From) + c.To);
    EXPECT_EQ(t.ChangeLetter(c.From, c.To, err), c.Ok);
    EXPECT_EQ(err, c.Err);
  }
  EXPECT_EQ(Letters(t), "BCE");
  // C: can't be removed, and an unknown letter is reported as false as well.
  EXPECT_FALSE(t.RemoveLetter('C'));
  EXPECT_FALSE(t.RemoveLetter('Q'));
  EXPECT_TRUE(t.RemoveLetter('e'));
  EXPECT_EQ(Letters(t), "BC");
}

TEST(Drives, PathConversions) {
  TVtDriveTable t;
  t.Sync(Mounts({"/", "/mnt/a", "/mnt/a/deep", "/media/u/a::b"}));  // C, D, E, F
  struct Row {
    const char* Linux;
    const char* Drive;
  } rows[] = {
      {"/", "C:\\"},
      {"/home/anna", "C:\\home\\anna"},
      {"/mnt/a", "D:\\"},
      {"/mnt/a/docs/a.txt", "D:\\docs\\a.txt"},
      {"/mnt/a/deep/x", "E:\\x"},
      {"/mnt/ab/x", "C:\\mnt\\ab\\x"},  // a textual prefix is no mount
      {"/mnt/a/b.zip::sub/c.txt", "D:\\b.zip::sub\\c.txt"},
      {"/mnt/a/b.zip::", "D:\\b.zip::"},
      // A stick whose label holds "::" is mounted as a folder of that name.
      {"/media/u/a::b", "F:\\"},
      {"/media/u/a::b/x.zip::in", "F:\\x.zip::in"},
  };
  // Each pair is checked in both directions, so the two conversions must undo each other exactly.
  // The deepest matching mount wins: /mnt/a/deep/x becomes E:\x and not D:\deep\x.
  for (const Row& r : rows) {
    EXPECT_EQ(t.ToDrivePath(r.Linux), r.Drive);
    EXPECT_EQ(t.FromDrivePath(r.Drive), r.Linux);
  }
  EXPECT_EQ(t.ToDrivePath(""), "");
  // A letter and colon alone mean the root of the drive. The next line shows that outer blanks, a
  // missing backslash after the colon and a closing backslash are tolerated.
  EXPECT_EQ(t.FromDrivePath("d:"), "/mnt/a");
  EXPECT_EQ(t.FromDrivePath(" D:docs\\ "), "/mnt/a/docs");
  // An empty result covers two cases, an unknown letter and a text that is no drive path.
  EXPECT_EQ(t.FromDrivePath("Z:"), "");
  EXPECT_EQ(t.FromDrivePath("/home"), "");
  // This form passes a Linux path through, but a drive path with an unknown letter still gives an
  // empty string, so callers must check for that.
  EXPECT_EQ(t.FromDrivePathOrSame("/home"), "/home");
  EXPECT_EQ(t.FromDrivePathOrSame("Z:\\x"), "");
  EXPECT_EQ(t.FromDrivePathOrSame("E:\\x"), "/mnt/a/deep/x");
  EXPECT_EQ(t.BestDriveForPath("/mnt/a/deep")->Letter, 'E');
  // Matching goes by whole path components: "deeper" merely starts with "deep", so the enclosing
  // /mnt/a is the best drive.
  EXPECT_EQ(t.BestDriveForPath("/mnt/a/deeper")->Letter, 'D');

  TVtDriveTable empty;
  // With no drives, not even C:, there is nothing to map to and the path stays as it is.
  EXPECT_EQ(empty.ToDrivePath("/x/y"), "/x/y");
  EXPECT_EQ(empty.BestDriveForPath("/x"), nullptr);
}

TEST(Drives, IniRoundTripKeepsLettersAndLabels) {
  TVtIniFile ini;
  {
    TVtDriveTable t;
    t.Sync(Mounts({"/", "/mnt/a", "/media/anna/STICK"}));  // C, D, E
    t.SetLabel('D', "Daten");
    t.Sync(Mounts({"/", "/mnt/a"}));  // the stick leaves; its derived label keeps E reserved
    t.SaveToIni(ini);
  }
  EXPECT_EQ(ini.GetString("Drives", "C", ""), "/");
  EXPECT_EQ(ini.GetString("Drives", "D", ""), "/mnt/a");
  // Drives that are merely reserved are saved too, so the stick finds its letter again after a
  // restart.
  EXPECT_EQ(ini.GetString("Drives", "E", ""), "/media/anna/STICK");
  EXPECT_EQ(ini.GetString("DriveLabels", "D", ""), "Daten");
  // A label derived from the mount point is not stored; DriveLabels holds the one set through
  // SetLabel.
  EXPECT_FALSE(ini.KeyExists("DriveLabels", "E"));

  // Bad rows are dropped: C elsewhere, root under another letter, junk keys.
  ini.SetString("Drives", "F", "/");
  ini.SetString("Drives", "1", "/mnt/z");
  ini.SetString("Drives", "G", "");
  TVtDriveTable t;
  t.LoadFromIni(&ini);
  // The stick is listed again although it isn't mounted. Loaded rows count as present until the
  // next Sync compares them with the real mounts, which is why E is reported as gone below.
  EXPECT_EQ(Letters(t), "CDE");
  EXPECT_EQ(t.ByLetter('D')->VolumeLabel, "Daten");
  EXPECT_EQ(t.ByLetter('E')->Kind, dkRemovable);
  EXPECT_EQ(t.ByLetter('C')->Kind, dkSystem);
  std::vector<std::string> gone;
  t.Sync(Mounts({"/", "/mnt/a"}), nullptr, &gone);
  EXPECT_EQ(gone, std::vector<std::string>{"E"});
  // Loading from a null ini empties the table, including C:.
  t.LoadFromIni(nullptr);
  EXPECT_EQ(t.Count(), 0);
}

TEST(Drives, LetterHelpers) {
  EXPECT_EQ(VtNormalizeLetter(" d: "), 'D');
  EXPECT_EQ(VtNormalizeLetter("x"), 'X');
  // 0 is the answer for anything that isn't a single letter with an optional colon.
  EXPECT_EQ(VtNormalizeLetter("xy"), 0);
  EXPECT_EQ(VtNormalizeLetter("1"), 0);
  EXPECT_TRUE(VtLooksLikeDrivePath(" e:\\x"));
  EXPECT_FALSE(VtLooksLikeDrivePath("e"));
  EXPECT_FALSE(VtLooksLikeDrivePath("/e:"));
  // An empty path counts as the root, so callers that treat "no path" differently must test for it
  // first.
  EXPECT_TRUE(VtIsRootPath(""));
  EXPECT_TRUE(VtIsRootPath("//"));
  EXPECT_EQ(VtDriveSortOrder('b', 'A'), 1);
  // A character that is no letter gets rank 1000, which places it behind the real drives.
  EXPECT_EQ(VtDriveSortRank('?'), 1000);
  EXPECT_EQ(VtDriveKindName(dkFixed), "Datentraeger");
}

// Real mounts in a private mount namespace, so nothing shows on the host.
class DrivesLive : public ::testing::Test {
 protected:
  // A skip inside SetUp keeps the test body from running, so no mount call is made without root
  // and a private namespace.
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for mounts";
    if (!VtTestPrivateMounts()) GTEST_SKIP() << "no private mount namespace here";
  }
};

TEST_F(DrivesLive, BindMountsBecomeDrivesAndVanish) {
  TVtTestTree tree({"src/file.txt=x", "disk/", "media/"});
  // /media is covered by an empty tmpfs inside the namespace, so the stick
  // lands under a real media path without touching the host's folder.
  ASSERT_EQ(mount("vt", "/media", "tmpfs", 0, nullptr), 0);
  // The shell is a child process and inherits the mount namespace, so the folder is created in the
  // new tmpfs and not in the host's /media.
  ASSERT_EQ(VtTestShell("mkdir -p '/media/anna/VT STICK'"), 0);
  ASSERT_EQ(mount(tree.Path("src").c_str(), tree.Path("disk").c_str(), nullptr, MS_BIND, nullptr), 0);

  TVtDriveTable t;
  std::vector<std::string> added, gone;
  t.SyncFromProc(&added, &gone);
  ASSERT_TRUE(t.ByLetter('C'));
  const TVtDriveInfo* disk = t.ByMount(tree.Path("disk"));
  ASSERT_TRUE(disk) << "bind mount not listed";
  EXPECT_EQ(disk->Kind, dkFixed);
  // The letter is taken from the table because the machine's own mounts decide which one is free.
  std::string letter(1, disk->Letter);
  EXPECT_EQ(t.ToDrivePath(tree.Path("disk/file.txt")), letter + ":\\file.txt");
  EXPECT_EQ(t.FromDrivePath(letter + ":\\file.txt"), tree.Path("disk/file.txt"));

  ASSERT_EQ(mount(tree.Path("src").c_str(), "/media/anna/VT STICK", nullptr, MS_BIND, nullptr), 0);
  // Emptied so that added[0] below is sure to be the stick and not a drive from the first sync.
  added.clear();
  ASSERT_TRUE(t.SyncFromProc(&added, &gone));
  ASSERT_EQ(added.size(), 1u);
  const TVtDriveInfo* stick = t.ByLetter(added[0][0]);
  ASSERT_TRUE(stick);
  EXPECT_EQ(stick->MountPoint, "/media/anna/VT STICK");  // the blank came escaped
  // The stick is bound to the same source folder as the fixed disk, so its place below /media
  // decides the kind.
  EXPECT_EQ(stick->Kind, dkRemovable);
  EXPECT_EQ(stick->VolumeLabel, "VT STICK");
  EXPECT_FALSE(t.SyncFromProc(&added, &gone));

  ASSERT_EQ(umount(tree.Path("disk").c_str()), 0);
  ASSERT_EQ(umount("/media/anna/VT STICK"), 0);
  ASSERT_TRUE(t.SyncFromProc(&added, &gone));
  // Both unmounts happen before this sync, so one call has to report the two drives together.
  EXPECT_EQ(gone.size(), 2u);
  EXPECT_EQ(t.ByMount(tree.Path("disk")), nullptr);
  EXPECT_TRUE(t.ByLetter('C'));
  umount("/media");
}

TEST(Drives, UnreadableMountTableChangesNothing) {
  TVtDriveTable t;
  t.Sync(Mounts({"/", "/mnt/a"}));
  t.SetMountsFile("/nonexistent/mounts");
  // An unreadable file isn't the same as an empty mount list: treating it as one would drop D:, so
  // the sync reports no change and keeps the letters.
  EXPECT_FALSE(t.SyncFromProc());
  EXPECT_EQ(Letters(t), "CD");
}

// The Linux form leaves every path as it is; typed drive paths still map.
TEST(Drives, LinuxPathsSwitch) {
  TVtDriveTable t;
  std::string err;
  ASSERT_TRUE(t.AssignLetter('C', "/", "", dkSystem, err)) << err;
  ASSERT_TRUE(t.AssignLetter('D', "/media/stick", "", dkRemovable, err)) << err;
  EXPECT_EQ(t.ToDrivePath("/media/stick/a"), "D:\\a");
  // The switch affects the output of ToDrivePath; FromDrivePath below still resolves D:\a.
  t.SetShowLinuxPaths(true);
  EXPECT_EQ(t.ToDrivePath("/media/stick/a"), "/media/stick/a");
  EXPECT_EQ(t.ToDrivePath("/home/x/p.zip::inner/b"), "/home/x/p.zip::inner/b");
  EXPECT_EQ(t.FromDrivePath("D:\\a"), "/media/stick/a");
}
