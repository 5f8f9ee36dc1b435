/*
 * Sets owner, group and mode on paths or whole trees, and converts modes and ids to and from text.
 * VtApplyPermissions uses one TVtPermRun for all its paths, so count and error list carry on from
 * one to the next. Within it Apply changes one entry and Walk passes a folder's entries back to
 * Apply. A failed entry is recorded and the run goes on; cancelling is checked before an entry is
 * touched.
 */
#include "vtperms.h"

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "vtfsutil.h"
#include "vtpath.h"
#include "vtstrings.h"

namespace {

// Refuses the empty string too, on which std::stoul would throw.
bool AllDigits(const std::string& s, const char* digits) {
  return !s.empty() && s.find_first_not_of(digits) == std::string::npos;
}

// Holds references only, so the caller's objects must outlive the run.
struct TVtPermRun {
  const TVtPermChange& Change;
  std::vector<std::string>& Errors;
  const TVtJobProgress& Progress;
  const TVtJobCancel& Cancel;
  int32_t Changed = 0;

  // Reads errno, so it must directly follow the failed call.
  void Fail(const std::string& path) { Errors.push_back(path + ": " + VtErrnoText(errno)); }

  // The owner is set before the mode because a change of owner can clear the setuid and setgid
  // bits; chmod then puts a mode such as 4755 in place whole. If lchown fails, the mode is left
  // alone.
  void Apply(const std::string& path) {
    if (Cancel && Cancel()) return;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      Fail(path);
      return;
    }
    bool ok = true;
    // An id of -1 tells lchown to leave that one unchanged.
    if ((Change.SetOwner || Change.SetGroup) &&
        lchown(path.c_str(), Change.SetOwner ? Change.Uid : uid_t(-1), Change.SetGroup ? Change.Gid : gid_t(-1)) != 0) {
      Fail(path);
      ok = false;
    }
    // A link has no mode of its own, and chmod would change its target.
    if (ok && Change.SetMode && !S_ISLNK(st.st_mode) && chmod(path.c_str(), Change.Mode & 07777) != 0) {
      Fail(path);
      ok = false;
    }
    // Counts entries that ran without error, even a link for which only a mode was asked and
    // nothing was done.
    if (ok) ++Changed;
    if (Progress) Progress(path, Changed, 0);
    // The lstat result decides, so a link to a folder is not entered and cannot lead the walk in
    // circles. The folder is entered even if its own change failed.
    if (Change.Recurse && S_ISDIR(st.st_mode)) Walk(path);
  }

  // Collects the names and closes the folder before going down, so deep trees do not pile up open
  // descriptors.
  void Walk(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) {
      Fail(dir);
      return;
    }
    std::vector<std::string> names;
    while (dirent* e = readdir(d))
      if (std::string n = e->d_name; n != "." && n != "..") names.push_back(n);
    closedir(d);
    for (const std::string& n : names) Apply(VtJoinPath(dir, n));
  }
};

}  // namespace

// Fills the digits from the right and drops the file type bits: 0100644 gives "0644".
std::string VtModeOctal(mode_t AMode) {
  std::string s = "0000";
  mode_t m = AMode & 07777;
  for (int i = 3; i >= 0; --i, m >>= 3) s[size_t(i)] = char('0' + (m & 7));
  return s;
}

// At most four octal digits, so the value cannot exceed 07777; AMode stays untouched on false.
bool VtParseOctalMode(const std::string& AText, mode_t& AMode) {
  const std::string t = VtTrim(AText);
  if (t.size() > 4 || !AllDigits(t, "01234567")) return false;
  AMode = mode_t(std::stoul(t, nullptr, 8));
  return true;
}

namespace {

// A name the database knows, else a number of at most nine digits.
template <typename TId, typename TByName>
bool LookupId(const std::string& AText, TByName AByName, TId& AId) {
  const std::string t = VtTrim(AText);
  if (t.empty()) return false;
  // Names go first, so a user called "1000" wins over the id 1000.
  if (const std::optional<TId> byName = AByName(t)) {
    AId = *byName;
    return true;
  }
  // Nine digits stay below 2^32, so the cast to a 32-bit id loses nothing.
  if (!AllDigits(t, "0123456789") || t.size() > 9) return false;
  AId = TId(std::stoul(t));
  return true;
}

}  // namespace

bool VtLookupUser(const std::string& AText, uid_t& AUid) {
  return LookupId(
      AText,
      [](const std::string& n) -> std::optional<uid_t> {
        const passwd* p = getpwnam(n.c_str());
        return p ? std::optional<uid_t>(p->pw_uid) : std::nullopt;
      },
      AUid);
}

bool VtLookupGroup(const std::string& AText, gid_t& AGid) {
  return LookupId(
      AText,
      [](const std::string& n) -> std::optional<gid_t> {
        const group* g = getgrnam(n.c_str());
        return g ? std::optional<gid_t>(g->gr_gid) : std::nullopt;
      },
      AGid);
}

// An id without a name comes back as its number.
std::string VtUserName(uid_t AUid) {
  const passwd* p = getpwuid(AUid);
  return p ? std::string(p->pw_name) : std::to_string(AUid);
}

std::string VtGroupName(gid_t AGid) {
  const group* g = getgrgid(AGid);
  return g ? std::string(g->gr_name) : std::to_string(AGid);
}

// A path listed twice, or lying below another one in a recursive run, is handled and counted
// twice.
int32_t VtApplyPermissions(const std::vector<std::string>& APaths, const TVtPermChange& AChange,
                           std::vector<std::string>& AErrors, const TVtJobProgress& AProgress,
                           const TVtJobCancel& ACancel) {
  AErrors.clear();
  TVtPermRun run{AChange, AErrors, AProgress, ACancel};
  for (const std::string& p : APaths) run.Apply(p);
  return run.Changed;
}
