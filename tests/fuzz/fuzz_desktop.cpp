// Desktop entries and their Exec line: whatever the entry says, the file
// name handed in reaches the program either as a whole argument of its own
// (a field code standing alone) or not at all: no other argument may carry
// its text, where a shell script would read its quotes and "$(...)".
#include <string>
#include <vector>

#include "vtfuzz.h"
#include "vtlaunch.h"

namespace {

// A file name full of shell syntax, with a marker no template holds by chance.
const std::string kMarker = "vtFz'\"$(id)`id`;|&\\ x";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string root = VtFuzzFresh();
  const std::string file = VtFuzzWrite("viewer.desktop", VtFuzzBytes(data, size));
  TVtAppInfo info;
  if (!VtParseDesktopFile(file, info)) return 0;
  VtFuzzCheck(!info.Exec.empty(), "a desktop entry without Exec was accepted");
  // A template that spells the marker itself (also through quotes it
  // removes, as in vtF"z) proves nothing about the file name.
  for (const std::string& a : VtBuildExecArgs(info.Exec, root + "/plain.txt"))
    if (a.find("vtFz") != std::string::npos) return 0;
  const std::string name = root + "/" + kMarker + ".txt";
  VtBuildExecLine(info.Exec, name);
  const std::vector<std::string> args = VtBuildExecArgs(info.Exec, name);
  const std::string uri = VtFileUri(name);
  for (const std::string& a : args) {
    if (a == name || a == uri) continue;
    VtFuzzCheck(a.find("vtFz") == std::string::npos, "the file name reaches an argument inside other text", info.Exec,
                a);
  }
  return 0;
}
