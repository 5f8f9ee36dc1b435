// mimeapps.list: setting a default application keeps every other line of
// the file and leaves the new entry where a reader finds it, the first
// "[Default Applications]" group.
#include <string>
#include <vector>

#include "vtfuzz.h"
#include "vtlaunch.h"
#include "vtstrings.h"

namespace {

// Lines end at LF, CR LF or a lone CR; the file is written back with LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::string& l : VtFuzzLines(text)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    for (size_t cr; (cr = l.find('\r')) != std::string::npos; l.erase(0, cr + 1)) lines.push_back(l.substr(0, cr));
    lines.push_back(l);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string root = VtFuzzFresh();
  const std::vector<std::string> fields = VtFuzzFields(VtFuzzBytes(data, size), 2);
  const std::string mime = fields[0].empty() ? "text/plain" : fields[0];
  if (mime.find_first_of("\r\n=[") != std::string::npos || VtTrim(mime) != mime) return 0;
  const std::string path = VtFuzzWrite("mimeapps.list", fields[1]);
  if (!VtSetDefaultApp(mime, "vtfuzz.desktop", path)) return 0;
  const std::vector<std::string> after = Lines(VtFuzzRead(path));
  const std::string entry = mime + "=vtfuzz.desktop;";
  bool inGroup = false, seenGroup = false, found = false;
  for (const std::string& line : after) {
    const std::string t = VtTrim(line);
    if (!t.empty() && t[0] == '[') {
      if (seenGroup && inGroup) break;
      inGroup = t == "[Default Applications]";
      seenGroup = seenGroup || inGroup;
      continue;
    }
    if (inGroup && line == entry) found = true;
  }
  VtFuzzCheck(found, "the new default is not in the first [Default Applications] group", fields[1]);
  // Every line before stays, in order; only the type's own entry may go.
  const std::vector<std::string> before = Lines(fields[1]);
  size_t j = 0;
  for (const std::string& line : before) {
    if (line.empty() && &line == &before.back()) continue;
    const size_t eq = line.find('=');
    if (eq != std::string::npos && VtSameText(VtTrim(line.substr(0, eq)), mime)) continue;
    while (j < after.size() && after[j] != line) ++j;
    VtFuzzCheck(j < after.size(), "a line of mimeapps.list was lost", line);
    ++j;
  }
  return 0;
}
