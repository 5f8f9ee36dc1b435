#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "vtdirread.h"
#include "vthandles.h"
#include "vttesttree.h"

namespace {

// Name and type of every entry, as readdir reports them.
std::map<std::string, unsigned char> ReadDirEntries(const std::string& APath) {
  std::map<std::string, unsigned char> r;
  TVtDirPtr d(opendir(APath.c_str()));
  while (dirent* e = readdir(d.get()))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") r[e->d_name] = e->d_type;
  return r;
}

// A folder far larger than one read of the buffer, with every kind of entry
// and names of all lengths: the reader sees exactly what readdir sees.
TEST(DirReader, ReadsEveryEntryWithItsType) {
  TVtTestTree t({"d/sub/", "d/file=x", "d/link->file", "d/.hidden=y", "d/caf\xe9=z"});
  ASSERT_EQ(mkfifo(t.Path("d/fifo").c_str(), 0600), 0);
  for (int i = 0; i < 3000; ++i)
    VtTestWriteFile(t.Path("d/" + std::string(size_t(1 + i % 200), 'n') + std::to_string(i)), "");
  TVtFd fd(open(t.Path("d").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  TVtDirReader dir(fd.Get());
  std::map<std::string, unsigned char> seen;
  TVtDirEntry e;
  while (dir.Next(e)) {
    ASSERT_EQ(e.NameLen, std::string(e.Name).size());
    ASSERT_TRUE(seen.emplace(e.Name, e.Type).second) << e.Name;
    struct stat st;
    ASSERT_EQ(fstatat(fd.Get(), e.Name, &st, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_EQ(e.Ino, st.st_ino);
    EXPECT_EQ(TVtDirReader::ResolveType(fd.Get(), e.Name), IFTODT(st.st_mode)) << e.Name;
  }
  EXPECT_FALSE(dir.Failed());
  EXPECT_EQ(seen, ReadDirEntries(t.Path("d")));
  EXPECT_EQ(seen.at("sub"), DT_DIR);
  EXPECT_EQ(seen.at("link"), DT_LNK);
  EXPECT_EQ(seen.at("fifo"), DT_FIFO);
  EXPECT_FALSE(dir.Next(e));
}

TEST(DirReader, ANonFolderFailsAndAMissingNameHasNoType) {
  TVtTestTree t({"f=x"});
  TVtFd fd(open(t.Path("f").c_str(), O_RDONLY | O_CLOEXEC));
  TVtDirReader dir(fd.Get());
  TVtDirEntry e;
  EXPECT_FALSE(dir.Next(e));
  EXPECT_TRUE(dir.Failed());
  EXPECT_EQ(TVtDirReader::ResolveType(AT_FDCWD, t.Path("missing").c_str()), DT_UNKNOWN);
}

}  // namespace
