/*
 * Answers path and file-type questions with system calls and plain text handling, and offers two
 * ways to claim a name without overwriting an entry: a no-replace rename and an exclusive create.
 * Creating folders and searching for an existing one both climb through VtParentDir, whose results
 * settle at "/" or ".", so the climb ends. Failures come back as text from VtErrnoText, in errno,
 * or both.
 */
#include "vtfsutil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>

bool VtIsDir(const std::string& APath) {
  struct stat st;
  return !APath.empty() && stat(APath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool VtIsFile(const std::string& APath) {
  struct stat st;
  return !APath.empty() && stat(APath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool VtExists(const std::string& APath) {
  struct stat st;
  return !APath.empty() && lstat(APath.c_str(), &st) == 0;
}

std::string VtParentDir(const std::string& APath) {
  // Runs of slashes count as one: for "a//b/", end is 3, slash is 2 and keep is 0, which leaves
  // "a".
  size_t end = APath.find_last_not_of('/');
  if (end == std::string::npos) return APath.empty() ? "." : "/";
  size_t slash = APath.rfind('/', end);
  if (slash == std::string::npos) return ".";
  size_t keep = APath.find_last_not_of('/', slash);
  return keep == std::string::npos ? "/" : APath.substr(0, keep + 1);
}

std::string VtNearestExistingDir(const std::string& APath) {
  std::string dir = APath.empty() ? "." : APath;
  while (!VtIsDir(dir)) {
    const std::string up = VtParentDir(dir);
    // "/" and "." are their own parents; without this test the loop would spin on them.
    if (up == dir) break;
    dir = up;
  }
  return dir;
}

bool VtMakeDirs(const std::string& APath, mode_t AMode) {
  if (APath.empty()) {
    errno = ENOENT;
    return false;
  }
  if (VtIsDir(APath)) return true;
  std::string parent = VtParentDir(APath);
  if (parent != APath && parent != "." && parent != "/" && !VtMakeDirs(parent, AMode)) return false;
  if (mkdir(APath.c_str(), AMode) == 0) return true;
  // Another process may have created the folder since the check above, which is success. Any other
  // entry under the name is reported as ENOTDIR, set last because VtIsDir may change errno.
  if (errno == EEXIST) {
    if (VtIsDir(APath)) return true;
    errno = ENOTDIR;
  }
  return false;
}

std::string VtErrnoText(int AErrno) {
  switch (AErrno) {
    case ENOSPC: return "Kein Speicherplatz mehr";
    case EDQUOT: return "Speicherkontingent erschoepft";
    case EACCES:
    case EPERM: return "Keine Berechtigung";
    case EROFS: return "Dateisystem ist schreibgeschuetzt";
    case ENOENT: return "Nicht gefunden";
    case EEXIST: return "Existiert bereits";
    case ENOTEMPTY: return "Verzeichnis ist nicht leer";
    case EISDIR: return "Ist ein Verzeichnis";
    case ENOTDIR: return "Ist kein Verzeichnis";
    case EXDEV: return "Anderes Dateisystem";
    case EIO: return "Ein-/Ausgabefehler";
    case ENAMETOOLONG: return "Name zu lang";
    case EBUSY: return "Wird gerade benutzt";
    case ELOOP: return "Zu viele Verweise";
    case EFBIG: return "Datei zu gross fuer das Ziel";
    default: return std::strerror(AErrno);
  }
}

std::string VtIoErrorText(const std::string& AWhat, const std::string& APath, int AErrno) {
  return AWhat + ": " + APath + " (" + VtErrnoText(AErrno) + ")";
}

std::string VtCurrentDir() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

bool VtRenameNoReplace(const std::string& AFrom, const std::string& ATo, std::string& AErr) {
  AErr.clear();
  if (renameat2(AT_FDCWD, AFrom.c_str(), AT_FDCWD, ATo.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Kept in a local because the calls below may overwrite errno; it is put back just before
  // returning.
  int e = errno;
  if (e == EINVAL || e == ENOSYS) {
    // File systems without the flag: check, then rename (a small window remains).
    struct stat st;
    if (lstat(ATo.c_str(), &st) == 0) e = EEXIST;
    else if (rename(AFrom.c_str(), ATo.c_str()) == 0) return true;
    else e = errno;
  }
  AErr = VtErrnoText(e) + ": " + ATo;
  errno = e;
  return false;
}

std::string VtTempNameBeside(const std::string& path, const char* suffix) {
  std::string dir = VtParentDir(path);
  if (dir != "/") dir += "/";
  static std::atomic<unsigned> counter{0};
  thread_local std::minstd_rand rnd{std::random_device{}()};
  char tag[64];
  // The pid separates running processes, the counter separates calls within one process, and the
  // random part makes a clash with names left by an earlier run unlikely.
  std::snprintf(tag, sizeof tag, ".vt-%d-%u-%08x%s", int(getpid()), counter++, unsigned(rnd()), suffix);
  return dir + tag;
}

bool VtIsTempName(std::string_view name) {
  auto starts = [&](std::string_view p) { return name.substr(0, p.size()) == p; };
  // The strict size comparison means a file called just ".vtnew" does not match by its ending.
  auto ends = [&](std::string_view p) { return name.size() > p.size() && name.substr(name.size() - p.size()) == p; };
  return starts(".vt-") || starts(".vtpart-") || starts(".vt7z-") || ends(".vtnew") || ends(".vtold");
}

TVtFd VtCreateTempBeside(const std::string& path, mode_t mode, std::string& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = VtTempNameBeside(path, ".vtnew");
    TVtFd fd(open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
    // Only a taken name is worth another try. Other errors, such as a missing folder, end the loop
    // at once with errno left for the caller.
    if (fd || errno != EEXIST) {
      if (!fd) temp.clear();
      return fd;
    }
  }
  temp.clear();
  return TVtFd();
}
