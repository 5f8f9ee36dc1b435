// vtbench encode b64|uue|xxe|yenc FILE DESTDIR [PARTSIZE]: output names as the
// encode command makes them (DESTDIR/NAME.B64, .UUE, .XXE; yEnc parts).
#include <cstdio>

#include "vtbench.h"
#include "vtfilestream.h"
#include "vtpath.h"
#include "vtsplit.h"
#include "vtuue.h"
#include "vtyenc.h"

namespace {
// Hands yEnc the destination folder and the text encoders a finished output path. Exits with 2 for
// a bad call, 1 with the message on stderr when encoding fails, else 0.
int Run(const std::vector<std::string>& args) {
  if (args.size() < 3 || args.size() > 4) return 2;
  const std::string& kind = args[0];
  std::string err;
  bool ok;
  if (kind == "yenc") {
    // Stays 0 when no PARTSIZE is given, and is passed on as 0.
    int64_t part = 0;
    if (args.size() == 4 && !VtParseChunkSize(args[3], part)) return 2;
    ok = VtYEncEncode(args[1], args[2], part, err);
  } else {
    TVtEncodeKind k = kind == "uue" ? ekUUE : kind == "xxe" ? ekXXE : ekMIME;
    // Needed because the line above has already turned an unknown kind into ekMIME.
    if (kind != "b64" && kind != "uue" && kind != "xxe") return 2;
    const char* ext = k == ekUUE ? ".UUE" : k == ekXXE ? ".XXE" : ".B64";
    ok = VtEncodeFile(args[1], args[2] + "/" + VtLastPathPart(args[1]) + ext, k, err);
  }
  if (!ok) std::fprintf(stderr, "%s\n", err.c_str());
  return ok ? 0 : 1;
}
const TVtBenchCommand kCommand("encode", "b64|uue|xxe|yenc FILE DESTDIR [PARTSIZE]", Run);
}  // namespace
