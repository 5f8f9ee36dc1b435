// vtbench net-uri PROTOCOL SERVER SHARE [USER] [PORT]: the stored address of
// a network drive and the gio call that mounts it (no password: gio asks
// for it on its standard input).
#include <cstdio>

#include "vtbench.h"
#include "vtnetdrives.h"
#include "vtshell.h"

namespace {

int Run(const std::vector<std::string>& args) {
  if (args.size() < 3 || args.size() > 5) return 2;
  TVtNetConnectRequest r;
  if (!VtParseNetProtocol(args[0], r.Protocol)) {
    std::fprintf(stderr, "Unbekanntes Protokoll: %s\n", args[0].c_str());
    return 1;
  }
  r.Server = args[1];
  r.Path = args[2];
  if (args.size() > 3) r.User = args[3];
  if (args.size() > 4) r.Port = args[4];
  std::string uri, mountUri, err;
  if (!VtNetConnectUris(r, uri, mountUri, err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  std::printf("%s\n", uri.c_str());
  if (r.Protocol != npLocal) {
    std::string line = "gio";
    for (const auto& a : VtGioMountArgs(VtNetMountUri(uri))) line += " " + VtShellQuote(a);
    std::printf("%s\n", line.c_str());
  }
  return 0;
}

TVtBenchCommand reg("net-uri", "PROTOCOL SERVER SHARE [USER] [PORT]", Run);

}  // namespace
