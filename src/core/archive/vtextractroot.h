// The one place archive members are written to disk. Everything goes below
// one root folder and nowhere else: every component of a member path is
// opened relative to its parent without following links, so a link already
// there, or one the archive itself has just created, is never passed through;
// a member whose path runs through a link is refused. A member is written
// under a hidden temporary name beside its place and renamed over an
// existing file only once it is complete, so a member that fails (CRC error,
// full disk, cut archive) leaves the old file as it was; an existing file is
// never truncated or written through, which would also change every hard
// link to it. Folders created
// for a member that then fails are removed again, so a refused member leaves
// nothing behind.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "vthandles.h"

class TVtExtractRoot {
 public:
  TVtExtractRoot() = default;
  ~TVtExtractRoot();
  TVtExtractRoot(const TVtExtractRoot&) = delete;
  TVtExtractRoot& operator=(const TVtExtractRoot&) = delete;

  // Opens the root, creating it with its parents; the root's own path is the
  // caller's choice and may contain links.
  bool Open(const std::string& root);
  const std::string& Path() const { return FPath; }
  // German reason of the last failure.
  const std::string& LastError() const { return FLastError; }

  bool MakeDir(const std::string& rel);
  // Creates the regular file rel (and its folders) for writing; the
  // descriptor, or -1. One file at a time: end it with FinishFile.
  int CreateFile(const std::string& rel);
  // Closes the file from CreateFile. With ok, sets mtime (when > 0) and
  // reports close errors; without, removes the file and the folders made
  // for it. The final result.
  bool FinishFile(bool ok, time_t mtime);
  // A symbolic link rel with the given target, stored as it is: the target
  // may be absolute or point outside the root, as nothing is written through it.
  bool MakeSymlink(const std::string& rel, const std::string& target, time_t mtime);
  // A hard link rel to the file existingRel below the root. False (and
  // nothing created) when that is no regular file or the link cannot be made.
  bool MakeHardLink(const std::string& rel, const std::string& existingRel);
  // Moves a finished file from outside (a staging folder on the same file
  // system) to rel.
  bool MoveInto(const std::string& rel, const std::string& from);

 private:
  // Opens the folder that holds rel, creating missing folders when asked;
  // leaf receives the last component. Empty with LastError on failure.
  TVtFd OpenParent(const std::string& rel, bool create, std::string& leaf);
  // False (with LastError) when a folder sits at leaf.
  bool LeafIsFree(int dirFd, const std::string& leaf, const std::string& rel);
  // Renames the finished tempLeaf over leaf; on failure tempLeaf is removed.
  bool Install(int dirFd, const std::string& tempLeaf, const std::string& leaf, const std::string& rel);
  void Fail(const std::string& text);
  void Rollback();

  TVtFd FRoot;
  std::string FPath, FLastError;
  std::vector<std::string> FMade;  // folders made for the current member
  TVtFd FParentFd;                 // the folder of the last member, opened safely
  std::string FParentRel;          // its path below the root, with a trailing "/"
  TVtFd FFileDir, FFile;           // the open file of CreateFile
  std::string FFileLeaf, FFileTemp, FFileRel;
};

// Ends the file of root.CreateFile whose data was written at offsets: with
// size >= 0 the file gets that length first (a sparse file may end in a
// hole), then FinishFile. error receives the first reason; the final result.
bool VtFinishExtract(TVtExtractRoot& root, int fd, bool ok, int64_t size, time_t mtime, const std::string& name,
                     std::string& error);
