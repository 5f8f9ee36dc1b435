// INI store: whatever loads must save and load again to the same sections
// and keys, and saving that must give the same text.
#include <sstream>

#include "vtfuzz.h"
#include "vtinifile.h"

namespace {

std::string Reloaded(const std::string& text) {
  TVtIniFile ini;
  std::istringstream in(text);
  ini.LoadFromStream(in);
  return ini.AsString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string saved = Reloaded(std::string(VtFuzzBytes(data, size)));
  const std::string again = Reloaded(saved);
  VtFuzzCheck(again == saved, "saved INI text does not load back to the same sections and keys", saved, again);
  return 0;
}
