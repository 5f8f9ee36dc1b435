// The hotlist: entries read from the INI section, and entries added with
// any title and absolute path, save and load back to the same entries.
#include <string>
#include <vector>

#include "vtfuzz.h"
#include "vthotlist.h"
#include "vtinifile.h"

namespace {

std::string Entries(const TVtHotlist& h) {
  std::string all;
  for (int i = 0; i < h.GetCount(); ++i) all += h.Entry(i)->Title + "|" + h.Entry(i)->Path + "\n";
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> f = VtFuzzFields(VtFuzzBytes(data, size), 3);
  TVtHotlist list, back;
  VtFuzzCheckIniList(
      list, back, f[2], "DirMenu",
      [&](TVtHotlist& h) {
        if (!f[1].empty() && f[1][0] == '/') h.Add(f[0], f[1]);
      },
      Entries, "the hotlist does not load back the same");
  return 0;
}
