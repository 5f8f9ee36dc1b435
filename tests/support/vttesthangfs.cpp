/*
 * Starts a Python file system server on a temporary folder and waits for its mount to appear. FOk
 * turns true only then, while FPid stays positive as long as there is a child to kill. The blocked
 * calls are counted by reading a file that the mount itself serves.
 */
#include "vttesthangfs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "vttestmount.h"

extern char** environ;

namespace {

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

bool Mounted(const std::string& root) {
  // A mounted folder has another device number than its parent; before the mount both are the
  // same.
  struct stat top, parent;
  return stat(root.c_str(), &top) == 0 && stat((root + "/..").c_str(), &parent) == 0 && top.st_dev != parent.st_dev;
}

}  // namespace

TVtTestHangFs::TVtTestHangFs() {
  char tmpl[] = "/tmp/vt-hangfs-XXXXXX";
  if (!mkdtemp(tmpl)) return;
  FRoot = tmpl;
  if (!VtTestPrivateMounts() || access("/dev/fuse", R_OK | W_OK) != 0) return;
  const std::string script = std::string(VT_SOURCE_DIR) + "/tests/support/vthangfs.py";
  const char* argv[] = {"/usr/bin/python3", script.c_str(), FRoot.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  const int rc = posix_spawn(&FPid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    FPid = -1;
    return;
  }
  // At most 500 rounds with 20 ms pauses, so about 10 seconds for the server to mount.
  for (int i = 0; i < 500 && !FOk; ++i) {
    // With WNOHANG this gives the pid only once the child has ended. It is reaped then, so FPid is
    // cleared to keep the destructor from signalling a pid that may be reused.
    if (waitpid(FPid, nullptr, WNOHANG) == FPid) {
      FPid = -1;  // it could not mount
      return;
    }
    FOk = Mounted(FRoot);
    if (!FOk) Pause();
  }
}

TVtTestHangFs::~TVtTestHangFs() {
  // Killing the server fails every call still waiting for it.
  if (FPid > 0) {
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
  }
  if (!FRoot.empty()) {
    // A lazy unmount detaches the folder even while files in it are open, so that rmdir can remove
    // it.
    umount2(FRoot.c_str(), MNT_DETACH);
    rmdir(FRoot.c_str());
  }
}

int TVtTestHangFs::BlockedCalls() const {
  if (!FOk) return -1;
  std::ifstream in(Path(".blocked"));
  int n = -1;
  in >> n;
  return n;
}

bool TVtTestHangFs::WaitBlocked(int count, int ms) const {
  for (int waited = 0; waited <= ms; waited += 20) {
    if (BlockedCalls() >= count) return true;
    Pause();
  }
  return false;
}
