/*
 * Tests an archive by reading it and collects the findings in a TVtArchiveTest, which
 * VtArchiveTestReport turns into text. A 7z archive goes to Test7z; the others are opened as a
 * TVtArchive, have a compressed stream read once to its end, and then have their file members
 * extracted one by one into a scratch folder. Errors() counts a filled Whole as one error, so a
 * cancelled test does not pass either.
 */
#include "vtarchivetest.h"

#include <stdlib.h>
#include <unistd.h>

#include <memory>

#include "vt7zip.h"
#include "vtarchive.h"
#include "vtarchivefs.h"
#include "vtpath.h"
#include "vtstreamcodec.h"
#include "vtstrings.h"
#include "vttempextract.h"

namespace {

bool Test7z(const std::string& AArchive, TVtArchiveTest& AOut) {
  if (!Vt7zAvailable()) {
    AOut.Whole = "7-Zip ist nicht installiert.";
    return false;
  }
  return Vt7zTest(AArchive, AOut.Checked, AOut.Damaged, AOut.Whole);
}

}  // namespace

bool VtCompressedStreamIsSound(const std::string& AArchive, std::string& AWhy, const TVtJobCancel& ACancel) {
  if (VtCompressionOfFile(AArchive) == coNone) return true;
  std::string error;
  std::unique_ptr<TVtDecompressor> d = TVtDecompressor::Open(AArchive, error);
  if (!d) {
    AWhy = error;
    return false;
  }
  std::vector<char> buf(1 << 20);
  for (;;) {
    // Asked before each block of up to 1 MiB, so a cancel takes effect within a large stream. AWhy
    // is left untouched here.
    if (VtJobCancelled(ACancel)) return false;
    const int64_t n = d->Read(buf.data(), buf.size());
    if (n == 0) return true;
    if (n < 0) {
      AWhy = "Komprimierter Datenstrom beschaedigt: " + d->Error();
      return false;
    }
  }
}

bool VtTestArchive(const std::string& AArchive, TVtArchiveTest& AOut, const TVtJobCancel& ACancel) {
  AOut = TVtArchiveTest();
  if (VtArchiveKindOf(AArchive) == ak7z) return Test7z(AArchive, AOut) && AOut.Errors() == 0;
  TVtArchive archive;
  if (!archive.Open(AArchive)) {
    AOut.Whole = archive.LastError().empty() ? "Archiv nicht lesbar: " + VtLastPathPart(AArchive) : archive.LastError();
    return false;
  }
  // A cut or damaged TAR lists what could be read and says from where on.
  AOut.Whole = archive.LastError();
  // The members of a compressed TAR are read without the stream's trailer,
  // where its checksum is: the whole stream is read once to its end.
  if (AOut.Whole.empty() && !VtCompressedStreamIsSound(AArchive, AOut.Whole, ACancel)) {
    // No reason given means the stream check was cancelled.
    if (AOut.Whole.empty()) AOut.Whole = "Abgebrochen";
  }
  std::string scratch = VtJoinPath(VtArchiveTempFolder(), "vt-test-XXXXXX");
  if (!mkdtemp(scratch.data())) {
    AOut.Whole = "Kein Platz zum Pruefen: " + VtArchiveTempFolder();
    return false;
  }
  // Runs even when Whole is already set, so the report can also name the damaged members.
  for (int i = 0; i < archive.Count(); ++i) {
    const TVtArchiveEntry* e = archive.Entry(i);
    if (e->IsDir) continue;
    if (VtJobCancelled(ACancel)) {
      AOut.Whole = "Abgebrochen";
      // Leaves only the loop, so the scratch folder is still removed below.
      break;
    }
    ++AOut.Checked;
    if (!archive.ExtractTo(i, scratch))
      AOut.Damaged.push_back(e->Name + ": " + (archive.LastError().empty() ? "nicht lesbar" : archive.LastError()));
    // Deleting at once keeps the disk space needed near that of one member. Folders made on the
    // way stay until the whole scratch tree goes.
    unlink(VtJoinPath(scratch, e->Name).c_str());
  }
  archive.Close();
  VtArchRemoveTree(scratch);
  return AOut.Errors() == 0;
}

std::string VtArchiveTestReport(const TVtArchiveTest& ATest) {
  std::string out;
  for (const std::string& line : ATest.Damaged) out += line + "\n";
  if (!ATest.Whole.empty()) out += ATest.Whole + "\n";
  if (!out.empty()) out += "\n";
  out += VtFormat("%d Datei(en) geprueft\n", ATest.Checked);
  // Two damaged members and a filled Whole give "3 Fehler", below the three reasons and an empty
  // line.
  out += ATest.Errors() == 0 ? std::string("Keine Fehler gefunden.") : VtFormat("%d Fehler", ATest.Errors());
  return out;
}
