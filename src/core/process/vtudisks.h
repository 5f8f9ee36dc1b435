// Removable drives that are plugged in but not mounted (USB sticks, SD
// cards): the block devices as lsblk lists them, and the udisksctl calls that
// mount, unmount and power them off the way a desktop user may (udisks2
// decides who is allowed). Nothing here starts a process; the window runs
// the argument vectors without waiting.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TVtBlockDevice {
  std::string Name, Path, Parent, Type, FsType, Label, MountPoint;
  int64_t Size = 0;
  bool Removable = false;  // removable medium or a hot-plugged (USB) drive
};

// The argument vector of the listing VtParseLsblkPairs reads.
std::vector<std::string> VtLsblkArgs();
// lsblk's KEY="value" lines (values with \xNN escapes); lines without a
// device path are left out.
std::vector<TVtBlockDevice> VtParseLsblkPairs(std::string_view AText);
// What a user plugs in: removable or hot-plugged partitions and whole disks
// that hold a file system (mounted or not).
std::vector<TVtBlockDevice> VtRemovableVolumes(const std::vector<TVtBlockDevice>& ADevices);

enum TVtUdisksAction { uaMount, uaUnmount, uaPowerOff };
// udisksctl without questions on the terminal (a desktop's agent may ask).
std::vector<std::string> VtUdisksArgs(TVtUdisksAction AAction, const std::string& ADevice);
// The German outcome line of a finished udisksctl run.
std::string VtUdisksOutcome(TVtUdisksAction AAction, const TVtBlockDevice& ADevice, int AExitCode,
                            const std::string& AOutput);
// "STICK (7,5 GB, /dev/sdb1)"
std::string VtBlockDeviceCaption(const TVtBlockDevice& ADevice);
