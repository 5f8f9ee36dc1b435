/*
 * Drives an external 7-Zip program to list, extract, test, create and change archives. One runner
 * collects the whole output of a run, another streams a single member's data to a callback.
 * Extraction lists the archive first and places the members through a TVtExtractRoot, while adding
 * and deleting work on a copy that replaces the archive only after 7-Zip has ended with code 0.
 * The last error text and the cancel handle belong to the thread, so an error has to be read on
 * the thread that ran the job. The configured program path is one value for the whole process.
 */
#include "vt7zip.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "vtarchivefs.h"
#include "vtextractroot.h"
#include "vtinifile.h"
#include "vtpath.h"
#include "vtprocess.h"
#include "vtstrings.h"

namespace {
std::string GConfiguredPath;
thread_local TVtJobCancel GCancelled;  // per thread: jobs on several workers pack at once
thread_local std::string GLastError;
// 7-Zip exits with 2 and says "Wrong password" when the data of an encrypted
// member does not decrypt; anything else is a failure of another kind.
void NoteFailure(int code, const std::string& output) {
  GLastError = output.find("Wrong password") != std::string::npos
                   ? std::string(Vt7zWrongPasswordText)
                   : "7-Zip meldet Fehler (Code " + std::to_string(code) + ").";
}

// Only a whole path part counts: "a/../b" matches, "a..b" does not. The split knows only "/", so
// backslashes must have been turned into slashes before.
bool ContainsDotDot(const std::string& name) {
  for (const auto& part : VtSplit(name, '/'))
    if (part == "..") return true;
  return false;
}

std::string NormalizePath(std::string s) {
  for (char& c : s)
    if (c == '\\') c = '/';
  // The last character is kept even when it is a slash: "//a" becomes "a", but "//" becomes "/". A
  // result that starts with a slash is therefore exactly "/".
  size_t i = 0;
  while (s.size() - i >= 2 && s[i] == '/') ++i;
  return s.substr(i);
}

std::string StripTrailingSlashes(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

std::string AbsolutePath(const std::string& p) {
  if (!p.empty() && p[0] == '/') return p;
  char buf[4096];
  std::string cwd = getcwd(buf, sizeof buf) ? buf : "/";
  // The root folder is handled apart so that "x" gives "/x" and not "//x".
  return cwd == "/" ? "/" + p : cwd + "/" + p;
}

std::string CurrentDir() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? buf : "/";
}

enum TPasswordUse { pwNone, pwAnswer, pwCreate };

// Runs 7-Zip with the arguments; the exit code, or -1 when it did not run to
// its end. A password goes to standard input: once as the answer to 7-Zip's
// question, twice (entered and confirmed) when creating with "-p".
int Run7z(const std::vector<std::string>& args, std::string& output, int timeoutSec, const std::string& workDir = "",
          const std::string& password = "", TPasswordUse pw = pwNone) {
  output.clear();
  std::string bin = Vt7zBinary();
  if (bin.empty()) {
    GLastError = "7-Zip ist nicht installiert.";
    return -1;
  }
  std::vector<std::string> argv{bin};
  argv.insert(argv.end(), args.begin(), args.end());
  TVtProcessOptions opt;
  opt.WorkDir = workDir;
  // The output is searched for fixed English messages and its names are taken as UTF-8, so the run
  // must not follow the user's language settings.
  opt.Env = {"LC_ALL=C.UTF-8"};
  // An empty password sends nothing, whatever the use says, so callers can pass pwAnswer or
  // pwCreate without looking at the password first.
  if (pw != pwNone && !password.empty()) {
    opt.Stdin = siData;
    opt.StdinData = password + "\n";
    if (pw == pwCreate) opt.StdinData += password + "\n";
  }
  // A run has either a time limit or the cancel handle, not both. Listings pass
  // Vt7zListTimeoutSec, the long runs pass 0 and can be cancelled.
  if (timeoutSec > 0) opt.TimeLimitMs = int64_t(timeoutSec) * 1000;
  else opt.Cancelled = GCancelled;
  TVtProcessResult r = VtRunProcess(argv, opt);
  // The output is handed over before the result is judged, so a caller can still search it after a
  // failure, as Vt7zIsEncrypted does.
  output = std::move(r.Output);
  if (!r.Started || r.TimedOut || r.Cancelled) {
    GLastError = r.Error.empty() ? "7-Zip konnte nicht gestartet werden." : r.Error;
    return -1;
  }
  if (r.ExitCode != 0) NoteFailure(r.ExitCode, output);
  // Callers compare with 0, so 7-Zip's code 1 for warnings counts as a failure too.
  return r.ExitCode;
}

// Streams one member's data ("e -so") into sink; true on exit code 0 with
// as many bytes as the listing gave (7-Zip also ends well when it found no
// member of that name).
bool StreamMember(const std::string& archive, const TVt7zEntry& e, const std::string& password,
                  const std::function<bool(const char*, size_t)>& sink) {
  std::string bin = Vt7zBinary();
  if (bin.empty()) return false;
  TVtProcessOptions opt;
  opt.Env = {"LC_ALL=C.UTF-8"};
  opt.MergeStderr = false;  // the data alone on stdout; stderr says why a run failed
  if (!password.empty()) {
    opt.Stdin = siData;
    opt.StdinData = password + "\n";
  }
  TVtProcess p;
  // "-spd" switches wildcard matching off, so a member named "a*.txt" stands only for itself. "--"
  // ends the switches, so a name that starts with "-" is not read as one.
  if (!p.Start({bin, "e", "-so", "-y", "-spd", "--", archive, e.Name}, opt)) {
    GLastError = p.LastError();
    return false;
  }
  bool ok = true, more = true;
  int64_t got = 0;
  std::string errText;
  while (more) {
    p.WaitEvent(200);
    std::string chunk;
    // The chunk is passed on before the loop looks at the result again, so data that arrives with
    // the final false is not lost.
    more = p.ReadAvailable(chunk, &errText);
    got += int64_t(chunk.size());
    if (ok && !chunk.empty() && !sink(chunk.data(), chunk.size())) {
      GLastError = "Schreibfehler: " + VtErrnoText(errno);
      ok = false;
    }
    if (!ok || VtJobCancelled(GCancelled)) {
      p.Kill(SIGKILL);
      ok = false;
      break;
    }
  }
  // Wait also runs after a kill, which collects the ended process. The exit code is then ignored,
  // so an error text set in the loop stays.
  int code = p.Wait();
  if (ok && code != 0) NoteFailure(code, errText);
  if (ok && code == 0 && got != e.Size) {
    GLastError = "Mitglied nicht vollstaendig entpackt: " + e.Name;
    ok = false;
  }
  return ok && code == 0;
}

// Writes a member through a stream from 7-Zip, never through a path 7-Zip
// itself creates; a failed run leaves no partial file. Links are restored
// as links.
bool ExtractViaStream(const std::string& archive, const TVt7zEntry& e, TVtExtractRoot& root,
                      const std::string& password) {
  time_t mtime = e.Time > 0 ? VtDateTimeToUnix(e.Time) : 0;
  if (e.IsSymlink) {
    std::string target;
    // The data of a link member is its target path. The sink refuses more than 4096 bytes, which
    // stops the stream instead of collecting a member of any size in memory.
    bool ok = StreamMember(archive, e, password, [&target](const char* p, size_t n) {
      target.append(p, n);
      return target.size() <= 4096;
    });
    if (ok && !root.MakeSymlink(e.Name, target, mtime)) {
      GLastError = root.LastError();
      ok = false;
    }
    return ok;
  }
  int fd = root.CreateFile(e.Name);
  if (fd < 0) {
    GLastError = root.LastError();
    return false;
  }
  bool ok = StreamMember(archive, e, password, [fd](const char* p, size_t n) { return VtArchWriteAll(fd, p, n); });
  // FinishFile is called after a failed stream as well and is told the outcome through its first
  // argument. Its own error is reported only when the stream went well, so the first cause is
  // kept.
  if (!root.FinishFile(ok, mtime) && ok) {
    GLastError = root.LastError();
    ok = false;
  }
  return ok;
}

bool ExtractEntry(const std::string& archive, const TVt7zEntry& e, TVtExtractRoot& root, const std::string& password) {
  // The Unsafe flag is needed beside the name check: a member listed as "/etc/x" has the name
  // "etc/x" here, and only the flag still tells that it was absolute.
  if (e.Unsafe || ContainsDotDot(e.Name)) {
    GLastError = "Unsicherer Name im Archiv abgelehnt: " + e.Name;
    return false;
  }
  if (!e.IsDir) return ExtractViaStream(archive, e, root, password);
  if (root.MakeDir(e.Name)) return true;
  GLastError = root.LastError();
  return false;
}

// The listing shows control characters in names as "_"; this is the name a
// file written by 7-Zip itself is listed under.
std::string ListedForm(std::string name) {
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20) c = '_';
  return name;
}

