// The technical listing of the 7-Zip program: names come out with "/" only,
// and a name that is absolute or climbs out with ".." is marked unsafe.
#include <string>
#include <vector>

#include "vt7zip.h"
#include "vtfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<TVt7zEntry> list;
  Vt7zParseListing(std::string(VtFuzzBytes(data, size)), list);
  for (const TVt7zEntry& e : list) {
    VtFuzzCheck(!e.Name.empty() && e.Name.find('\\') == std::string::npos, "7-Zip name keeps a backslash or is empty",
                e.Name);
    VtFuzzCheck(e.Name.front() != '/' || e.Unsafe, "absolute 7-Zip name not marked unsafe", e.Name);
    const std::string padded = "/" + e.Name + "/";
    VtFuzzCheck(padded.find("/../") == std::string::npos || e.Unsafe, "7-Zip name with \"..\" not marked unsafe",
                e.Name);
  }
  return 0;
}
