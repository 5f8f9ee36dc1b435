/*
 * Compares the two panels' folders or files and turns the outcome into a text report plus a
 * closing status line. The directory walk and the content compare of several files run as jobs:
 * Body fills results held in a shared_ptr, and OnDone formats them, so the data outlives the
 * method that started the job. Comparing times and comparing a single pair of files run directly
 * in the caller. SyncDirs merely opens its window and reports once that is closed.
 */
#include "vtcomparecmds.h"

#include <sys/stat.h>

#include <cinttypes>
#include <memory>

#include "vtcompare.h"
#include "vtcompareform.h"
#include "vtdatetime.h"
#include "vtfilestream.h"
#include "vtfsutil.h"
#include "vtjobrunner.h"
#include "vtpath.h"
#include "vtquestions.h"
#include "vtstrings.h"
#include "vtsyncform.h"

namespace {
// Lines are separated, not terminated: {"a", "b"} gives "a\nb". An empty list gives an empty
// string, as pop_back is guarded.
std::string JoinLines(const std::vector<std::string>& ALines) {
  std::string text;
  for (const auto& l : ALines) text += l + "\n";
  if (!text.empty()) text.pop_back();
  return text;
}
}  // namespace

// AOwner and AJobs are kept as plain pointer and reference, so both must outlive this object and
// the jobs it starts.
TVtCompareCmds::TVtCompareCmds(QWidget* AOwner, TVtJobRunner& AJobs, TVtShowReport AShowReport,
                               TVtShowStatus AShowStatus, TVtMarkDiffs AMarkDiffs)
    : FOwner(AOwner),
      FJobs(AJobs),
      FShowReport(std::move(AShowReport)),
      FShowStatus(std::move(AShowStatus)),
      FMarkDiffs(std::move(AMarkDiffs)) {}

void TVtCompareCmds::CompareDirs(const std::string& AActive, const std::string& ATarget) {
  struct TOutcome {
    TVtCompareList List;
    std::string Err;
    bool Cancelled = false;
  };
  auto out = std::make_shared<TOutcome>();
  TVtJobOrder job;
  job.Title = "Vergleichen";
  job.What = AActive + "  <->  " + ATarget;
  job.Body = [out, AActive, ATarget](const TVtJobProgress& AProgress, const TVtJobCancel& ACancel) {
    TVtCompareOptions opts = VtDefaultCompareOptions();
    opts.UseTime = true;
    // The assignment is also the return value: the walk gets the runner's answer while Cancelled
    // keeps the latest one, from which OnDone tells an aborted walk from a finished one.
    const TVtJobCancel cancel = [&] { return out->Cancelled = VtJobCancelled(ACancel); };
    out->List = VtCompareDirs(AActive, ATarget, opts, AProgress, cancel, &out->Err);
  };
  job.OnDone = [this, out, AActive, ATarget] {
    std::string status;
    // An error takes precedence over a cancel, and in both cases the partial list is dropped
    // without a report.
    if (!out->Err.empty()) {
      VtQuestions().ShowMessage(out->Err);
      status = out->Err;
    } else if (out->Cancelled) {
      status = "Vergleich abgebrochen";
    } else {
      std::vector<std::string> lines;
      VtSyncReport(out->List, lines);
      // Marking, when chosen in the report, tells its own outcome instead.
      auto said = std::make_shared<std::string>(VtFormat("%d Unterschied(e)", int(lines.size())));
      TVtReportAction mark;
      // Without a marking callback or without differences, mark keeps its empty caption and empty
      // Run, so the report has nothing to offer.
      if (FMarkDiffs && !lines.empty()) {
        mark.Caption = "Unterschiede markieren";
        mark.Run = [this, out, AActive, ATarget, said] {
          std::vector<std::string> left, right;
          VtDiffMarkNames(out->List, left, right);
          *said = FMarkDiffs(AActive, left, ATarget, right);
        };
      }
      FShowReport(VtFormat("Vergleich: %s  <->  %s", AActive.c_str(), ATarget.c_str()),
                  lines.empty() ? "Keine Unterschiede (Groesse und Zeit)." : JoinLines(lines), mark);
      // Read only after FShowReport has returned, because mark.Run may have replaced the text
      // while the report was open.
      status = *said;
    }
    FShowStatus(status);
    return status;
  };
  FJobs.Start(std::move(job));
}

