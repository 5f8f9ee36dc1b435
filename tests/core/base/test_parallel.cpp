// The sort that splits a long range over several threads must give what one
// sort gives, whatever number of slices the range falls into.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "vtparallel.h"

TEST(Parallel, UsableCpusFollowsTheAffinity) {
  cpu_set_t set;
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  EXPECT_EQ(VtUsableCpus(), CPU_COUNT(&set));
}

// With slices of at least 10 elements, the sizes give 1, 2, 3, 5, 7 and up to
// 8 slices (as many as the processors allow), odd counts included.
class ParallelSort : public testing::TestWithParam<int> {};

TEST_P(ParallelSort, AgreesWithOneSort) {
  std::mt19937 rnd{static_cast<uint32_t>(GetParam())};
  std::vector<std::string> v;
  for (int i = 0; i < GetParam(); ++i) v.push_back(std::to_string(rnd() % 50));  // duplicates too
  std::vector<std::string> want = v;
  std::sort(want.begin(), want.end());
  VtParallelSort(v.begin(), v.end(), std::less<>(), 10);
  EXPECT_EQ(v, want);
  // Sorted and reverse-sorted input as well.
  VtParallelSort(v.begin(), v.end(), std::greater<>(), 10);
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end(), std::greater<>()));
  VtParallelSort(v.begin(), v.end(), std::less<>(), 10);
  EXPECT_EQ(v, want);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ParallelSort, testing::Values(0, 1, 2, 19, 25, 31, 55, 75, 1000, 100001));
