// Removable drives through lsblk and udisksctl. The listing is read from the
// machine's own lsblk; no removable drive is plugged into a test machine, and
// no udisks daemon runs there, so the choice of volumes and the outcome texts
// are checked on lsblk's and udisksctl's documented output.
#include "vtudisks.h"

#include <gtest/gtest.h>

#include <set>

#include "vtprocess.h"
#include "vtstrings.h"

TEST(Udisks, ReadsEveryDeviceTheRealLsblkLists) {
  // The parser's device list is held against a second, simpler lsblk call that prints bare paths,
  // so the test fits whatever disks the machine has.
  const TVtProcessResult r = VtRunProcess(VtLsblkArgs());
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  const TVtProcessResult names = VtRunProcess({"lsblk", "-ln", "-o", "PATH"});
  std::set<std::string> expected;
  for (const std::string& l : VtSplit(names.Output, '\n'))
    if (!VtTrim(l).empty()) expected.insert(VtTrim(l));
  // Sets, because order does not matter and lsblk can list a device once below each of its
  // parents.
  std::set<std::string> got;
  for (const TVtBlockDevice& d : VtParseLsblkPairs(r.Output)) got.insert(d.Path);
  EXPECT_EQ(got, expected);
}

TEST(Udisks, PicksPluggedInVolumes) {
  // Only sdb1 may remain. The sda rows are neither removable nor hotplugged, sdb is a bare disk
  // without a file system, sdc1 is hotplugged but swap, and sr0 is a rom drive although it is
  // removable and has a file system.
  const std::string text =
      "NAME=\"sda\" PATH=\"/dev/sda\" PKNAME=\"\" RM=\"0\" HOTPLUG=\"0\" TYPE=\"disk\" FSTYPE=\"\" LABEL=\"\" "
      "SIZE=\"500107862016\" MOUNTPOINT=\"\"\n"
      "NAME=\"sda1\" PATH=\"/dev/sda1\" PKNAME=\"sda\" RM=\"0\" HOTPLUG=\"0\" TYPE=\"part\" FSTYPE=\"ext4\" LABEL=\"\" "
      "SIZE=\"500106813440\" MOUNTPOINT=\"/\"\n"
      "NAME=\"sdb\" PATH=\"/dev/sdb\" PKNAME=\"\" RM=\"1\" HOTPLUG=\"1\" TYPE=\"disk\" FSTYPE=\"\" LABEL=\"\" "
      "SIZE=\"8053063680\" MOUNTPOINT=\"\"\n"
      "NAME=\"sdb1\" PATH=\"/dev/sdb1\" PKNAME=\"sdb\" RM=\"1\" HOTPLUG=\"1\" TYPE=\"part\" FSTYPE=\"vfat\" "
      "LABEL=\"MEIN\\x20STICK\" SIZE=\"8052015104\" MOUNTPOINT=\"\"\n"
      "NAME=\"sdc1\" PATH=\"/dev/sdc1\" PKNAME=\"sdc\" RM=\"0\" HOTPLUG=\"1\" TYPE=\"part\" FSTYPE=\"swap\" LABEL=\"\" "
      "SIZE=\"1024\" MOUNTPOINT=\"\"\n"
      "NAME=\"sr0\" PATH=\"/dev/sr0\" PKNAME=\"\" RM=\"1\" HOTPLUG=\"0\" TYPE=\"rom\" FSTYPE=\"iso9660\" LABEL=\"CD\" "
      "SIZE=\"1\" MOUNTPOINT=\"\"\n";
  const std::vector<TVtBlockDevice> all = VtParseLsblkPairs(text);
  ASSERT_EQ(all.size(), 6u);
  const std::vector<TVtBlockDevice> vols = VtRemovableVolumes(all);
  ASSERT_EQ(vols.size(), 1u);
  EXPECT_EQ(vols[0].Path, "/dev/sdb1");
  // PKNAME holds the bare name "sdb"; Parent is the full device path.
  EXPECT_EQ(vols[0].Parent, "/dev/sdb");
  // The listing writes the blank in the label as \x20, which the parser has to turn back.
  EXPECT_EQ(vols[0].Label, "MEIN STICK");
  // 8052015104 / 1024^3 is 7.499, rounded to one digit and written with a decimal comma.
  EXPECT_EQ(VtBlockDeviceCaption(vols[0]), "MEIN STICK (7,5 GB, /dev/sdb1)");
}

TEST(Udisks, CallsAndOutcomes) {
  TVtBlockDevice d;
  d.Path = "/dev/sdb1";
  d.Name = "sdb1";
  // No label is set, so the caption falls back to the name; 1024 bytes read as 1,0 KB.
  d.Size = 1024;
  // Without --no-user-interaction udisksctl may stop to ask for a password.
  EXPECT_EQ(VtUdisksArgs(uaMount, d.Path),
            (std::vector<std::string>{"udisksctl", "mount", "--no-user-interaction", "-b", "/dev/sdb1"}));
  EXPECT_EQ(VtUdisksArgs(uaPowerOff, "/dev/sdb")[1], "power-off");
  EXPECT_EQ(VtUdisksOutcome(uaMount, d, 0, "Mounted /dev/sdb1 at /media/anna/STICK\n"),
            "Eingehaengt: sdb1 (1,0 KB, /dev/sdb1) unter /media/anna/STICK");
  EXPECT_EQ(VtUdisksOutcome(uaUnmount, d, 0, "Unmounted /dev/sdb1.\n"), "Ausgehaengt: sdb1 (1,0 KB, /dev/sdb1)");
  // On failure the tool's own message is kept in brackets, without its newline.
  EXPECT_EQ(VtUdisksOutcome(uaMount, d, 1, "Error mounting /dev/sdb1: Not authorized\n"),
            "Einhaengen fehlgeschlagen: sdb1 (1,0 KB, /dev/sdb1) (Error mounting /dev/sdb1: Not authorized)");
  // 127 is the shell's status for a missing command; with no output to quote, the text names the
  // package.
  EXPECT_NE(VtUdisksOutcome(uaMount, d, 127, "").find("udisks2"), std::string::npos);
}
