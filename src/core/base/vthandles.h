// Owners for the system's handles, so no exit path has to remember to close
// one: a move-only file descriptor and unique_ptr aliases with deleters for
// libzip archives and members, directory streams and spawn file actions.
//
// Where the result of closing matters (the last write of a copy only reaches
// the disk at close on some file systems), call Close() and check it; the
// destructor closes too, but cannot report.
#pragma once
#include <dirent.h>
#include <spawn.h>

#include <memory>
#include <utility>

class TVtFd {
 public:
  TVtFd() = default;
  explicit TVtFd(int AFd) : FFd(AFd) {}
  ~TVtFd() { Reset(); }
  TVtFd(TVtFd&& AOther) noexcept : FFd(AOther.Release()) {}
  TVtFd& operator=(TVtFd&& AOther) noexcept {
    if (this != &AOther) Reset(AOther.Release());
    return *this;
  }
  TVtFd(const TVtFd&) = delete;
  TVtFd& operator=(const TVtFd&) = delete;

  int Get() const { return FFd; }
  explicit operator bool() const { return FFd >= 0; }
  // Gives the descriptor away; this owner is empty afterwards.
  int Release() { return std::exchange(FFd, -1); }
  // Closes the held descriptor (ignoring the result) and takes AFd.
  void Reset(int AFd = -1);
  // Closes now: 0, or the errno of a failed close. The owner is empty
  // afterwards either way (a failed close still frees the descriptor).
  int Close();

 private:
  int FFd = -1;
};

// libzip's handles, declared here so users need not include zip.h.
struct zip;
struct zip_file;

// An archive opened for reading, or one whose changes are given up: the
// deleter discards. Committing changes is an explicit zip_close(), after which
// the owner releases the handle (or keeps it to discard on failure).
struct TVtZipDiscard {
  void operator()(zip* AZip) const;
};
using TVtZipPtr = std::unique_ptr<zip, TVtZipDiscard>;

struct TVtZipFileClose {
  void operator()(zip_file* AFile) const;
};
using TVtZipFilePtr = std::unique_ptr<zip_file, TVtZipFileClose>;

struct TVtDirClose {
  void operator()(DIR* ADir) const { closedir(ADir); }
};
using TVtDirPtr = std::unique_ptr<DIR, TVtDirClose>;

// Destroys spawn file actions that posix_spawn_file_actions_init set up:
//   posix_spawn_file_actions_t fa;
//   posix_spawn_file_actions_init(&fa);
//   TVtSpawnActionsPtr faOwner(&fa);
struct TVtSpawnActionsDestroy {
  void operator()(posix_spawn_file_actions_t* AActions) const { posix_spawn_file_actions_destroy(AActions); }
};
using TVtSpawnActionsPtr = std::unique_ptr<posix_spawn_file_actions_t, TVtSpawnActionsDestroy>;
