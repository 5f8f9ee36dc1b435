/*
 * Covers renaming from the computing of a single name to the recovery of a plan whose process was
 * killed. Options and an index give a new name, names are gathered in a TVtRenamePlan, and the
 * plan can be checked for collisions and invalid targets. VtApplyRenamePlan then carries it out in
 * two passes, through temporary names, so that swaps and rotations work. It does not depend on the
 * checks having run: it refuses bad items itself and reports them.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "vtfiles.h"
#include "vthandles.h"
#include "vtrename.h"
#include "vttesttree.h"

namespace {

// 2024-03-05 07:08:09 in the zone the test sets.
TVtDateTime SampleTime() {
  // The expected texts hold local time, so the zone is fixed here; tzset makes the C library read
  // the changed variable. The setting stays for the rest of the process.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  struct tm t {};
  t.tm_year = 124;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 8;
  t.tm_sec = 9;
  t.tm_isdst = -1;
  return VtUnixToDateTime(mktime(&t));
}

// One row of the name table. Set changes the default options and may be null to keep them; Index
// is the item's zero-based place, from which the counter is derived.
struct NameCase {
  const char* Label;
  const char* Old;
  std::function<void(TVtRenameOptions&)> Set;
  int64_t Index;
  const char* Expected;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.Label; }

class NewName : public testing::TestWithParam<NameCase> {};
TEST_P(NewName, Computes) {
  TVtRenameOptions o = VtDefaultRenameOptions();
  if (GetParam().Set) GetParam().Set(o);
  EXPECT_EQ(VtRenameNewName(GetParam().Old, SampleTime(), GetParam().Index, o), GetParam().Expected);
}
// The counter starts at 1 with three digits, so index 0 gives 001 and index 1 gives 002. With [E]
// or [A] in the pattern the extension is not appended again. A bracket left open is treated as
// closed, so [q[N is the literal [q] and the placeholder [N]. Of a set extension the part after
// the last dot remains: tar.GZ gives gz. Plain search text also reaches the extension, which is
// why aXbxcX.x ends in ".-"; an expression that does not compile changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewName,
    testing::Values(
        NameCase{"defaults_lower_the_extension", "Photo.JPG", nullptr, 0, "Photo.jpg"},
        NameCase{"two_dots", "a.b.TXT", nullptr, 0, "a.b.txt"},
        NameCase{"leading_dot_is_no_extension", ".bashrc", nullptr, 0, ".bashrc"},
        NameCase{"counter_keeps_extension", "a.txt", [](auto& o) { o.Pattern = "[N]_[C]"; }, 0, "a_001.txt"},
        NameCase{"counter_second_file", "b.txt", [](auto& o) { o.Pattern = "[N]_[C]"; }, 1, "b_002.txt"},
        NameCase{"name_dot_ext", "Re.port.TXT", [](auto& o) { o.Pattern = "[N].[E]"; }, 0, "Re.port.txt"},
        NameCase{"whole_name", "Re.port.TXT", [](auto& o) { o.Pattern = "[A]"; }, 0, "Re.port.txt"},
        NameCase{"whole_name_plus_suffix", "x.TXT", [](auto& o) { o.Pattern = "[A].BAK"; }, 0, "x.txt.bak"},
        NameCase{"ext_alone_on_no_ext_is_empty", "noext", [](auto& o) { o.Pattern = "[E]"; }, 0, ""},
        NameCase{"date_time", "f.txt", [](auto& o) { o.Pattern = "[Y]-[M]-[D]_[h][i][s]"; }, 0,
                 "2024-03-05_070809.txt"},
        NameCase{"unknown_letter_and_missing_brackets", "f.txt", [](auto& o) { o.Pattern = "[x][q[N"; }, 0,
                 "[x][q]f.txt"},
        NameCase{"lower_n_is_no_placeholder", "f.txt", [](auto& o) { o.Pattern = "[n]"; }, 0, "[n].txt"},
        NameCase{"double_bracket_and_final_bracket", "f.txt", [](auto& o) { o.Pattern = "[[N]-["; }, 0, "[N]-[.txt"},
        NameCase{"ext_set_dot_upper", "a.txt", [](auto& o) { o.ExtMode = reSet, o.ExtValue = ".JPEG"; }, 0, "a.jpeg"},
        NameCase{"ext_set_two_dots", "a.txt", [](auto& o) { o.ExtMode = reSet, o.ExtValue = "tar.GZ"; }, 0, "a.gz"},
        NameCase{"ext_set_empty", "a.txt", [](auto& o) { o.ExtMode = reSet; }, 0, "a"},
        NameCase{"ext_remove", "a.b.txt", [](auto& o) { o.ExtMode = reRemove; }, 0, "a.b"},
        NameCase{"upper_leaves_ext_lower", "Mein Bild.JPG", [](auto& o) { o.CaseMode = rcUpper; }, 0, "MEIN BILD.jpg"},
        NameCase{"lower_ascii_only", "\xc3\x84RGER.TXT", [](auto& o) { o.CaseMode = rcLower; }, 0, "\xc3\x84rger.txt"},
        NameCase{"replace_ignoring_case", "aXbxcX.x", [](auto& o) { o.SearchText = "x", o.ReplaceText = "-"; }, 0,
                 "a-b-c-.-"},
        NameCase{"regex_replace", "IMG_0042.JPG",
                 [](auto& o) { o.Regex = true, o.RegexSearch = "img_(\\d+)", o.RegexSubst = "Foto $1"; }, 0,
                 "Foto 0042.jpg"},
        NameCase{"invalid_regex_keeps_name", "IMG_1.JPG",
                 [](auto& o) { o.Regex = true, o.RegexSearch = "(", o.RegexSubst = "x"; }, 0, "IMG_1.jpg"},
        NameCase{"not_utf8_kept", "caf\xe9.TXT", [](auto& o) { o.Pattern = "[N]!"; }, 0, "caf\xe9!.txt"}),
    [](const auto& row) { return std::string(row.param.Label); });

TEST(Rename, StrReplace) {
  EXPECT_EQ(VtStrReplace("aaa", "a", "aa", true), "aaaaaa");  // no re-scan
  EXPECT_EQ(VtStrReplace("abc", "", "x", false), "abc");
  EXPECT_EQ(VtStrReplace("AbAB", "ab", "x", true), "AbAB");
  EXPECT_EQ(VtStrReplace("AbAB", "ab", "x", false), "xx");
  // Case is folded for ASCII letters alone: the lower-case umlaut is replaced, its upper-case form
  // stays.
  EXPECT_EQ(VtStrReplace("\xc3\x84x\xc3\xa4", "\xc3\xa4", "a", false),
            "\xc3\x84x"
            "a");
}

TEST(Rename, CounterText) {
  TVtRenameOptions o;
  o.CounterStart = 9;
  o.CounterStep = -2;
  std::vector<std::string> got;
  // The value is start plus index times step: 9 - 2 * 5 = -1 at index 5, shown as -01, so the sign
  // takes up one of the three places.
  for (int i = 0; i < 7; ++i) got.push_back(VtRenameCounterText(o, i));
  // Negative values are padded after the sign.
  EXPECT_EQ(got, (std::vector<std::string>{"009", "007", "005", "003", "001", "-01", "-03"}));
  o.CounterDigits = 0;
  EXPECT_EQ(VtRenameCounterText(o, 0), "9");
  // Width is capped at a name's length, the value saturates instead of wrapping.
  o.CounterDigits = 999999999;
  EXPECT_EQ(VtRenameCounterText(o, 0).size(), 255u);
  o.CounterDigits = 1;
  o.CounterStart = INT64_MAX;
  o.CounterStep = INT64_MAX;
  // Start plus three steps is far above the int64 range and stays at its maximum; the negative
  // index below runs into the minimum in the same way.
  EXPECT_EQ(VtRenameCounterText(o, 3), "9223372036854775807");
  o.CounterStart = INT64_MIN;
  o.CounterStep = 1;
  EXPECT_EQ(VtRenameCounterText(o, -1), "-9223372036854775808");
  EXPECT_TRUE(VtPatternHandlesExt("x[A]") && VtPatternHandlesExt("[E]") && !VtPatternHandlesExt("[N].[e]"));
}

TEST(Rename, PlanAndMissingTimes) {
  TVtRenameOptions o;
  o.Pattern = "[N]-[Y]";
  TVtRenamePlan p = VtBuildRenamePlan({"a.txt", "b.txt"}, {SampleTime()}, o);
  ASSERT_EQ(p.Count(), 2);
  EXPECT_EQ(p.GetItem(0).NewName, "a-2024.txt");
  EXPECT_EQ(p.GetItem(1).NewName, "b-1899.txt");  // no time: day zero
  EXPECT_EQ(VtBuildRenamePlan({}, {}, o).Count(), 0);
}

struct CollisionCase {
  const char* Label;
  std::vector<std::pair<std::string, std::string>> Plan;
  std::vector<std::string> Existing;
  std::vector<std::string> Expected;  // colliding targets; empty = none
};
void PrintTo(const CollisionCase& c, std::ostream* os) { *os << c.Label; }

class Collisions : public testing::TestWithParam<CollisionCase> {};
TEST_P(Collisions, Reports) {
  TVtRenamePlan p;
  for (const auto& [a, b] : GetParam().Plan) p.Add(a, b);
  std::unordered_set<std::string> existing(GetParam().Existing.begin(), GetParam().Existing.end());
  // The old entry shows that the list is emptied first, even when there is nothing to report.
  std::vector<std::string> dups{"stale"};
  EXPECT_EQ(VtRenamePlanCollisions(p, &existing, &dups), !GetParam().Expected.empty());
  EXPECT_EQ(dups, GetParam().Expected);
}
// A target that exists is fine when an item with exactly that old name moves away, which is what
// lets swap and rotation pass. New names are compared with each other without regard to case, so X
// and x clash and the later one is reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, Collisions,
    testing::Values(
        CollisionCase{"none", {{"a", "b"}}, {"a"}, {}}, CollisionCase{"swap", {{"a", "b"}, {"b", "a"}}, {"a", "b"}, {}},
        CollisionCase{"rotation", {{"a", "b"}, {"b", "c"}, {"c", "a"}}, {"a", "b", "c"}, {}},
        CollisionCase{"case_only", {{"a.JPG", "a.jpg"}}, {"a.JPG"}, {}},
        CollisionCase{"dup_new_names_reported_once", {{"a", "x"}, {"b", "x"}, {"c", "x"}}, {"a", "b", "c"}, {"x"}},
        CollisionCase{"dup_differing_in_case", {{"a", "X"}, {"b", "x"}}, {"a", "b"}, {"x"}},
        CollisionCase{"existing_other_file", {{"a", "b"}}, {"a", "b"}, {"b"}},
        // Linux keeps both: renaming Photo.JPG to Photo.jpg would replace the other file.
        CollisionCase{"case_twin_exists", {{"Photo.JPG", "Photo.jpg"}}, {"Photo.JPG", "Photo.jpg"}, {"Photo.jpg"}},
        // "B" moves away, but the target is the distinct file "b".
        CollisionCase{"moved_away_only_exactly", {{"a", "b"}, {"B", "c"}}, {"a", "b", "B"}, {"b"}},
        // An item that keeps its name does not move away.
        CollisionCase{"unchanged_item_stays", {{"a", "b"}, {"b", "b"}}, {"a", "b"}, {"b"}}),
    [](const auto& row) { return std::string(row.param.Label); });

TEST(Rename, InvalidTargets) {
  // The last entry needs the length 3, since a constructor reading up to the NUL would yield just
  // "a", a valid name.
  for (const std::string& bad : {std::string(""), std::string("."), std::string(".."), std::string("../x"),
                                 std::string("sub/x"), std::string("a\0b", 3)})
    EXPECT_FALSE(VtIsPlainName(bad)) << bad;
  EXPECT_FALSE(VtIsPlainName(std::string(256, 'x')));
  EXPECT_TRUE(VtIsPlainName(std::string(255, 'x')));
  EXPECT_TRUE(VtIsPlainName(".hidden"));
  TVtRenamePlan p;
  p.Add("a", "../a");
  p.Add("b", "ok");
  p.Add("c", "../a");
  std::vector<std::string> bad;
  EXPECT_TRUE(VtRenamePlanInvalidTargets(p, &bad));
  EXPECT_EQ(bad, std::vector<std::string>{"../a"});
}

// Every file holds its original name, so a lost or swapped file shows.
std::vector<std::string> Listing(const TVtTestTree& t) {
  std::string out;
  // The second pattern adds hidden names, so a file left under a temporary name would show. A
  // pattern that matches nothing stays as literal text, and the -e test drops it.
  VtTestShell("cd " + VtTestQuote(t.Root()) +
                  " && for f in * .[!.]*; do [ -e \"$f\" ] && printf '%s=%s\\n' \"$f\" \"$(cat \"$f\")\"; done",
              &out);
  std::vector<std::string> lines;
  size_t s = 0;
  for (size_t e; (e = out.find('\n', s)) != std::string::npos; s = e + 1) lines.push_back(out.substr(s, e - s));
  std::sort(lines.begin(), lines.end());
  return lines;
}

struct ApplyCase {
  const char* Label;
  std::vector<std::string> Files;  // each holds its own name
  std::vector<std::pair<std::string, std::string>> Plan;
  int32_t Renamed;
  std::vector<std::string> After;  // name=content
};
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.Label; }

class Apply : public testing::TestWithParam<ApplyCase> {};
TEST_P(Apply, RenamesWithoutLoss) {
  const ApplyCase& c = GetParam();
  TVtTestTree t;
  for (const auto& f : c.Files) VtTestWriteFile(t.Path(f), f);
  TVtRenamePlan p, done;
  for (const auto& [a, b] : c.Plan) p.Add(a, b);
  std::vector<std::string> errors;
  EXPECT_EQ(VtApplyRenamePlan(t.Root(), p, &done, &errors), c.Renamed);
  EXPECT_EQ(done.Count(), c.Renamed);
  // An item that should change its name and did not gives one error, a no-op gives none. With
  // missing_source two items differ and one is renamed, so 2 - 1 = 1 error.
  EXPECT_EQ(errors.size(),
            size_t(std::count_if(c.Plan.begin(), c.Plan.end(), [](auto& i) { return i.first != i.second; })) -
                size_t(c.Renamed));
  EXPECT_EQ(Listing(t), c.After);
}
// Swap and rotation have no order in which direct renames would work, as each target is still in
// use. Results read as name=content: a=c after the rotation means that a now holds what c held.
INSTANTIATE_TEST_SUITE_P(
    Cases, Apply,
    testing::Values(
        ApplyCase{"swap", {"A", "B"}, {{"A", "B"}, {"B", "A"}}, 2, {"A=B", "B=A"}},
        ApplyCase{"rotation", {"a", "b", "c"}, {{"a", "b"}, {"b", "c"}, {"c", "a"}}, 3, {"a=c", "b=a", "c=b"}},
        ApplyCase{"case_only", {"a.JPG"}, {{"a.JPG", "a.jpg"}}, 1, {"a.jpg=a.JPG"}},
        ApplyCase{"no_op_skipped", {"x"}, {{"x", "x"}}, 0, {"x=x"}},
        // Applied without the check: the existing file is never replaced, the
        // file goes back to its old name.
        ApplyCase{"target_exists",
                  {"Photo.JPG", "Photo.jpg"},
                  {{"Photo.JPG", "Photo.jpg"}},
                  0,
                  {"Photo.JPG=Photo.JPG", "Photo.jpg=Photo.jpg"}},
        ApplyCase{"missing_source", {"a"}, {{"gone", "b"}, {"a", "c"}}, 1, {"c=a"}},
        ApplyCase{"invalid_targets_left_alone", {"a", "b"}, {{"a", "../a"}, {"b", "sub/b"}}, 0, {"a=a", "b=b"}}),
    [](const auto& row) { return std::string(row.param.Label); });

TEST(Rename, LeftoverTemporaryFileIsNeverReplaced) {
  TVtTestTree t;
  // The name carries this process's id, because the apply runs in the same process and could
  // arrive at the same name.
  const std::string stale = ".vt-ren-" + std::to_string(getpid()) + "-0.tmp";
  VtTestWriteFile(t.Path(stale), "precious");
  VtTestWriteFile(t.Path("a"), "a");
  VtTestWriteFile(t.Path("b"), "b");
  TVtRenamePlan p;
  p.Add("a", "b");
  p.Add("b", "a");
  EXPECT_EQ(VtApplyRenamePlan(t.Root(), p), 2);
  EXPECT_EQ(Listing(t), (std::vector<std::string>{stale + "=precious", "a=b", "b=a"}));
}

TEST(Rename, DoneHoldsOnlyWhatWasRenamed) {
  TVtTestTree t;
  for (const char* f : {"a", "b", "c", "z"}) VtTestWriteFile(t.Path(f), f);
  TVtRenamePlan p, done;
  p.Add("a", "b");
  p.Add("c", "z");  // refused: z exists
  // This half of the swap comes after the refused item, so the refusal must not end the run.
  p.Add("b", "a");
  std::vector<std::string> errors;
  EXPECT_EQ(VtApplyRenamePlan(t.Root(), p, &done, &errors), 2);
  ASSERT_EQ(done.Count(), 2);
  EXPECT_EQ(done.GetItem(0).OldName, "a");
  EXPECT_EQ(done.GetItem(1).OldName, "b");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("c -> z: ", 0), 0u) << errors[0];
  EXPECT_EQ(VtRenameExistingNames(t.Root()), (std::unordered_set<std::string>{"a", "b", "c", "z"}));
}

// Cancelled before its (N+1)-th step: during the first pass nothing is
// renamed, during the second the rest keep their old names; no file stays
// under a temporary name and no journal is left.
class RenameCancel : public testing::TestWithParam<std::tuple<int, int32_t, std::vector<std::string>>> {};
TEST_P(RenameCancel, LeavesEveryFileUnderOneOfItsNames) {
  const auto& [after, renamed, listing] = GetParam();
  TVtTestTree t;
  for (const char* f : {"a", "b", "c"}) VtTestWriteFile(t.Path(f), f);
  TVtRenamePlan p, done;
  p.Add("a", "x");
  p.Add("b", "y");
  p.Add("c", "z");
  std::vector<std::string> errors;
  std::vector<int64_t> steps;
  // A structured binding cannot be captured by plain name in C++17, but a copy under a new name
  // can. The lambda answers no that many times, then yes.
  TVtJobCancel cancel = [calls = 0, a = after]() mutable { return calls++ >= a; };
  EXPECT_EQ(
      VtApplyRenamePlan(
          t.Root(), p, &done, &errors, [&](const std::string&, int64_t d, int64_t) { steps.push_back(d); }, cancel),
      renamed);
  EXPECT_EQ(done.Count(), renamed);
  EXPECT_EQ(Listing(t), listing);
  // Three items take two steps each, one in each pass, so a limit of 6 lets the run complete; the
  // smaller limits in the table leave errors behind.
  EXPECT_EQ(errors.empty(), after >= 6);
  if (after >= 6) {
    EXPECT_EQ(steps, (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
  }
}
// With 3 the first pass is complete, but no file has its new name yet, so all go back. With 4 one
// step of the second pass is done: a has become x, while b and c return to their old names.
INSTANTIATE_TEST_SUITE_P(Steps, RenameCancel,
                         testing::Values(std::make_tuple(0, 0, std::vector<std::string>{"a=a", "b=b", "c=c"}),
                                         std::make_tuple(2, 0, std::vector<std::string>{"a=a", "b=b", "c=c"}),
                                         std::make_tuple(3, 0, std::vector<std::string>{"a=a", "b=b", "c=c"}),
                                         std::make_tuple(4, 1, std::vector<std::string>{"b=b", "c=c", "x=a"}),
                                         std::make_tuple(6, 3, std::vector<std::string>{"x=a", "y=b", "z=c"})));

}  // namespace

namespace {
class RenameKilled : public ::testing::TestWithParam<char> {};

// A multi-rename killed half-way (as soon as a file has a temporary name, or
// one its new name): the panel's next listing of the folder finishes or
// undoes the whole plan by itself, and no file stays under a hidden name.
TEST_P(RenameKilled, TheNextListingRecoversThePlan) {
  const char killAt = GetParam();  // 't': first temporary name, 'g': first new name
  TVtTestTree t;
  const int kFiles = 20000;
  TVtRenamePlan p;
  for (int i = 0; i < kFiles; ++i) {
    const std::string n = "f" + std::to_string(i);
    VtTestWriteFile(t.Path(n), n);
    p.Add(n, "g" + std::to_string(i));
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    VtApplyRenamePlan(t.Root(), p);
    // _exit ends the child without running the rest of the test or the exit handlers copied from
    // the parent, and without flushing copied output buffers a second time.
    _exit(0);
  }
  // The folder is read afresh each round, since its names are the parent's sign of how far the
  // child has come.
  for (bool seen = false; !seen;) {
    TVtDirPtr d(opendir(t.Root().c_str()));
    while (dirent* e = d ? readdir(d.get()) : nullptr) {
      const std::string n = e->d_name;
      if (killAt == 't' ? n.find(".tmp") != std::string::npos : n[0] == 'g') seen = true;
    }
    // WNOHANG returns at once. If the child has already ended it is reaped here, and its id must
    // not be used for kill any more.
    if (waitpid(child, nullptr, WNOHANG) == child) GTEST_SKIP() << "the apply ended before it could be killed";
  }
  // SIGKILL cannot be caught, so the child cleans nothing up. The waitpid after it makes sure that
  // the child is gone before the listing starts to recover.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  TVtFilePanelModel m;
  // With hidden names shown, a leftover temporary file or journal would fail the checks below.
  m.SetShowHidden(true);
  m.SetPath(t.Root());
  // A plan killed in its first pass is undone, one killed in the second is finished, so all files
  // must share one initial.
  const char expected = killAt == 't' ? 'f' : 'g';
  for (int i = 0; i < m.Count(); ++i) {
    const std::string& n = m.Entry(i)->Name;
    if (n == "..") continue;
    ASSERT_EQ(n[0], expected) << "left under " << n;
    // Contents are the old names: g17 must hold f17.
    ASSERT_EQ(VtTestReadFile(t.Path(n)), "f" + n.substr(1));
  }
  // The one extra entry is the panel's ".."; a lower count would mean a lost file.
  EXPECT_EQ(m.Count(), kFiles + 1);
}

INSTANTIATE_TEST_SUITE_P(Points, RenameKilled, ::testing::Values('t', 'g'),
                         [](const auto& row) { return std::string(row.param == 't' ? "InPassOne" : "InPassTwo"); });
}  // namespace
