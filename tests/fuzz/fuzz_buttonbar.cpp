// Button bar files: every line parses without harm; a button comes only
// from a line with a path or a command; fields split the way they are
// documented (a comma outside quotes ends one).
#include <string>
#include <vector>

#include "vtbuttonbar.h"
#include "vtfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = VtFuzzBytes(data, size);
  const std::vector<std::string> lines = VtFuzzLines(bytes);
  VtFuzzFresh();
  const std::string path = VtFuzzWrite("in.txt", bytes);
  TVtButtonBarFile bar;
  bar.LoadFromFile(path);
  VtFuzzCheck(size_t(bar.Count()) <= size, "more buttons than bytes");
  for (int32_t i = 0; i < bar.Count(); ++i) {
    const TVtBarButton b = bar.Button(i);
    VtFuzzCheck(!b.Path.empty() || !b.Cmd.empty(), "a button without path and command");
    VtBarButtonCaption(b);
    if (!b.Hotkey.empty()) VtFuzzCheck(bar.IndexOfHotkey(b.Hotkey) <= i, "hot key not found", b.Hotkey);
  }
  for (const std::string& line : lines) {
    const std::vector<std::string> fields = VtSplitBarFields(line);
    VtFuzzCheck(!fields.empty(), "no field at all", line);
    size_t commas = 0, kept = 0;
    for (char c : line) commas += c == ',';
    for (const std::string& f : fields) kept += f.size();
    VtFuzzCheck(fields.size() <= commas + 1 && kept <= line.size(), "fields not taken from the line", line);
  }
  return 0;
}
