/*
 * Builds the progress text from raw byte and millisecond counts: VtProgressFigures limits done to
 * total, formats sizes and speed through VtShortSize and adds the remaining time from Duration.
 */
#include "vtprogressfigures.h"

#include "vtstrings.h"

std::string VtShortSize(int64_t bytes) {
  if (bytes < 0) bytes = 0;
  static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB"};
  if (bytes < 1024) return VtFormat("%lld B", static_cast<long long>(bytes));
  double v = double(bytes) / 1024.0;
  size_t u = 0;
  // From 1023.95 on, "%.1f" would print 1024.0, so the next unit is taken: 1048575 bytes show as
  // "1,0 MB".
  while (v >= 1023.95 && u + 1 < std::size(kUnits)) {
    v /= 1024.0;
    ++u;
  }
  return VtReplaceAll(VtFormat("%.1f %s", v, kUnits[u]), ".", ",");
}

namespace {

std::string Duration(int64_t seconds) {
  if (seconds >= 3600)
    return VtFormat("%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                    static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return VtFormat("%lld:%02lld", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
}

}  // namespace

std::string VtProgressFigures(int64_t done, int64_t total, int64_t elapsedMs) {
  if (total <= 0) return VtShortSize(done);
  if (done > total) done = total;
  std::string r = VtShortSize(done) + " von " + VtShortSize(total);
  if (elapsedMs < 500 || done <= 0) return r;
  const double rate = double(done) * 1000.0 / double(elapsedMs);  // bytes per second
  r += ", " + VtShortSize(int64_t(rate)) + "/s";
  // Adding 0.999 before the cut rounds up: 3.2 seconds left show as "0:04", and unfinished work
  // rarely reads "0:00".
  if (done < total) r += ", noch " + Duration(int64_t(double(total - done) / rate + 0.999));
  return r;
}
