/*
 * Wraps PCRE2 in two ways. The free functions share Compile, which keeps one compiled expression
 * per thread, and suit repeated calls with the same expression. TVtRegexSearcher instead owns its
 * code for its whole life; the code is not changed after the constructor, so Matches can run on
 * several threads, each with its own TThreadMatch. Failures are not thrown: they come back as the
 * unchanged text, false or an error text.
 */
#include "vtregex.h"

#include <pcre2.h>

#include <memory>

#include "vtstrings.h"

namespace {

struct TCodeFree {
  void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
struct TMatchDataFree {
  void operator()(pcre2_match_data* m) const { pcre2_match_data_free(m); }
};
using TCodePtr = std::unique_ptr<pcre2_code, TCodeFree>;
using TMatchDataPtr = std::unique_ptr<pcre2_match_data, TMatchDataFree>;

// The preview renames thousands of names with one expression on every
// keystroke, so the last compiled expression is kept (per thread, so callers
// on other threads never share it).
struct TCompiled {
  std::string Pattern;
  bool CaseSensitive = false;
  TCodePtr Code;
  int ErrorCode = 0;
  size_t ErrorOffset = 0;
};

// Returns this thread's cached entry, compiling only when the pattern or the case flag differs. A
// failed compile is cached as well, with a null Code and its error offset. The reference is to the
// one entry, so the next call with another key on the same thread overwrites what it shows.
const TCompiled& Compile(const std::string& APattern, bool ACaseSensitive) {
  thread_local TCompiled last;
  thread_local bool filled = false;
  if (filled && last.Pattern == APattern && last.CaseSensitive == ACaseSensitive) return last;
  last.Pattern = APattern;
  last.CaseSensitive = ACaseSensitive;
  last.ErrorCode = 0;
  last.ErrorOffset = 0;
  last.Code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(APattern.data()), APattern.size(),
                                ACaseSensitive ? 0 : PCRE2_CASELESS, &last.ErrorCode, &last.ErrorOffset, nullptr));
  filled = true;
  return last;
}

}  // namespace

std::string VtRegexReplace(const std::string& AText, const std::string& ARepl, const std::string& ASub,
                           bool ACaseSensitive, bool AUseSubstitution) {
  if (AText.empty()) return AText;
  const TCompiled& c = Compile(ARepl, ACaseSensitive);
  if (!c.Code) return AText;
  // With the overflow flag, PCRE2 works out the full length when the buffer is too small; the
  // second attempt depends on that figure.
  uint32_t opts = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
  if (!AUseSubstitution) opts |= PCRE2_SUBSTITUTE_LITERAL;
  std::string out(AText.size() * 2 + 64, '\0');
  // Two rounds are enough: the first guesses the size (a 10-byte text gets 84 bytes), the second
  // uses the exact need. Any error other than lack of room ends the loop at once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    PCRE2_SIZE len = out.size();
    int rc = pcre2_substitute(c.Code.get(), reinterpret_cast<PCRE2_SPTR>(AText.data()), AText.size(), 0, opts, nullptr,
                              nullptr, reinterpret_cast<PCRE2_SPTR>(ASub.data()), ASub.size(),
                              reinterpret_cast<PCRE2_UCHAR*>(out.data()), &len);
    if (rc >= 0) {
      // On success len leaves out the terminating zero, whereas the size reported on overflow
      // includes it.
      out.resize(len);
      return out;
    }
    if (rc != PCRE2_ERROR_NOMEMORY) return AText;
    out.assign(len, '\0');  // len now holds the size the result needs
  }
  return AText;
}

bool VtRegexValid(const std::string& ARepl) { return Compile(ARepl, true).Code != nullptr; }

std::string VtRegexErrorText(const std::string& ARepl) {
  // Uses the same case flag as VtRegexValid, so asking for the text right after a failed check
  // finds the cached entry and does not compile again.
  const TCompiled& c = Compile(ARepl, true);
  if (c.Code) return "";
  return VtFormat("Ungueltiger regulaerer Ausdruck (Stelle %zu)", c.ErrorOffset + 1);
}

bool VtRegexHasMatch(const std::string& AText, const std::string& ARepl, bool ACaseSensitive) {
  const TCompiled& c = Compile(ARepl, ACaseSensitive);
  if (!c.Code) return false;
  TMatchDataPtr md(pcre2_match_data_create_from_pattern(c.Code.get(), nullptr));
  if (!md) return false;
  return pcre2_match(c.Code.get(), reinterpret_cast<PCRE2_SPTR>(AText.data()), AText.size(), 0, 0, md.get(), nullptr) >=
         0;
}

namespace {

// A thread's match data, match context and JIT stack, made on its first
// match and kept until the thread ends.
struct TThreadMatch {
  // One offset pair is enough, since only the fact of a match is wanted. When groups do not fit,
  // pcre2_match returns 0, which Matches counts as a match with its ">= 0".
  pcre2_match_data* Data = pcre2_match_data_create(1, nullptr);
  pcre2_match_context* Context = pcre2_match_context_create(nullptr);
  pcre2_jit_stack* Stack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
  TThreadMatch() {
    // If either allocation failed, no stack is assigned and matching goes on with PCRE2's default;
    // a null context is accepted too. Only missing Data makes Matches give up.
    if (Context && Stack) pcre2_jit_stack_assign(Context, nullptr, Stack);
  }
  ~TThreadMatch() {
    pcre2_jit_stack_free(Stack);
    pcre2_match_context_free(Context);
    pcre2_match_data_free(Data);
  }
};

}  // namespace

TVtRegexSearcher::TVtRegexSearcher(const std::string& APattern, bool ACaseSensitive) {
  int err = 0;
  PCRE2_SIZE at = 0;
  FCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(APattern.data()), APattern.size(),
                        PCRE2_MULTILINE | (ACaseSensitive ? 0 : PCRE2_CASELESS), &err, &at, nullptr);
  // Without the JIT compiler (a processor it does not know) the
  // interpreter gives the same matches.
  if (FCode) pcre2_jit_compile(FCode, PCRE2_JIT_COMPLETE);
}

TVtRegexSearcher::~TVtRegexSearcher() { pcre2_code_free(FCode); }

bool TVtRegexSearcher::Matches(std::string_view AText) const {
  if (!FCode) return false;
  // Shared by all searchers on this thread, which works because nothing in it depends on a
  // particular expression.
  thread_local TThreadMatch m;
  if (!m.Data) return false;
  return pcre2_match(FCode, reinterpret_cast<PCRE2_SPTR>(AText.data()), AText.size(), 0, 0, m.Data, m.Context) >= 0;
}
