/*
 * Compares VtRegexReplace with the output of the real perl program for the same text and rule,
 * then fixes by hand what happens with bad patterns, missing groups, runaway matches and empty
 * input. A failing replacement returns the input as it was, so validity and the error text are
 * asked for through separate functions.
 */
#include <gtest/gtest.h>

#include "vtregex.h"
#include "vttesttree.h"

namespace {

struct RegexCase {
  const char* Text;
  const char* Pattern;
  const char* Subst;
  bool CaseSensitive;
  const char* PerlSubst;  // Perl writes the whole match as $&, not $0
};
void PrintTo(const RegexCase& c, std::ostream* os) { *os << c.Text << " s/" << c.Pattern << "/" << c.Subst << "/"; }

class RegexReplace : public testing::TestWithParam<RegexCase> {};
TEST_P(RegexReplace, AgreesWithPerl) {
  const RegexCase& c = GetParam();
  std::string perl;
  // The pattern and the substitution stand between slashes in the Perl script, so a table row must
  // not hold a bare "/".
  const std::string script = std::string("s/") + c.Pattern + "/" + c.PerlSubst + "/g" + (c.CaseSensitive ? "" : "i");
  // printf %s adds no newline; with one, Perl would see a longer text and "x*" would match at one
  // more place.
  ASSERT_EQ(VtTestShell("printf %s " + VtTestQuote(c.Text) + " | perl -pe " + VtTestQuote(script), &perl), 0);
  EXPECT_EQ(VtRegexReplace(c.Text, c.Pattern, c.Subst, c.CaseSensitive, true), perl);
}
INSTANTIATE_TEST_SUITE_P(Cases, RegexReplace,
                         testing::Values(RegexCase{"IMG_0042.JPG", "img_(\\d+)", "Foto-$1", false, "Foto-$1"},
                                         RegexCase{"IMG_0042.JPG", "img_(\\d+)", "Foto-$1", true, "Foto-$1"},
                                         RegexCase{"abcabc", "b", "[$0]", false, "[$&]"},
                                         RegexCase{"a-b-c", "(\\w)-(\\w)", "$2+$1", false, "$2+$1"},
                                         RegexCase{"abc", "x*", "-", false, "-"},         // empty matches everywhere
                                         RegexCase{"aaa", "a*?", "<$0>", false, "<$&>"},  // lazy, empty first
                                         RegexCase{"Hallo Welt", "(hallo|welt)", "X", false, "X"},  // alternation
                                         RegexCase{"caf\xe9 CAF\xc9", "caf.", "k", false,
                                                   "k"},  // bytes, not characters
                                         RegexCase{"a.b.c", "\\.", "_", false, "_"}));

TEST(Regex, ErrorsLeaveTheTextUnchanged) {
  EXPECT_EQ(VtRegexReplace("abc", "(", "x", false, true), "abc");
  EXPECT_EQ(VtRegexReplace("abc", "b", "$7", false, true), "abc");  // no such group
  // Perl's substitution would turn an empty string into "y", since "x*" matches nothing at all;
  // here empty text stays empty.
  EXPECT_EQ(VtRegexReplace("", "x*", "y", false, true), "");
  // A catastrophic expression hits PCRE2's match limit instead of hanging.
  EXPECT_EQ(VtRegexReplace(std::string(40, 'a') + "b", "(a+)+c", "x", false, true), std::string(40, 'a') + "b");
  // Without substitution the template is taken literally.
  EXPECT_EQ(VtRegexReplace("abc", "b", "$0", false, false), "a$0c");
}

TEST(Regex, ValidityAndMatching) {
  EXPECT_TRUE(VtRegexValid("a(b|c)+"));
  EXPECT_FALSE(VtRegexValid("a(b"));
  // The missing parenthesis shows only at the end of the three characters, at offset 3, and the
  // message counts from one.
  EXPECT_EQ(VtRegexErrorText("a(b"), "Ungueltiger regulaerer Ausdruck (Stelle 4)");
  EXPECT_EQ(VtRegexErrorText("ab"), "");
  EXPECT_TRUE(VtRegexHasMatch("Datei.TXT", "\\.txt$", false));
  EXPECT_FALSE(VtRegexHasMatch("Datei.TXT", "\\.txt$", true));
  // An invalid pattern counts as no match.
  EXPECT_FALSE(VtRegexHasMatch("abc", "(", false));
}

}  // namespace
