// UUE and XXE: decoding the input (as either kind) stays in its folder, and
// lines before "begin" (mail headers) do not change what is decoded; any
// bytes encoded as UUE, XXE or MIME decode back to the same bytes.
#include <sys/stat.h>

#include <string>

#include "vtfuzz.h"
#include "vtuue.h"

namespace {

struct TJob {
  std::string Source;
  TVtEncodeKind Kind;
};

bool Decode(const std::string& dest, void* ctx) {
  const TJob& job = *static_cast<TJob*>(ctx);
  mkdir(dest.c_str(), 0700);
  std::string err;
  return VtDecodeFile(job.Source, dest, job.Kind, err);
}

// The decoded files of a folder, names and contents.
std::string Decoded(const std::string& dir) {
  std::string all;
  for (const std::string& n : VtFuzzTree(dir)) all += n + "=" + VtFuzzRead(dir + "/" + n) + "\n";
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string root = VtFuzzFresh();
  const std::string_view bytes = VtFuzzBytes(data, size);
  for (TVtEncodeKind kind : {ekUUE, ekXXE}) {
    VtFuzzFresh();
    TJob job{VtFuzzWrite("in.uue", bytes), kind};
    VtFuzzCheckContained({"in.uue"}, Decode, &job);
    // The first "begin" line (with its octal mode), when text stands before it.
    const size_t begin = bytes.find("\nbegin ");
    if (bytes.rfind("begin ", 0) == 0 || begin == std::string_view::npos) continue;
    const size_t mode = begin + 7, modeEnd = bytes.find_first_not_of("01234567", mode);
    if (modeEnd == mode || modeEnd == std::string_view::npos || bytes[modeEnd] != ' ') continue;
    TJob bare{VtFuzzWrite("bare.uue", bytes.substr(begin + 1)), kind};
    mkdir((root + "/bare").c_str(), 0700);
    std::string err;
    VtDecodeFile(bare.Source, root + "/bare", kind, err);
    VtFuzzCheck(Decoded(root + "/box/out") == Decoded(root + "/bare"),
                "lines before \"begin\" changed the decoded file");
  }

  for (TVtEncodeKind kind : {ekUUE, ekXXE, ekMIME}) {
    VtFuzzFresh();
    const std::string source = VtFuzzWrite("data.bin", bytes), text = root + "/data.txt";
    std::string err;
    VtFuzzCheck(VtEncodeFile(source, text, kind, err), "encoding failed", err);
    VtFuzzCheck(VtDecodeFile(text, root + "/back.bin", kind, err), "encoded text does not decode", err);
    VtFuzzCheck(VtFuzzRead(root + "/back.bin") == bytes, "encoding round trip changed the bytes",
                std::to_string(int(kind)));
  }
  return 0;
}
