#include "vtrename.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <limits>

#include "vtfileops.h"
#include "vtmask.h"
#include "vtpath.h"
#include "vtregex.h"
#include "vtrenamejournal.h"
#include "vtstrings.h"
#include "vthandles.h"

namespace {

constexpr int32_t kMaxNameBytes = 255;  // NAME_MAX

std::string TwoDigits(int v) { return VtFormat("%02d", v); }

std::string DirOrCurrent(const std::string& ADir) { return ADir.empty() ? std::string(".") : ADir; }

}  // namespace

TVtRenameOptions VtDefaultRenameOptions() { return {}; }

std::string VtStrReplace(std::string_view AText, std::string_view ASearch, std::string_view AReplace,
                         bool ACaseSensitive) {
  if (ASearch.empty()) return std::string(AText);
  std::string foldedText, foldedSearch;
  std::string_view text = AText, search = ASearch;
  if (!ACaseSensitive) {
    foldedText = VtLowerCase(AText);
    foldedSearch = VtLowerCase(ASearch);
    text = foldedText;
    search = foldedSearch;
  }
  std::string out;
  size_t pos = 0;
  for (;;) {
    size_t hit = text.find(search, pos);
    if (hit == std::string_view::npos) break;
    out.append(AText.substr(pos, hit - pos));
    out.append(AReplace);
    pos = hit + search.size();
  }
  out.append(AText.substr(pos));
  return out;
}

std::string VtRenameCounterText(const TVtRenameOptions& AOpts, int64_t AIndex) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t product, value;
  if (__builtin_mul_overflow(AIndex, AOpts.CounterStep, &product))
    product = ((AIndex < 0) != (AOpts.CounterStep < 0)) ? kMin : kMax;
  if (__builtin_add_overflow(product, AOpts.CounterStart, &value)) value = AOpts.CounterStart < 0 ? kMin : kMax;
  const bool negative = value < 0;
  // Digits of the magnitude, built without negating (kMin has no positive twin).
  std::string digits;
  do {
    int64_t d = value % 10;
    digits.insert(digits.begin(), char('0' + (d < 0 ? -d : d)));
    value /= 10;
  } while (value != 0);
  int32_t width = AOpts.CounterDigits < 0               ? 0
                  : AOpts.CounterDigits > kMaxNameBytes ? kMaxNameBytes
                                                        : AOpts.CounterDigits;
  if (negative) --width;
  if (int32_t(digits.size()) < width) digits.insert(0, size_t(width) - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

bool VtPatternHandlesExt(std::string_view APattern) {
  return APattern.find("[E]") != std::string_view::npos || APattern.find("[A]") != std::string_view::npos;
}

std::string VtRenameExpandPattern(std::string_view APattern, std::string_view ABase, std::string_view AExt,
                                  TVtDateTime ATime, const TVtRenameOptions& AOpts, int64_t AIndex) {
  std::string out;
  const size_t n = APattern.size();
  struct tm t {};
  bool haveTime = false;
  auto time = [&]() -> const struct tm& {
    if (!haveTime) t = VtDateTimeToTm(ATime);
    haveTime = true;
    return t;
  };
  size_t i = 0;
  while (i < n) {
    const char c = APattern[i];
    if (c != '[') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 == n) {
      out += '[';
      break;
    }
    const char x = APattern[i + 1];
    i += 2;
    if (x == '[') {
      out += '[';
      continue;
    }
    switch (x) {
      case 'N': out.append(ABase); break;
      case 'E': out.append(AExt); break;
      case 'A':
        out.append(ABase);
        if (!AExt.empty()) {
          out += '.';
          out.append(AExt);
        }
        break;
      case 'C': out += VtRenameCounterText(AOpts, AIndex); break;
      case 'Y': out += VtFormat("%04d", time().tm_year + 1900); break;
      case 'M': out += TwoDigits(time().tm_mon + 1); break;
      case 'D': out += TwoDigits(time().tm_mday); break;
      case 'h': out += TwoDigits(time().tm_hour); break;
      case 'i': out += TwoDigits(time().tm_min); break;
      case 's': out += TwoDigits(time().tm_sec); break;
      default:
        out += '[';
        out += x;
        out += ']';
        break;
    }
    if (i < n && APattern[i] == ']') ++i;
  }
  return out;
}

