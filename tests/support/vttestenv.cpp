/*
 * Saves the old state on construction and restores it on destruction.
 */
#include "vttestenv.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {
void Put(const std::string& name, const std::optional<std::string>& value) {
  if (value) setenv(name.c_str(), value->c_str(), 1);
  else unsetenv(name.c_str());
}
}  // namespace

TVtTestEnv::TVtTestEnv(const std::string& name, const std::optional<std::string>& value) : FName(name) {
  // FOld stays without a value when the variable was unset, so the destructor removes it again.
  if (const char* old = getenv(name.c_str())) FOld = old;
  Put(name, value);
}

TVtTestEnv::~TVtTestEnv() { Put(FName, FOld); }

TVtTestCwd::TVtTestCwd(const std::string& dir) {
  std::unique_ptr<char, decltype(&free)> old(getcwd(nullptr, 0), &free);
  if (old) FOld = old.get();
  // Without a known old folder there is no way back, so chdir is not tried.
  FOk = !FOld.empty() && chdir(dir.c_str()) == 0;
}

TVtTestCwd::~TVtTestCwd() {
  if (FOk && chdir(FOld.c_str()) != 0) std::abort();  // every later test would run in the wrong place
}
