// File-name masks: the prepared mask list agrees with the matcher, and a
// single mask agrees with a plain backtracking matcher of "*" and "?" that
// folds ASCII letters, written from the documented rules.
#include <string>
#include <vector>

#include "vtfuzz.h"
#include "vtmask.h"

namespace {

char Fold(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Whether name[i..] matches mask[k..]; memo holds -1 for "not known yet".
bool Plain(std::string_view name, std::string_view mask, size_t i, size_t k, std::vector<int8_t>& memo) {
  int8_t& known = memo[i * (mask.size() + 1) + k];
  if (known >= 0) return known;
  bool r;
  if (k == mask.size()) {
    r = i == name.size();
  } else if (mask[k] == '*') {
    // A last "*" takes whatever is left; any other needs a character left to
    // start from, so "a**" does not match "a".
    r = k + 1 == mask.size();
    for (size_t at = i; !r && at < name.size(); ++at) r = Plain(name, mask, at, k + 1, memo);
  } else {
    r = i < name.size() && (mask[k] == '?' || Fold(mask[k]) == Fold(name[i])) && Plain(name, mask, i + 1, k + 1, memo);
  }
  known = r;
  return r;
}

bool Plain(std::string_view name, std::string_view mask) {
  std::vector<int8_t> memo((name.size() + 1) * (mask.size() + 1), -1);
  return Plain(name, mask, 0, 0, memo);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> fields = VtFuzzFields(VtFuzzBytes(data, size), 2);
  const std::string &masks = fields[0], &name = fields[1];
  const bool any = VtMatchAnyMask(name, masks);
  VtFuzzCheck(TVtMaskList(masks).Matches(name) == any, "the mask list and the matcher disagree", masks, name);
  if (masks.find_first_of("|;") == std::string::npos && !masks.empty())
    VtFuzzCheck(VtMatchSingle(name, masks) == Plain(name, masks), "the matcher disagrees with a plain one", masks,
                name);
  return 0;
}
