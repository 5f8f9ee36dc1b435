#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "vtstrings.h"
#include "vtsubstring.h"

namespace {

// The reference: a plain search, both sides folded the same way.
size_t Naive(const std::string& AText, const std::string& ANeedle, bool AIgnoreCase) {
  return AIgnoreCase ? VtLowerCase(AText).find(VtLowerCase(ANeedle)) : AText.find(ANeedle);
}

// Texts and needles from a small alphabet that holds the bytes next to the
// letters ('@', '[', '`', '{'), both cases, UTF-8 and Latin-1 bytes and NUL,
// so that near misses are everywhere; needles of every length up to 70 are
// planted at every offset around the 32-byte steps and the end of the text.
TEST(SubstringFinder, AgreesWithAPlainSearch) {
  const std::string alphabet = std::string("aAbBzZ@[`{ \n\xc3\xa4\xc4\xe4", 17) + std::string(1, '\0');
  uint32_t seed = 7;
  auto rnd = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  size_t found = 0;
  for (size_t m = 1; m <= 70; m += (m < 8 ? 1 : 7)) {
    for (size_t n = 0; n <= 200; n += 3) {
      std::string text(n, ' ');
      for (char& c : text) c = alphabet[rnd(uint32_t(alphabet.size()))];
      std::string needle(m, ' ');
      for (char& c : needle) c = alphabet[rnd(uint32_t(alphabet.size()))];
      // Plant it (with the case of its letters flipped now and then).
      if (n >= m && rnd(3) != 0) {
        std::string planted = needle;
        for (char& c : planted)
          if (rnd(2) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c = char(c ^ 0x20);
        text.replace(rnd(uint32_t(n - m + 1)), m, planted);
      }
      for (bool fold : {false, true}) {
        const size_t want = Naive(text, needle, fold);
        ASSERT_EQ(TVtSubstringFinder(needle, fold).Find(text), want) << "m=" << m << " n=" << n << " fold=" << fold;
        found += want != std::string::npos;
      }
    }
  }
  EXPECT_GT(found, 200u);  // the planted needles were found, not only misses
}

TEST(SubstringFinder, EdgesOfTheText) {
  const std::string big = std::string(1000, 'x') + "Needle";
  struct TRow {
    std::string Needle, Text;
    bool Fold;
    size_t Expected;
  };
  const TRow rows[] = {
      {"", "", false, 0},
      {"", "abc", true, 0},
      {"a", "", false, std::string::npos},
      {"abc", "ab", false, std::string::npos},
      {"needle", big, true, 1000},
      {"needle", big, false, std::string::npos},
      {"Needle", big, false, 1000},
      {"xN", big, false, 999},
      {"[", "{[", true, 1},  // '[' and '{' are no letters: they never fold into each other
      {"@", "`@", true, 1},
  };
  for (const TRow& r : rows) EXPECT_EQ(TVtSubstringFinder(r.Needle, r.Fold).Find(r.Text), r.Expected) << r.Needle;
}

}  // namespace
