/*
 * Builds a temporary folder from one-line descriptions and offers helpers for files, shell
 * commands and child processes. The constructor makes a unique root and passes each line to Add,
 * which splits off a mode, picks the kind of entry from its marker, creates missing parents and
 * applies the mode last. The destructor makes the tree writable before removing it. Failures while
 * building throw, whereas the process helpers report theirs by return value.
 */
#include "vttesttree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TVtTestTree::TVtTestTree(const std::vector<std::string>& lines) {
  std::string tmpl = (fs::temp_directory_path() / "vt-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  FRoot = tmpl;
  for (const auto& l : lines) Add(l);
}

TVtTestTree::~TVtTestTree() {
  // With an error code the file system calls report failures here instead of throwing out of the
  // destructor.
  std::error_code ec;
  // Make everything writable again so read-only fixtures can be removed.
  for (auto it = fs::recursive_directory_iterator(FRoot, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // chmod follows links and could change a target outside the tree, so links are skipped. A
    // folder gets its new mode before increment enters it, so even one with mode 0000 can be
    // walked.
    if (!it->is_symlink()) chmod(it->path().c_str(), 0700);
  }
  fs::remove_all(FRoot, ec);
}

std::string TVtTestTree::Path(const std::string& rel) const { return FRoot + "/" + rel; }

void TVtTestTree::Add(const std::string& line) {
  std::string l = line;
  int mode = -1;
  size_t at = l.rfind('@');
  if (at != std::string::npos && at + 1 < l.size() && l.find_first_not_of("01234567", at + 1) == std::string::npos &&
      l.find("->") == std::string::npos) {
    mode = int(std::strtol(l.c_str() + at + 1, nullptr, 8));
    l.resize(at);
  }
  std::string path;
  if (size_t p = l.find("->"); p != std::string::npos) {
    path = Path(l.substr(0, p));
    fs::create_directories(fs::path(path).parent_path());
    if (symlink(l.substr(p + 2).c_str(), path.c_str()) != 0) throw std::runtime_error("symlink " + l);
    return;
  }
  if (!l.empty() && l.back() == '/') {
    path = Path(l.substr(0, l.size() - 1));
    fs::create_directories(path);
  } else if (size_t p = l.find('='); p != std::string::npos) {
    // '=' is tested before '#', so "a.txt=x#3" is a file holding "x#3" and not a patterned one.
    path = Path(l.substr(0, p));
    fs::create_directories(fs::path(path).parent_path());
    VtTestWriteFile(path, l.substr(p + 1));
  } else if (size_t h = l.rfind('#'); h != std::string::npos) {
    path = Path(l.substr(0, h));
    fs::create_directories(fs::path(path).parent_path());
    size_t n = std::strtoull(l.c_str() + h + 1, nullptr, 10);
    std::string data(n, '\0');
    // i * 31 alone would repeat every 256 bytes; i / 251 shifts later blocks, so byte 0 is 0 but
    // byte 256 is 1. This lets a comparison notice blocks that were swapped.
    for (size_t i = 0; i < n; ++i) data[i] = char((i * 31 + i / 251) & 0xFF);
    VtTestWriteFile(path, data);
  } else {
    path = Path(l);
    fs::create_directories(fs::path(path).parent_path());
    VtTestWriteFile(path, "");
  }
  // Set after the content is written, since a read-only mode could otherwise block the write.
  if (mode >= 0) chmod(path.c_str(), mode_t(mode));
}

void VtTestMakeFlatFiles(const std::string& dir, int count) {
  for (int i = 0; i < count; ++i) {
    int fd = open((dir + "/file_" + std::to_string(i) + ".dat").c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd >= 0) close(fd);
  }
}

std::string VtTestReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void VtTestWriteFile(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(data.data(), std::streamsize(data.size()));
  if (!f) throw std::runtime_error("write " + path);
}

bool VtTestExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

int VtTestShell(const std::string& cmd, std::string* out) {
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  // The output is read to its end even when out is null, so the command cannot block on a full
  // pipe.
  while ((n = fread(buf, 1, sizeof buf, p)) > 0)
    if (out) out->append(buf, n);
  int st = pclose(p);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string VtTestQuote(const std::string& s) {
  std::string r = "'";
  for (char c : s) {
    // A quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
    // reopens them: it's becomes 'it'\''s'.
    if (c == '\'') r += "'\\''";
    else r += c;
  }
  return r + "'";
}

bool VtTestHaveProgram(const std::string& name) {
  return VtTestShell("command -v " + VtTestQuote(name) + " >/dev/null 2>&1") == 0;
}

int VtTestEndedPid() {
  const pid_t pid = fork();
  // _exit skips the exit handlers and stdio buffers the child inherited from the test process.
  if (pid == 0) _exit(0);
  int status = 0;
  // Waiting reaps the child, so its pid names no process afterwards; a wait interrupted by a
  // signal is repeated.
  while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  return int(pid);
}

std::optional<std::string> VtTestAsNobody(const std::function<std::string()>& AWork) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    close(fds[0]);
    // The group goes first, because after setuid the process no longer has the right to change it.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    const std::string out = AWork();
    // write may take only part of the data, so the loop continues from where it stopped.
    for (size_t at = 0; at < out.size();) {
      const ssize_t n = write(fds[1], out.data() + at, out.size() - at);
      if (n <= 0) _exit(4);
      at += size_t(n);
    }
    _exit(0);
  }
  // The parent must close its own write end, or the read loop below would never see the end of the
  // data.
  close(fds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  // Waiting comes after reading: a child with more output than the pipe holds would otherwise
  // block in write while the parent waits for it.
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}
