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
// keystroke, so the last compiled expression is kept (per thread; the search
// worker never uses expressions, but nothing here relies on that).
struct TCompiled {
  std::string Pattern;
  bool CaseSensitive = false;
  TCodePtr Code;
  int ErrorCode = 0;
  size_t ErrorOffset = 0;
};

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
  uint32_t opts = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
  if (!AUseSubstitution) opts |= PCRE2_SUBSTITUTE_LITERAL;
  std::string out(AText.size() * 2 + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    PCRE2_SIZE len = out.size();
    int rc = pcre2_substitute(c.Code.get(), reinterpret_cast<PCRE2_SPTR>(AText.data()), AText.size(), 0, opts, nullptr,
                              nullptr, reinterpret_cast<PCRE2_SPTR>(ASub.data()), ASub.size(),
                              reinterpret_cast<PCRE2_UCHAR*>(out.data()), &len);
    if (rc >= 0) {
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