// The character after the prefix must be a slash: "docs" covers "docs" and "docs/a" but not
// "docs2/a". An empty inner covers every name.
bool IsBelow(const std::string& name, const std::string& inner) {
  return inner.empty() || name == inner ||
         (name.size() > inner.size() && name.compare(0, inner.size(), inner) == 0 && name[inner.size()] == '/');
}

// Copies a tree for adding; links are copied as links, other special files
// are left out, so nothing is followed or opened that could block.
bool CopyTree(const std::string& src, const std::string& dst) {
  struct stat st;
  if (lstat(src.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) {
    std::string target(4096, '\0');
    ssize_t n = readlink(src.c_str(), target.data(), target.size());
    // readlink writes no terminator, so its count decides where the target ends.
    return n >= 0 && symlink(target.substr(0, size_t(n)).c_str(), dst.c_str()) == 0;
  }
  if (S_ISREG(st.st_mode)) {
    if (!VtArchCopyFile(src, dst)) return false;
    VtArchSetFileTime(dst, st.st_mtime);
    return true;
  }
  if (!S_ISDIR(st.st_mode)) return true;
  if (mkdir(dst.c_str(), 0755) != 0 && errno != EEXIST) return false;
  bool ok = true;
  if (TVtDirPtr d{opendir(src.c_str())}) {
    while (dirent* de = readdir(d.get())) {
      std::string n = de->d_name;
      if (n == "." || n == "..") continue;
      // A failed item makes the result false, but the remaining items are still copied.
      if (!CopyTree(src + "/" + n, dst + "/" + n)) ok = false;
    }
  } else {
    ok = false;
  }
  return ok;
}

// The base "a.7z" and the number 1 give "a.7z.001", the form in which 7-Zip names its volumes.
std::string VolumePartName(const std::string& base, int n) { return VtFormat("%s.%03d", base.c_str(), n); }

// Member name relative to the packing base, as 7-Zip is to store it.
std::string RelToBase(const std::string& base, const std::string& path) {
  std::string b = StripTrailingSlashes(base);
  std::string p = VtReplaceAll(StripTrailingSlashes(path), "//", "/");
  if (!b.empty() && p == b) return ".";
  // The added slash keeps "/home/user2/a" from counting as below "/home/user". With the base
  // "/home/user", the path "/home/user//docs/a.txt" gives "docs/a.txt".
  b += "/";
  std::string r;
  if (b == "/" || p.size() < b.size() || p.compare(0, b.size(), b) != 0) {
    size_t s = p.find_last_of('/');
    r = s == std::string::npos ? p : p.substr(s + 1);
  } else {
    r = p.substr(b.size());
  }
  return r.empty() ? "." : r;
}

// Shared by the plain, encrypted and volume variants. An empty password leaves the archive
// unencrypted, volumeBytes of 0 builds a single file, a negative level keeps 7-Zip's default and
// one above 9 is cut to 9. outParts is filled only when a volume set was moved into place
// completely.
bool Create7z(const std::string& archive, const std::vector<std::string>& files, const std::string& baseDir,
              const std::string& password, int64_t volumeBytes, const std::string& type,
              std::vector<std::string>* outParts, int level) {
  if (VtTrim(archive).empty() || !Vt7zAvailable()) return false;
  std::string base = VtTrim(baseDir).empty() ? CurrentDir() : baseDir;
  if (!VtIsDir(base)) {
    GLastError = "Basisordner nicht gefunden: " + base;
    return false;
  }
  // A listed item that is missing would only give a warning and an archive
  // without it: it fails here, with its name.
  for (const auto& f : files) {
    struct stat st;
    // lstat looks at the link itself, so a link whose target is gone still counts as present.
    if (!VtTrim(f).empty() && lstat((f[0] == '/' ? f : base + "/" + f).c_str(), &st) != 0) {
      GLastError = "Nicht gefunden: " + f + " (" + VtErrnoText(errno) + ")";
      return false;
    }
  }
  std::string arc = AbsolutePath(archive);
  size_t slash = arc.find_last_of('/');
  std::string arcDir = slash == 0 ? "/" : arc.substr(0, slash);
  // The new archive is built in a private folder beside the old one and only
  // then moved into place, so a failure never costs the existing archive.
  std::string work = VtArchMakeTempDir(arcDir, ".vt7z-work-");
  if (work.empty()) {
    GLastError = "Arbeitsordner nicht anlegbar in " + arcDir;
    return false;
  }
  // The archive gets its final name inside the work folder, so moving it or its volumes later
  // changes only the folder.
  std::string built = work + "/" + arc.substr(slash + 1);
  // When the archive lies inside what is packed, the work folder is too:
  // it is left out by its (random, unique) name.
  std::vector<std::string> args{"a", "-t" + type, "-y", "-spd", "-xr!" + work.substr(slash + 1)};
  // "-p" without a value makes 7-Zip ask for the password, which keeps it out of the argument
  // list. Run7z answers through standard input.
  if (!password.empty()) args.push_back("-p");
  if (level >= 0) args.push_back("-mx=" + std::to_string(std::min(level, 9)));
  // The suffix "b" means bytes: 1048576 gives "-v1048576b".
  if (volumeBytes > 0) args.push_back("-v" + std::to_string(volumeBytes) + "b");
  args.push_back("--");
  args.push_back(built);
  bool any = false;
  for (const auto& f : files) {
    if (VtTrim(f).empty()) continue;
    args.push_back(RelToBase(base, f));
    any = true;
  }
  // With no names at all, or only blank ones, the whole base folder is packed.
  if (!any) args.push_back(".");
  std::string out;
  bool ok = Run7z(args, out, 0, base, password, pwCreate) == 0;
  if (ok && volumeBytes <= 0) {
    ok = VtIsFile(built) && VtArchReplaceFile(built, arc);
  } else if (ok) {
    std::vector<std::string> parts;
    // Volumes are counted up from 001 to the first missing number, so a set without a first part
    // counts as a failed run.
    for (int i = 1; i <= 999 && VtIsFile(VolumePartName(built, i)); ++i) parts.push_back(VolumePartName(built, i));
    ok = !parts.empty();
    if (ok) {
      // The old set goes first, once the new one is fully built. Otherwise, with five old volumes
      // and three new ones, 004 and 005 would stay behind and be taken for parts of the new set.
      for (int i = 1; i <= 999; ++i) unlink(VolumePartName(arc, i).c_str());
      std::vector<std::string> placed;
      for (size_t i = 0; i < parts.size() && ok; ++i) {
        std::string to = VolumePartName(arc, int(i) + 1);
        ok = rename(parts[i].c_str(), to.c_str()) == 0;
        placed.push_back(to);
      }
      if (ok && outParts) *outParts = placed;
    }
  }
  // Runs after success and after failure, since the work folder itself is left in both cases.
  VtArchRemoveTree(work);
  return ok;
}
}  // namespace

