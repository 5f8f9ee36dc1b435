// Directory tabs: tabs read from the INI section, and a tab added with any
// absolute path, save and load back to the same tabs, locks and active tab.
#include <string>
#include <vector>

#include "vtfuzz.h"
#include "vtinifile.h"
#include "vttabs.h"

namespace {

std::string Tabs(TVtTabList& t) {
  std::string all = std::to_string(t.ActiveIndex()) + "\n";
  for (int i = 0; i < t.Count(); ++i) all += t.Tab(i)->Path + (t.Tab(i)->Locked ? " L\n" : "\n");
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<std::string> f = VtFuzzFields(VtFuzzBytes(data + 1, size - 1), 2);
  TVtTabList tabs, back;
  back.Reset("/nowhere");
  VtFuzzCheckIniList(
      tabs, back, f[1], "LeftTabs",
      [&](TVtTabList& t) {
        if (!f[0].empty() && f[0][0] == '/') t.SetLock(t.Add(f[0], data[0] & 1), data[0] & 2);
      },
      Tabs, "the tabs do not load back the same");
  return 0;
}
