// Checksum files: any file of checksum lines verifies without harm, every
// examined line reported; and a checksum file written for files of any name
// verifies them all as correct.
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "vtdigest.h"
#include "vtfuzz.h"

// The low bit of the first byte picks SHA-1 or MD5. The first field is then verified as a checksum
// file of arbitrary text, and the second supplies names for real files, which are written, listed
// by VtWriteDigestFile and verified again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string root = VtFuzzFresh();
  const TVtDigestKind kind = data[0] & 1 ? dgSha1 : dgMd5;
  const std::vector<std::string> f = VtFuzzFields(VtFuzzBytes(data + 1, size - 1), 2);
  VtFuzzWrite("a.txt", "abc");
  const std::string sums = VtFuzzWrite(std::string("in") + VtDigestFileExt(kind), f[0]);
  std::vector<std::string> report;
  bool ok = false;
  std::string err;
  const int32_t count = VtVerifyDigestFile(sums, &report, ok, err);
  VtFuzzCheck(count >= 0 && size_t(count) == report.size(), "not every examined line is reported");
  for (const std::string& r : report)
    VtFuzzCheck(r.rfind("OK ", 0) == 0 || r.rfind("FALSCH ", 0) == 0 || r.rfind("FEHLT ", 0) == 0,
                "a report line without verdict", r);

  // Files named by the second field (names split at "/").
  VtFuzzFresh();
  // root still comes from the first VtFuzzFresh call, so both calls must give the same path.
  mkdir((root + "/set").c_str(), 0700);
  std::vector<std::string> files;
  std::set<std::string> seen;
  // The last piece sets pos to size + 1, which ends the loop: "a/b" is read at 0 and 2, then pos
  // is 4.
  for (size_t pos = 0; pos <= f[1].size() && files.size() < 8;) {
    size_t slash = f[1].find('/', pos);
    if (slash == std::string::npos) slash = f[1].size();
    const std::string n = f[1].substr(pos, slash - pos);
    pos = slash + 1;
    // A NUL would cut the path short in system calls, and a repeated name would overwrite its file
    // and be listed twice. The insert stands last so that only names passing the other tests are
    // remembered.
    if (n.empty() || n == "." || n == ".." || n.size() > 200 || n.find('\0') != std::string::npos ||
        !seen.insert(n).second)
      continue;
    // Each file holds its own name, so the contents differ and a digest listed against the wrong
    // file shows up.
    files.push_back(VtFuzzWrite("set/" + n, n));
  }
  if (files.empty()) return 0;
  const std::string dest = root + "/set/sums" + VtDigestFileExt(kind);
  VtFuzzCheck(VtWriteDigestFile(files, root + "/set", dest, kind, err), "the checksum file is not written", err);
  const int32_t n = VtVerifyDigestFile(dest, &report, ok, err);
  std::string shown;
  for (const std::string& r : report) shown += r + " | ";
  // The count is compared as well as ok, so a file left out of the verification also fails.
  VtFuzzCheck(ok && n == int32_t(files.size()), "a checksum file just written does not verify", shown, err);
  return 0;
}
