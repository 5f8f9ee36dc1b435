// A temporary folder built from a compact description and removed afterwards.
//
// Each line of the description is one entry, relative to the root:
//   "sub/"             a directory (parents are created as needed)
//   "a.txt=hello"      a file with that content (\n inside the string is kept)
//   "big.bin#4096"     a file of that many bytes of a fixed pattern
//   "ln->a.txt"        a symbolic link to the given target
//   "f.txt@0644"       a suffix "@octal" sets the mode of any of the above
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TVtTestTree {
 public:
  explicit TVtTestTree(const std::vector<std::string>& lines = {});
  ~TVtTestTree();
  TVtTestTree(const TVtTestTree&) = delete;
  TVtTestTree& operator=(const TVtTestTree&) = delete;

  const std::string& Root() const { return FRoot; }
  std::string Path(const std::string& rel) const;  // Root() + "/" + rel
  void Add(const std::string& line);

 private:
  std::string FRoot;
};

// Creates `count` empty files "file_<i>.dat" in an existing folder (large
// listings for window benchmarks).
void VtTestMakeFlatFiles(const std::string& dir, int count);

// Small file helpers for tests.
std::string VtTestReadFile(const std::string& path);
void VtTestWriteFile(const std::string& path, const std::string& data);
bool VtTestExists(const std::string& path);  // lstat succeeds
// Runs a shell command line, returns its exit status; output goes to `out` when given.
int VtTestShell(const std::string& cmd, std::string* out = nullptr);
// Single-quotes a word for the test's own shell lines.
std::string VtTestQuote(const std::string& s);
// True when a program is found on PATH.
bool VtTestHaveProgram(const std::string& name);
// Runs AWork in a child process that has become the unprivileged user and
// group 65534 (tests run as root, which reads and writes everything) and
// returns what AWork returned; nothing when the child could not drop root or
// did not end normally.
std::optional<std::string> VtTestAsNobody(const std::function<std::string()>& AWork);
// The pid of a process that has ended: a child started and waited for.
int VtTestEndedPid();
