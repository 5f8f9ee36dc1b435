// ASCII-only text helpers. File names are byte strings; letter case is folded
// for A-Z/a-z only so that UTF-8 sequences pass through untouched.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline char VtLowerChar(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
inline char VtUpperChar(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

std::string VtLowerCase(std::string_view s);
std::string VtUpperCase(std::string_view s);
// <0, 0, >0 like strcmp, comparing bytes after ASCII case folding.
int VtCompareText(std::string_view a, std::string_view b);
bool VtSameText(std::string_view a, std::string_view b);
bool VtStartsWithText(std::string_view s, std::string_view prefix);
bool VtEndsWithText(std::string_view s, std::string_view suffix);

// Strips ASCII blanks and control characters (<= ' ') at both ends.
std::string VtTrim(std::string_view s);
std::vector<std::string> VtSplit(std::string_view s, char sep);
// Fields split at commas outside double quotes; a quote switches quoting and
// is dropped, except that with `doubledQuote` two quotes inside quotes give
// one. Always at least one field (an empty text gives one empty field).
std::vector<std::string> VtSplitQuoted(std::string_view s, bool doubledQuote);
std::string VtJoin(const std::vector<std::string>& parts, std::string_view sep);
std::string VtReplaceAll(std::string s, std::string_view from, std::string_view to);

// Whole-string decimal parse (optional sign, no blanks); false on junk or overflow.
bool VtTryStrToInt64(std::string_view s, int64_t& out);
bool VtTryStrToInt(std::string_view s, int32_t& out);
// printf-style formatting into a std::string.
std::string VtFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
