#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <thread>

#include "vtdrives.h"
#include "vtfiles.h"
#include "vtinifile.h"
#include "vtnetdiag.h"
#include "vtnetdrives.h"
#include "vtstrings.h"
#include "vttestenv.h"
#include "vttestnet.h"
#include "vttesttree.h"

namespace {

// Recorded `gio` answers for the procedures; a mount that succeeds makes its
// GVFS folder appear, as the real service does.
class TVtRecordedGio : public TVtGioRunner {
 public:
  struct TCall {
    std::vector<std::string> Args;
    std::string Password;
    int64_t Limit;
  };
  struct TAnswer {
    int ExitCode;
    std::string Output;
    std::string CreateDir;  // below the GVFS root, when not empty
  };
  std::string Root;
  std::deque<TAnswer> Answers;
  std::vector<TCall> Calls;

  TVtRunnerResult RunGio(const std::vector<std::string>& args, const std::string& password) override {
    Calls.push_back({args, password, TimeLimitMs()});
    TVtRunnerResult r;
    if (Answers.empty()) return r;
    TAnswer a = Answers.front();
    Answers.pop_front();
    if (!a.CreateDir.empty()) mkdir((Root + "/" + a.CreateDir).c_str(), 0755);
    r.ExitCode = a.ExitCode;
    r.Output = a.Output;
    return r;
  }
};

class NetDriveProcedures : public ::testing::Test {
 protected:
  TVtTestTree T{{"gvfs/", "nas/", "mnt/"}};
  TVtRecordedGio Gio;
  TVtNetDriveList List;
  TVtDriveTable Drives;
  TVtNetEnv Env;
  int Diagnosed = 0;

  void SetUp() override {
    Gio.Root = T.Path("gvfs");
    Env.List = &List;
    Env.Drives = &Drives;
    Env.Runner = &Gio;
    Env.GvfsRoot = Gio.Root;
    Env.Diagnose = [this](TVtNetProtocol) {
      ++Diagnosed;
      return std::string("gvfs-fuse");
    };
    std::string err;
    ASSERT_TRUE(Drives.AssignLetter('C', "/", "", dkSystem, err)) << err;
  }
  const TVtDriveInfo* Drive(char c) { return Drives.ByLetter(c); }
};

}  // namespace

TEST(NetDrives, MountFindsTheNewOrTheExistingFolder) {
  TVtTestTree t({"gvfs/sftp:host=old/"});
  TVtRecordedGio gio;
  gio.Root = t.Path("gvfs");
  gio.Answers = {{0, "", "sftp:host=box"}, {0, "", ""}, {2, "gio: Connection refused", ""}, {0, "", ""}};
  std::string mp, out;
  EXPECT_TRUE(VtNetMountViaGio(&gio, "sftp://box", gio.Root, mp, out, "pw"));
  EXPECT_EQ(mp, gio.Root + "/sftp:host=box");
  EXPECT_EQ(gio.Calls[0].Args, (std::vector<std::string>{"mount", "sftp://box"}));
  EXPECT_EQ(gio.Calls[0].Password, "pw");
  EXPECT_TRUE(VtNetMountViaGio(&gio, "sftp://box", gio.Root, mp, out));  // mounted already
  EXPECT_EQ(mp, gio.Root + "/sftp:host=box");
  EXPECT_FALSE(VtNetMountViaGio(&gio, "sftp://box", gio.Root, mp, out));
  EXPECT_EQ(out, "gio: Connection refused");
  EXPECT_EQ(mp, "");
  EXPECT_FALSE(VtNetMountViaGio(&gio, "sftp://elsewhere", gio.Root, mp, out));  // no folder showed up
  EXPECT_FALSE(VtNetMountViaGio(nullptr, "sftp://box", gio.Root, mp, out));
}

