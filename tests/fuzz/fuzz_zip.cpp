// ZIP archives through the archive model: every member is listed in its
// folder, extracting everything writes into a fresh folder only.
#include <string>

#include "vtarchive.h"
#include "vtfuzz.h"
#include "vtstrings.h"

namespace {

bool ExtractAll(const std::string& dest, void* ctx) { return static_cast<TVtArchive*>(ctx)->ExtractAll(dest) >= 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VtFuzzFresh();
  const std::string path = VtFuzzWrite("in.zip", VtFuzzBytes(data, size));
  TVtArchive::FlushCache();  // every input has the same name, often the same size and second
  TVtArchive zip;
  if (!zip.Open(path)) return 0;
  for (int i = 0; i < zip.Count(); ++i) {
    const TVtArchiveEntry* e = zip.Entry(i);
    VtFuzzCheck(e && zip.IndexOfName(e->Name) >= 0, "a listed member cannot be found by its name", e ? e->Name : "");
    TVtArchiveEntryList list;
    zip.ListDir(VtInnerParent(e->Name), &list);
    // Names that differ only in letter case share the row of the first one.
    bool shown = false;
    for (const TVtArchiveEntry& row : list)
      shown = shown || VtSameText(VtJoinInner(VtInnerParent(e->Name), row.Name), e->Name);
    VtFuzzCheck(shown, "a member is missing from its folder's listing", e->Name);
  }
  VtFuzzCheckContained({"in.zip"}, ExtractAll, &zip);
  return 0;
}
