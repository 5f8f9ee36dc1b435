/*
 * Lists a directory straight from getdents64, handing out one entry per call from a buffer of raw
 * records that is refilled when used up, and can look up an entry's type by a stat.
 */
#include "vtdirread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

bool TVtDirReader::Next(TVtDirEntry& AOut) {
  for (;;) {
    if (FAt >= FGot) {
      if (FFailed) return false;
      FGot = syscall(SYS_getdents64, FFd, FBuf, sizeof FBuf);
      FAt = 0;
      if (FGot <= 0) {
        // A failed read is remembered and ends later calls too; the plain end of the directory
        // leaves it unset.
        FFailed = FGot < 0;
        FGot = 0;
        return false;
      }
    }
    // struct linux_dirent64: ino (8), off (8), reclen (2), type (1), name.
    const char* rec = FBuf + FAt;
    uint16_t reclen;
    std::memcpy(&reclen, rec + 16, sizeof reclen);
    FAt += reclen;
    const char* n = rec + 19;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    uint64_t ino;
    std::memcpy(&ino, rec, sizeof ino);
    AOut.Name = n;
    // The record is padded with NULs after the name, so strlen stays inside it.
    AOut.NameLen = std::strlen(n);
    AOut.Type = static_cast<unsigned char>(rec[18]);
    AOut.Ino = ino_t(ino);
    return true;
  }
}

unsigned char TVtDirReader::ResolveType(int ADirFd, const char* AName) {
  struct stat st;
  // A symbolic link is reported as DT_LNK, not as the type of its target.
  if (fstatat(ADirFd, AName, &st, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
  return static_cast<unsigned char>(IFTODT(st.st_mode));
}
