// Network shares through the desktop's GIO/GVFS service: the runner that
// starts `gio` and answers its prompts, the GVFS folder where mounted shares
// appear and matching a share's address to its folder there, and the mount
// and unmount calls built on both.
//
// A password is typed into gio's prompt on its standard input, never put on
// its command line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> VtGioMountArgs(const std::string& uri);
std::vector<std::string> VtGioUnmountArgs(const std::string& uri);
std::string VtGvfsRootDir();
std::vector<std::string> VtGvfsListDirs(const std::string& root);
std::string VtGvfsNewEntry(const std::vector<std::string>* before, const std::vector<std::string>& after);
std::string VtGvfsEntryValue(std::string_view entry, std::string_view key);
std::string VtGvfsEntryForUri(const std::string& root, std::string_view uri);
std::string VtNetDriveExistingMount(std::string_view AUri, const std::string& AGvfsRoot);

struct TVtRunnerResult {
  int32_t ExitCode = -1;  // -1: the program could not be run (or was stopped)
  std::string Output;     // standard output and error together
};

// Runs `gio`. Derived runners (tests) replace RunGio. The password, when
// given, is typed into gio's own prompt on its standard input, never put on
// its command line; a second password prompt (wrong password) and any
// question (an unknown host key, for instance) are answered with end of
// input, so gio gives up instead of waiting.
class TVtGioRunner {
 public:
  virtual ~TVtGioRunner() = default;
  virtual TVtRunnerResult RunGio(const std::vector<std::string>& AArgs, const std::string& APassword);
  TVtRunnerResult RunGio(const std::vector<std::string>& AArgs) { return RunGio(AArgs, std::string()); }

  // Upper limit for one run of gio; a server that does not answer must not
  // hold the window forever. 0: none.
  int64_t TimeLimitMs() const { return FTimeLimitMs; }
  void SetTimeLimitMs(int64_t ms) { FTimeLimitMs = ms; }

 private:
  int64_t FTimeLimitMs = 60000;
};

bool VtNetMountViaGio(TVtGioRunner* ARunner, const std::string& AUri, const std::string& AGvfsRoot,
                      std::string& AMountPoint, std::string& AOutput, const std::string& APassword = {});
bool VtNetUnmountViaGio(TVtGioRunner* ARunner, const std::string& AUri, std::string& AOutput);