void Vt7zSetConfiguredPath(const std::string& path) { GConfiguredPath = VtTrim(path); }
std::string Vt7zConfiguredPath() { return GConfiguredPath; }
// The handle that was set before is kept and put back by the destructor, so scopes can be nested.
// They have to end in reverse order, on the thread that opened them.
TVt7zCancelScope::TVt7zCancelScope(TVtJobCancel ACancel) : FPrevious(std::exchange(GCancelled, std::move(ACancel))) {}
TVt7zCancelScope::~TVt7zCancelScope() { GCancelled = std::move(FPrevious); }
std::string Vt7zLastError() { return GLastError; }

namespace {
// [Packer] 7zip of the user's own configuration file. A zarodo.ini in the
// current folder is not consulted: it could name any program.
std::string IniConfiguredPath() {
  const char* home = getenv("HOME");
  if (!home || !*home) return "";
  std::string ini = std::string(home) + "/.veltrane/zarodo.ini";
  if (!VtIsFile(ini)) return "";
  TVtIniFile f;
  if (!f.LoadFromFile(ini)) return "";
  std::string p = VtTrim(f.GetString("Packer", "7zip"));
  // A configured path that names no executable file counts as not set, so the search goes on
  // elsewhere.
  return !p.empty() && VtIsExecutableFile(p) ? p : "";
}
}  // namespace

