// Work split over the processors this process may run on: their number, and
// a sort that sorts slices of a long range on several threads and merges
// them. Used where one list of a hundred thousand entries or more waits.
#pragma once
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <thread>
#include <vector>

// The processors this process may run on (a pinned process has fewer than
// the machine has), at least 1.
int VtUsableCpus();

// Sorts [AFirst, ALast) by ALess like std::sort (equal elements end in any
// order). A range shorter than AMinSlice per thread is sorted on the calling
// thread alone.
template <class It, class Less>
void VtParallelSort(It AFirst, It ALast, Less ALess, std::ptrdiff_t AMinSlice = 16384) {
  const std::ptrdiff_t n = ALast - AFirst;
  int parts = std::min(VtUsableCpus(), 8);
  while (parts > 1 && n / parts < AMinSlice) --parts;
  if (parts <= 1) {
    std::sort(AFirst, ALast, ALess);
    return;
  }
  std::vector<It> bounds;
  for (int i = 0; i <= parts; ++i) bounds.push_back(AFirst + n * i / parts);
  {
    std::vector<std::jthread> helpers;
    for (int i = 1; i < parts; ++i) helpers.emplace_back([&, i] { std::sort(bounds[i], bounds[i + 1], ALess); });
    std::sort(bounds[0], bounds[1], ALess);
  }
  // Neighbouring slices merge pairwise, the pairs of one round side by side.
  while (bounds.size() > 2) {
    std::vector<It> next;
    std::vector<std::jthread> helpers;
    for (size_t i = 0; i + 1 < bounds.size(); i += 2) {
      next.push_back(bounds[i]);
      if (i + 2 < bounds.size()) {
        const It a = bounds[i], m = bounds[i + 1], b = bounds[i + 2];
        helpers.emplace_back([a, m, b, &ALess] { std::inplace_merge(a, m, b, ALess); });
      }
    }
    next.push_back(bounds.back());
    helpers.clear();  // joins
    bounds = std::move(next);
  }
}
