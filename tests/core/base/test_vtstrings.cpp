/*
 * Checks text comparison, integer parsing, splitting, date conversion and the tick clock against
 * fixed results, and summer time against the C library. The date tests set the TZ variable and the
 * clock test sets a tick override. Both belong to the whole process, so a test that depends on
 * them has to set them itself and put the override back.
 */
#include <gtest/gtest.h>

#include "vtclock.h"
#include "vtdatetime.h"
#include "vtstrings.h"

TEST(Strings, CaseFoldingTouchesOnlyAscii) {
  EXPECT_EQ(VtLowerCase("ÄbC-Ü"), "Äbc-Ü");
  EXPECT_TRUE(VtSameText("README", "readme"));
  EXPECT_FALSE(VtSameText("Ä", "ä"));
  // Compared by raw bytes, "a" (97) would sort after "A" (65); folding first lets c against d
  // decide. In the next line the shorter text sorts first because it is a prefix.
  EXPECT_LT(VtCompareText("abc", "ABD"), 0);
  EXPECT_LT(VtCompareText("ab", "AB c"), 0);
  EXPECT_EQ(VtCompareText("Zeta", "zeta"), 0);
}

TEST(Strings, IntegerParsingRejectsJunkAndOverflow) {
  int64_t v = 0;
  // The lowest value has a magnitude one above INT64_MAX, so it cannot be parsed as a positive
  // number and then negated.
  EXPECT_TRUE(VtTryStrToInt64("-9223372036854775808", v));
  EXPECT_EQ(v, INT64_MIN);
  EXPECT_TRUE(VtTryStrToInt64("9223372036854775807", v));
  EXPECT_FALSE(VtTryStrToInt64("9223372036854775808", v));
  EXPECT_FALSE(VtTryStrToInt64("", v));
  EXPECT_FALSE(VtTryStrToInt64("-", v));
  EXPECT_FALSE(VtTryStrToInt64("12a", v));
  EXPECT_FALSE(VtTryStrToInt64(" 1", v));
}

TEST(Strings, SplitTrimReplace) {
  EXPECT_EQ(VtSplit("a||b", '|'), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(VtTrim(" \t x y \r\n"), "x y");
  EXPECT_EQ(VtReplaceAll("aXbXX", "X", "YY"), "aYYbYYYY");
}

TEST(DateTime, RoundTripsThroughLocalTime) {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  time_t t = 1709816709;  // 2024-03-07 14:05:09 in Berlin
  TVtDateTime dt = VtUnixToDateTime(t);
  // The whole part counts days; 14:05:09 is 50709 of 86400 seconds, or 0.5869097. The tolerance of
  // 1e-6 days is about 0.09 seconds.
  EXPECT_NEAR(dt, 45358.5869097, 1e-6);
  EXPECT_EQ(VtDateTimeToUnix(dt), t);
  EXPECT_EQ(VtFormatDateTimePattern("yyyy-mm-ddThh:nn:ss", dt), "2024-03-07T14:05:09");
  EXPECT_EQ(VtFormatDateTime(dt), "2024-03-07 14:05");
  // Zero means no date: it formats as empty text, and Unix time 0 maps to it instead of to a day
  // in 1970.
  EXPECT_EQ(VtFormatDateTime(0.0), "");
  EXPECT_EQ(VtUnixToDateTime(0), 0.0);
}

// The local time is worked out from a cached offset; across the changes to
// and from summer time every second still lands where the rules put it.
TEST(DateTime, FollowsTheSummerTimeChanges) {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  for (time_t change : {time_t(1711846800), time_t(1729990800)}) {  // 2024-03-31 and 2024-10-27, 01:00 UTC
    // Steps of 7 seconds vary the seconds field and land 6 seconds before and 1 second after the
    // change.
    for (time_t t = change - 1000; t <= change + 1000; t += 7) {
      struct tm lt {};
      localtime_r(&t, &lt);
      const std::string want = VtFormat("%04d-%02d-%02dT%02d:%02d:%02d", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday,
                                        lt.tm_hour, lt.tm_min, lt.tm_sec);
      ASSERT_EQ(VtFormatDateTimePattern("yyyy-mm-ddThh:nn:ss", VtUnixToDateTime(t)), want) << t;
    }
  }
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(VtFormatDateTimePattern("hh:nn", VtUnixToDateTime(1709816709)), "13:05");  // a new zone is seen at once
}

TEST(Clock, OverrideWinsUntilReset) {
  VtSetTickOverride(1234);
  EXPECT_EQ(VtTickMs(), 1234);
  // Zero removes the override, so it cannot serve as a fixed tick value. Without this reset the
  // clock would stand still for later tests in the process.
  VtSetTickOverride(0);
  EXPECT_GT(VtTickMs(), 0);
}
