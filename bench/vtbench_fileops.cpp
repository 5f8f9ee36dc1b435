// vtbench copy SRC... DESTDIR [--skip]   vtbench move SRC... DESTDIR [--skip]
// vtbench delete PATH...                  vtbench trash PATH...
// Runs the engine without questions (an existing target is overwritten unless
// --skip is given) and prints the result counters.
#include <cinttypes>
#include <cstdio>

#include "vtbench.h"
#include "vtfileops.h"
#include "vttrash.h"

namespace {

// Turns the counters of all four commands into one line and the exit code: only failures give 1,
// skipped items do not. Copy and move share one routine that differs in the engine call and the
// verb, while delete and trash have their own. No command stops to ask, because the callbacks set
// for copy and move answer every question at once.
int Report(const char* verb, const TVtFileOpsResult& r) {
  std::printf("%s: %d erledigt, %d uebersprungen, %d Fehler, %" PRId64 " Bytes\n", verb, r.Copied, r.Skipped, r.Failed,
              r.Bytes);
  return r.Failed == 0 ? 0 : 1;
}

int RunTransfer(std::vector<std::string> args, bool move) {
  // The option may stand anywhere, so it is removed before the last argument is taken as the
  // target: "a b out --skip" leaves a and b as sources and out as DESTDIR. The arguments come by
  // value because both steps change them.
  bool skip = std::erase(args, std::string("--skip")) > 0;
  if (args.size() < 2) return 2;
  std::string dest = args.back();
  args.pop_back();
  TVtFileOps ops;
  ops.OnOverwrite = [skip](const std::string&, const std::string&) { return skip ? oaSkip : oaOverwrite; };
  // Each error is printed as it happens and answered with a skip; ops is captured by reference, so
  // it has to outlive the transfer call below.
  ops.OnError = [&ops](const std::string&, const std::string& m) {
    std::fprintf(stderr, "%s (%s)\n", m.c_str(), ops.LastError().c_str());
    return eaSkip;
  };
  return move ? Report("Verschoben", ops.MoveItems(args, dest)) : Report("Kopiert", ops.CopyItems(args, dest));
}

int RunCopy(const std::vector<std::string>& args) { return RunTransfer(args, false); }
int RunMove(const std::vector<std::string>& args) { return RunTransfer(args, true); }

int RunDelete(const std::vector<std::string>& args) {
  if (args.empty()) return 2;
  TVtFileOps ops;
  return Report("Geloescht", ops.DeleteItems(args));
}

int RunTrash(const std::vector<std::string>& args) {
  if (args.empty()) return 2;
  TVtFileOpsResult r;
  for (const auto& p : args) {
    std::string err;
    // A failed path is counted and the loop goes on.
    if (VtTrashMove(p, err, "", true)) {
      ++r.Copied;
    } else {
      ++r.Failed;
      std::fprintf(stderr, "%s\n", err.c_str());
    }
  }
  return Report("In den Papierkorb verschoben", r);
}

TVtBenchCommand gCopy("copy", "SRC... DESTDIR [--skip]", RunCopy);
TVtBenchCommand gMove("move", "SRC... DESTDIR [--skip]", RunMove);
TVtBenchCommand gDelete("delete", "PATH...", RunDelete);
TVtBenchCommand gTrash("trash", "PATH...", RunTrash);

}  // namespace
