// TAR reader on plain archives: list, extract every member into a fresh
// folder (nothing may appear beside it), and an archive that reads as whole
// must not read as whole when cut at the start of its last member.
#include <string>

#include "vtfuzz.h"
#include "vttar.h"

namespace {

bool ExtractAll(const std::string& dest, void* ctx) { return static_cast<TVtTarReader*>(ctx)->ExtractAll(dest) >= 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VtFuzzFresh();
  const std::string_view bytes = VtFuzzBytes(data, size);
  // A gzip stream is the other harness's input.
  if (bytes.size() >= 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b') return 0;
  const std::string path = VtFuzzWrite("in.tar", bytes);
  TVtTarReader tar;
  if (!tar.Open(path)) return 0;
  for (const TVtTarEntry& e : tar.Entries()) {
    VtFuzzCheck(e.RecordStart <= e.RecordEnd && (tar.Damaged() || e.RecordEnd <= int64_t(size)),
                "member record outside the archive", e.Name);
    VtFuzzCheck(e.Name.empty() || e.Name.back() != '/', "member name keeps a trailing slash", e.Name);
  }
  VtFuzzCheckContained({"in.tar"}, ExtractAll, &tar);

  if (tar.Damaged() || tar.Count() == 0) return 0;
  const int64_t cut = tar.Entries().back().RecordStart;
  if (cut <= 0) return 0;
  const std::string cutPath = VtFuzzWrite("cut.tar", bytes.substr(0, size_t(cut)));
  TVtTarReader part;
  const bool opened = part.Open(cutPath);
  VtFuzzCheck(!opened || part.Damaged(), "an archive cut at a member boundary reads as complete",
              "cut at " + std::to_string(cut));
  return 0;
}
