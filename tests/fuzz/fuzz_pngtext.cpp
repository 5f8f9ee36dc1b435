// PNG text chunks, as cached thumbnails written by any program carry them:
// reading never fails on damaged bytes, and pairs written into a PNG read
// back first, in order, before the chunks it had.
#include <string>

#include "vtfuzz.h"
#include "vtpngtext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view png = VtFuzzBytes(data, size);
  const TVtPngText before = VtPngTextOf(png);
  std::string value;
  for (const char c : png.substr(0, 64))
    if (c != '\0') value += c;
  const TVtPngText added = {{"Thumb::URI", value}, {"Thumb::MTime", "1700000000"}};
  const std::string written = VtPngWithText(png, added);
  if (written.empty()) return 0;
  const TVtPngText after = VtPngTextOf(written);
  VtFuzzCheck(after.size() >= added.size(), "written text chunks are missing");
  for (size_t i = 0; i < added.size(); ++i)
    VtFuzzCheck(after[i] == added[i], "a written text chunk reads back otherwise", after[i].first, after[i].second);
  VtFuzzCheck(after.size() == added.size() + before.size(), "the chunks the PNG had changed");
  return 0;
}
