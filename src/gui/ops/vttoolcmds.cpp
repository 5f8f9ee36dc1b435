#include "vttoolcmds.h"

#include "vtdigest.h"
#include "vtfsutil.h"
#include "vtpath.h"
#include "vtquestions.h"
#include "vtselection.h"
#include "vtsplit.h"
#include "vtstrings.h"

TVtToolSelection VtToolSelectionOf(const TVtFilePanelModel& model) {
  TVtToolSelection sel;
  sel.Folder = model.Path();
  for (const TVtFileEntry* e : VtActionEntries(model))
    if (!e->IsDir) sel.Files.push_back(VtJoinPath(model.Path(), e->Name));
  const TVtFileEntry* e = model.CursorEntry();
  if (e && !e->IsDir && !e->IsParent) sel.CursorFile = VtJoinPath(model.Path(), e->Name);
  return sel;
}

std::string VtToolSplitFiles(const TVtToolSelection& sel, const TVtToolJob& job) {
  const std::vector<std::string>& files = sel.Files;
  if (files.empty()) return "Nichts zum Teilen ausgewaehlt.";
  std::string text = "10M";
  if (!VtQuestions().InputQuery("Datei teilen", "Teilgroesse (z.B. 700M, 4G, 1048576):", text)) return {};
  int64_t bytes = 0;
  if (!VtParseChunkSize(text, bytes)) {
    VtQuestions().ShowMessage("Ungueltige Groesse: " + text);
    return {};
  }
  std::string status;
  for (const std::string& f : files) {
    std::vector<std::string> parts;
    std::string err;
    if (VtSplitFile(f, VtParentDir(f), bytes, &parts, err, job.Progress, job.Cancel)) {
      status = VtFormat("%s in %d Teile geteilt", VtLastPathPart(f).c_str(), int(parts.size()));
    } else if (VtJobCancelled(job.Cancel)) {
      return "Teilen abgebrochen: " + VtLastPathPart(f);
    } else {
      VtQuestions().ShowMessage("Teilen fehlgeschlagen (" + VtLastPathPart(f) + "): " + err);
    }
  }
  return status;
}

std::string VtToolJoinFiles(const TVtToolSelection& sel, const TVtToolJob& job) {
  const std::string& path = sel.CursorFile;
  if (path.empty()) return "Bitte eine Teildatei (*.001) auswaehlen.";
  const size_t n = path.size();
  if (n < 5 || path[n - 4] != '.') {
    VtQuestions().ShowMessage("Das sieht nicht nach einer Teildatei aus (.001/.002/...).");
    return {};
  }
  const std::string base = path.substr(0, n - 4);
  const std::string first = base + ".001";
  if (!VtIsFile(first)) {
    VtQuestions().ShowMessage("Erste Teildatei (.001) nicht gefunden: " + first);
    return {};
  }
  std::string target = base;
  if (!VtQuestions().InputQuery("Teile zusammenfuegen", "Zieldatei:", target)) return {};
  std::vector<std::string> parts;
  std::string err;
  if (!VtCollectSplitParts(first, parts, &err) || !VtJoinFiles(parts, VtTrim(target), err, job.Progress, job.Cancel)) {
    if (VtJobCancelled(job.Cancel)) return "Zusammenfuegen abgebrochen: " + VtTrim(target);
    VtQuestions().ShowMessage("Zusammenfuegen fehlgeschlagen: " + err);
    return {};
  }
  return VtFormat("%d Teile zusammengefuehrt: %s", int(parts.size()), VtTrim(target).c_str());
}

std::string VtToolWriteChecksums(const TVtToolSelection& sel, const TVtToolJob& job) {
  const std::vector<std::string>& files = sel.Files;
  if (files.empty()) return "Nichts ausgewaehlt (Markierung oder Cursor).";
  std::string target = VtJoinPath(sel.Folder, "md5sums.md5");
  if (!VtQuestions().InputQuery("Pruefsummen-Datei schreiben",
                                "Zieldatei (Endung .md5, .sha1, .sha256 oder .sha512):", target))
    return {};
  // The extension picks the kind; any other name gets MD5 as always.
  TVtDigestKind kind = dgMd5;
  VtDigestKindOfFile(VtTrim(target), kind);
  std::string err;
  if (!VtWriteDigestFile(files, sel.Folder, VtTrim(target), kind, err, job.Progress, job.Cancel)) {
    if (VtJobCancelled(job.Cancel)) return "Pruefsummen schreiben abgebrochen: " + VtTrim(target);
    VtQuestions().ShowMessage("Schreiben fehlgeschlagen: " + err);
    return {};
  }
  return "Pruefsummen geschrieben: " + VtTrim(target);
}

std::string VtToolVerifyChecksums(const TVtToolSelection& sel, const TVtToolJob& job) {
  const std::string& path = sel.CursorFile;
  if (path.empty()) return "Bitte eine Pruefsummendatei (.md5/.sha1/.sha256/.sha512) auswaehlen.";
  std::vector<std::string> report;
  bool ok = false;
  std::string err;
  const int32_t count = VtVerifyDigestFile(path, &report, ok, err, job.Progress, job.Cancel);
  if (VtJobCancelled(job.Cancel)) return "Pruefsummen pruefen abgebrochen: " + VtLastPathPart(path);
  if (!err.empty()) report.push_back(err);
  const std::string lines = VtJoin(report, "\n");
  VtQuestions().ShowMessage(ok ? VtFormat("Alle %d Pruefsummen OK:%s%s", count, "\n", lines.c_str())
                               : VtFormat("Pruefung mit Fehlern (%d Zeilen):%s%s", count, "\n", lines.c_str()));
  return "Pruefsummen geprueft: " + VtLastPathPart(path);
}