TEST(NetDrives, ListAndItsIniSection) {
  TVtNetDriveList list;
  TVtNetDrive& d = list.AddOrReplace('e', " ftp://anna@host:2121/pub ", " anna ", "  ", true);
  EXPECT_EQ(d.Letter, 'E');
  EXPECT_EQ(d.Port, "2121");
  EXPECT_EQ(d.StartPath, "pub");
  EXPECT_EQ(d.DisplayText(), "E: (Netzlaufwerk)");
  list.AddOrReplace('F', "local:/mnt/nas", "", "NAS", false);
  EXPECT_EQ(list.ByLetter('f')->DisplayText(), "F: NAS");
  list.AddOrReplace('E', "smb://nas/Public", "", "Daten", false);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Drive(0)->Uri, "smb://nas/Public");
  EXPECT_EQ(list.Drive(0)->Port, "");
  EXPECT_EQ(list.Drive(2), nullptr);

  TVtIniFile ini;
  ini.SetString(VtSecNetDrives, "Z", "smb://stale/x");
  list.SaveToIni(ini);
  EXPECT_EQ(ini.AsString(),
            "[NetDrives]\nE=smb://nas/Public\nE.label=Daten\nE.path=Public\nF=local:/mnt/nas\n"
            "F.label=NAS\n\n");
  list.RemoveLetter('e');
  EXPECT_EQ(list.Count(), 1);

  ini.LoadFromString(
      "[NetDrives]\nG.user=bob\nG=ftp://bob@h/old\nG.port=2121\nG.path=/new\nG.persist=1\nG.label=Box\n"
      "xy=smb://a/b\n1=smb://a/b\nH.path=x\nI=  \nd:=davs://cloud/dav\n");
  list.LoadFromIni(ini);
  ASSERT_EQ(list.Count(), 2);
  const TVtNetDrive* g = list.ByLetter('G');
  EXPECT_EQ(g->Uri, "ftp://bob@h:2121/new");
  EXPECT_EQ(g->User, "bob");
  EXPECT_EQ(g->VolumeLabel, "Box");
  EXPECT_TRUE(g->Persist);
  EXPECT_EQ(g->MountPoint, "");
  EXPECT_EQ(list.ByLetter('D')->Uri, "davs://cloud/dav");
  EXPECT_FALSE(list.ByLetter('D')->Persist);
}

TEST_F(NetDriveProcedures, ConnectRequestMountsWithThePasswordOnGiosInput) {
  TVtNetConnectRequest r;
  r.Protocol = npSftp;
  r.Server = "box";
  r.User = "an@na";
  r.Password = " Ge:heim ";
  r.Port = "2222";
  r.Letter = 'e';
  r.Persist = true;
  Gio.Answers = {{0, "", "sftp:host=box,port=2222,user=an@na"}};
  TVtNetOutcome o = VtNetConnectRequest(Env, r);
  EXPECT_TRUE(o.Ok) << o.Hint;
  std::string mp = Gio.Root + "/sftp:host=box,port=2222,user=an@na";
  EXPECT_EQ(o.Status, "Netzlaufwerk E: verbunden (" + mp + ")");
  EXPECT_EQ(o.BoxTitle, "");
  ASSERT_EQ(Gio.Calls.size(), 1u);
  EXPECT_EQ(Gio.Calls[0].Args, (std::vector<std::string>{"mount", "sftp://an%40na@box:2222"}));
  EXPECT_EQ(Gio.Calls[0].Password, " Ge:heim ");
  ASSERT_NE(Drive('E'), nullptr);
  EXPECT_EQ(Drive('E')->Kind, dkNetwork);
  EXPECT_EQ(Drive('E')->MountPoint, mp);
  EXPECT_EQ(List.ByLetter('E')->Uri, "sftp://an@na@box:2222");
  EXPECT_EQ(List.ByLetter('E')->MountPoint, mp);
  EXPECT_EQ(Diagnosed, 0);  // only after a failure
  TVtIniFile ini;
  List.SaveToIni(ini);
  EXPECT_EQ(ini.AsString().find("Ge:heim"), std::string::npos);
}

