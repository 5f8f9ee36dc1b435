// vtbench drives [MOUNTS-FILE]: the drive table built from the live mount
// table or from a file in its format, one drive a line.
#include <cstdio>

#include "vtbench.h"
#include "vtdrives.h"

namespace {

int RunDrives(const std::vector<std::string>& args) {
  TVtDriveTable table;
  if (args.empty()) table.SyncFromProc();
  else table.Sync(VtParseMountsFromFile(args[0]));
  std::string err;
  if (!table.ByLetter(VtSystemLetter)) table.AssignLetter(VtSystemLetter, VtRootMount, "", dkSystem, err);
  for (int i = 0; i < table.Count(); ++i) {
    const TVtDriveInfo* d = table.Drive(i);
    std::printf("%c:\t%s\t%s\t%s\n", d->Letter, d->MountPoint.c_str(), VtDriveKindName(d->Kind).c_str(),
                d->DisplayText().c_str());
  }
  return 0;
}

const TVtBenchCommand kDrives("drives", "[MOUNTS-FILE]", RunDrives);

}  // namespace
