// Guards that change the process environment or working directory for one
// test and put the old state back when they go, even when a check failed
// half-way, so a test never leaks its HOME or PATH into the next one.
#pragma once
#include <optional>
#include <string>

// Sets (or, with std::nullopt, removes) one environment variable.
class TVtTestEnv {
 public:
  TVtTestEnv(const std::string& name, const std::optional<std::string>& value);
  ~TVtTestEnv();
  TVtTestEnv(const TVtTestEnv&) = delete;
  TVtTestEnv& operator=(const TVtTestEnv&) = delete;

 private:
  std::string FName;
  std::optional<std::string> FOld;
};

// HOME for the guard's lifetime.
class TVtTestHome : public TVtTestEnv {
 public:
  explicit TVtTestHome(const std::string& home) : TVtTestEnv("HOME", home) {}
};

// Changes into a folder; Ok() tells whether that worked.
class TVtTestCwd {
 public:
  explicit TVtTestCwd(const std::string& dir);
  ~TVtTestCwd();
  TVtTestCwd(const TVtTestCwd&) = delete;
  TVtTestCwd& operator=(const TVtTestCwd&) = delete;
  bool Ok() const { return FOk; }

 private:
  std::string FOld;
  bool FOk = false;
};
