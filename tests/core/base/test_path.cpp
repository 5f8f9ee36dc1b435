// The syntax of places inside archives; which reading is a real archive is
// tested with the archive model.
#include <gtest/gtest.h>

#include "vtpath.h"

namespace {

using TLoc = TVtArchiveLocation;

TEST(ArchiveLocation, ParseReadsAtTheFirstSeparator) {
  struct {
    const char* Path;
    bool Found;
    TLoc Want;
  } rows[] = {
      {"/a.zip::", true, {"/a.zip", ""}},
      {"/a.zip::docs/img", true, {"/a.zip", "docs/img"}},
      {"/x::y::z", true, {"/x", "y::z"}},
      {"::", true, {"", ""}},
      {"/a.zip", false, {}},
      {"/a:b", false, {}},
  };
  for (const auto& r : rows) {
    TLoc loc{"stale", "stale"};
    EXPECT_EQ(TLoc::Parse(r.Path, loc), r.Found) << r.Path;
    EXPECT_EQ(loc, r.Want) << r.Path;
    if (r.Found) {
      EXPECT_EQ(loc.Format(), r.Path);
    }
  }
}

TEST(ArchiveLocation, ReadingsOnePerSeparator) {
  EXPECT_EQ(TLoc::Readings("/x/a::b/c.zip::d"), (std::vector<TLoc>{{"/x/a", "b/c.zip::d"}, {"/x/a::b/c.zip", "d"}}));
  // Three colons hold two separators, one colon off each other.
  EXPECT_EQ(TLoc::Readings("/p:::q"), (std::vector<TLoc>{{"/p", ":q"}, {"/p:", "q"}}));
  EXPECT_TRUE(TLoc::Readings("/plain/path").empty());
}

TEST(ArchiveLocation, JoinAndUpWithinTheArchive) {
  const TLoc root{"/a.zip", ""};
  EXPECT_TRUE(root.IsRoot());
  EXPECT_EQ(root.Join("m.txt").Format(), "/a.zip::m.txt");
  EXPECT_EQ(root.Join("docs").Join("img").Format(), "/a.zip::docs/img");
  EXPECT_EQ(root.Up(), root);
  const TLoc typed{"/a.zip", "/docs/img/"};  // as a user may type it
  EXPECT_FALSE(typed.IsRoot());
  EXPECT_EQ(typed.Folder(), "docs/img");
  EXPECT_EQ(typed.Join("x").Format(), "/a.zip::docs/img/x");
  EXPECT_EQ(typed.Up().Format(), "/a.zip::docs");
  EXPECT_EQ(typed.Up().Up(), root);
  EXPECT_TRUE((TLoc{"/a.zip", "//"}).IsRoot());
}

}  // namespace
