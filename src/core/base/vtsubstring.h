// One needle searched for in many texts (the content test of the file
// search): two bytes of the needle that are rare in text are compared at 32
// positions per step with AVX2, and only where both agree is the whole needle
// compared. Ignoring case folds ASCII letters only, in the registers, without
// a branch per byte; every other byte, UTF-8 included, compares exactly.
// Processors without AVX2 get a plain loop with the same results.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

class TVtSubstringFinder {
 public:
  TVtSubstringFinder(std::string_view ANeedle, bool AIgnoreCase);
  // The offset of the first occurrence in AText, npos when there is none; an
  // empty needle occurs at 0.
  size_t Find(std::string_view AText) const;
  bool Occurs(std::string_view AText) const { return Find(AText) != std::string_view::npos; }

 private:
  std::string FNeedle;  // folded when ignoring case
  bool FIgnoreCase;
  size_t FAnchor1 = 0, FAnchor2 = 0;  // the positions of the two rare bytes
};
