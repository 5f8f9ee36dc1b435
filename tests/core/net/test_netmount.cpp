#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "vtnetmount.h"
#include "vtneturl.h"
#include "vtstrings.h"
#include "vttestenv.h"
#include "vttesttree.h"

TEST(NetMount, GvfsRootFollowsTheRuntimeFolder) {
  {
    TVtTestEnv runtime("XDG_RUNTIME_DIR", "/run/user/1000/");
    EXPECT_EQ(VtGvfsRootDir(), "/run/user/1000/gvfs");
  }
  {
    TVtTestEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(VtGvfsRootDir(), VtFormat("/run/user/%d/gvfs", int(getuid())));
  }
  EXPECT_EQ(VtGioMountArgs("smb://h/s"), (std::vector<std::string>{"mount", "smb://h/s"}));
  EXPECT_EQ(VtGioUnmountArgs("smb://h/s"), (std::vector<std::string>{"mount", "-u", "smb://h/s"}));
}

TEST(NetMount, MissingGioIsExplained) {
  TVtTestTree t({"bin/"});
  TVtTestEnv path("PATH", t.Path("bin"));
  TVtGioRunner gio;
  TVtRunnerResult r = gio.RunGio(VtGioMountArgs("smb://nas/x"));
  EXPECT_EQ(r.ExitCode, -1);
  EXPECT_TRUE(VtStartsWithText(VtNetErrorHint(r.Output), "gio (GVFS) fehlt auf diesem Rechner")) << r.Output;
}

TEST(NetMount, PromptsAreAnsweredOnceAndNeverForever) {
  // Stand-in for gio: a backend that keeps asking cannot be made on demand
  // with the real GVFS service. It asks for the user until its input ends
  // and reports how often it was answered.
  TVtTestTree t({"bin/"});
  VtTestWriteFile(t.Path("bin/gio"),
                  "#!/bin/sh\nn=0\nwhile printf 'User [x]: ' && read u; do n=$((n+1)); done\n"
                  "echo \"users=$n\"\nexit 2\n");
  chmod(t.Path("bin/gio").c_str(), 0755);
  TVtTestEnv path("PATH", t.Path("bin") + ":" + (getenv("PATH") ? getenv("PATH") : ""));
  TVtGioRunner gio;
  gio.SetTimeLimitMs(20000);
  TVtRunnerResult r = gio.RunGio(VtGioMountArgs("ftp://h"), "pw");
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_NE(r.Output.find("users=4"), std::string::npos) << r.Output;

  // A question is never answered on the user's behalf, and the hint says why.
  VtTestWriteFile(t.Path("bin/gio"),
                  "#!/bin/sh\necho 'The identity of the remote computer is unknown.'\necho '[1] Log In Anyway'\n"
                  "echo '[2] Cancel Login'\nprintf 'Choice: '\nif read c; then echo \"chose $c\"; exit 0; fi\n"
                  "echo 'gio: sftp://h/: Login dialog cancelled'\nexit 2\n");
  r = gio.RunGio(VtGioMountArgs("sftp://h"), "1");
  EXPECT_EQ(r.ExitCode, 2) << r.Output;
  EXPECT_TRUE(VtStartsWithText(VtNetErrorHint(r.Output), "Der Server verlangt eine Bestaetigung")) << r.Output;
}

TEST(NetMount, GvfsFoldersAndEntryValues) {
  TVtTestTree t({"root/b/", "root/.hidden/", "root/file=x"});
  std::vector<std::string> dirs = VtGvfsListDirs(t.Path("root"));
  std::sort(dirs.begin(), dirs.end());
  EXPECT_EQ(dirs, (std::vector<std::string>{".hidden", "b"}));
  EXPECT_TRUE(VtGvfsListDirs(t.Path("missing")).empty());
  std::vector<std::string> before{"a", "b"};
  EXPECT_EQ(VtGvfsNewEntry(&before, {"a", "c", "b", "d"}), "c");
  EXPECT_EQ(VtGvfsNewEntry(&before, {"b", "a"}), "");
  EXPECT_EQ(VtGvfsNewEntry(nullptr, {"x", "y"}), "x");

  const char* e = "ftp:xhost=evil,host=Ftp.Example.com,port=2121,user=anna";
  EXPECT_EQ(VtGvfsEntryValue(e, "host"), "Ftp.Example.com");
  EXPECT_EQ(VtGvfsEntryValue(e, "port"), "2121");
  EXPECT_EQ(VtGvfsEntryValue(e, "user"), "anna");
  EXPECT_EQ(VtGvfsEntryValue(e, "share"), "");
  EXPECT_EQ(VtGvfsEntryValue("host=a", "host"), "a");
}

TEST(NetMount, GvfsFolderOfAnAddressComparesHostsExactly) {
  TVtTestTree t({"smb-share:server=192.168.1.10,share=docs/", "smb-share:server=192.168.1.1,share=backup/",
                 "smb-share:server=nas,share=public2/", "smb-share:server=nas,share=Public/",
                 "ftp:host=ftp.example.com/", "ftp:host=ftp.example.com,port=2121/",
                 "sftp:host=box,port=2222,user=anna/", "davs:host=cloud.example,ssl=true/", "nfs:host=fs,volume=x/"});
  struct {
    const char* Uri;
    const char* Dir;
  } rows[] = {
      {"smb://192.168.1.1/docs", ""},  // only .10 has "docs"
      {"smb://192.168.1.1/backup/sub", "smb-share:server=192.168.1.1,share=backup"},
      {"smb://NAS/public", "smb-share:server=nas,share=Public"},
      {"smb://nas/public2", "smb-share:server=nas,share=public2"},
      {"ftp://ftp.example.com/pub", "ftp:host=ftp.example.com"},
      {"ftp://anna@ftp.example.com:21", "ftp:host=ftp.example.com"},
      {"ftp://ftp.example.com:2121", "ftp:host=ftp.example.com,port=2121"},
      {"ftp://ftp.example.com:2122", ""},
      {"ftp://example.com", ""},
      {"sftp://anna@box:2222/home", "sftp:host=box,port=2222,user=anna"},
      {"sftp://box", ""},  // port 22, not 2222
      {"dav://cloud.example/dav", "davs:host=cloud.example,ssl=true"},
      {"nfs://fs/x", "nfs:host=fs,volume=x"},
      {"nfs://f/x", ""},
      {"not an address", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(VtGvfsEntryForUri(t.Root(), r.Uri), r.Dir) << r.Uri;
  // Without a share the first folder of the server wins.
  std::string first = VtGvfsEntryForUri(t.Root(), "smb://nas");
  EXPECT_TRUE(first == "smb-share:server=nas,share=public2" || first == "smb-share:server=nas,share=Public");

  EXPECT_EQ(VtNetDriveExistingMount("ftp://ftp.example.com:2121", t.Root()),
            t.Root() + "/ftp:host=ftp.example.com,port=2121");
  EXPECT_EQ(VtNetDriveExistingMount("local:" + t.Root(), "/nowhere"), t.Root());
  EXPECT_EQ(VtNetDriveExistingMount("local:" + t.Path("gone"), t.Root()), "");
  EXPECT_EQ(VtNetDriveExistingMount("smb://other/x", t.Root()), "");
}
