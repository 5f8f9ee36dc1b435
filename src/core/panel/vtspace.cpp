/*
 * Adds up what a list of paths occupies and words the result for display. One pass fills the
 * totals and the lines per path, and both texts are built from that result alone. A path listed
 * twice is counted twice.
 */
#include "vtspace.h"

#include "vtfiles.h"
#include "vtpath.h"
#include "vtstrings.h"

TVtSpaceResult VtCalcSpace(const std::vector<std::string>& APaths, const TVtPropsProgress& AProgress,
                           const TVtPropsCancel& ACancel) {
  TVtSpaceResult r;
  for (const std::string& path : APaths) {
    if (ACancel && ACancel()) {
      r.Cancelled = true;
      break;
    }
    const TVtPropsInfo info = VtPropsOf(path);
    int64_t size = info.Size;
    if (info.IsDir) {
      int32_t files = 0, dirs = 0;
      size = VtDirStats(path, true, files, dirs, AProgress, ACancel);
      r.Files += files;
      // The named folder is added here: with 2 subfolders it gives 3.
      r.Dirs += dirs + 1;
    } else {
      r.Files += 1;
    }
    r.Bytes += size;
    r.Lines.push_back({VtLastPathPart(path), size});
    // Catches a cancel during the walk just made, even on the last path, whose partial size stays
    // counted.
    if (ACancel && ACancel()) {
      r.Cancelled = true;
      break;
    }
  }
  return r;
}

std::string VtSpaceReport(const TVtSpaceResult& AResult) {
  std::string text;
  for (const TVtSpaceLine& l : AResult.Lines)
    text += VtFormat("%-40s %s\n", l.Name.c_str(), VtFormatSize(l.Size).c_str());
  text += "\n";
  text += VtFormat("Summe: %d Datei(en) in %d Verzeichnis(sen), %s", AResult.Files, AResult.Dirs,
                   VtFormatSize(AResult.Bytes).c_str());
  return text;
}

std::string VtSpaceStatus(const TVtSpaceResult& AResult) {
  return VtFormat("%d Datei(en), %s", AResult.Files, VtFormatSize(AResult.Bytes).c_str());
}
