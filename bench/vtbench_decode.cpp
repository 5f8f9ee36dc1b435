// vtbench decode FILE DESTDIR: picks the decoder as the decode command does
// when no format is named (BinHex by .hqx, yEnc by name or content, UUE/XXE
// by extension, Base64 otherwise).
#include <cstdio>

#include "vtbench.h"
#include "vtbinhex.h"
#include "vtfilestream.h"
#include "vtstrings.h"
#include "vtuue.h"
#include "vtyenc.h"

namespace {
int Run(const std::vector<std::string>& args) {
  if (args.size() != 2) return 2;
  const std::string &file = args[0], &dest = args[1];
  std::string err, ext = VtFileExtOf(file);
  bool ok;
  if (VtBinHexIsFile(file)) ok = VtBinHexDecode(file, dest, err);
  else if (VtYEncIsPart(file)) ok = VtYEncDecode(file, dest, err);
  else ok = VtDecodeFile(file, dest, VtSameText(ext, ".uue") ? ekUUE : VtSameText(ext, ".xxe") ? ekXXE : ekMIME, err);
  if (!ok) std::fprintf(stderr, "%s\n", err.c_str());
  return ok ? 0 : 1;
}
const TVtBenchCommand kCommand("decode", "FILE DESTDIR", Run);
}  // namespace
