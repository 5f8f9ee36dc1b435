/*
 * Provides the basic string operations: case folding, comparing, trimming, splitting, replacing,
 * number parsing and formatting. The text tests for equality, prefix and suffix all end in
 * VtCompareText, so they agree on what counts as the same letter. The functions work byte by byte
 * and return new strings; the number parsers instead report success and write their result only
 * then.
 */
#include "vtstrings.h"

#include <cstdarg>
#include <cstdio>
#include <limits>

std::string VtLowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = VtLowerChar(c);
  return r;
}

std::string VtUpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = VtUpperChar(c);
  return r;
}

int VtCompareText(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;  // most bytes of sorted names agree as they are
    // Compared as unsigned so that bytes from 0x80 up sort after ASCII even where char is signed.
    unsigned char x = (unsigned char)VtLowerChar(a[i]);
    unsigned char y = (unsigned char)VtLowerChar(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool VtSameText(std::string_view a, std::string_view b) { return a.size() == b.size() && VtCompareText(a, b) == 0; }

bool VtStartsWithText(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && VtSameText(s.substr(0, prefix.size()), prefix);
}

bool VtEndsWithText(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && VtSameText(s.substr(s.size() - suffix.size()), suffix);
}

std::string VtTrim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (unsigned char)s[b] <= ' ') ++b;
  while (e > b && (unsigned char)s[e - 1] <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

// Empty fields are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty field.
std::vector<std::string> VtSplit(std::string_view s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(sep, start);
    if (p == std::string_view::npos) {
      out.emplace_back(s.substr(start));
      return out;
    }
    out.emplace_back(s.substr(start, p - start));
    start = p + 1;
  }
}

std::vector<std::string> VtSplitQuoted(std::string_view s, bool doubledQuote) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // Has to come before the plain quote case, which would otherwise end the quoting. With
    // doubledQuote, the text "a""b" including its outer quotes gives a"b.
    if (c == '"' && doubledQuote && quoted && i + 1 < s.size() && s[i + 1] == '"') {
      field += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.push_back(std::move(field));
      // A moved-from string has no specified content, so it is cleared before the next field is
      // collected.
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(std::move(field));
  return fields;
}

std::string VtJoin(const std::vector<std::string>& parts, std::string_view sep) {
  std::string r;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) r += sep;
    r += parts[i];
  }
  return r;
}

std::string VtReplaceAll(std::string s, std::string_view from, std::string_view to) {
  // An empty search text is found at every position, so the loop below would not end.
  if (from.empty()) return s;
  size_t p = 0;
  while ((p = s.find(from, p)) != std::string::npos) {
    s.replace(p, from.size(), to);
    // Continues after the inserted text, so replacing "a" by "aa" does not find its own output
    // again.
    p += to.size();
  }
  return s;
}

bool VtTryStrToInt64(std::string_view s, int64_t& out) {
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  if (i >= s.size()) return false;
  uint64_t v = 0;
  // A negative number may be one larger in size, since the int64_t range reaches from -2^63 to
  // 2^63 - 1.
  const uint64_t limit =
      neg ? uint64_t(std::numeric_limits<int64_t>::max()) + 1 : uint64_t(std::numeric_limits<int64_t>::max());
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    unsigned d = unsigned(s[i] - '0');
    // Tested before multiplying, so v cannot wrap. With v = 922337203685477580 and d = 8, the
    // bound is ...579 for a positive number, which is refused, and ...580 for a negative one,
    // which passes.
    if (v > (limit - d) / 10) return false;
    v = v * 10 + d;
  }
  // Negated while still unsigned, because -2^63 has no positive int64_t counterpart to negate.
  out = neg ? int64_t(0 - v) : int64_t(v);
  return true;
}

bool VtTryStrToInt(std::string_view s, int32_t& out) {
  int64_t v;
  if (!VtTryStrToInt64(s, v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return false;
  out = int32_t(v);
  return true;
}

std::string VtFormat(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  // The measuring call uses up ap, so the writing call needs its own copy.
  va_list ap2;
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  std::string r;
  if (n > 0) {
    r.resize(size_t(n));
    // The extra byte is for the terminating zero, which lands on the string's own terminator. A
    // formatting error or an empty result leaves r empty.
    std::vsnprintf(r.data(), size_t(n) + 1, fmt, ap2);
  }
  va_end(ap2);
  return r;
}
