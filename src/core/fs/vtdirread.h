// A folder read straight from the kernel with getdents64 into a buffer the
// reader holds (on the stack when the reader is a local): each entry comes
// with its name and the type the directory reports, without the stream set-up
// of opendir and without a stat. Shared by the walks that must be lean (the
// folder tree, the file search).
#pragma once
#include <dirent.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

struct TVtDirEntry {
  const char* Name;  // NUL-terminated; valid until the next call of Next
  size_t NameLen;
  unsigned char Type;  // DT_DIR, DT_REG, DT_LNK, ...; DT_UNKNOWN where the file system does not tell
  ino_t Ino;
};

class TVtDirReader {
 public:
  // Reads the open folder AFd from its current position; the reader does
  // not own the descriptor.
  explicit TVtDirReader(int AFd) : FFd(AFd) {}
  TVtDirReader(const TVtDirReader&) = delete;
  TVtDirReader& operator=(const TVtDirReader&) = delete;

  // The next entry other than "." and ".."; false at the end or when the
  // kernel refused to read further (Failed() tells which).
  bool Next(TVtDirEntry& AOut);
  bool Failed() const { return FFailed; }

  // The type of an entry that came as DT_UNKNOWN, from an lstat relative to
  // the folder (DT_UNKNOWN again when that fails too).
  static unsigned char ResolveType(int ADirFd, const char* AName);

 private:
  int FFd;
  long FGot = 0;
  long FAt = 0;
  bool FFailed = false;
  alignas(8) char FBuf[32768];
};
