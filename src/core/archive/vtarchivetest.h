// Testing an archive: every member is read to its end, so that the format's
// own checks run (a ZIP member's CRC, a TAR's header checksums and complete
// data, a compressed stream's checksum); 7z archives are tested by the 7-Zip
// program. The read goes through the archive model, so every format it reads
// is tested the same way; the data lands in a scratch folder of the private
// temporary folder, one member at a time, and is removed at once.
#pragma once
#include <string>
#include <vector>

#include "vtjob.h"

struct TVtArchiveTest {
  int Checked = 0;                   // file members read
  std::vector<std::string> Damaged;  // "name: reason", one per damaged member
  std::string Whole;                 // why the archive as a whole is damaged (unreadable, cut); "" when sound
  int Errors() const { return int(Damaged.size()) + (Whole.empty() ? 0 : 1); }
};

// True when no error was found. A cancel ends the test early (false, Whole says so).
bool VtTestArchive(const std::string& AArchive, TVtArchiveTest& AOut, const TVtJobCancel& ACancel = {});
// A compressed file read to the end of its stream, so that the stream's own
// checksum is checked; true at once for a file that is not compressed. False
// with AWhy when damaged, with AWhy empty when cancelled.
bool VtCompressedStreamIsSound(const std::string& AArchive, std::string& AWhy, const TVtJobCancel& ACancel = {});
// The report: one line per damaged member, the reason of a damaged archive,
// the number of files read, then "Keine Fehler gefunden." or "N Fehler".
std::string VtArchiveTestReport(const TVtArchiveTest& ATest);
