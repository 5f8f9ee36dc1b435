// Stream decompressors on any input (the first bytes pick the codec, among
// them the hand-written LZW of compress): no crash, and what a damaged stream
// returns before it fails stays what it returned. Every compressor's output
// reads back as the input, so the writers of lzip and compress agree with
// the readers.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "vtfuzz.h"
#include "vtstreamcodec.h"

namespace {
std::string Drain(TVtDecompressor& d, bool& clean) {
  std::string out;
  char buf[65536];
  for (;;) {
    int64_t r = d.Read(buf, sizeof buf);
    clean = r == 0;
    if (r <= 0) break;
    out.append(buf, size_t(r));
    if (out.size() > (size_t(64) << 20)) break;  // a bomb: bounded here, not this check's business
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = VtFuzzFresh();
  const std::string_view bytes = VtFuzzBytes(data, size);
  std::string err;
  bool clean = false;
  if (auto d = TVtDecompressor::Open(VtFuzzWrite("in", bytes), err)) {
    const std::string first = Drain(*d, clean);
    VtFuzzCheck(clean || !d->Error().empty(), "a stream that failed gives no reason");
    if (d->Rewind()) {
      bool again = false;
      const std::string second = Drain(*d, again);
      VtFuzzCheck(second == first && again == clean, "a rewound stream reads differently");
    }
  }
  if (size > (1 << 16)) return 0;
  for (TVtCompression c : {coGzip, coXz, coLzip, coBzip2, coZstd, coLz4, coCompress}) {
    const std::string packed = dir + "/packed";
    unlink(packed.c_str());
    auto w = TVtCompressor::Create(TVtFd(open(packed.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)), c,
                                   c == coXz || c == coLzip ? 1 : 0, err);
    VtFuzzCheck(w && w->Write(bytes.data(), bytes.size()) && w->Finish(), "a compressor failed", VtCompressionName(c),
                err);
    auto r = TVtDecompressor::Open(packed, err);
    VtFuzzCheck(r != nullptr, "a compressed stream does not open", VtCompressionName(c), err);
    const std::string back = Drain(*r, clean);
    VtFuzzCheck(clean && back == bytes, "a stream does not read back as written", VtCompressionName(c),
                VtFuzzShow(back.substr(0, 64)));
  }
  return 0;
}
