// Quick view: the head of a file read for the pane is the file's first bytes,
// the cached read gives the same as the direct one, and its text form has
// the kind the lister gives those bytes.
#include <string>

#include "vtfuzz.h"
#include "vtquickview.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int64_t limit = data[0] % 4 == 0 ? 0 : int64_t(data[0]) * 17;
  const std::string bytes(VtFuzzBytes(data + 1, size - 1));
  VtFuzzFresh();
  const std::string file = VtFuzzWrite("f.bin", bytes);
  const std::string head = VtQuickViewRead(file, limit);
  const size_t want = size_t(limit <= 0 ? VtQuickViewBytes : limit);
  VtFuzzCheck(head == bytes.substr(0, want), "the quick view read other bytes than the file's head");
  TVtPreviewKind kind, cachedKind;
  const std::string text = VtQuickViewTextOfBuf(head, kind);
  VtFuzzCheck(kind == VtPreviewKindOf(head), "the quick view's kind disagrees with the lister");
  TVtQuickViewCache cache;
  VtFuzzCheck(cache.PreviewText(file, limit, cachedKind) == text && cachedKind == kind,
              "the cached preview differs from the direct one");
  VtQuickViewFormatSize(int64_t(bytes.size()) * (int64_t(data[0]) << 40));
  VtQuickViewCaption(bytes, data[0] & 1);
  VtTrimTrailing(bytes);
  return 0;
}
