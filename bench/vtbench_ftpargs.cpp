// vtbench ftp-args QUEUEFILE: the curl call of every queued transfer. The
// file is a zarodo.ini with a section "FtpQueue", or bare queue lines
// ("0.src=...", "0.dst=...", "0.dir=up|down"). A password never shows: it
// travels on curl's standard input, which is printed with the password hidden.
#include <cstdio>

#include "vtbench.h"
#include "vtftpqueue.h"
#include "vtinifile.h"
#include "vtshell.h"
#include "vtstrings.h"

namespace {

int Run(const std::vector<std::string>& args) {
  if (args.size() != 1) return 2;
  TVtIniFile ini;
  if (!ini.LoadFromFile(args[0])) {
    std::fprintf(stderr, "%s\n", ini.LastError().c_str());
    return 1;
  }
  TVtFtpQueue queue;
  if (ini.SectionExists(VtSecFtpQueue)) {
    VtFtpQueueLoadFromIni(queue, ini);
  } else {
    std::vector<std::string> lines;
    for (int s = 0; s < ini.SectionCount(); ++s)
      for (int k = 0; k < ini.KeyCount(ini.SectionName(s)); ++k) {
        std::string key = ini.KeyName(ini.SectionName(s), k);
        lines.push_back(key + "=" + ini.GetString(ini.SectionName(s), key, ""));
      }
    VtFtpQueueDecode(queue, lines);
  }
  int failed = 0;
  for (int i = 0; i < queue.Count(); ++i) {
    const TVtFtpItem* item = queue.Item(i);
    std::printf("# %d %s\n", i, item->DisplayText().c_str());
    std::vector<std::string> curlArgs;
    std::string err, config;
    if (!VtFtpBuildArgs(item, &curlArgs, err, &config)) {
      std::printf("# Fehler: %s\n", err.c_str());
      ++failed;
      continue;
    }
    std::string line = "curl";
    for (const auto& a : curlArgs) line += " " + VtShellQuote(a);
    std::printf("%s\n", line.c_str());
    // user = "name:password": curl splits at the first colon, so the name has none.
    if (!config.empty()) std::printf("# Standardeingabe: %s:***\"\n", config.substr(0, config.find(':')).c_str());
  }
  return failed ? 1 : 0;
}

TVtBenchCommand reg("ftp-args", "QUEUEFILE", Run);

}  // namespace
