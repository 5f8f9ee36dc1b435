#include "vtmask.h"

#include <vector>

#include "vtstrings.h"

namespace {

size_t ExtDot(std::string_view name) {
  size_t p = name.rfind('.');
  return (p == std::string_view::npos || p == 0) ? std::string_view::npos : p;
}

// Splits at `sep`; a part may be written in double quotes, inside which the
// separator is literal and a doubled quote stands for one quote.
std::vector<std::string> SplitQuoted(std::string_view s, char sep) {
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < s.size() && s[i + 1] == '"') {
          parts.back() += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        parts.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == sep) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

}  // namespace

std::string VtExtOf(std::string_view name) {
  size_t p = ExtDot(name);
  return p == std::string_view::npos ? std::string() : VtLowerCase(name.substr(p + 1));
}

std::string VtBaseOf(std::string_view name) {
  size_t p = ExtDot(name);
  return std::string(p == std::string_view::npos ? name : name.substr(0, p));
}

// Runs the mask over the set of name positions reachable so far instead of
// backtracking, so masks like *a*a*a*b cost O(mask x name) at worst.
// A "*" that is not the last mask character must leave at least one
// character for the rest of the mask; a final "*" takes whatever remains.
bool VtMatchSingle(std::string_view name, std::string_view mask) {
  if (mask.empty()) return true;
  const size_t n = name.size();
  char small[2][64];
  std::vector<char> big[2];
  char* cur;
  char* next;
  if (n + 1 <= sizeof small[0]) {
    cur = small[0];
    next = small[1];
  } else {
    big[0].resize(n + 1);
    big[1].resize(n + 1);
    cur = big[0].data();
    next = big[1].data();
  }
  std::fill(cur, cur + n + 1, 0);
  cur[0] = 1;
  for (size_t k = 0; k < mask.size(); ++k) {
    const char m = mask[k];
    if (m == '*') {
      size_t first = 0;
      while (first <= n && !cur[first]) ++first;
      if (first > n) return false;
      if (k + 1 == mask.size()) return true;
      std::fill(next, next + n + 1, 0);
      for (size_t j = first; j < n; ++j) next[j] = 1;
    } else {
      std::fill(next, next + n + 1, 0);
      bool any = false;
      const char mu = VtUpperChar(m);
      for (size_t i = 0; i < n; ++i) {
        if (cur[i] && (m == '?' || VtUpperChar(name[i]) == mu)) {
          next[i + 1] = 1;
          any = true;
        }
      }
      if (!any) return false;
    }
    std::swap(cur, next);
  }
  return cur[n] != 0;
}

bool VtMatchMask(std::string_view name, std::string_view mask) {
  if (VtTrim(mask).empty()) return true;
  for (const auto& alt : SplitQuoted(mask, '|'))
    if (VtMatchSingle(name, VtTrim(alt))) return true;
  return false;
}

bool VtMatchAnyMask(std::string_view name, std::string_view masks) { return TVtMaskList(masks).Matches(name); }

TVtMaskList::TVtMaskList(std::string_view masks) {
  FAll = VtTrim(masks).empty();
  if (FAll) return;
  for (const auto& part : SplitQuoted(masks, ';')) {
    std::string group = VtTrim(part);
    // An empty group (a trailing ";") matches every name.
    if (group.empty()) {
      FAll = true;
      FGroups.clear();
      return;
    }
    auto& alts = FGroups.emplace_back();
    for (const auto& alt : SplitQuoted(group, '|')) alts.push_back(VtTrim(alt));
  }
}

bool TVtMaskList::Matches(std::string_view name) const {
  if (FAll) return true;
  for (const auto& alts : FGroups)
    for (const auto& alt : alts)
      if (VtMatchSingle(name, alt)) return true;
  return false;
}
