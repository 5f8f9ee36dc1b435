/*
 * Checks the German texts for sizes, speed and remaining time in a progress display.
 */
#include <gtest/gtest.h>

#include "vtprogressfigures.h"

TEST(ProgressFigures, ShortSizesUseBinaryUnitsAndADecimalComma) {
  EXPECT_EQ(VtShortSize(0), "0 B");
  EXPECT_EQ(VtShortSize(1023), "1023 B");
  EXPECT_EQ(VtShortSize(1024), "1,0 KB");
  EXPECT_EQ(VtShortSize(1572864000), "1,5 GB");
  // One byte below 1 MB is 1023,999 KB, which rounds to 1024,0, so rounding must be able to move
  // the unit up.
  EXPECT_EQ(VtShortSize(1048575), "1,0 MB");  // never "1024,0 KB"
  EXPECT_EQ(VtShortSize(-5), "0 B");
}

TEST(ProgressFigures, BytesSpeedAndTimeLeft) {
  const int64_t mb = 1024 * 1024;
  EXPECT_EQ(VtProgressFigures(0, 100 * mb, 0), "0 B von 100,0 MB");
  EXPECT_EQ(VtProgressFigures(10 * mb, 100 * mb, 400), "10,0 MB von 100,0 MB") << "too early for a speed";
  EXPECT_EQ(VtProgressFigures(20 * mb, 100 * mb, 2000), "20,0 MB von 100,0 MB, 10,0 MB/s, noch 0:08");
  // 3999 MB remain at 1 MB/s: 3999 s are 1 h, 6 min and 39 s.
  EXPECT_EQ(VtProgressFigures(mb, 4000 * mb, 1000), "1,0 MB von 3,9 GB, 1,0 MB/s, noch 1:06:39");
  EXPECT_EQ(VtProgressFigures(100 * mb, 100 * mb, 5000), "100,0 MB von 100,0 MB, 20,0 MB/s");
  EXPECT_EQ(VtProgressFigures(3 * mb, 0, 5000), "3,0 MB") << "no total known";
}
