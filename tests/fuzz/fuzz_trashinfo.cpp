// Trash info files: an entry's info file reads without harm, and the path
// it gives is written back by the trash's own encoding so that it reads
// the same again.
#include <sys/stat.h>

#include <string>

#include "vtfuzz.h"
#include "vttrash.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string root = VtFuzzFresh();
  mkdir((root + "/files").c_str(), 0700);
  mkdir((root + "/info").c_str(), 0700);
  VtFuzzWrite("files/entry", "x");
  VtFuzzWrite("info/entry.trashinfo", VtFuzzBytes(data, size));
  const std::vector<TVtTrashEntry> entries = VtTrashEntries(root);
  VtFuzzCheck(entries.size() == 1 && entries[0].Name == "entry", "the trash entry is not listed");
  const std::string& origin = entries[0].Origin;
  VtFuzzCheck(VtTrashDecodePath(VtTrashEncodePath(origin)) == origin, "a trash path does not read back", origin);
  VtFuzzCheck(VtTrashWriteInfo(root + "/info", "entry", origin), "the info file cannot be written again");
  const std::vector<TVtTrashEntry> again = VtTrashEntries(root);
  VtFuzzCheck(again.size() == 1 && again[0].Origin == origin, "a rewritten info file gives another path", origin,
              again.empty() ? "" : again[0].Origin);
  return 0;
}
