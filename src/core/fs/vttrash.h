// The desktop trash in the XDG layout: R/files/<stored name> holds the entry,
// R/info/<stored name>.trashinfo where it came from and when it was deleted.
// Only the home trash is used; entries from other file systems are copied in.
// Every routine takes a root; an empty one means the user's home trash.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

std::string VtTrashRootDir(const std::string& ARoot = "");
// One entry of the trash as its files and info file describe it.
struct TVtTrashEntry {
  std::string Name;  // stored name in R/files
  // Original path; a relative "Path=" is taken below the trash's top folder
  // (as the XDG trash layout says). Empty when the info file is missing,
  // says nothing, or names a place outside that folder.
  std::string Origin;
  std::string Date;      // deletion date as the info file gives it
  std::string InfoFile;  // path of its info file
};

// The entry's own name when free, else base_2.ext, base_3.ext, ... (up to 10000);
// empty when none is free. A name too long for its info file name is cut
// first (at a character boundary) and gets "~" and a number instead.
std::string VtTrashUniqueName(const std::string& AFilesDir, const std::string& AName);
bool VtTrashWriteInfo(const std::string& AInfoDir, const std::string& AStoredName, const std::string& AOriginalPath);
// Percent-encoding of a path for the "Path=" line, and its inverse.
std::string VtTrashEncodePath(const std::string& APath);
std::string VtTrashDecodePath(const std::string& AText);

// AStoredName (may be null) gets the entry's name in R/files.
bool VtTrashMove(const std::string& APath, std::string& AErr, const std::string& ARoot = "", bool ACopyFallback = true,
                 std::string* AStoredName = nullptr);
int32_t VtTrashCount(const std::string& ARoot = "");
// Every entry of R/files, sorted by name without case.
std::vector<TVtTrashEntry> VtTrashEntries(const std::string& ARoot = "");
// Moves an entry back to its origin; one whose relative origin would leave
// the trash's top folder is refused.
bool VtTrashRestore(const std::string& AStoredName, std::string& AErr, const std::string& ARoot = "");
bool VtTrashRemoveEntry(const std::string& AStoredName, const std::string& ARoot = "");
// Removes everything; returns how many entries there were.
int32_t VtTrashEmpty(std::string& AErr, const std::string& ARoot = "");
