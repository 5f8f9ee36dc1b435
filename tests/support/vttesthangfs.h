// A file system that stops answering, for tests that prove a window keeps
// answering while a read hangs (what a hung NFS, SMB or SSHFS mount does).
// Names and sizes come at once; reading any file and listing the folder
// "stuck" block until the guard goes, which kills the file system and so
// fails every blocked call. The mount lives in the test's private mount
// namespace. Needs root, /dev/fuse and python3-fusepy; Ok() is false without.
//
//   Path("hang.txt"), "hang.png", "hang.zip"   files whose reads block
//   Path("open")     a folder that lists (one.txt, two.png; reads block)
//   Path("stuck")    a folder whose listing blocks (it holds inside.txt)
#pragma once
#include <sys/types.h>

#include <string>

class TVtTestHangFs {
 public:
  TVtTestHangFs();
  ~TVtTestHangFs();
  TVtTestHangFs(const TVtTestHangFs&) = delete;
  TVtTestHangFs& operator=(const TVtTestHangFs&) = delete;

  bool Ok() const { return FOk; }
  const std::string& Root() const { return FRoot; }
  std::string Path(const std::string& rel) const { return FRoot + "/" + rel; }
  // How many calls are blocked in the file system right now (-1 when unknown).
  int BlockedCalls() const;
  // Waits up to `ms` until at least `count` calls are blocked.
  bool WaitBlocked(int count, int ms = 5000) const;

 private:
  std::string FRoot;
  pid_t FPid = -1;
  bool FOk = false;
};
