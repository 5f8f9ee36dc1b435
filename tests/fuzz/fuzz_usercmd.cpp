// The user command file: every line parses without harm; a command comes
// only from a line with a command field, and its hot key is found again by
// the key it was parsed into.
#include <string>
#include <vector>

#include "vtfuzz.h"
#include "vtusercmd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = VtFuzzBytes(data, size);
  const std::vector<std::string> lines = VtFuzzLines(bytes);
  VtFuzzFresh();
  const std::string path = VtFuzzWrite("in.txt", bytes);
  TVtUserCommandFile file;
  file.LoadFromFile(path);
  VtFuzzCheck(size_t(file.Count()) <= size, "more commands than bytes");
  for (int32_t i = 0; i < file.Count(); ++i) {
    const TVtUserCommand* c = file.Cmd(i);
    VtFuzzCheck(c && !c->Command.empty(), "a command without its command field");
    if (!c->HotkeyValid) continue;
    uint16_t key = 0;
    TVtModifiers mods = hmsNone;
    VtFuzzCheck(VtParseHotkey(c->Hotkey, key, mods) && key == c->Key && mods == c->Mods,
                "hot key parses differently the second time", c->Hotkey);
    const int32_t found = file.IndexOfHotkey(c->Key, c->Mods);
    VtFuzzCheck(found >= 0 && found <= i, "hot key not found", c->Hotkey);
  }
  return 0;
}
