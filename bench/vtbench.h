// The bench driver: each subcommand lives in its own bench/vtbench_*.cpp and
// registers itself with a static TVtBenchCommand.
#pragma once
#include <string>
#include <vector>

using TVtBenchMain = int (*)(const std::vector<std::string>& args);

struct TVtBenchCommand {
  TVtBenchCommand(const char* name, const char* usage, TVtBenchMain run);
};
