// 7z and the foreign formats 7-Zip reads, through the external 7-Zip program.
// The program is started with an argument vector (never a shell line); every
// name from disk or from an archive comes after "--" with wildcards disabled,
// and a password only ever travels on the program's standard input.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vtdatetime.h"
#include "vtjob.h"

struct TVt7zEntry {
  std::string Name;  // "/" separators, no leading "/", no trailing "/"
  int64_t Size = 0;
  TVtDateTime Time = 0;
  bool IsDir = false;
  bool IsSymlink = false;  // stored link: never extracted
  bool Unsafe = false;     // absolute or ".." path in the archive: never extracted
  bool HasCrc = false;     // the listing gave the CRC-32 of the data
  uint32_t Crc = 0;
};

// Listing and testing are limited to this many seconds; extracting, adding,
// deleting and creating run as long as they need and can be cancelled.
constexpr int Vt7zListTimeoutSec = 120;

void Vt7zSetConfiguredPath(const std::string& path);
std::string Vt7zConfiguredPath();
// While one lives, its check is polled during long 7-Zip runs; true ends the
// run (a failure). The check it replaced comes back when it goes, so a job
// cannot leave a stale check (capturing a freed window) behind.
class TVt7zCancelScope {
 public:
  explicit TVt7zCancelScope(TVtJobCancel ACancel);
  ~TVt7zCancelScope();
  TVt7zCancelScope(const TVt7zCancelScope&) = delete;
  TVt7zCancelScope& operator=(const TVt7zCancelScope&) = delete;

 private:
  TVtJobCancel FPrevious;
};

// The program to run: the configured path when it names an executable file,
// else 7z, 7za or 7zr from the absolute directories of PATH and the usual
// system folders. Empty when 7-Zip is not installed.
std::string Vt7zBinary();
bool Vt7zAvailable();

bool Vt7zList(const std::string& archive, std::vector<TVt7zEntry>& list, const std::string& password = "");
// Parses the technical listing ("-slt") of 7-Zip into entries.
void Vt7zParseListing(const std::string& output, std::vector<TVt7zEntry>& list);
// "2024-03-05 14:07:09[.fffffff]" as local time; 0 for any other form.
TVtDateTime ParseDateTime7z(const std::string& text);

// One member below destDir (a name ending in "/" creates a folder).
bool Vt7zExtractOne(const std::string& archive, const std::string& name, const std::string& destDir,
                    const std::string& password = "");
// Every file member below destDir (or only those at or below `inner` when it
// is not empty); the number of files written, -1 when nothing could be read.
// Members for which `skip` (when set) is true are left out.
int Vt7zExtractAll(const std::string& archive, const std::string& destDir, const std::string& password = "",
                   const std::string& inner = "", const std::function<bool(const std::string&)>& skip = {});
bool Vt7zIsEncrypted(const std::string& archive);
// "7z t": checked gets the number of files, damaged one "name: reason" line
// per member that failed, whole the reason when the archive as a whole is
// damaged (cut, unreadable, encrypted without `password`). True when all is sound.
bool Vt7zTest(const std::string& archive, int& checked, std::vector<std::string>& damaged, std::string& whole,
              const std::string& password = "");
bool Vt7zEntryExists(const std::string& archive, const std::string& name);
// Adds a file or folder; to an encrypted archive only with a password that
// opens it (VtArchivePasswordNeededText or Vt7zWrongPasswordText otherwise),
// and encrypted the same way (names too when the archive hides them).
bool Vt7zAddFile(const std::string& archive, const std::string& sourceFile, const std::string& name,
                 const std::string& password = "");
bool Vt7zDeleteEntry(const std::string& archive, const std::string& name);
// level: 0 (stored) to 9 (strongest); -1 is 7-Zip's default.
bool Vt7zCreate(const std::string& archive, const std::vector<std::string>& files, const std::string& baseDir,
                int level = -1);
bool Vt7zCreateEncrypted(const std::string& archive, const std::vector<std::string>& files, const std::string& baseDir,
                         const std::string& password, int level = -1);
bool Vt7zCreateVolumes(const std::string& archive, const std::vector<std::string>& files, const std::string& baseDir,
                       int64_t volumeBytes, const std::string& password, std::vector<std::string>* outParts,
                       std::string& err, int level = -1);
// "7z" for .7z, "zip" for .zip (any letter case), else empty.
std::string Vt7zVolumeType(const std::string& archive);
// The German reason of the last failed call, when one is known.
std::string Vt7zLastError();
// The reason of a run refused because the password did not decrypt the data;
// a missing program, a full disk or an unwritable target give other reasons,
// so callers ask for the password again only on this one.
inline constexpr const char* Vt7zWrongPasswordText = "Passwort falsch";
// An edit of an encrypted archive refused for want of its password.
inline constexpr const char* VtArchivePasswordNeededText = "Archiv ist verschluesselt: Passwort erforderlich";
