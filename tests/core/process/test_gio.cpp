/*
 * Runs the gio wrappers against the installed gio and, in the last test, against a PATH on which
 * none can be found. Tests that need gio skip themselves where it is missing. Failures reach the
 * caller as an empty string, a nonzero exit code or a German message, depending on the function.
 */
#include <gtest/gtest.h>

#include "vtclock.h"
#include "vtgio.h"
#include "vtstrings.h"
#include "vttestenv.h"
#include "vttesttree.h"

namespace {
// Runs a block with PATH emptied, so gio counts as not installed.
struct TNoPath : TVtTestEnv {
  // Unsetting PATH would not do the same: execvp then searches a default list of folders.
  TNoPath() : TVtTestEnv("PATH", "/nonexistent") {}
};
}  // namespace

TEST(Gio, MimeOutputNamesTypeThenDefaultApplication) {
  if (VtGioProgram().empty()) GTEST_SKIP() << "gio not installed";
  TVtTestTree t({"-notes.txt=plain text\n", "page.html=<html><body>x</body></html>\n"});
  std::vector<std::string> lines = VtSplit(VtGioMimeOutput(t.Path("-notes.txt")), '\n');
  // Has to stop the test, since index 1 is read next. That second line may be empty when no
  // default application is known.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "text/plain");
  // The default application depends on what the machine has installed.
  if (lines[1].size() > 0) {
    EXPECT_EQ(lines[1].rfind("xdg:", 0), 0u);
    EXPECT_EQ(lines[1].find(' '), std::string::npos);
  }
  EXPECT_EQ(VtSplit(VtGioMimeOutput(t.Path("page.html")), '\n')[0], "text/html");
  EXPECT_EQ(VtGioMimeOutput(t.Path("missing")), "");
}

TEST(Gio, FailuresComeBackAsStatusAndOutput) {
  if (VtGioProgram().empty()) GTEST_SKIP() << "gio not installed";
  TVtGioResult r = VtRunGio({"info", "/nonexistent/x"});
  EXPECT_NE(r.ExitCode, 0);
  // -1 is the code for a gio that never ran, as the last test shows, so both checks together mean
  // that it ran and failed.
  EXPECT_NE(r.ExitCode, -1);
  EXPECT_FALSE(r.Output.empty());
  std::string out;
  int64_t t0 = VtTickMs();
  EXPECT_FALSE(VtGioMount("vt-no-such-scheme://host/share", out, 30000));
  // One second of slack on top of the 30000 ms limit handed to the mount.
  EXPECT_LT(VtTickMs() - t0, 31000);
  EXPECT_FALSE(VtGioUnmount("vt-no-such-scheme://host/share", out, 30000));
}

// Opening a file no application handles fails, and the reason is said in
// German, whatever language gio or xdg-open speak.
TEST(Gio, OpeningWithoutAnApplicationReportsTheLaunchersError) {
  if (VtGioProgram().empty()) GTEST_SKIP() << "gio not installed";
  TVtTestTree t({"apps/", "blob.vtunknown#64"});
  setenv("XDG_DATA_HOME", t.Path("apps").c_str(), 1);
  setenv("XDG_DATA_DIRS", t.Path("apps").c_str(), 1);  // no desktop entries at all
  std::string err;
  EXPECT_FALSE(VtGioOpen(t.Path("blob.vtunknown"), err));
  EXPECT_EQ(err, "Fuer diesen Dateityp ist keine Anwendung eingetragen.");
  // Without this the next check could pass on the message VtGioOpen left behind.
  err.clear();
  EXPECT_FALSE(VtXdgOpen(t.Path("blob.vtunknown"), err));
  // rfind with position 0 is a prefix test, which leaves the exit status at the end of the message
  // open.
  EXPECT_TRUE(err == "Fuer diesen Dateityp ist keine Anwendung eingetragen." ||
              err.rfind("Die Anwendung liess sich nicht starten (xdg-open, Exit-Status ", 0) == 0)
      << err;
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_DATA_DIRS");
}

TEST(Gio, WithoutGioNothingRuns) {
  TNoPath noPath;
  EXPECT_EQ(VtGioProgram(), "");
  EXPECT_EQ(VtRunGio({"version"}).ExitCode, -1);
  EXPECT_EQ(VtGioMimeOutput("/etc/hostname"), "");
  std::string out;
  EXPECT_FALSE(VtGioOpen("/etc/hostname", out));
  EXPECT_EQ(out, "gio ist nicht installiert");
  EXPECT_FALSE(VtGioMount("smb://h/s", out));
}
