// Regular expressions for renaming: an expression that does not compile, or
// does not match, leaves the text as it was; validity and the error text
// agree.
#include <string>
#include <vector>

#include "vtfuzz.h"
#include "vtregex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<std::string> fields = VtFuzzFields(VtFuzzBytes(data + 1, size - 1), 3);
  const std::string &re = fields[0], &sub = fields[1], &text = fields[2];
  const bool caseSensitive = data[0] & 1, useSubstitution = data[0] & 2;
  const bool valid = VtRegexValid(re);
  VtFuzzCheck(valid == VtRegexErrorText(re).empty(), "validity and error text disagree", re);
  const std::string out = VtRegexReplace(text, re, sub, caseSensitive, useSubstitution);
  if (!valid || !VtRegexHasMatch(text, re, caseSensitive))
    VtFuzzCheck(out == text, "a failing expression changed the text", re, text);
  // A literal replacement by the whole match changes nothing.
  if (valid && useSubstitution && sub.empty())
    VtFuzzCheck(VtRegexReplace(text, re, "$0", caseSensitive, true) == text, "\"$0\" changed the text", re, text);
  return 0;
}