TEST_F(NetDriveProcedures, FailedConnectExplainsAndChangesNothing) {
  TVtNetConnectRequest r;
  r.Protocol = npSmb;
  r.Server = "nas";
  r.Path = "Public";
  r.Password = "pw1";
  r.Letter = 'F';
  Gio.Answers = {{2, "gio: smb://nas/Public: Failed to mount: pw1 Permission denied\n", ""}};
  TVtNetOutcome o = VtNetConnectRequest(Env, r);
  EXPECT_FALSE(o.Ok);
  EXPECT_TRUE(VtStartsWithText(o.Status, "Netzlaufwerk F: Zugriff verweigert")) << o.Status;
  EXPECT_EQ(o.BoxTitle, "Netzlaufwerk F: verbinden fehlgeschlagen");
  EXPECT_EQ(o.BoxText, o.Hint + "\n\n" + VtNetDependencyNote(npSmb, "gvfs-fuse"));
  EXPECT_EQ(Diagnosed, 1);
  EXPECT_EQ(Drive('F'), nullptr);
  EXPECT_EQ(List.Count(), 0);

  // A letter that a local drive holds is refused before the share is mounted.
  ASSERT_TRUE(Drives.AssignLetter('F', T.Path("mnt"), "", dkFixed, o.Hint));
  o = VtNetConnectRequest(Env, r);
  EXPECT_EQ(o.Status, "Netzlaufwerk: Laufwerksbuchstabe F: ist bereits belegt (" + T.Path("mnt") + ").");
  EXPECT_EQ(Gio.Calls.size(), 1u);

  r.Server = " ";
  o = VtNetConnectRequest(Env, r);
  EXPECT_EQ(o.BoxTitle, "Netzlaufwerk: Angaben passen nicht");
  EXPECT_EQ(o.BoxText, "Bitte den Server angeben.");
  EXPECT_EQ(Gio.Calls.size(), 1u);  // refused before anything ran
}

TEST_F(NetDriveProcedures, LocalFolders) {
  TVtNetConnectArgs a;
  a.Letter = 'N';
  a.Uri = "local:" + T.Path("nas");
  a.Label = "NAS";
  TVtNetOutcome o = VtNetConnect(Env, a);
  EXPECT_TRUE(o.Ok);
  EXPECT_EQ(o.Status, "Netzlaufwerk N: " + T.Path("nas") + " (Bordmittel)");
  EXPECT_EQ(Drive('N')->Kind, dkNetwork);
  EXPECT_EQ(Drive('N')->VolumeLabel, "NAS");

  a.Letter = 'M';
  a.Uri = "local:" + T.Path("nicht-da");
  o = VtNetConnect(Env, a);
  EXPECT_FALSE(o.Ok);
  EXPECT_EQ(o.Status, "Netzlaufwerk M: " + T.Path("nicht-da") + " existiert nicht \u2014 zuerst mounten.");
  EXPECT_EQ(o.BoxTitle, "Netzlaufwerk M: Pfad nicht gefunden");
  EXPECT_NE(o.BoxText.find("  sudo mkdir -p " + T.Path("nicht-da")), std::string::npos);
  EXPECT_NE(o.BoxText.find("Danach hier erneut \"Verbinden\" druecken."), std::string::npos);
  EXPECT_EQ(Drive('M'), nullptr);
  EXPECT_TRUE(Gio.Calls.empty());
  a.Quiet = true;
  o = VtNetConnect(Env, a);
  EXPECT_EQ(o.Status + o.BoxTitle, "");
  EXPECT_FALSE(o.Hint.empty());
}

