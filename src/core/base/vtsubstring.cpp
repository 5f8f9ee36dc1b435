/*
 * Finds a needle by first testing two of its bytes at each position and comparing the whole needle
 * only where both agree. The constructor folds the needle when case is ignored and picks the two
 * test positions by a rough frequency score. Find answers empty and oversized needles itself, then
 * picks the folding or the exact instantiation of FindIn. That runs the AVX2 loop, whose tail goes
 * to FindPlain, or without AVX2 uses memmem or FindPlain alone. Each path yields the lowest
 * matching offset or npos.
 */
#include "vtsubstring.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

inline unsigned char Fold(unsigned char c) {
  // Bytes below 'A' wrap to large values, so one comparison checks both ends of the range: 'A'
  // (65) becomes 97, while '[' gives 26 and stays.
  return (unsigned char)(c + (unsigned((unsigned char)(c - 'A') < 26u) << 5));
}

// How common a byte is in text and source code, higher for more common; a
// rough guess that only has to tell frequent bytes from rare ones.
int Commonness(unsigned char c) {
  static const char kLetters[] = "etaoinsrhldcumfpgwybvkxjqz";  // most common first
  if (c >= 'a' && c <= 'z') return 90 - 2 * int(std::strchr(kLetters, c) - kLetters);
  if (c >= 'A' && c <= 'Z') return 20 + (90 - 2 * int(std::strchr(kLetters, c + 32) - kLetters)) / 4;
  if (c >= '0' && c <= '9') return c <= '1' ? 36 : 30;
  if (c == ' ') return 100;
  if (c == '\n') return 60;
  if (c == '\t') return 40;
  // strchr also finds the terminating zero, so without the test of c a zero byte would score as
  // punctuation.
  if (std::strchr("()_;,.=\"*/-{}:", c) && c) return 45;
  if (std::strchr("#<>[]&|!+'", c) && c) return 25;
  if (c >= 0x80) return 10;
  return 12;
}

int Rank(unsigned char c, bool AIgnoreCase) {
  // A folded letter matches both cases in the text, so both scores count: 'e' gets 90 + 42 = 132,
  // above the blank's 100.
  if (AIgnoreCase && c >= 'a' && c <= 'z') return Commonness(c) + Commonness(c - 32);
  return Commonness(c);
}

template <bool FOLD>
bool SameAt(const unsigned char* p, const unsigned char* n, size_t m) {
  if (!FOLD) return std::memcmp(p, n, m) == 0;
  // Only the text is folded here; n must already be in lower case.
  for (size_t i = 0; i < m; ++i)
    if (Fold(p[i]) != n[i]) return false;
  return true;
}

template <bool FOLD>
size_t FindPlain(const unsigned char* h, size_t n, const unsigned char* nd, size_t m, size_t a1, size_t a2, size_t k) {
  for (; k + m <= n; ++k) {
    const unsigned char c1 = FOLD ? Fold(h[k + a1]) : h[k + a1];
    const unsigned char c2 = FOLD ? Fold(h[k + a2]) : h[k + a2];
    if (c1 == nd[a1] && c2 == nd[a2] && SameAt<FOLD>(h + k, nd, m)) return k;
  }
  return std::string_view::npos;
}

#if defined(__x86_64__)
bool HaveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

// ASCII letters of 32 bytes to lower case: 'A' <= v <= 'Z' gets bit 5.
template <bool FOLD>
__attribute__((target("avx2"))) inline __m256i Fold32(__m256i v) {
  if (!FOLD) return v;
  const __m256i t = _mm256_sub_epi8(v, _mm256_set1_epi8('A'));
  // AVX2 has no unsigned byte comparison; min(t, 25) == t stands for t <= 25.
  const __m256i upper = _mm256_cmpeq_epi8(_mm256_min_epu8(t, _mm256_set1_epi8(25)), t);
  return _mm256_or_si256(v, _mm256_and_si256(upper, _mm256_set1_epi8(0x20)));
}

template <bool FOLD>
__attribute__((target("avx2"))) size_t FindAvx2(const unsigned char* h, size_t n, const unsigned char* nd, size_t m,
                                                size_t a1, size_t a2) {
  const __m256i b1 = _mm256_set1_epi8(char(nd[a1]));
  const __m256i b2 = _mm256_set1_epi8(char(nd[a2]));
  size_t k = 0;
  // Every load and every candidate of a step stays inside the text.
  for (; k + m + 31 < n + 1; k += 32) {
    const __m256i x1 = Fold32<FOLD>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + k + a1)));
    const __m256i x2 = Fold32<FOLD>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + k + a2)));
    uint32_t hits =
        uint32_t(_mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(x1, b1), _mm256_cmpeq_epi8(x2, b2))));
    while (hits) {
      // The lowest set bit is the lowest position, so the first full match is the first
      // occurrence.
      const size_t at = k + size_t(__builtin_ctz(hits));
      if (SameAt<FOLD>(h + at, nd, m)) return at;
      hits &= hits - 1;
    }
  }
  // Tries the starts too close to the end for a full step: with m = 5 and n = 40 the loop covers 0
  // to 31, this call 32 to 35.
  return FindPlain<FOLD>(h, n, nd, m, a1, a2, k);
}
#endif

template <bool FOLD>
size_t FindIn(const unsigned char* h, size_t n, const unsigned char* nd, size_t m, size_t a1, size_t a2) {
#if defined(__x86_64__)
  if (HaveAvx2()) return FindAvx2<FOLD>(h, n, nd, m, a1, a2);
#endif
  if (!FOLD) {
    const void* p = memmem(h, n, nd, m);
    return p ? size_t(static_cast<const unsigned char*>(p) - h) : std::string_view::npos;
  }
  return FindPlain<FOLD>(h, n, nd, m, a1, a2, 0);
}

}  // namespace

TVtSubstringFinder::TVtSubstringFinder(std::string_view ANeedle, bool AIgnoreCase)
    : FNeedle(ANeedle), FIgnoreCase(AIgnoreCase) {
  if (FIgnoreCase)
    for (char& c : FNeedle) c = char(Fold((unsigned char)c));
  // The rarest byte, then the rarest other one at another position.
  const auto* n = reinterpret_cast<const unsigned char*>(FNeedle.data());
  for (size_t i = 1; i < FNeedle.size(); ++i)
    if (Rank(n[i], FIgnoreCase) < Rank(n[FAnchor1], FIgnoreCase)) FAnchor1 = i;
  // Stays this way for a one-byte needle, which is then tested twice at the same position.
  FAnchor2 = FAnchor1;
  int best = 1 << 30;
  for (size_t i = 0; i < FNeedle.size(); ++i) {
    if (i == FAnchor1) continue;
    // The penalty exceeds any rank, so a repeat of the first anchor's byte is taken only when the
    // needle has no other byte.
    const int r = Rank(n[i], FIgnoreCase) + (n[i] == n[FAnchor1] ? 1000 : 0);
    if (r < best) {
      best = r;
      FAnchor2 = i;
    }
  }
}

size_t TVtSubstringFinder::Find(std::string_view AText) const {
  const size_t m = FNeedle.size();
  if (m == 0) return 0;
  if (AText.size() < m) return std::string_view::npos;
  const auto* h = reinterpret_cast<const unsigned char*>(AText.data());
  const auto* nd = reinterpret_cast<const unsigned char*>(FNeedle.data());
  return FIgnoreCase ? FindIn<true>(h, AText.size(), nd, m, FAnchor1, FAnchor2)
                     : FindIn<false>(h, AText.size(), nd, m, FAnchor1, FAnchor2);
}
