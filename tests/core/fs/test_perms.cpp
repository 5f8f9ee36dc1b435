#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "vtperms.h"
#include "vttestmount.h"
#include "vttesttree.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(Perms, OctalTextAndNames) {
  EXPECT_EQ(VtModeOctal(0100755), "0755");
  EXPECT_EQ(VtModeOctal(04711), "4711");
  mode_t m = 0;
  EXPECT_TRUE(VtParseOctalMode("644", m));
  EXPECT_EQ(m, mode_t(0644));
  EXPECT_TRUE(VtParseOctalMode(" 1777 ", m));
  EXPECT_EQ(m, mode_t(01777));
  for (const char* bad : {"", "8", "12345", "rw-", "-1"}) EXPECT_FALSE(VtParseOctalMode(bad, m)) << bad;
  uid_t u = 1;
  EXPECT_TRUE(VtLookupUser("root", u));
  EXPECT_EQ(u, uid_t(0));
  EXPECT_TRUE(VtLookupUser("4242", u));
  EXPECT_EQ(u, uid_t(4242));
  EXPECT_FALSE(VtLookupUser("kein-solcher-nutzer", u));
  gid_t g = 1;
  EXPECT_TRUE(VtLookupGroup("root", g));
  EXPECT_EQ(g, gid_t(0));
  EXPECT_EQ(VtUserName(0), "root");
  EXPECT_EQ(VtGroupName(4243), "4243");
}

// Modes and owners on a real tmpfs tree: only the named entries, or the
// whole tree with Recurse; a link keeps its target's mode.
TEST(Perms, ModesAndOwnersOnATmpfsTree) {
  TVtTestTree t({"mnt/"});
  TVtTestTmpfs fs(t.Path("mnt"), "1m");
  if (!fs.Ok()) GTEST_SKIP() << "tmpfs cannot be mounted here (needs root)";
  VtTestWriteFile(t.Path("mnt/a.txt"), "a");
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Path("mnt")) +
                        " && mkdir -p d/e && echo x > d/e/f && echo y > outside && ln -s ../outside d/link"),
            0);
  chmod(t.Path("mnt/outside").c_str(), 0600);
  std::vector<std::string> errors;
  TVtPermChange c;
  c.SetMode = true;
  c.Mode = 04750;
  c.SetOwner = true;
  c.Uid = 4242;
  c.SetGroup = true;
  c.Gid = 4343;
  EXPECT_EQ(VtApplyPermissions({t.Path("mnt/a.txt"), t.Path("mnt/d")}, c, errors), 2);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(ModeOf(t.Path("mnt/a.txt")), mode_t(04750));
  EXPECT_EQ(ModeOf(t.Path("mnt/d/e")), mode_t(0755));  // not below without Recurse
  struct stat st {};
  lstat(t.Path("mnt/a.txt").c_str(), &st);
  EXPECT_EQ(st.st_uid, uid_t(4242));
  EXPECT_EQ(st.st_gid, gid_t(4343));

  c = {};
  c.SetMode = true;
  c.Mode = 0700;
  c.Recurse = true;
  EXPECT_EQ(VtApplyPermissions({t.Path("mnt/d")}, c, errors), 4);  // d, e, f, link
  EXPECT_EQ(ModeOf(t.Path("mnt/d/e/f")), mode_t(0700));
  EXPECT_EQ(ModeOf(t.Path("mnt/outside")), mode_t(0600));

  // A read-only file system: one line per entry, nothing changed.
  ASSERT_EQ(VtTestShell("mount -o remount,ro " + VtTestQuote(t.Path("mnt"))), 0);
  c.Mode = 0755;
  c.Recurse = false;
  EXPECT_EQ(VtApplyPermissions({t.Path("mnt/a.txt"), t.Path("mnt/d")}, c, errors), 0);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], t.Path("mnt/a.txt") + ": Dateisystem ist schreibgeschuetzt");
  ASSERT_EQ(VtTestShell("mount -o remount,rw " + VtTestQuote(t.Path("mnt"))), 0);
}

// As a normal user, root's files are refused entry by entry and the user's
// own are changed. The child drops to the unprivileged uid the way setpriv does.
TEST(Perms, NotPermittedIsReportedPerFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  TVtTestTree t({"root.txt=r", "mine.txt=m"});
  chmod(t.Root().c_str(), 0777);
  chown(t.Path("mine.txt").c_str(), 65534, 65534);
  const std::optional<std::string> got = VtTestAsNobody([&] {
    std::vector<std::string> errors;
    TVtPermChange c;
    c.SetMode = true;
    c.Mode = 0600;
    const int32_t n = VtApplyPermissions({t.Path("root.txt"), t.Path("mine.txt")}, c, errors);
    std::string out = std::to_string(n) + "\n";
    for (const auto& e : errors) out += e + "\n";
    return out;
  });
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, "1\n" + t.Path("root.txt") + ": Keine Berechtigung\n");
  EXPECT_EQ(ModeOf(t.Path("mine.txt")), mode_t(0600));
  EXPECT_NE(ModeOf(t.Path("root.txt")), mode_t(0600));
}

}  // namespace
