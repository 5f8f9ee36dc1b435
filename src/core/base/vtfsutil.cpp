#include "vtfsutil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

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
