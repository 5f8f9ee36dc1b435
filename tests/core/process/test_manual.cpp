#include <gtest/gtest.h>
#include <unistd.h>

#include "vtmanual.h"
#include "vttesttree.h"

// Only the German manual counts; the English README beside it never does.
TEST(Manual, TheGermanManualFromTheDataFolderOrInstalled) {
  TVtTestTree t({"a/b/bin/README.md=", "a/README.md=", "a/data/HANDBUCH.md=", "a/b/HANDBUCH.md="});
  const std::string bin = t.Path("a/b/bin");
  EXPECT_EQ(VtFindManual(bin), t.Path("a/data/HANDBUCH.md"));  // two folders up is tried first
  unlink(t.Path("a/data/HANDBUCH.md").c_str());
  EXPECT_EQ(VtFindManual(bin), t.Path("a/b/HANDBUCH.md"));
  unlink(t.Path("a/b/HANDBUCH.md").c_str());
  const std::string installed = VtFindManual("");
  EXPECT_EQ(VtFindManual(bin), installed);
  EXPECT_TRUE(installed.empty() || installed == "/usr/share/doc/veltrane/HANDBUCH.md");
  // The build tree finds the manual of its sources.
  EXPECT_EQ(VtFindManual(VtProgramDir()), std::string(VT_SOURCE_DIR) + "/data/HANDBUCH.md");
  EXPECT_EQ(access((VtProgramDir() + "/test_manual").c_str(), X_OK), 0);
}
