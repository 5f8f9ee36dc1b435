#include "vttestmount.h"

#include <sched.h>
#include <sys/mount.h>

bool VtTestMountPrivate(const char* fsType, const std::string& dir) {
  static bool privateNs = false;
  if (!privateNs) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    privateNs = true;
  }
  return mount("none", dir.c_str(), fsType, 0, nullptr) == 0;
}