TEST_F(NetDriveProcedures, ReconnectAdoptsMountsAndReportsFailures) {
  mkdir((Gio.Root + "/smb-share:server=nas,share=a").c_str(), 0755);
  List.AddOrReplace('D', "smb://nas/a", "", "", false);         // mounted already: adopted
  List.AddOrReplace('E', "sftp://anna@box", "anna", "", true);  // persistent: mounted, fails
  List.AddOrReplace('G', "ftp://h/pub", "", "", false);         // not persistent: left alone at start-up
  List.AddOrReplace('H', "local:" + T.Path("mnt"), "", "", true);
  Gio.Answers = {{2, "Password dialog cancelled", ""}};
  TVtNetOutcome o = VtNetReconnectAll(Env, true);
  EXPECT_FALSE(o.Ok);
  EXPECT_EQ(o.Status, "Netzlaufwerk E: nicht verbunden \u2014 " + VtNetErrorHint("Password dialog cancelled"));
  ASSERT_EQ(Gio.Calls.size(), 1u);
  EXPECT_EQ(Gio.Calls[0].Args, (std::vector<std::string>{"mount", "sftp://anna@box"}));
  EXPECT_EQ(Gio.Calls[0].Password, "");
  EXPECT_EQ(Gio.Calls[0].Limit, VtNetStartupTimeLimitMs);  // a silent server cannot hold the window long
  EXPECT_EQ(Gio.TimeLimitMs(), 60000);
  EXPECT_EQ(Drive('D')->MountPoint, Gio.Root + "/smb-share:server=nas,share=a");
  EXPECT_EQ(Drive('H')->MountPoint, T.Path("mnt"));
  EXPECT_EQ(Drive('E'), nullptr);
  EXPECT_EQ(Drive('G'), nullptr);
  EXPECT_EQ(List.Count(), 4);

  Gio.Answers = {{0, "", "sftp:host=box,user=anna"}, {0, "", "ftp:host=h"}};
  o = VtNetReconnectAll(Env, false);
  EXPECT_TRUE(o.Ok) << o.Status;
  EXPECT_EQ(o.Status, "Netzlaufwerke neu verbunden");
  EXPECT_EQ(Drive('G')->Kind, dkNetwork);
  EXPECT_EQ(VtNetReconnectAll(Env, true).Status, "");  // all there: nothing to say
}

TEST_F(NetDriveProcedures, DisconnectKeepsADriveWhoseUnmountFailed) {
  std::string mp = Gio.Root + "/ftp:host=h";
  Gio.Answers = {{0, "", "ftp:host=h"}};
  TVtNetConnectArgs a;
  a.Letter = 'K';
  a.Uri = "ftp://h";
  ASSERT_TRUE(VtNetConnect(Env, a).Ok);
  EXPECT_EQ(VtNetDisconnect(Env, "/home").Status, "Im aktiven Fenster ist kein Netzlaufwerk");

  Gio.Answers = {{2, "gio: ftp://h/: Device or resource busy", ""}};
  TVtNetOutcome o = VtNetDisconnect(Env, mp + "/pub");
  EXPECT_FALSE(o.Ok);
  EXPECT_TRUE(VtStartsWithText(o.Status, "Netzlaufwerk K: trennen fehlgeschlagen")) << o.Status;
  EXPECT_NE(Drive('K'), nullptr);
  EXPECT_NE(List.ByLetter('K'), nullptr);
  EXPECT_EQ(Gio.Calls.back().Args, (std::vector<std::string>{"mount", "-u", "ftp://h"}));

  rmdir(mp.c_str());  // unmounted meanwhile: the failure does not keep a dead drive
  Gio.Answers = {{2, "gio: ftp://h/: The specified location is not mounted", ""}};
  o = VtNetDisconnect(Env, mp);
  EXPECT_TRUE(o.Ok);
  EXPECT_EQ(o.Status, "Netzlaufwerk K: getrennt");
  EXPECT_EQ(Drive('K'), nullptr);
  EXPECT_EQ(List.ByLetter('K'), nullptr);
}

