#include "vtnamebytes.h"

#include <vector>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at s[i], 0 when there is none
// (overlong forms, surrogates and code points above U+10FFFF included).
size_t SequenceLength(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

// One shown character and the bytes it stands for.
struct TUnit {
  std::string_view Bytes;
  std::string_view Shown;
};

std::vector<TUnit> Units(std::string_view s) {
  std::vector<TUnit> r;
  for (size_t i = 0; i < s.size();) {
    const size_t n = SequenceLength(s, i);
    if (n == 0) {
      r.push_back({s.substr(i, 1), kReplacement});
      ++i;
    } else {
      r.push_back({s.substr(i, n), s.substr(i, n)});
      i += n;
    }
  }
  return r;
}

// The unchanged leading and trailing characters keep their bytes; what lies
// between is taken as typed.
std::string MapPart(std::string_view original, std::string_view answer) {
  const std::vector<TUnit> units = Units(original);
  size_t head = 0, from = 0;
  while (head < units.size() && answer.substr(from).starts_with(units[head].Shown)) from += units[head++].Shown.size();
  if (head == units.size() && from == answer.size()) return std::string(original);
  size_t tail = units.size(), to = answer.size();
  while (tail > head && to - from >= units[tail - 1].Shown.size() &&
         answer.substr(0, to).ends_with(units[tail - 1].Shown))
    to -= units[--tail].Shown.size();
  std::string r;
  for (size_t k = 0; k < head; ++k) r += units[k].Bytes;
  r += answer.substr(from, to - from);
  for (size_t k = tail; k < units.size(); ++k) r += units[k].Bytes;
  return r;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Path parts with the separators between them as parts of their own.
std::vector<std::string_view> Parts(std::string_view s) {
  std::vector<std::string_view> r;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && !IsSeparator(s[i])) continue;
    if (i > start) r.push_back(s.substr(start, i - start));
    if (i < s.size()) r.push_back(s.substr(i, 1));
    start = i + 1;
  }
  return r;
}

}  // namespace

std::string VtDisplayText(std::string_view bytes) {
  std::string r;
  r.reserve(bytes.size());
  for (const TUnit& u : Units(bytes)) r += u.Shown;
  return r;
}

std::string VtAnswerBytes(std::string_view original, std::string_view answer) {
  const std::vector<std::string_view> from = Parts(original), to = Parts(answer);
  // Parts line up when the answer keeps the number of parts and every separator:
  // then each part is mapped on its own, so an edit in one part cannot disturb
  // the bytes of another.
  bool aligned = from.size() == to.size();
  for (size_t i = 0; aligned && i < from.size(); ++i)
    aligned = (from[i].size() == 1 && IsSeparator(from[i][0])) == (to[i].size() == 1 && IsSeparator(to[i][0]));
  if (!aligned) return MapPart(original, answer);
  std::string r;
  for (size_t i = 0; i < from.size(); ++i) r += MapPart(from[i], to[i]);
  return r;
}
