// Mounts for tests that need a particular file system (ramfs without user
// attributes, tmpfs as a second file system). The mount lives in a private
// mount namespace of the test process, so it never shows outside the test
// and vanishes when the process ends. Needs root; false when not possible.
#pragma once
#include <string>

bool VtTestMountPrivate(const char* fsType, const std::string& dir);
// Gives this process its own mount namespace (once); false when the machine
// does not allow it. Mounts made afterwards vanish with the process.
bool VtTestPrivateMounts();

// A tmpfs of a given size ("1m", "16m") mounted at `dir` (created when
// missing) for the guard's lifetime, as a second, small file system, in the
// private mount namespace. Needs root.
class TVtTestTmpfs {
 public:
  TVtTestTmpfs(const std::string& dir, const char* size);
  ~TVtTestTmpfs();
  TVtTestTmpfs(const TVtTestTmpfs&) = delete;
  TVtTestTmpfs& operator=(const TVtTestTmpfs&) = delete;
  bool Ok() const { return FOk; }

 private:
  std::string FDir;
  bool FOk = false;
};

// Binds `dir` onto itself for the guard's lifetime, so that it can be made
// read-only and writable again (EROFS for everything below it) while the
// rest of the file system stays writable. Needs root.
class TVtTestBindMount {
 public:
  explicit TVtTestBindMount(const std::string& dir);
  ~TVtTestBindMount();
  TVtTestBindMount(const TVtTestBindMount&) = delete;
  TVtTestBindMount& operator=(const TVtTestBindMount&) = delete;
  bool Ok() const { return FOk; }
  bool SetReadOnly(bool readOnly);

 private:
  std::string FDir;
  bool FOk = false;
};
