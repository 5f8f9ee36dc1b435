// Folder history: items read from the INI section, and a folder visited with
// any absolute path, save and load back to the same items and position.
#include <string>
#include <vector>

#include "vtdirhistory.h"
#include "vtfuzz.h"
#include "vtinifile.h"

namespace {

std::string Items(const TVtDirHistory& h) {
  std::string all = std::to_string(h.Pos()) + "\n";
  for (int i = 0; i < h.Count(); ++i) all += h.Item(i) + "\n";
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> f = VtFuzzFields(VtFuzzBytes(data, size), 2);
  TVtDirHistory history, back;
  VtFuzzCheckIniList(
      history, back, f[1], "LeftHistory",
      [&](TVtDirHistory& h) {
        if (!f[0].empty() && f[0][0] == '/') h.Add(f[0]);
      },
      Items, "the history does not load back the same");
  return 0;
}