void TVtCompareCmds::CompareFiles(const std::string& AActive, const std::string& ATarget,
                                  const std::vector<std::string>& ANames) {
  // Names missing on the right are entered here, before the job starts, so they head the report;
  // Body appends its verdicts after them.
  auto lines = std::make_shared<std::vector<std::string>>();
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& name : ANames) {
    const std::string left = VtJoinPath(AActive, name), right = VtJoinPath(ATarget, name);
    if (!VtIsFile(left)) continue;
    if (!VtIsFile(right)) lines->push_back(VtFormat("%-40s nur links", name.c_str()));
    else pairs.emplace_back(left, right);
  }
  // The window needs exactly one pair and no missing partner. Two names of which one exists only
  // on the left give one pair and one line, so they go through the job and the text report.
  if (lines->empty() && pairs.size() == 1) {
    TVtCompareForm form(FOwner);
    form.SetFiles(pairs[0].first, pairs[0].second);
    form.exec();
    FShowStatus("");
    return;
  }
  TVtJobOrder job;
  job.Title = "Inhalt vergleichen";
  job.What = VtFormat("%d Datei(en)", int(pairs.size()));
  job.Body = [lines, pairs](const TVtJobProgress& AProgress, const TVtJobCancel& ACancel) {
    for (const auto& [left, right] : pairs) {
      // Verdicts reached before the cancel stay in lines, and OnDone still shows them.
      if (VtJobCancelled(ACancel)) break;
      const std::string name = VtLastPathPart(left);
      int64_t first = -1;
      std::string err;
      // The order of the tests matters: err must be looked at before first, since a read failure
      // is no verdict on the contents. first starts at -1, so a negative value means that no
      // offset can be named.
      if (VtFilesByteEqual(left, right, first, AProgress, ACancel, &err))
        lines->push_back(VtFormat("%-40s gleich", name.c_str()));
      else if (!err.empty()) lines->push_back(VtFormat("%-40s nicht lesbar", name.c_str()));
      else if (first < 0) lines->push_back(VtFormat("%-40s verschieden", name.c_str()));
      else lines->push_back(VtFormat("%-40s verschieden ab Byte %" PRId64, name.c_str(), first));
    }
  };
  const int count = int(pairs.size());
  job.OnDone = [this, lines, count] {
    FShowReport(
        "Inhalt vergleichen",
        lines->empty() ? "Keine vergleichbaren Dateien (gleicher Name im Zielfenster fehlt)." : JoinLines(*lines), {});
    const std::string status = VtFormat("%d Datei(en) verglichen", count);
    FShowStatus(status);
    return status;
  };
  FJobs.Start(std::move(job));
}

void TVtCompareCmds::CompareTimes(const std::string& AActive, const std::string& ATarget,
                                  const std::vector<std::string>& ANames) {
  std::vector<std::string> lines;
  for (const auto& name : ANames) {
    const std::string left = VtJoinPath(AActive, name), right = VtJoinPath(ATarget, name);
    // stat follows symbolic links, so a link is judged by its target. st_mtime counts whole
    // seconds; times that differ by a fraction within one second count as equal.
    struct stat ls, rs;
    if (stat(left.c_str(), &ls) != 0 || stat(right.c_str(), &rs) != 0 || !S_ISREG(ls.st_mode) || !S_ISREG(rs.st_mode)) {
      lines.push_back(VtFormat("%-40s nur auf einer Seite", name.c_str()));
      continue;
    }
    // The seconds themselves decide: two local times can look alike when the
    // clocks went back an hour.
    if (ls.st_mtime == rs.st_mtime) {
      lines.push_back(VtFormat("%-40s gleiche Zeit", name.c_str()));
    } else if (ls.st_mtime > rs.st_mtime) {
      lines.push_back(
          VtFormat("%-40s links neuer (%s)", name.c_str(), VtFormatDateTime(VtUnixToDateTime(ls.st_mtime)).c_str()));
    } else {
      lines.push_back(
          VtFormat("%-40s rechts neuer (%s)", name.c_str(), VtFormatDateTime(VtUnixToDateTime(rs.st_mtime)).c_str()));
    }
  }
  FShowReport("Zeiten vergleichen", lines.empty() ? "Keine vergleichbaren Dateien." : JoinLines(lines), {});
  FShowStatus(VtFormat("%d Datei(en) verglichen", int(ANames.size())));
}

void TVtCompareCmds::SyncDirs(const std::string& AActive, const std::string& ATarget) {
  TVtSyncForm form(FOwner, &FJobs);
  form.SetDirs(AActive, ATarget);
  // exec returns when the window is closed, so the status is set only after the user has finished
  // there.
  form.exec();
  FShowStatus("Synchronisieren beendet");
}
