// What the selection occupies: files, folders and bytes of each named path
// (a folder counts itself, its subfolders and everything below it; anything
// else counts as one file of its own size), and the report the space
// command shows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vtprops.h"

struct TVtSpaceLine {
  std::string Name;  // the last part of the path, as the file system holds it
  int64_t Size = 0;
};

struct TVtSpaceResult {
  int32_t Files = 0;
  int32_t Dirs = 0;
  int64_t Bytes = 0;
  std::vector<TVtSpaceLine> Lines;  // one per path, in the given order
  bool Cancelled = false;           // the walk stopped early; the figures are partial
};

TVtSpaceResult VtCalcSpace(const std::vector<std::string>& APaths, const TVtPropsProgress& AProgress = {},
                           const TVtPropsCancel& ACancel = {});
// "%-40s %s" per line, an empty line and the "Summe: ..." line.
std::string VtSpaceReport(const TVtSpaceResult& AResult);
// The status line: "%d Datei(en), %s".
std::string VtSpaceStatus(const TVtSpaceResult& AResult);
