// Perl-style regular expressions for renaming, on PCRE2 in byte mode: names
// that are not UTF-8 are matched like any other bytes, and "ignore case"
// folds ASCII letters only, as everywhere else in the program. PCRE2's match
// limits stay at their defaults, so a pathological expression ends in an
// error (the text stays unchanged) instead of a hang.
//
// Substitution templates use "$0" for the whole match and "$1".."$9" for
// groups; "${n}" and "$$" work as well. "$10" means group 10 (use "${1}0"
// for group 1 followed by a zero); a group the expression does not have is
// an error, which leaves the text unchanged.
#pragma once
#include <string>
#include <string_view>

struct pcre2_real_code_8;

// Every match of ARepl in AText replaced by ASub ("$n" expanded when
// AUseSubstitution, else taken literally). An empty text, an invalid
// expression or any engine error give the text unchanged.
std::string VtRegexReplace(const std::string& AText, const std::string& ARepl, const std::string& ASub,
                           bool ACaseSensitive, bool AUseSubstitution);
// The expression compiles.
bool VtRegexValid(const std::string& ARepl);
// German reason why the expression does not compile, "" when it does.
std::string VtRegexErrorText(const std::string& ARepl);
// The expression matches somewhere in AText (false on any error).
bool VtRegexHasMatch(const std::string& AText, const std::string& ARepl, bool ACaseSensitive);

// One expression searched for in many texts, on several threads at once (the
// content test of the file search): compiled once, by PCRE2's JIT compiler
// where it is available; "^" and "$" match at every line start and end.
// Ignoring case folds ASCII letters only. Each thread keeps its own match
// data.
class TVtRegexSearcher {
 public:
  TVtRegexSearcher(const std::string& APattern, bool ACaseSensitive);
  ~TVtRegexSearcher();
  TVtRegexSearcher(const TVtRegexSearcher&) = delete;
  TVtRegexSearcher& operator=(const TVtRegexSearcher&) = delete;

  bool Valid() const { return FCode != nullptr; }
  // True when the expression matches somewhere in AText; false for an
  // invalid expression and on any engine error (a match limit included).
  bool Matches(std::string_view AText) const;

 private:
  pcre2_real_code_8* FCode = nullptr;
};
