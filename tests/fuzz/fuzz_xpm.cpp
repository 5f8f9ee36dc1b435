// XPM pictures: the reader never believes the header beyond what the text
// holds, so a picture it makes has exactly width x height pixels, no more
// than the text has characters.
#include <string>

#include "vtfuzz.h"
#include "vticons.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = VtFuzzBytes(data, size);
  VtParseXpmColor(text);
  const auto image = VtXpmToBitmap(text);
  if (!image) return 0;
  VtFuzzCheck(image->Width > 0 && image->Height > 0, "a picture without pixels");
  VtFuzzCheck(int64_t(image->Width) * image->Height <= int64_t(size), "more pixels than the text can hold");
  VtFuzzCheck(image->Pixels.size() == size_t(image->Width) * size_t(image->Height) * 4,
              "pixel buffer of the wrong size");
  return 0;
}
