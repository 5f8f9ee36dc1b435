// vtbench dircompare LEFT RIGHT [--content] [--time] [--no-recurse]: one line
//   "<kind name>\t<relative path>" per entry that is not equal (folders end in "/").
// vtbench diff LEFT RIGHT: the line differences, "  " equal, "- " left only,
//   "+ " right only (a change prints both), so the output rebuilds both files.
// vtbench filecompare LEFT RIGHT: "gleich" or "verschieden ab Byte N".
#include <cinttypes>
#include <cstdio>

#include "vtbench.h"
#include "vtcompare.h"
#include "vtdiff.h"
#include "vtfilestream.h"

namespace {
// Returns 2 for a usage error, including any unknown option, and 1 if the comparison reported an
// error. Differences alone still give 0, so a script has to look at the output to see them.
int DirCompare(const std::vector<std::string>& args) {
  if (args.size() < 2) return 2;
  TVtCompareOptions opts;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--content") opts.ByContent = true;
    else if (args[i] == "--time") opts.UseTime = true;
    else if (args[i] == "--no-recurse") opts.Recurse = false;
    else return 2;
  }
  std::string err;
  const TVtCompareList list = VtCompareDirs(args[0], args[1], opts, {}, {}, &err);
  for (const auto& e : list.Items())
    if (e.Kind != vtcmp::dkEqual)
      std::printf("%s\t%s%s\n", VtDiffKindName(e.Kind), e.RelPath.c_str(), e.IsDir ? "/" : "");
  // The entries found are already printed by now, so a run that ends with 1 can still have written
  // a partial list.
  if (err.empty()) return 0;
  std::fprintf(stderr, "%s\n", err.c_str());
  return 1;
}
const TVtBenchCommand kDirCompare("dircompare", "LEFT RIGHT [--content] [--time] [--no-recurse]", DirCompare);

// Reports its own failure on stderr, so a caller only has to return.
bool ReadLines(const std::string& path, TVtTextLines& lines) {
  TVtFileReader r;
  std::string err, data;
  // A failed open explains itself in err; a failed read leaves err empty, and the text then comes
  // from the reader.
  if (!r.Open(path, err) || !r.ReadAll(data)) {
    std::fprintf(stderr, "%s\n", err.empty() ? r.Error().c_str() : err.c_str());
    return false;
  }
  if (lines.Assign(std::move(data))) return true;
  std::fprintf(stderr, "%s: zu gross\n", path.c_str());
  return false;
}

int Diff(const std::vector<std::string>& args) {
  if (args.size() != 2) return 2;
  TVtTextLines l, r;
  if (!ReadLines(args[0], l) || !ReadLines(args[1], r)) return 1;
  std::string out;
  out.reserve(2 << 20);
  auto line = [&](const char* mark, std::string_view text) {
    out += mark;
    out += text;
    out += '\n';
    // Checked after a whole line, so the buffer passes 1 MiB by at most one line; the 2 MiB
    // reserved above absorb that without reallocation unless the line is huge.
    if (out.size() > (1 << 20)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  };
  VtDiffWalk(l, r, [&](const TVtDiffEntry& e) {
    if (e.Kind == vtdiff::dkEqual) line("  ", e.LeftText);
    if (e.Kind == vtdiff::dkDelete || e.Kind == vtdiff::dkChange) line("- ", e.LeftText);
    if (e.Kind == vtdiff::dkInsert || e.Kind == vtdiff::dkChange) line("+ ", e.RightText);
  });
  // Writes what remains below the threshold; without it a small diff would print nothing.
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
const TVtBenchCommand kDiff("diff", "LEFT RIGHT", Diff);

int FileCompare(const std::vector<std::string>& args) {
  if (args.size() != 2) return 2;
  // Stays negative unless a differing position is found; 0 is a valid result, meaning the very
  // first byte differs.
  int64_t first = -1;
  std::string err;
  if (VtFilesByteEqual(args[0], args[1], first, {}, {}, &err)) {
    std::printf("gleich\n");
    return 0;
  }
  if (first < 0) {
    std::fprintf(stderr, "%s\n", err.empty() ? "Datei nicht gefunden" : err.c_str());
    return 1;
  }
  std::printf("verschieden ab Byte %" PRId64 "\n", first);
  return 0;
}
const TVtBenchCommand kFileCompare("filecompare", "LEFT RIGHT", FileCompare);
}  // namespace
