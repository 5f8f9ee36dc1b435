// vtbench watch DIR COUNT: lists DIR in a panel model and watches it, while a
// second thread creates COUNT new files in one burst; the panel re-reads as the
// main window does (when the watcher says a re-read is due). Prints how many
// re-reads the burst caused and how long they took, then checks that the last
// listing holds every new file.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <thread>

#include "vtbench.h"
#include "vtclock.h"
#include "vtdirwatch.h"
#include "vtfiles.h"
#include "vtstrings.h"

namespace {

int Run(const std::vector<std::string>& args) {
  int32_t count = 0;
  if (args.size() != 2 || !VtTryStrToInt(args[1], count) || count < 1) return 2;
  const std::string dir = args[0];
  TVtFilePanelModel m;
  m.SetPath(dir);
  const int32_t before = m.EntryCount();
  TVtDirWatch w;
  if (!w.Watch(dir)) {
    std::fprintf(stderr, "cannot watch %s\n", dir.c_str());
    return 1;
  }
  const int64_t t0 = VtTickMs();
  std::atomic<int64_t> burstEnd{0};
  std::thread burst([&] {
    for (int32_t i = 0; i < count; ++i) {
      const std::string p = dir + "/burst_" + std::to_string(i) + ".new";
      const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0) close(fd);
    }
    burstEnd = VtTickMs();
  });
  int rereads = 0;
  int64_t rereadMs = 0, quietSince = VtTickMs();
  // Runs until the folder has been quiet for a second after the last re-read.
  for (;;) {
    const int64_t now = VtTickMs();
    const int64_t due = w.DueInMs(now);
    if (due < 0 && now - quietSince > 1000 && burstEnd != 0) break;
    pollfd p{w.Fd(), POLLIN, 0};
    poll(&p, 1, due < 0 ? 100 : int(due));
    w.Drain(VtTickMs());
    if (w.DueInMs(VtTickMs()) == 0) {
      const int64_t s = VtTickMs();
      m.Reread();
      const int64_t e = VtTickMs();
      w.Reread(s, e);
      ++rereads;
      rereadMs += e - s;
      quietSince = e;
    }
  }
  burst.join();
  const int32_t after = m.EntryCount();
  std::printf("burst of %" PRId32 " files in %" PRId64 " ms; %d re-reads of %" PRId32 " entries, %" PRId64
              " ms re-reading, last listing %" PRId64 " ms after the burst\n",
              count, burstEnd.load() - t0, rereads, after, rereadMs, quietSince - burstEnd);
  if (after != before + count) {
    std::fprintf(stderr, "listing has %" PRId32 " entries, expected %" PRId32 "\n", after, before + count);
    return 1;
  }
  return 0;
}

TVtBenchCommand reg("watch", "DIR COUNT", Run);

}  // namespace
