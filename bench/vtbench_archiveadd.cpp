// vtbench archive-add ARCHIVE BASEDIR ITEM... [--password PW]: puts the files
//   and folders ITEM (paths relative to BASEDIR, or absolute below it) into
//   a ZIP, TAR, tar.gz or 7z archive under their names relative to BASEDIR,
//   as the archive window adds them. An encrypted archive takes them only
//   with its password (then encrypted the same way); without it, or with a
//   wrong one, nothing changes and the exit status is 1.
#include <cstdio>

#include "vtarchive.h"
#include "vtarchivefs.h"
#include "vtarchivewrite.h"
#include "vtbench.h"
#include "vtfsutil.h"
#include "vtpath.h"

namespace {
int Run(const std::vector<std::string>& args) {
  std::vector<std::string> rest;
  std::string password;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--password" && i + 1 < args.size()) password = args[++i];
    else rest.push_back(args[i]);
  }
  if (rest.size() < 3) return 2;
  const std::string& archive = rest[0];
  const std::string& base = rest[1];
  int added = 0;
  for (size_t i = 2; i < rest.size(); ++i) {
    const std::string path = rest[i][0] == '/' ? rest[i] : VtJoinPath(base, rest[i]);
    std::vector<std::string> files, dirs;
    if (VtIsDir(path)) VtCollect(path, "", files, dirs);
    else files.push_back(path);
    for (const std::string& f : files) {
      std::string why;
      if (!VtArchivePutFile(archive, f, VtRelName(base, f), &why, password)) {
        std::fprintf(stderr, "%s\n", why.empty() ? ("Nicht hinzugefuegt: " + f).c_str() : why.c_str());
        return 1;
      }
      ++added;
    }
  }
  std::printf("%d hinzugefuegt\n", added);
  return 0;
}
const TVtBenchCommand kArchiveAdd("archive-add", "ARCHIVE BASEDIR ITEM... [--password PW]", Run);
}  // namespace
