#include <gtest/gtest.h>

#include "vtclock.h"
#include "vtdatetime.h"
#include "vtstrings.h"

TEST(Strings, CaseFoldingTouchesOnlyAscii) {
  EXPECT_EQ(VtLowerCase("ÄbC-Ü"), "Äbc-Ü");
  EXPECT_TRUE(VtSameText("README", "readme"));
  EXPECT_FALSE(VtSameText("Ä", "ä"));
  EXPECT_LT(VtCompareText("abc", "ABD"), 0);
  EXPECT_LT(VtCompareText("ab", "AB c"), 0);
  EXPECT_EQ(VtCompareText("Zeta", "zeta"), 0);
}

TEST(Strings, IntegerParsingRejectsJunkAndOverflow) {
  int64_t v = 0;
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
  EXPECT_NEAR(dt, 45358.5869097, 1e-6);
  EXPECT_EQ(VtDateTimeToUnix(dt), t);
  EXPECT_EQ(VtFormatDateTimePattern("yyyy-mm-ddThh:nn:ss", dt), "2024-03-07T14:05:09");
  EXPECT_EQ(VtFormatDateTime(dt), "2024-03-07 14:05");
  EXPECT_EQ(VtFormatDateTime(0.0), "");
  EXPECT_EQ(VtUnixToDateTime(0), 0.0);
}

TEST(Clock, OverrideWinsUntilReset) {
  VtSetTickOverride(1234);
  EXPECT_EQ(VtTickMs(), 1234);
  VtSetTickOverride(0);
  EXPECT_GT(VtTickMs(), 0);
}