// The explicitly set path comes first, then the user's configuration file, then the search through
// folders. Nothing is remembered between calls, so a changed setting or a newly installed program
// takes effect with the next run.
std::string Vt7zBinary() {
  if (!GConfiguredPath.empty() && VtIsExecutableFile(GConfiguredPath)) return GConfiguredPath;
  if (std::string p = IniConfiguredPath(); !p.empty()) return p;
  // Only absolute PATH entries: a program in the current folder is never run.
  std::vector<std::string> dirs;
  if (const char* path = getenv("PATH"))
    for (const auto& d : VtSplit(path, ':'))
      if (!d.empty() && d[0] == '/') dirs.push_back(d);
  // These folders follow those from PATH, so they matter when PATH is unset or lacks them. A
  // folder that appears twice only costs another look.
  for (const char* d : {"/usr/bin", "/bin", "/usr/local/bin"}) dirs.push_back(d);
  // The names form the outer loop, so a "7z" in the last folder wins over a "7za" in the first.
  for (const char* name : {"7z", "7za", "7zr"})
    for (const auto& d : dirs) {
      std::string p = d + "/" + name;
      if (VtIsExecutableFile(p)) return p;
    }
  return "";
}

bool Vt7zAvailable() { return !Vt7zBinary().empty(); }

// Reads "YYYY-MM-DD hh:mm:ss" with an optional fraction, as local time. The result counts in days,
// and 0 stands for a text of another shape, a date that does not exist or a time that cannot be
// converted.
TVtDateTime ParseDateTime7z(const std::string& text) {
  std::string t = VtTrim(text);
  if (t.size() <= 18 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':') return 0;
  auto num = [&t](size_t at, size_t len) {
    int32_t v = 0;
    // A part that is not a number becomes 0, which the range check below refuses for year, month
    // and day.
    return VtTryStrToInt(t.substr(at, len), v) ? v : 0;
  };
  int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2), s = num(17, 2);
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // The month is checked before it serves as an index into kDays. In a leap year February allows
  // 28 + 1 = 29 days.
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] + (mo == 2 && leap) || h > 23 || mi > 59 || s > 59)
    return 0;
  int ms = 0;
  // Only the first three digits of the fraction count: ".1234567" gives 123 milliseconds.
  if (t.size() > 20 && t[19] == '.') ms = num(20, 3);
  // The local-time conversion reads the zone on every call; a listing of a
  // large archive has thousands of stamps within the same hour, so the start
  // of the last hour seen is kept (zone changes fall on full hours).
  struct THour {
    int Y = 0, Mo = 0, D = 0, H = -1;
    time_t Unix = -1;
    TVtDateTime Value = 0;
  };
  // The hour starts at -1, which no parsed time has, so the first call on a thread always fills
  // the entry.
  thread_local THour last;
  if (last.Y != y || last.Mo != mo || last.D != d || last.H != h) {
    struct tm tm = {};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    // -1 lets mktime find out itself whether summer time applies at that moment.
    tm.tm_isdst = -1;
    // An hour that mktime refuses is kept too, with Unix at -1, so further stamps of that hour
    // give 0 without another conversion.
    last = {y, mo, d, h, mktime(&tm), 0};
    if (last.Unix != time_t(-1)) last.Value = VtUnixToDateTime(last.Unix);
  }
  const int into = mi * 60 + s;
  if (last.Unix == time_t(-1) || last.Unix + into <= 0 || last.Value == 0) return 0;
  // Minutes and seconds are added as a fraction of a day: 45 minutes are 2700 seconds, and 2700 /
  // 86400 = 0.03125.
  return last.Value + into / 86400.0 + ms / 86400000.0;
}

