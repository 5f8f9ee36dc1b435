// Base64: any bytes encode and decode back; a text that decodes gives the
// same bytes and the same verdict through the string and the file forms.
#include <string>

#include "vtbase64.h"
#include "vtfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string root = VtFuzzFresh();
  const std::string bytes(VtFuzzBytes(data, size));
  std::string back;
  VtFuzzCheck(VtBase64DecodeBytes(VtBase64EncodeBytes(bytes), back) && back == bytes,
              "Base64 round trip changed the bytes");

  std::string decoded, err;
  const bool valid = VtBase64DecodeBytes(bytes, decoded);
  const std::string source = VtFuzzWrite("in.b64", bytes);
  const bool fileValid = VtBase64DecodeFile(source, root + "/out.bin", err);
  VtFuzzCheck(valid == fileValid, "string and file decoding disagree on the text", err);
  if (valid) VtFuzzCheck(VtFuzzRead(root + "/out.bin") == decoded, "string and file decoding give other bytes");
  return 0;
}
