/*
 * Turns typed filter text into a mask and matches names against it; blanks count only in the
 * emptiness test, so " a" becomes "* a*".
 */
#include "vtfilter.h"

#include "vtmask.h"
#include "vtstrings.h"

bool VtFilterLooksLikeMask(std::string_view input) { return input.find_first_of("*?;") != std::string_view::npos; }

std::string VtLiveFilterMask(std::string_view input) {
  if (VtTrim(input).empty()) return {};
  if (VtFilterLooksLikeMask(input)) return std::string(input);
  return "*" + std::string(input) + "*";
}

bool VtLiveFilterMatches(std::string_view name, std::string_view input) {
  return VtMatchAnyMask(name, VtLiveFilterMask(input));
}
