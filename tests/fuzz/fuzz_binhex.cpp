// BinHex: decoding the input stays in its folder (and, by the run's memory
// limit per allocation, streams instead of expanding a run-length bomb in
// memory); any bytes encode and decode back, through the text and file
// encoders and through the run-length and character steps alone.
#include <string>

#include "vtbinhex.h"
#include "vtfuzz.h"

namespace {

struct TJob {
  std::string Source;
};

bool Decode(const std::string& dest, void* ctx) {
  std::string err;
  return VtBinHexDecode(static_cast<TJob*>(ctx)->Source, dest, err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string root = VtFuzzFresh();
  const std::string bytes(VtFuzzBytes(data, size));
  TJob job{VtFuzzWrite("in.hqx", bytes)};
  VtFuzzCheckContained({"in.hqx"}, Decode, &job);

  VtFuzzFresh();
  const std::string source = VtFuzzWrite("data.bin", bytes);
  std::string text, err;
  VtFuzzCheck(VtBinHexEncode(source, text, err), "BinHex encoding failed", err);
  VtFuzzCheck(VtBinHexEncodeFile(source, root + "/file.hqx", err), "BinHex file encoding failed", err);
  VtFuzzCheck(VtFuzzRead(root + "/file.hqx") == text, "BinHex text and file encoders differ");
  VtFuzzCheck(VtBinHexDecode(root + "/file.hqx", root + "/back.bin", err), "encoded BinHex does not decode", err);
  VtFuzzCheck(VtFuzzRead(root + "/back.bin") == bytes, "BinHex round trip changed the bytes");

  std::string rle;
  VtFuzzCheck(VtBinHexRleDecode(VtBinHexRleEncode(bytes), rle, err) && rle == bytes,
              "run-length round trip changed the bytes", err);
  for (bool tableA : {false, true}) {
    std::string chars;
    VtFuzzCheck(VtBinHexCharsToBytes(VtBinHexBytesToChars(bytes, tableA), tableA, chars, err),
                "character coding does not read back", err);
    VtFuzzCheck(chars.compare(0, bytes.size(), bytes) == 0, "character coding changed the bytes");
  }
  return 0;
}