TEST_F(NetDriveProcedures, ChangingALetterMovesTableAndList) {
  TVtNetConnectArgs a;
  a.Letter = 'N';
  a.Uri = "local:" + T.Path("nas");
  ASSERT_TRUE(VtNetConnect(Env, a).Ok);
  List.AddOrReplace('Q', "smb://other/x", "", "", false);  // remembered, not connected
  std::string err;
  EXPECT_FALSE(VtNetChangeDriveLetter(Env, 'N', 'Q', err));
  EXPECT_EQ(err, "Laufwerksbuchstabe Q: ist bereits belegt.");
  EXPECT_NE(Drive('N'), nullptr);
  ASSERT_TRUE(VtNetChangeDriveLetter(Env, 'n', 'r', err)) << err;
  EXPECT_EQ(Drive('N'), nullptr);
  EXPECT_EQ(Drive('R')->MountPoint, T.Path("nas"));
  EXPECT_EQ(List.ByLetter('N'), nullptr);
  EXPECT_EQ(List.ByLetter('R')->Uri, "local:" + T.Path("nas"));
  EXPECT_FALSE(VtNetChangeDriveLetter(Env, 'R', 'C', err));
  EXPECT_NE(List.ByLetter('R'), nullptr);
}

// ---- the real GVFS service over local SFTP and FTP servers ----

namespace {
// The objects of the main window, with the real gio.
struct TVtRealNet {
  TVtGioRunner Gio;
  TVtNetDriveList List;
  TVtDriveTable Drives;
  TVtNetEnv Env;
  TVtRealNet() {
    Env.List = &List;
    Env.Drives = &Drives;
    Env.Runner = &Gio;
  }
};

constexpr const char* kPassword = "G3h:ei/m%@";

// Reads every process's command line while a mount runs.
class TVtSecretWatch {
 public:
  TVtSecretWatch()
      : FThread([this] {
          while (!FStop) {
            std::string hits = VtTestProcessesWith(kPassword) + VtTestProcessesWith(VtUriEncodeUserInfo(kPassword));
            if (!hits.empty()) FHits += hits;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }) {}
  std::string Stop() {
    FStop = true;
    FThread.join();
    return FHits;
  }

 private:
  std::atomic<bool> FStop{false};
  std::string FHits;
  std::thread FThread;
};
}  // namespace

TEST(NetDrivesGvfs, SftpShareBecomesADriveLetter) {
  if (std::string why = TVtTestGvfsSession::Missing("gvfsd-sftp"); !why.empty()) GTEST_SKIP() << why;
  TVtTestSshServer ssh(kPassword);
  if (!ssh.Ok()) GTEST_SKIP() << "SFTP-Server nicht startbar: " << ssh.Error();
  TVtTestGvfsSession gvfs;
  ASSERT_TRUE(gvfs.Ok()) << gvfs.Error();
  TVtTestTree share({"docs/brief.txt=Hallo"});

  TVtRealNet net;
  TVtNetDriveList& list = net.List;
  TVtDriveTable& drives = net.Drives;
  TVtNetEnv& env = net.Env;
  env.Diagnose = VtNetSystemMissing;
  EXPECT_EQ(VtGvfsRootDir(), gvfs.GvfsRoot());

  TVtNetConnectRequest r;
  r.Protocol = npSftp;
  r.Server = "127.0.0.1";
  r.Port = std::to_string(ssh.Port());
  r.User = TVtTestSshServer::User;
  r.Letter = 'S';
  r.Password = "falsch";
  TVtNetOutcome o = VtNetConnectRequest(env, r);
  EXPECT_FALSE(o.Ok);
  EXPECT_EQ(o.BoxTitle, "Netzlaufwerk S: verbinden fehlgeschlagen");
  EXPECT_EQ(o.Status.find("falsch"), std::string::npos) << o.Status;
  EXPECT_EQ(drives.ByLetter('S'), nullptr);

  r.Password = kPassword;
  TVtSecretWatch watch;
  o = VtNetConnectRequest(env, r);
  EXPECT_EQ(watch.Stop(), "");
  ASSERT_TRUE(o.Ok) << o.Status << "\n" << o.BoxText;
  const TVtDriveInfo* d = drives.ByLetter('S');
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Kind, dkNetwork);
  EXPECT_TRUE(VtStartsWithText(d->MountPoint, gvfs.GvfsRoot() + "/sftp:host=127.0.0.1")) << d->MountPoint;

