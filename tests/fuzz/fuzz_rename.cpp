// Rename planning and applying: a plan has one new name per file; when the
// check finds neither an invalid name nor a collision, applying it in a real
// folder gives every file its new name and leaves no temporary name behind.
// A plan with collisions (the window never applies one) still loses no file:
// each is under its new or old name, or under a temporary name that an error
// line names.
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "vtfuzz.h"
#include "vtpath.h"
#include "vtrename.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const std::vector<std::string> f = VtFuzzFields(VtFuzzBytes(data + 4, size - 4), 7);
  TVtRenameOptions o = VtDefaultRenameOptions();
  o.Pattern = f[0];
  o.SearchText = f[1];
  o.ReplaceText = f[2];
  o.RegexSearch = f[3];
  o.RegexSubst = f[4];
  o.ExtValue = f[5];
  o.Regex = data[0] & 1;
  o.CaseSensitive = data[0] & 2;
  o.CaseMode = TVtRenameCase((data[0] >> 2) % 3);
  o.ExtMode = TVtRenameExtMode((data[0] >> 4) % 3);
  o.CounterStart = int8_t(data[1]) * 1000003LL;
  o.CounterStep = int8_t(data[2]);
  o.CounterDigits = data[3] % 12;

  // The files: names separated by "/", which no name can hold.
  std::vector<std::string> names;
  std::set<std::string> unique;
  for (size_t pos = 0; pos <= f[6].size() && names.size() < 16;) {
    size_t slash = f[6].find('/', pos);
    if (slash == std::string::npos) slash = f[6].size();
    std::string n = f[6].substr(pos, slash - pos);
    pos = slash + 1;
    if (VtIsPlainName(n) && n.rfind(".vt-ren-", 0) != 0 && unique.insert(n).second) names.push_back(n);
  }
  TDateTimeArray times(names.size(), 45000.5);
  const TVtRenamePlan plan = VtBuildRenamePlan(names, times, o);
  VtFuzzCheck(plan.Count() == int32_t(names.size()), "a plan without one item per file");
  for (int32_t i = 0; i < plan.Count(); ++i)
    VtFuzzCheck(plan.GetItem(size_t(i)).OldName == names[size_t(i)], "a plan item names another file");
  if (names.empty()) return 0;

  const std::string dir = VtFuzzFresh() + "/dir";
  mkdir(dir.c_str(), 0700);
  for (const std::string& n : names) VtFuzzWrite("dir/" + n, n);
  const std::unordered_set<std::string> existing = VtRenameExistingNames(dir);
  const bool clean = !VtRenamePlanInvalidTargets(plan, nullptr) && !VtRenamePlanCollisions(plan, &existing, nullptr);
  TVtRenamePlan done;
  std::vector<std::string> errors;
  VtApplyRenamePlan(dir, plan, &done, &errors);

  // Every file is under its new name when it was renamed, else its old one,
  // with its own content; nothing else is in the folder.
  std::string planText, errorText;
  for (const TVtRenameItem& it : plan.Items()) planText += it.OldName + " -> " + it.NewName + " | ";
  for (const std::string& e : errors) errorText += e + " | ";
  const std::vector<std::string> there = VtFuzzTree(dir);
  std::vector<std::string> expect;
  for (const TVtRenameItem& it : plan.Items()) {
    bool moved = false;
    for (const TVtRenameItem& d : done.Items()) moved = moved || d.OldName == it.OldName;
    std::string now = moved ? it.NewName : it.OldName;
    if (!clean && VtFuzzRead(dir + "/" + now) != it.OldName) {
      // Left under a temporary name, which an error line must name.
      for (const std::string& n : there)
        if (n.rfind(".vt-ren-", 0) == 0 && VtFuzzRead(dir + "/" + n) == it.OldName) now = n;
      VtFuzzCheck(errorText.find(now) != std::string::npos, "a file under a temporary name is not reported", now,
                  errorText);
    }
    expect.push_back(now);
    VtFuzzCheck(VtFuzzRead(dir + "/" + now) == it.OldName, "a file lost its content or went elsewhere", it.OldName,
                planText);
    if (clean)
      VtFuzzCheck(moved || it.NewName == it.OldName, "a clean plan left a file unrenamed", it.OldName, errorText);
  }
  std::sort(expect.begin(), expect.end());
  std::vector<std::string> files;
  // The journal stays while a file is left under a temporary name.
  for (const std::string& n : there)
    if (clean || n.rfind(".vt-ren-", 0) != 0 || n.compare(n.size() - 8, 8, ".journal") != 0) files.push_back(n);
  std::string shown;
  for (const std::string& n : there) shown += n + "/";
  VtFuzzCheck(files == expect, "the folder holds other names than the plan says", shown);
  return 0;
}