std::string VtRenameNewName(const std::string& AOldName, TVtDateTime ATime, int64_t AIndex,
                            const TVtRenameOptions& AOpts) {
  const std::string replaced =
      AOpts.Regex && !AOpts.RegexSearch.empty()
          ? VtRegexReplace(AOldName, AOpts.RegexSearch, AOpts.RegexSubst, AOpts.CaseSensitive, true)
          : VtStrReplace(AOldName, AOpts.SearchText, AOpts.ReplaceText, AOpts.CaseSensitive);
  std::string base = VtBaseOf(replaced);
  std::string ext = VtExtOf(replaced);
  if (!AOpts.Pattern.empty()) {
    const std::string expanded = VtRenameExpandPattern(AOpts.Pattern, base, ext, ATime, AOpts, AIndex);
    std::string newExt = VtExtOf(expanded);
    base = VtBaseOf(expanded);
    if (newExt.empty() && !VtPatternHandlesExt(AOpts.Pattern)) newExt = ext;
    ext = std::move(newExt);
  }
  if (AOpts.ExtMode == reSet) ext = VtExtOf("x." + AOpts.ExtValue);
  else if (AOpts.ExtMode == reRemove) ext.clear();
  if (AOpts.CaseMode == rcUpper) base = VtUpperCase(base);
  else if (AOpts.CaseMode == rcLower) base = VtLowerCase(base);
  return ext.empty() ? base : base + "." + ext;
}

TVtRenamePlan VtBuildRenamePlan(const std::vector<std::string>& AOldNames, const TDateTimeArray& AOldTimes,
                                const TVtRenameOptions& AOpts) {
  TVtRenamePlan plan;
  for (size_t i = 0; i < AOldNames.size(); ++i) {
    const TVtDateTime t = i < AOldTimes.size() ? AOldTimes[i] : 0;
    plan.Add(AOldNames[i], VtRenameNewName(AOldNames[i], t, int64_t(i), AOpts));
  }
  return plan;
}

bool VtRenamePlanInvalidTargets(const TVtRenamePlan& APlan, std::vector<std::string>* AInvalid) {
  if (AInvalid) AInvalid->clear();
  std::unordered_set<std::string> seen;
  bool any = false;
  for (const auto& it : APlan.Items()) {
    if (VtIsPlainName(it.NewName)) continue;
    any = true;
    if (AInvalid && seen.insert(it.NewName).second) AInvalid->push_back(it.NewName);
  }
  return any;
}

bool VtRenamePlanCollisions(const TVtRenamePlan& APlan, const std::unordered_set<std::string>* AExisting,
                            std::vector<std::string>* ADupTargets) {
  if (ADupTargets) ADupTargets->clear();
  std::unordered_set<std::string> reported;
  bool any = false;
  auto report = [&](const std::string& AName) {
    any = true;
    if (ADupTargets && reported.insert(AName).second) ADupTargets->push_back(AName);
  };
  // Two new names that differ only in case collide even though Linux would
  // keep them apart: the stricter rule costs nothing and keeps plans sane
  // on case-folding file systems (FAT, SMB).
  std::unordered_set<std::string> seenNew;
  for (const auto& it : APlan.Items())
    if (!seenNew.insert(VtLowerCase(it.NewName)).second) report(it.NewName);
  if (!AExisting) return any;
  std::unordered_set<std::string> movedAway;
  for (const auto& it : APlan.Items())
    if (it.NewName != it.OldName) movedAway.insert(it.OldName);
  for (const auto& it : APlan.Items()) {
    if (it.NewName == it.OldName) continue;
    if (AExisting->count(it.NewName) && !movedAway.count(it.NewName)) report(it.NewName);
  }
  return any;
}

std::unordered_set<std::string> VtRenameExistingNames(const std::string& ADir) {
  std::unordered_set<std::string> names;
  TVtDirPtr d(opendir(DirOrCurrent(ADir).c_str()));
  if (!d) return names;
  while (dirent* e = readdir(d.get())) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    names.insert(n);
  }
  return names;
}

