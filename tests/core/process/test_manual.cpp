#include <gtest/gtest.h>
#include <unistd.h>

#include "vtmanual.h"
#include "vttesttree.h"

TEST(Manual, NamesComeFirstThenFolders) {
  TVtTestTree t({"a/b/bin/README.txt=", "a/README.md=", "a/b/README.md=", "a/b/HANDBUCH.md="});
  const std::string bin = t.Path("a/b/bin");
  EXPECT_EQ(VtFindManual(bin), t.Path("a/b/HANDBUCH.md"));
  unlink(t.Path("a/b/HANDBUCH.md").c_str());
  EXPECT_EQ(VtFindManual(bin), t.Path("a/README.md"));  // two folders up is tried first
  unlink(t.Path("a/README.md").c_str());
  unlink(t.Path("a/b/README.md").c_str());
  const std::string installed = VtFindManual("");
  EXPECT_EQ(VtFindManual(bin), installed.empty() ? t.Path("a/b/bin/README.txt") : installed);
  EXPECT_FALSE(VtProgramDir().empty());
  EXPECT_EQ(access((VtProgramDir() + "/test_manual").c_str(), X_OK), 0);
}