  // Browse the share through the drive.
  TVtFilePanelModel panel;
  panel.SetPath(d->MountPoint + share.Path("docs"));
  EXPECT_GE(panel.IndexOfName("brief.txt"), 0) << panel.LastError();
  EXPECT_EQ(VtTestReadFile(drives.FromDrivePath(drives.ToDrivePath(d->MountPoint + share.Path("docs/brief.txt")))),
            "Hallo");
  // A second start adopts the mount without asking gio.
  EXPECT_EQ(VtNetDriveExistingMount(list.ByLetter('S')->Uri, gvfs.GvfsRoot()), d->MountPoint);

  o = VtNetDisconnect(env, d->MountPoint + "/tmp");
  EXPECT_TRUE(o.Ok) << o.Status;
  EXPECT_EQ(drives.ByLetter('S'), nullptr);
  EXPECT_TRUE(gvfs.Emptied());
}

TEST(NetDrivesGvfs, FtpShareOnAnotherPort) {
  if (std::string why = TVtTestGvfsSession::Missing("gvfsd-ftp"); !why.empty()) GTEST_SKIP() << why;
  TVtTestTree srvDir({"pub/liesmich.txt=ftp ueber gio"});
  TVtTestFtpServer ftp(srvDir.Root(), "vtnutzer", kPassword);
  ASSERT_TRUE(ftp.Ok()) << ftp.Error();
  TVtTestGvfsSession gvfs;
  ASSERT_TRUE(gvfs.Ok()) << gvfs.Error();
  TVtRealNet net;
  TVtNetDriveList& list = net.List;
  TVtDriveTable& drives = net.Drives;
  TVtNetEnv& env = net.Env;
  TVtNetConnectRequest r;
  r.Protocol = npFtp;
  r.Server = "127.0.0.1";
  r.Path = "pub";
  r.Port = std::to_string(ftp.Port());
  r.User = "vtnutzer";
  r.Password = kPassword;
  r.Letter = 'F';
  TVtNetOutcome o = VtNetConnectRequest(env, r);
  ASSERT_TRUE(o.Ok) << o.Status << "\n" << o.BoxText;
  std::string mp = drives.ByLetter('F')->MountPoint;
  EXPECT_EQ(VtTestReadFile(mp + "/pub/liesmich.txt"), "ftp ueber gio");
  // The GVFS folder carries the port: found again for this port only.
  EXPECT_EQ(VtNetDriveExistingMount(list.ByLetter('F')->Uri, gvfs.GvfsRoot()), mp);
  EXPECT_EQ(VtNetDriveExistingMount("ftp://127.0.0.1", gvfs.GvfsRoot()), "");
  EXPECT_TRUE(VtNetDisconnect(env, mp).Ok);
  EXPECT_TRUE(gvfs.Emptied());
}

TEST(NetDrivesGvfs, ServerThatDoesNotAnswerHitsTheTimeLimit) {
  if (!VtTestHaveProgram("gio")) GTEST_SKIP() << "gio fehlt";
  TVtTestGvfsSession gvfs;
  ASSERT_TRUE(gvfs.Ok()) << gvfs.Error();
  // Accepts connections and never says a word.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(bind(fd, (sockaddr*)&a, sizeof a), 0);
  listen(fd, 4);
  getsockname(fd, (sockaddr*)&a, &len);
  TVtGioRunner gio;
  gio.SetTimeLimitMs(2500);
  TVtRunnerResult res = gio.RunGio(VtGioMountArgs("sftp://127.0.0.1:" + std::to_string(ntohs(a.sin_port))));
  close(fd);
  EXPECT_EQ(res.ExitCode, -1);
  EXPECT_TRUE(VtStartsWithText(VtNetErrorHint(res.Output), "Server oder Freigabe nicht erreichbar")) << res.Output;
}
