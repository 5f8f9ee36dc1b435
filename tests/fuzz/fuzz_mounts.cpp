// The mount table: every line parses without harm, and the drive letters
// made from it convert every path below a mount point to drive form and
// back to the same path.
#include <string>

#include "vtdrives.h"
#include "vtfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TVtMountList mounts = VtParseMounts(VtFuzzBytes(data, size));
  for (const TVtMountInfo& m : mounts) {
    for (char c : m.FsType) VtFuzzCheck(!(c >= 'A' && c <= 'Z'), "file system type not lower case", m.FsType);
  }
  TVtDriveTable table;
  table.Sync(mounts);
  for (int i = 0; i < table.Count(); ++i) {
    const TVtDriveInfo* d = table.Drive(i);
    VtFuzzCheck(VtIsDriveLetter(d->Letter), "drive without a letter", d->MountPoint);
    VtFuzzCheck(table.ByLetter(d->Letter) == d, "two drives share a letter", d->MountPoint);
    // No kernel writes such a line.
    if (d->MountPoint.empty() || d->MountPoint[0] != '/' || d->MountPoint.find('\0') != std::string::npos) continue;
    for (const std::string& below : {std::string(), std::string("/sub dir/x.txt")}) {
      const std::string path = d->MountPoint == "/" ? (below.empty() ? "/" : below) : d->MountPoint + below;
      const std::string drive = table.ToDrivePath(path);
      VtFuzzCheck(table.FromDrivePath(drive) == path, "drive path does not convert back", path, drive);
    }
  }
  return 0;
}
