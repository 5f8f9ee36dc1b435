// Split and join: size texts parse without overflow; any bytes split into
// parts of a size the input picks and join back to the same bytes; and a
// part set with gaps is collected up to its first gap, or refused when a
// higher part stands behind it.
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "vtfuzz.h"
#include "vtsplit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> f = VtFuzzFields(VtFuzzBytes(data, size), 3);
  int64_t bytes = 0;
  if (VtParseChunkSize(f[0], bytes)) VtFuzzCheck(bytes > 0, "a size text gives no bytes", f[0]);

  const std::string root = VtFuzzFresh();
  const std::string source = VtFuzzWrite("data.bin", f[1]);
  const int64_t chunk = bytes > 0 && bytes < 4096 ? bytes : 1 + int64_t(f[1].size()) / 7;
  std::vector<std::string> parts;
  std::string err;
  if (!f[1].empty() && int64_t(f[1].size()) / chunk < 999) {
    VtFuzzCheck(VtSplitFile(source, root + "/parts", chunk, &parts, err), "splitting failed", err);
    std::vector<std::string> found;
    VtFuzzCheck(VtCollectSplitParts(parts[0], found, &err) && found == parts, "the parts are not found again", err);
    VtFuzzCheck(VtJoinFiles(found, root + "/joined.bin", err), "joining failed", err);
    VtFuzzCheck(VtFuzzRead(root + "/joined.bin") == f[1], "split and join changed the bytes");
  }

  // A set of part numbers (each byte one number up to 1000).
  VtFuzzFresh();
  std::set<int> numbers;
  for (unsigned char c : f[2]) numbers.insert(c == 255 ? 1000 : c % 40 + 1);
  if (!numbers.count(1)) return 0;
  for (int n : numbers) VtFuzzWrite(VtSplitPartName("set", n), "x");
  int run = 0;
  while (numbers.count(run + 1)) ++run;
  const bool whole = *numbers.rbegin() == run && run <= 999;
  std::vector<std::string> found;
  const bool ok = VtCollectSplitParts(root + "/" + VtSplitPartName("set", 1), found, &err);
  VtFuzzCheck(ok == whole, "a part set with a gap is taken as whole, or a whole one refused",
              std::to_string(run) + " of " + std::to_string(numbers.size()));
  if (ok) VtFuzzCheck(found.size() == size_t(run), "not every part is collected");
  return 0;
}
