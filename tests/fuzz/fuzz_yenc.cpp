// yEnc: a part set made of the input (parts cut at NUL bytes) decodes or
// fails without writing beside its folder; and any bytes, encoded in parts
// of a size the input picks, decode back from any part to the same bytes.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "vtfuzz.h"
#include "vtyenc.h"

namespace {

struct TSet {
  std::string First;
};

bool Decode(const std::string& dest, void* ctx) {
  std::string err;
  return VtYEncDecode(static_cast<TSet*>(ctx)->First, dest, err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string root = VtFuzzFresh();
  const std::string_view bytes = VtFuzzBytes(data, size);
  if (bytes.empty()) return 0;
  const size_t count = 1 + size_t(uint8_t(bytes[0])) % 4;
  std::vector<std::string> parts = VtFuzzFields(bytes.substr(1), count);
  std::vector<std::string> keep;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string name = count == 1 ? "in.yenc" : "in.y0" + std::to_string(i);
    VtFuzzWrite(name, parts[i]);
    keep.push_back(name);
  }
  TSet set{root + "/" + keep[0]};
  VtFuzzCheckContained(keep, Decode, &set);

  VtFuzzFresh();
  const std::string source = VtFuzzWrite("data.bin", bytes);
  const int64_t partSize = bytes[0] % 3 == 0 ? 0 : 1 + int64_t(uint8_t(bytes[0])) * 3;
  mkdir((root + "/enc").c_str(), 0700);
  std::string err;
  std::vector<std::string> made;
  VtFuzzCheck(VtYEncEncode(source, root + "/enc", partSize, err, made) && !made.empty(), "yEnc encoding failed", err);
  const std::string& from = made[size_t(uint8_t(bytes[size - 1])) % made.size()];
  VtFuzzCheck(VtYEncDecode(from, root + "/dec", err), "yEnc set does not decode", from, err);
  VtFuzzCheck(VtFuzzRead(root + "/dec/data.bin") == bytes, "yEnc round trip changed the bytes");
  return 0;
}
