/*
 * Mounts file systems for tests after moving the process into its own mount namespace. Each mount
 * goes through VtTestPrivateMounts first, and the guards unmount only what they mounted.
 */
#include "vttestmount.h"

#include <sched.h>
#include <sys/mount.h>

#include <filesystem>

bool VtTestPrivateMounts() {
  static int state = 0;  // 0 not tried, 1 done, -1 refused
  // A new namespace can still pass mounts on to the old one, so everything from / down is made
  // private too. A refusal is remembered and not retried.
  if (state == 0)
    state = (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) ? 1 : -1;
  return state == 1;
}

bool VtTestMountPrivate(const char* fsType, const std::string& dir) {
  return VtTestPrivateMounts() && mount("none", dir.c_str(), fsType, 0, nullptr) == 0;
}

TVtTestTmpfs::TVtTestTmpfs(const std::string& dir, const char* size) : FDir(dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  FOk = VtTestPrivateMounts() && mount("tmpfs", dir.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
}

TVtTestTmpfs::~TVtTestTmpfs() {
  if (FOk) umount2(FDir.c_str(), MNT_DETACH);
}

TVtTestBindMount::TVtTestBindMount(const std::string& dir) : FDir(dir) {
  FOk = VtTestPrivateMounts() && mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

TVtTestBindMount::~TVtTestBindMount() {
  if (FOk) umount2(FDir.c_str(), MNT_DETACH);
}

bool TVtTestBindMount::SetReadOnly(bool readOnly) {
  // MS_REMOUNT with MS_BIND changes the flags of this mount alone, not of the file system behind
  // it.
  const unsigned long flags = MS_REMOUNT | MS_BIND | (readOnly ? MS_RDONLY : 0);
  return FOk && mount(nullptr, FDir.c_str(), nullptr, flags, nullptr) == 0;
}
