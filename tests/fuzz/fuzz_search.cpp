// The content matcher of the file search agrees with a plain search of the
// file's bytes (ASCII letters folded unless case counts; a file that looks
// binary is never a hit), as a single test and inside a search walk.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "vtfuzz.h"
#include "vtlister.h"
#include "vtsearch.h"
#include "vtstrings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool caseSensitive = data[0] & 1;
  const std::vector<std::string> f = VtFuzzFields(VtFuzzBytes(data + 1, size - 1), 2);
  const std::string& needle = f[0];
  // Padding in front moves the text across the reader's 64 KiB steps.
  const std::string content = std::string(size_t(data[0] >> 1) * 1031, 'x') + f[1];
  const std::string root = VtFuzzFresh();
  mkdir((root + "/tree").c_str(), 0700);
  const std::string file = VtFuzzWrite("tree/f.txt", content);

  bool expect = needle.empty();
  if (!expect && !VtLooksBinary(content)) {
    expect = caseSensitive ? content.find(needle) != std::string::npos
                           : VtLowerCase(content).find(VtLowerCase(needle)) != std::string::npos;
  }
  VtFuzzCheck(FileContains(file, needle, caseSensitive) == expect, "the content test disagrees with a plain search",
              needle);
  TVtSearchOptions o = VtDefaultSearchOptions();
  o.Content = needle;
  o.CaseSensitive = caseSensitive;
  std::vector<std::string> hits;
  VtSearchFiles(root + "/tree", o, &hits, 10);
  VtFuzzCheck(hits.size() == (expect ? 1u : 0u), "the search walk disagrees with a plain search", needle);
  return 0;
}