int32_t VtApplyRenamePlan(const std::string& ADir, const TVtRenamePlan& APlan, TVtRenamePlan* ADone,
                          std::vector<std::string>* AErrors, const TVtJobProgress& AProgress,
                          const TVtJobCancel& ACancel) {
  const std::string dir = DirOrCurrent(ADir);
  auto fail = [&](std::string AText) {
    if (AErrors) AErrors->push_back(std::move(AText));
  };
  // Every step with its temporary name goes into the journal before the
  // first file moves, so a run killed half-way can be finished later.
  // Temporary names carry a fresh random tag; one that is taken anyway (a
  // leftover of an earlier run) is passed over.
  const std::string prefix = TVtRenameJournal::NewPrefix();
  struct TMove {
    size_t Item;
    std::string Temp;
    bool Moved = false;
  };
  std::vector<TMove> moves;
  std::vector<TVtRenameStep> steps;
  uint64_t number = 0;
  for (size_t i = 0; i < APlan.Items().size(); ++i) {
    const TVtRenameItem& it = APlan.Items()[i];
    if (it.NewName == it.OldName) continue;
    if (!VtIsPlainName(it.NewName)) {
      fail("Ungueltiger Zielname: " + it.NewName);
      continue;
    }
    std::string temp;
    for (struct stat st;;) {
      temp = prefix + std::to_string(number++) + ".tmp";
      if (lstat(VtJoinPath(dir, temp).c_str(), &st) != 0) break;
    }
    steps.push_back({temp, it.OldName, it.NewName});
    moves.push_back({i, std::move(temp)});
  }
  if (moves.empty()) return 0;
  TVtRenameJournal journal;
  std::string err;
  if (!journal.Write(dir, prefix, steps, err)) {
    fail(err);
    return 0;
  }
  // Progress counts steps: each file once in either pass.
  const int64_t steps2 = int64_t(moves.size()) * 2;
  int64_t stepsDone = 0;
  auto step = [&](const std::string& AName) {
    if (AProgress) AProgress(AName, ++stepsDone, steps2);
  };
  // Pass 1: every file that changes name moves to its temporary name,
  // which is never replaced.
  bool cancelled = false;
  for (TMove& m : moves) {
    if ((cancelled = VtJobCancelled(ACancel))) break;
    const TVtRenameItem& it = APlan.Items()[m.Item];
    m.Moved = VtRenameNoReplace(VtJoinPath(dir, it.OldName), VtJoinPath(dir, m.Temp), err);
    if (!m.Moved) fail(it.OldName + ": " + err);
    step(it.OldName);
  }
  const bool marked = !cancelled && journal.MarkSecondPass();
  if (!marked) {
    // Without the record a recovery would undo what the second pass does:
    // the plan is undone now instead. So is a plan cancelled before every
    // file had its temporary name.
    if (!cancelled) fail(VtIoErrorText("Umbenennungsprotokoll nicht schreibbar", dir));
    else fail("Abgebrochen: nichts umbenannt.");
    bool back = true;
    for (const TMove& m : moves)
      if (m.Moved)
        back = VtRenameNoReplace(VtJoinPath(dir, m.Temp), VtJoinPath(dir, APlan.Items()[m.Item].OldName), err) && back;
    if (back) journal.Remove();
    return 0;
  }
  // Pass 2: temporary names to new names; a name that exists by now is not
  // replaced, the file goes back to its old name instead.
  int32_t done = 0;
  bool stranded = false;
  int32_t left = 0;
  for (const TMove& m : moves) {
    if (!m.Moved) continue;
    const TVtRenameItem& it = APlan.Items()[m.Item];
    const std::string temp = VtJoinPath(dir, m.Temp);
    // Cancelled now: the rest go back to their old names, where those are
    // still free (another file of the plan may hold one by now: then the
    // new name is the only place left).
    if (!cancelled) cancelled = VtJobCancelled(ACancel);
    if (cancelled && VtRenameNoReplace(temp, VtJoinPath(dir, it.OldName), err)) {
      ++left;
      continue;
    }
    if (VtRenameNoReplace(temp, VtJoinPath(dir, it.NewName), err)) {
      ++done;
      if (ADone) ADone->Add(it.OldName, it.NewName);
      step(it.NewName);
      continue;
    }
    std::string backErr;
    if (VtRenameNoReplace(temp, VtJoinPath(dir, it.OldName), backErr)) {
      fail(it.OldName + " -> " + it.NewName + ": " + err);
    } else {
      stranded = true;
      fail(it.OldName + " -> " + it.NewName + ": " + err + "; die Datei liegt jetzt unter " + m.Temp);
    }
  }
  if (left > 0) fail(VtFormat("Abgebrochen: %d Datei(en) behalten ihren alten Namen.", int(left)));
  // A file that could go nowhere keeps the journal, so a later recovery
  // still knows both of its names.
  if (!stranded) journal.Remove();
  return done;
}
