// vtbench hexdump FILE: the hex dump of the whole file, streamed.
// vtbench encoding FILE [--whole]: the viewer's encoding name for the file;
// with --whole the test runs over every byte instead of the viewer's sample.
// vtbench wrap FILE WIDTH: the display lines of the whole file at WIDTH.
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>

#include "vtbench.h"
#include "vtfilestream.h"
#include "vtlister.h"
#include "vtstrings.h"

namespace {
// What the viewer reads of a file.
constexpr int64_t kViewerBytes = 4194304;

int Fail(const std::string& err) {
  std::fprintf(stderr, "%s\n", err.c_str());
  return 1;
}

// The whole file in one buffer; errors are left in in.Error().
void ReadWhole(TVtFileReader& in, std::string& data) {
  // Straight into one buffer; ReadAll for a file that grew meanwhile (or
  // reports no size).
  data.reserve(size_t(in.Size()) + 1);
  // Huge pages where the kernel leaves the choice to the program: tens of
  // mebibytes otherwise cost one page fault per 4 KiB.
  const uintptr_t huge = uintptr_t(2) << 20;
  const uintptr_t from = (uintptr_t(data.data()) + huge - 1) & ~(huge - 1);
  const uintptr_t to = (uintptr_t(data.data()) + data.capacity()) & ~(huge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  data.resize(size_t(in.Size()));
  const int64_t got = in.Read(data.data(), data.size());
  if (got < 0) return;
  data.resize(size_t(got));
  std::string rest;
  if (in.ReadAll(rest)) data += rest;
}

int HexDump(const std::vector<std::string>& args) {
  if (args.size() != 1) return 2;
  TVtFileReader in;
  std::string err;
  if (!in.Open(args[0], err)) return Fail(err);
  std::string buf(size_t(1) << 20, '\0'), out;
  uint64_t base = 0;
  for (;;) {
    const int64_t got = in.Read(buf.data(), buf.size());
    if (got < 0) return Fail(in.Error());
    // An empty file still has its one blank line; afterwards only full reads count.
    if (got == 0 && base != 0) break;
    out.clear();
    VtAppendHexDump(out, std::string_view(buf.data(), size_t(got)), base);
    std::fwrite(out.data(), 1, out.size(), stdout);
    base += uint64_t(got);
    if (got < int64_t(buf.size())) break;
  }
  return 0;
}

int Encoding(const std::vector<std::string>& args) {
  const bool whole = args.size() == 2 && args[1] == "--whole";
  if (args.size() != 1 && !whole) return 2;
  std::string data, err;
  if (whole) {
    TVtFileReader in;
    if (!in.Open(args[0], err)) return Fail(err);
    ReadWhole(in, data);
    if (!in.Error().empty()) return Fail(in.Error());
    std::printf("%s\n", VtEncodingName(data).c_str());
    return 0;
  }
  bool cut = false;
  if (!VtReadFileHead(args[0], kViewerBytes, data, cut, err)) return Fail(err);
  std::printf("%s\n", VtSampleEncodingName(data, cut).c_str());
  return 0;
}

int Wrap(const std::vector<std::string>& args) {
  int32_t width = 0;
  if (args.size() != 2 || !VtTryStrToInt(args[1], width)) return 2;
  TVtFileReader in;
  std::string err, data;
  if (!in.Open(args[0], err)) return Fail(err);
  ReadWhole(in, data);
  if (!in.Error().empty()) return Fail(in.Error());
  TVtLineBuffer lines(width);
  lines.LoadText(std::move(data));
  std::string out;
  for (int32_t i = 0; i < lines.LineCount(); ++i) {
    out += lines.LineView(i);
    out += '\n';
    if (out.size() >= (size_t(1) << 20)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

const TVtBenchCommand kHexDump("hexdump", "FILE", HexDump);
const TVtBenchCommand kEncoding("encoding", "FILE [--whole]", Encoding);
const TVtBenchCommand kWrap("wrap", "FILE WIDTH", Wrap);
}  // namespace