// Reads blocks of "Key = value" lines in which a blank line ends a member. Entries are appended,
// so the caller provides an empty list if it wants only this listing.
void Vt7zParseListing(const std::string& output, std::vector<TVt7zEntry>& list) {
  std::string name, size, time, attr, crc;
  // Turns the values collected so far into an entry and then empties them, so a member without,
  // say, a CRC does not inherit the one before it. A block without a path adds nothing.
  auto flush = [&]() {
    if (!name.empty()) {
      TVt7zEntry e;
      std::string raw = VtReplaceAll(name, "\\", "/");
      // "A lrwxrwxrwx" in a 7z listing, " lrwxrwxrwx" (trimmed away) in a
      // ZIP's: the Unix mode is the word of ten characters.
      std::string unixMode;
      for (const std::string& word : VtSplit(attr, ' '))
        if (word.size() == 10) unixMode = word;
      // "D drwxr-xr-x" is recognised by its first letter. The ZIP form "drwxr-xr-x" starts with a
      // small "d" and needs the mode word.
      e.IsDir = (!attr.empty() && attr[0] == 'D') || (!unixMode.empty() && unixMode[0] == 'd');
      e.IsSymlink = !e.IsDir && !unixMode.empty() && unixMode[0] == 'l';
      // Judged on the raw name, because NormalizePath strips the leading slashes that mark an
      // absolute path.
      e.Unsafe = raw[0] == '/' || ContainsDotDot(raw);
      e.Name = NormalizePath(name);
      if (e.IsDir && !e.Name.empty() && e.Name.back() == '/') e.Name.pop_back();
      int64_t n = 0;
      e.Size = VtTryStrToInt64(size, n) ? n : 0;
      e.Time = ParseDateTime7z(time);
      // std::stoul throws on a text that is no number, so only exactly eight hex digits reach it.
      // Otherwise HasCrc stays false.
      if (crc.size() == 8 && crc.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos) {
        e.Crc = uint32_t(std::stoul(crc, nullptr, 16));
        e.HasCrc = true;
      }
      // A folder listed as "/" has lost its only character by now and is left out.
      if (!e.Name.empty()) list.push_back(std::move(e));
    }
    name.clear();
    size.clear();
    time.clear();
    attr.clear();
    crc.clear();
  };
  // A listing of a large archive has millions of lines: they are looked at
  // in place, and only the five values kept are copied.
  auto trimmed = [](std::string_view v) {
    while (!v.empty() && (unsigned char)v.front() <= ' ') v.remove_prefix(1);
    while (!v.empty() && (unsigned char)v.back() <= ' ') v.remove_suffix(1);
    return v;
  };
  auto field = [&trimmed](std::string_view line, std::string_view key, std::string& into, bool trim) {
    // The key must stand at the start of the line and be followed by an equals sign, so "Packed
    // Size = 5" does not fill the size.
    if (line.compare(0, key.size(), key) != 0) return false;
    std::string_view rest = line.substr(key.size());
    if (rest.compare(0, 3, " = ") == 0) rest.remove_prefix(3);
    else if (!rest.empty() && rest.front() == '=') rest.remove_prefix(1);
    else return false;
    into.assign(trim ? trimmed(rest) : rest);
    return true;
  };
  const std::string_view all(output);
  size_t pos = 0;
  // The bound includes the end of the text, so a last line without a newline is read as well.
  // After a final newline this gives one more blank line, which does no harm because flushing
  // twice adds nothing.
  while (pos <= all.size()) {
    size_t nl = all.find('\n', pos);
    if (nl == std::string_view::npos) nl = all.size();
    std::string_view line = all.substr(pos, nl - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = nl + 1;
    if (trimmed(line).empty()) {
      flush();
      continue;
    }
    // The chain stops at the first key that fits, and other lines are passed over. The path alone
    // is not trimmed, since blanks at its ends belong to the name.
    field(line, "Path", name, false) || field(line, "Size", size, true) || field(line, "Modified", time, true) ||
        field(line, "Attributes", attr, true) || field(line, "CRC", crc, true);
  }
  // Needed for a listing that does not end with a newline or blank line, whose last member would
  // otherwise be lost.
  flush();
}

bool Vt7zList(const std::string& archive, std::vector<TVt7zEntry>& list, const std::string& password) {
  if (!VtIsFile(archive) || !Vt7zAvailable()) return false;
  std::string out;
  // "-slt" prints one field per line and "-ba" leaves out the headings, which is the form the
  // parser expects. When the run fails, the list stays as it was.
  if (Run7z({"l", "-slt", "-ba", "-y", "--", archive}, out, Vt7zListTimeoutSec, "", password, pwAnswer) != 0)
    return false;
  Vt7zParseListing(out, list);
  return true;
}

bool Vt7zExtractOne(const std::string& archive, const std::string& name, const std::string& destDir,
                    const std::string& password) {
  if (!VtIsFile(archive) || !Vt7zAvailable()) return false;
  std::string n = NormalizePath(name);
  if (n.empty()) return false;
  if (n[0] == '/' || ContainsDotDot(n)) {
    GLastError = "Unsicherer Name im Archiv abgelehnt: " + n;
    return false;
  }
  TVtExtractRoot root;
  if (!root.Open(destDir.empty() ? CurrentDir() : destDir)) {
    GLastError = root.LastError();
    return false;
  }
  // A name that ends in a slash only creates the folder. The archive is not asked whether it has
  // such a member.
  if (n.back() == '/') return root.MakeDir(n);
  // The entry from the listing is needed, not just the name: it tells whether the member is a link
  // and gives the size and time used while writing.
  std::vector<TVt7zEntry> list;
  if (!Vt7zList(archive, list, password)) return false;
  for (const auto& e : list)
    if (e.Name == n) return ExtractEntry(archive, e, root, password);
  GLastError = "Nicht im Archiv: " + n;
  return false;
}

// Returns the number of regular files placed, without folders and links, or -1 on failure. Files
// may already have been written when -1 comes back. A selection that matches nothing gives 0.
int Vt7zExtractAll(const std::string& archive, const std::string& destDir, const std::string& password,
                   const std::string& inner, const std::function<bool(const std::string&)>& skip) {
  if (!VtIsFile(archive) || !Vt7zAvailable()) return -1;
  TVtExtractRoot root;
  if (!root.Open(destDir.empty() ? CurrentDir() : destDir)) {
    GLastError = root.LastError();
    return -1;
  }
  std::vector<TVt7zEntry> list;
  if (!Vt7zList(archive, list, password)) return -1;
  std::string sel = StripTrailingSlashes(NormalizePath(inner));
  if (skip) {
    std::vector<TVt7zEntry> wanted;
    // Folders are kept without asking skip, so it decides about files and links only.
    for (auto& e : list)
      if (e.IsDir || !skip(e.Name)) wanted.push_back(std::move(e));
    list.swap(wanted);
  }
  bool anyLink = false;
  // One link anywhere in the remaining list, even outside the selected folder, is enough to stream
  // every member.
  for (const auto& e : list) anyLink = anyLink || e.IsSymlink;

  // Every member asked for is accounted for: one that cannot be placed makes
  // the extraction fail with its name, after the others were written.
  int count = 0;
  std::string firstError;
  auto failed = [&firstError](const std::string& why) {
    if (firstError.empty()) firstError = why;
  };
  if (anyLink) {
    // Links in the archive could redirect later members when 7-Zip writes
    // paths itself, so every member is streamed out and written here instead.
    for (const auto& e : list) {
      if (!IsBelow(e.Name, sel)) continue;
      if (ExtractEntry(archive, e, root, password)) count += e.IsDir || e.IsSymlink ? 0 : 1;
      else failed(GLastError);
      if (VtJobCancelled(GCancelled)) break;
    }
    // Later members may have changed the error text, so the first reason is put back. After
    // success this empties it.
    GLastError = firstError;
    return firstError.empty() ? count : -1;
  }
  // No links: one 7-Zip run into a private folder inside dest, then every
  // listed member is moved into place.
  std::string stage = VtArchMakeTempDir(root.Path(), ".vt7z-x-");
  if (stage.empty()) {
    GLastError = "Arbeitsordner nicht anlegbar in " + root.Path();
    return -1;
  }
  std::vector<std::string> args{"x", "-y", "-spd", "-o" + stage, "--", archive};
  if (!sel.empty()) args.push_back(sel);
  std::string out;
  int code = Run7z(args, out, 0, "", password, pwAnswer);
  // From here on a failed run moves nothing: the loop below passes over every member and the stage
  // is removed with all it holds.
  if (code != 0) failed(GLastError);
  std::vector<const TVt7zEntry*> missing;
  for (const auto& e : list) {
    if (code != 0 || !IsBelow(e.Name, sel)) continue;
    if (e.Unsafe || ContainsDotDot(e.Name)) {
      failed("Unsicherer Name im Archiv abgelehnt: " + e.Name);
    } else if (e.IsDir) {
      if (!root.MakeDir(e.Name)) failed(root.LastError());
    } else {
      std::string from = stage + "/" + e.Name;
      struct stat st;
      // Only a regular file is taken from the stage. lstat does not follow a link, so one found
      // there goes to the missing members instead.
      if (lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) missing.push_back(&e);
      else if (root.MoveInto(e.Name, from)) ++count;
      else failed(root.LastError());
    }
  }
  if (!missing.empty()) {
    // Names with control characters are listed in another form than the one
    // 7-Zip writes: what is left in the stage is matched by that form.
    std::vector<std::string> files, dirs;
    VtCollect(stage, "", files, dirs);
    for (const std::string& f : files) {
      std::string rel = f.substr(stage.size() + 1);
      for (auto& m : missing) {
        struct stat st;
        // A file with a tab between "a" and "b" is listed as "a_b", and ListedForm gives the same
        // text for the name on disk. It is then moved under its real name, not the listed one.
        if (!m || ListedForm(rel) != m->Name || lstat(f.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (root.MoveInto(rel, f)) ++count;
        else failed(root.LastError());
        // A matched member is crossed out, so when two members are both listed as "a_b", each
        // takes its own file.
        m = nullptr;
        break;
      }
    }
    for (const TVt7zEntry* m : missing)
      if (m) failed("Nicht entpackt: " + m->Name);
  }
  VtArchRemoveTree(stage);
  GLastError = firstError;
  return firstError.empty() ? count : -1;
}

// Lists without a password. One encrypted member is enough for true. A listing that fails for
// another reason gives false, so false does not prove that the archive can be read.
bool Vt7zIsEncrypted(const std::string& archive) {
  if (!VtIsFile(archive) || !Vt7zAvailable()) return false;
  std::string out;
  if (Run7z({"l", "-slt", "-ba", "-y", "--", archive}, out, Vt7zListTimeoutSec) != 0) {
    // Encrypted names: the listing itself needs the password (and asks for
    // it, when no standard input answers).
    return out.find("Wrong password") != std::string::npos || out.find("Can not open encrypted") != std::string::npos ||
           out.find("Enter password") != std::string::npos;
  }
  return out.find("Encrypted = +") != std::string::npos || out.find("Encrypted=+") != std::string::npos;
}

// A folder also exists when only its contents are listed: "docs" is found through "docs/a.txt". No
// password is passed, so an archive with encrypted names gives false.
bool Vt7zEntryExists(const std::string& archive, const std::string& name) {
  std::string n = StripTrailingSlashes(NormalizePath(name));
  if (n.empty()) return false;
  std::vector<TVt7zEntry> list;
  if (!Vt7zList(archive, list)) return false;
  for (const auto& e : list)
    if (IsBelow(e.Name, n)) return true;
  return false;
}

// Lays the source out in a work folder under its member name, lets 7-Zip update a copy of the
// archive from there and then puts the copy in the archive's place. A name that ends in a slash
// asks for a folder, any other name for a file, and the source must be of that kind.
bool Vt7zAddFile(const std::string& archive, const std::string& sourceFile, const std::string& name,
                 const std::string& password) {
  if (!VtIsFile(archive) || !Vt7zAvailable()) return false;
  GLastError.clear();
  // An encrypted archive takes new members only with its password, checked
  // on the smallest encrypted member before anything is written.
  const bool encrypted = Vt7zIsEncrypted(archive);
  bool hiddenNames = false;
  if (encrypted) {
    if (password.empty()) {
      GLastError = VtArchivePasswordNeededText;
      return false;
    }
    std::vector<TVt7zEntry> plain, list;
    // A listing that fails without the password but works with it means that the names are
    // encrypted too. The update then passes "-mhe=on" so that they stay hidden.
    hiddenNames = !Vt7zList(archive, plain);
    if (!Vt7zList(archive, list, password)) {
      GLastError = Vt7zWrongPasswordText;
      return false;
    }
    const TVt7zEntry* sample = nullptr;
    for (const auto& e : list)
      if (!e.IsDir && (!sample || e.Size < sample->Size)) sample = &e;
    std::string out;
    // The smallest file keeps the trial short. If the archive holds only folders there is nothing
    // to test, and the listing alone decides.
    if (sample && Run7z({"t", "-y", "--", archive, sample->Name}, out, 0, "", password, pwAnswer) != 0) {
      GLastError = Vt7zWrongPasswordText;
      return false;
    }
  }
  std::string src = StripTrailingSlashes(AbsolutePath(sourceFile));
  std::string n = name;
  // Without a name the last part of the source path is used: "/home/u/a.txt" becomes "a.txt".
  if (n.empty()) n = src.substr(src.find_last_of('/') + 1);
  bool folder = !n.empty() && n.back() == '/';
  n = NormalizePath(n);
  std::string bare = StripTrailingSlashes(n);
  if (bare.empty() || ContainsDotDot(bare) || (folder ? !VtIsDir(src) : !VtIsFile(src))) return false;
  std::string arc = AbsolutePath(archive);
  std::string arcDir = arc.substr(0, arc.find_last_of('/'));
  std::string work = VtArchMakeTempDir(arcDir.empty() ? "/" : arcDir, ".vt7z-work-");
  if (work.empty()) return false;
  bool ok;
  if (folder) {
    ok = CopyTree(src, work + "/" + bare);
  } else {
    size_t slash = bare.find_last_of('/');
    // The parent folders are built first, because 7-Zip stores the path as it finds it below its
    // working folder: "docs/a.txt" must lie in "docs" there.
    ok = (slash == std::string::npos || VtMakeDirs(work + "/" + bare.substr(0, slash), 0755)) &&
         VtArchCopyFile(src, work + "/" + bare);
  }
  std::string copy;
  // VtArchCreateNew opens the new file and puts its name into copy. From here each step runs only
  // if the ones before it succeeded, and an empty copy later tells that there is no file to
  // delete.
  TVtFd fd = ok ? VtArchCreateNew(arc, copy) : TVtFd();
  ok = ok && fd && VtArchCopyInto(arc, std::move(fd));
  std::string out;
  std::vector<std::string> args{"u", "-t7z", "-y", "-spd"};
  if (encrypted) args.push_back("-p");
  if (hiddenNames) args.push_back("-mhe=on");
  args.insert(args.end(), {"--", copy, bare});
  ok = ok && Run7z(args, out, 0, work, password, encrypted ? pwCreate : pwNone) == 0;
  ok = ok && VtArchReplaceFile(copy, arc);
  if (!ok && !copy.empty()) unlink(copy.c_str());
  VtArchRemoveTree(work);
  return ok;
}

bool Vt7zDeleteEntry(const std::string& archive, const std::string& name) {
  if (!VtIsFile(archive) || !Vt7zAvailable()) return false;
  std::string bare = StripTrailingSlashes(NormalizePath(name));
  // Asking first makes an unknown name fail here, before the archive is copied.
  if (bare.empty() || !Vt7zEntryExists(archive, bare)) return false;
  std::string arc = AbsolutePath(archive);
  std::string copy;
  TVtFd fd = VtArchCreateNew(arc, copy);
  if (!fd) return false;
  if (!VtArchCopyInto(arc, std::move(fd))) {
    unlink(copy.c_str());
    return false;
  }
  std::string out;
  bool ok = Run7z({"d", "-t7z", "-y", "-spd", "--", copy, bare}, out, 0) == 0 && VtArchReplaceFile(copy, arc);
  if (!ok) unlink(copy.c_str());
  return ok;
}

bool Vt7zCreate(const std::string& archive, const std::vector<std::string>& files, const std::string& baseDir,
                int level) {
  return Create7z(archive, files, baseDir, "", 0, "7z", nullptr, level);
}

bool Vt7zCreateEncrypted(const std::string& archive, const std::vector<std::string>& files, const std::string& baseDir,
                         const std::string& password, int level) {
  return Create7z(archive, files, baseDir, password, 0, "7z", nullptr, level);
}

// The type follows from the name's ending alone. An empty result means that no volumes can be made
// for that name.
std::string Vt7zVolumeType(const std::string& archive) {
  if (VtEndsWithText(archive, ".7z")) return "7z";
  if (VtEndsWithText(archive, ".zip")) return "zip";
  return "";
}

// Checks the request in order and reports the first reason that applies. A failure during packing
// gives a general text in err, while the exact cause stays in Vt7zLastError where one was noted.
bool Vt7zCreateVolumes(const std::string& archive, const std::vector<std::string>& files, const std::string& baseDir,
                       int64_t volumeBytes, const std::string& password, std::vector<std::string>* outParts,
                       std::string& err, int level) {
  err.clear();
  std::string type = Vt7zVolumeType(archive);
  if (VtTrim(archive).empty()) err = "Kein Zielarchiv angegeben.";
  else if (volumeBytes <= 0) err = "Keine Bandgroesse angegeben.";
  else if (!Vt7zAvailable()) err = "7-Zip ist nicht installiert.";
  else if (type.empty()) err = "Baender werden nur fuer 7z- und ZIP-Archive erzeugt.";
  else if (!password.empty() && type != "7z") err = "Verschluesselung wird nur fuer 7z-Archive unterstuetzt.";
  if (!err.empty()) return false;
  if (!Create7z(archive, files, baseDir, password, volumeBytes, type, outParts, level)) {
    err = "7z konnte das Band-Archiv nicht anlegen.";
    return false;
  }
  return true;
}

bool Vt7zTest(const std::string& archive, int& checked, std::vector<std::string>& damaged, std::string& whole,
              const std::string& password) {
  checked = 0;
  damaged.clear();
  whole.clear();
  std::vector<TVt7zEntry> list;
  // The count comes from the listing and leaves out folders. If the listing fails it stays 0, and
  // the test below still runs to find the reason.
  if (Vt7zList(archive, list, password))
    for (const TVt7zEntry& e : list) checked += e.IsDir ? 0 : 1;
  std::string out;
  const int code = Run7z({"t", "-y", "--", archive}, out, 0, "", password, pwAnswer);
  const std::pair<const char*, const char*> memberErrors[] = {
      {"ERROR: CRC Failed : ", "Pruefsummenfehler"},
      {"ERROR: CRC Failed in encrypted file. Wrong password? : ", "Pruefsummenfehler (falsches Passwort?)"},
      {"ERROR: Data Error : ", "Datenfehler"},
      {"ERROR: Data Error in encrypted file. Wrong password? : ", "Datenfehler (falsches Passwort?)"},
      {"ERROR: Unsupported Method : ", "Verfahren nicht unterstuetzt"},
  };
  for (const std::string& raw : VtSplit(out, '\n')) {
    const std::string line = VtTrim(raw);
    bool member = false;
    for (const auto& [prefix, reason] : memberErrors)
      if (line.starts_with(prefix)) {
        // The rest of the line after the prefix is the member's name: "ERROR: CRC Failed :
        // docs/a.txt" becomes "docs/a.txt: Pruefsummenfehler".
        damaged.push_back(line.substr(std::string_view(prefix).size()) + ": " + reason);
        member = true;
      }
    // Member lines must not go on to the general checks, because two of their prefixes contain
    // "Wrong password" as well. Of the general messages only the first is kept.
    if (member || !whole.empty()) continue;
    if (line.find("Unexpected end of archive") != std::string::npos) whole = "Das Archiv ist abgeschnitten.";
    else if (line.find("Cannot open the file as") != std::string::npos || line.starts_with("Can't open as archive"))
      whole = "Archiv nicht lesbar: " + VtLastPathPart(archive);
    else if (line.find("Wrong password") != std::string::npos ||
             line.find("Can not open encrypted") != std::string::npos)
      whole = "Verschluesselt: ohne Passwort nicht pruefbar.";
    else if (line.find("Headers Error") != std::string::npos) whole = "Die Kopfdaten des Archivs sind beschaedigt.";
  }
  // Covers a failure whose messages match none of the known ones. A negative code means that the
  // run did not reach its end, and Run7z has then left the reason in the error text.
  if (code != 0 && damaged.empty() && whole.empty())
    whole = code < 0 ? Vt7zLastError() : VtFormat("7-Zip meldet einen Fehler (Rueckgabewert %d).", code);
  return code == 0 && damaged.empty() && whole.empty();
}
