/*
 * Converts between Unix seconds and local day counts, and renders such values through a letter
 * pattern. On the way in, the UTC offset is added before the split into days and seconds, so the
 * result carries local time. The way back goes through calendar fields and leaves the zone rules
 * to mktime. Offsets come from a small per-thread cache, which is bypassed for a quarter hour it
 * marks as unsteady.
 */
#include "vtdatetime.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {
// Days between 1899-12-30 and 1970-01-01.
constexpr double kUnixEpochDays = 25569.0;

// The local offset from UTC of one quarter of an hour, so that listing a
// hundred thousand files asks the time-zone rules (behind a lock shared by
// all threads) a few times instead of once per file. A quarter whose ends
// have different offsets holds a change of the rules and is never cached.
struct TOffsetCache {
  time_t Quarter = -1;
  long Offset = 0;
  bool Steady = false;
  bool TzSet = false;
  std::string Tz;
};

bool CachedOffset(time_t t, long& AOffset) {
  thread_local TOffsetCache c;
  const char* tz = std::getenv("TZ");
  // For t = 1000 the quarter runs from 900 to 1799. A change of TZ forces a new lookup even inside
  // the same quarter.
  const time_t quarter = t - t % 900;
  if (c.Quarter != quarter || c.TzSet != (tz != nullptr) || (tz && c.Tz != tz)) {
    const time_t last = quarter + 899;
    struct tm a {
    }, b{};
    localtime_r(&quarter, &a);
    localtime_r(&last, &b);
    c.Quarter = quarter;
    c.Offset = a.tm_gmtoff;
    c.Steady = a.tm_gmtoff == b.tm_gmtoff;
    c.TzSet = tz != nullptr;
    c.Tz = tz ? tz : "";
  }
  AOffset = c.Offset;
  return c.Steady;
}

}  // namespace

TVtDateTime VtUnixToDateTime(time_t t) {
  if (t <= 0) return 0;
  long offset = 0;
  if (!CachedOffset(t, offset)) {
    struct tm lt {};
    localtime_r(&t, &lt);
    offset = lt.tm_gmtoff;
  }
  const int64_t local = int64_t(t) + offset;
  int64_t days = local / 86400;
  int64_t secs = local % 86400;
  // Division rounds toward zero, so a local time before 1970 needs a borrow: t = 3600 with offset
  // -18000 gives -14400, which becomes day -1 and second 72000.
  if (secs < 0) {
    secs += 86400;
    --days;
  }
  return double(days) + kUnixEpochDays + double(secs) / 86400.0;
}

struct tm VtDateTimeToTm(TVtDateTime dt) {
  struct tm r {};
  double whole = std::floor(dt);
  // Years are counted from March here, which puts the leap day last. For dt = 25569, z is 719468,
  // era 4, yoe 369, doy 306 and mp 10: 1 January, and the m <= 2 step lifts 1969 to 1970.
  int64_t z = int64_t(whole) - int64_t(kUnixEpochDays) + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = int64_t(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
  long secs = std::lround((dt - whole) * 86400.0);
  // Rounding up just before midnight would give hour 24 on a date already fixed above.
  if (secs >= 86400) secs = 86399;
  r.tm_year = int(y - 1900);
  r.tm_mon = int(m) - 1;
  r.tm_mday = int(d);
  r.tm_hour = int(secs / 3600);
  r.tm_min = int(secs / 60 % 60);
  r.tm_sec = int(secs % 60);
  r.tm_isdst = -1;
  return r;
}

time_t VtDateTimeToUnix(TVtDateTime dt) {
  if (dt <= 0) return 0;
  struct tm t = VtDateTimeToTm(dt);
  return mktime(&t);
}

TVtDateTime VtNow() { return VtUnixToDateTime(time(nullptr)); }

std::string VtFormatDateTimePattern(const char* pattern, TVtDateTime dt) {
  struct tm t = VtDateTimeToTm(dt);
  std::string out;
  for (const char* p = pattern; *p;) {
    auto put = [&](int v, int width, size_t len) {
      std::string digits = std::to_string(v < 0 ? -v : v);
      if (digits.size() < size_t(width)) digits.insert(0, size_t(width) - digits.size(), '0');
      out += digits;
      p += len;
    };
    // The four-letter test must come before the two-letter one, or 2024 would print as "2424".
    if (p[0] == 'y' && p[1] == 'y' && p[2] == 'y' && p[3] == 'y') put(t.tm_year + 1900, 4, 4);
    else if (p[0] == 'y' && p[1] == 'y') put((t.tm_year + 1900) % 100, 2, 2);
    else if (p[0] == 'm' && p[1] == 'm') put(t.tm_mon + 1, 2, 2);
    else if (p[0] == 'd' && p[1] == 'd') put(t.tm_mday, 2, 2);
    else if (p[0] == 'h' && p[1] == 'h') put(t.tm_hour, 2, 2);
    else if (p[0] == 'n' && p[1] == 'n') put(t.tm_min, 2, 2);
    else if (p[0] == 's' && p[1] == 's') put(t.tm_sec, 2, 2);
    else out += *p++;
  }
  return out;
}

std::string VtFormatDateTime(TVtDateTime t) {
  if (t <= 0) return {};
  return VtFormatDateTimePattern("yyyy-mm-dd hh:nn", t);
}
