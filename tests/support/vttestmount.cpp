#include "vttestmount.h"

#include <sched.h>
#include <sys/mount.h>

bool VtTestPrivateMounts() {
  static int state = 0;  // 0 not tried, 1 done, -1 refused
  if (state == 0)
    state = (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) ? 1 : -1;
  return state == 1;
}

bool VtTestMountPrivate(const char* fsType, const std::string& dir) {
  return VtTestPrivateMounts() && mount("none", dir.c_str(), fsType, 0, nullptr) == 0;
}
