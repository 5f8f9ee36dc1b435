#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "vtftpqueue.h"
#include "vtinifile.h"
#include "vtneturl.h"
#include "vtprocess.h"
#include "vtstrings.h"
#include "vttestnet.h"
#include "vttesttree.h"

namespace {

std::vector<std::string> Args(const TVtFtpItem& item, std::string* config = nullptr, std::string* err = nullptr) {
  std::vector<std::string> args;
  std::string e, c;
  EXPECT_TRUE(VtFtpBuildArgs(&item, &args, e, &c)) << e;
  if (config) *config = c;
  if (err) *err = e;
  return args;
}

}  // namespace

TEST(FtpQueue, TextsOfDirectionAndStatus) {
  EXPECT_EQ(VtFtpDirectionText(fdDownload), "herunterladen");
  EXPECT_EQ(VtFtpDirectionText(fdUpload), "hochladen");
  EXPECT_EQ(VtFtpDirectionText(7), "unbekannt");
  const char* st[] = {"wartend", "laeuft", "fertig", "fehlgeschlagen", "abgebrochen"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(VtFtpStatusText(i), st[i]);
  EXPECT_EQ(VtFtpStatusText(-1), "unbekannt");
}

TEST(FtpQueue, OperationsKeepOrderAndStates) {
  TVtFtpQueue q;
  TVtFtpItem* a = q.Add("  ftp://h/a  ", " /tmp/a ", fdDownload);
  TVtFtpItem* b = q.Add("/tmp/b", "sftp://h/b", fdUpload);
  TVtFtpItem* c = q.Add("ftp://h/c", "/tmp/c", fdDownload);
  TVtFtpItem* d = q.Add("ftp://h/d", "/tmp/d", fdDownload);
  EXPECT_EQ(a->Source, "ftp://h/a");
  EXPECT_EQ(a->Target, "/tmp/a");
  EXPECT_GT(a->Added, 0);
  EXPECT_EQ(a->Started, 0);
  EXPECT_EQ(b->RemoteUrl(), "sftp://h/b");
  EXPECT_EQ(b->LocalPath(), "/tmp/b");
  EXPECT_EQ(q.NextPending(), a);

  q.MarkRunning(a);
  EXPECT_EQ(a->Status, fsRunning);
  EXPECT_GT(a->Started, 0);
  EXPECT_EQ(q.NextPending(), b);
  q.MarkDone(a);
  q.MarkFailed(b, "  curl: (6) Could not resolve host  ");
  EXPECT_EQ(b->ErrorText, "curl: (6) Could not resolve host");
  q.MarkAborted(b);
  EXPECT_EQ(b->Status, fsAborted);
  EXPECT_EQ(b->Message(), "curl: (6) Could not resolve host");  // aborting keeps the error text
  q.MarkFailed(c, "x");
  q.MarkDone(nullptr);  // ignored
  EXPECT_EQ(q.CountDone(), 1);
  EXPECT_EQ(q.CountAborted(), 1);
  EXPECT_EQ(q.CountFailed(), 1);
  EXPECT_EQ(q.CountPending(), 1);
  EXPECT_EQ(q.CountRunning(), 0);

  q.ClearDone();
  ASSERT_EQ(q.Count(), 3);
  EXPECT_EQ(q.Item(0), b);
  EXPECT_EQ(q.Item(1), c);
  EXPECT_EQ(q.IndexOf(d), 2);
  q.Remove(c);
  EXPECT_EQ(q.IndexOf(c), -1);
  EXPECT_EQ(q.Item(5), nullptr);
  EXPECT_EQ(q.Count(), 2);
}

TEST(FtpQueue, ScrubbingHidesUserInfo) {
  struct {
    const char* In;
    const char* Out;
  } rows[] = {
      {" ftp://anna:Geheim@host/pub/f.iso ", "ftp://host/pub/f.iso"},
      {"sftp://anna@host:2222/x", "sftp://host:2222/x"},
      {"ftp://host/pub/f.iso", "ftp://host/pub/f.iso"},
      {"/home/anna/f.iso", "/home/anna/f.iso"},
      // The login is an e-mail address: the password after it is hidden too.
      {"ftp://anna@example.org:Geheim@host/f", "ftp://host/f"},
  };
  for (const auto& r : rows) EXPECT_EQ(VtFtpScrubUrl(r.In), r.Out) << r.In;
  // The stored form holds no password, even where taking out the first one
  // (cut short by a raw "/") uncovers a second.
  EXPECT_EQ(VtFtpStripPassword("ftp://a:x/y:b@c:pw@host/f"), "ftp://a@c@host/f");
  TVtFtpQueue q;
  EXPECT_EQ(q.Add("/tmp/f", "ftp://u:pw@h/f", fdUpload)->DisplayText(), "hochladen: ftp://h/f -> /tmp/f");
}

TEST(FtpQueue, CurlArgumentsPerItem) {
  TVtTestTree t({"have.bin=abc"});
  TVtFtpQueue q;
  // A download into an existing file resumes at its end; a new file does not.
  EXPECT_EQ(Args(*q.Add("SFTP://h/big.iso", t.Path("have.bin"), fdDownload)),
            (std::vector<std::string>{"-sS", "--connect-timeout", "15", "--speed-limit", "1", "--speed-time", "60",
                                      "-C", "-", "-o", t.Path("have.bin"), "SFTP://h/big.iso"}));
  EXPECT_EQ(Args(*q.Add("ftp://anna@h/big.iso", t.Path("new.bin"), fdDownload)),
            (std::vector<std::string>{"-sS", "--connect-timeout", "15", "--speed-limit", "1", "--speed-time", "60",
                                      "-o", t.Path("new.bin"), "ftp://anna@h/big.iso"}));
  // An upload never resumes.
  EXPECT_EQ(Args(*q.Add(t.Path("have.bin"), "ftp://h/up/", fdUpload)),
            (std::vector<std::string>{"-sS", "--connect-timeout", "15", "--speed-limit", "1", "--speed-time", "60",
                                      "-T", t.Path("have.bin"), "ftp://h/up/"}));

  struct {
    const char* Source;
    const char* Target;
    TVtFtpDirection Dir;
    const char* Error;
  } bad[] = {
      {"http://h/f", "/tmp/f", fdDownload, "Die Adresse muss mit ftp:// oder sftp:// beginnen."},
      {"/tmp/f", "/tmp/g", fdUpload, "Die Adresse muss mit ftp:// oder sftp:// beginnen."},
      {"ftp://h/f", "  ", fdDownload, "Kein lokaler Pfad angegeben."},
      {"", "/tmp/f", fdDownload, "Die Adresse muss mit ftp:// oder sftp:// beginnen."},
  };
  for (const auto& r : bad) {
    std::vector<std::string> args{"old"};
    std::string err, cfg;
    EXPECT_FALSE(VtFtpBuildArgs(q.Add(r.Source, r.Target, r.Dir), &args, err, &cfg));
    EXPECT_EQ(err, r.Error);
    EXPECT_TRUE(args.empty());
  }
  std::string err;
  EXPECT_FALSE(VtFtpBuildArgs(q.Item(0), nullptr, err));
  EXPECT_EQ(err, "Keine Argumentliste.");
  std::vector<std::string> args;
  EXPECT_FALSE(VtFtpBuildArgs(nullptr, &args, err));
  EXPECT_EQ(err, "Kein Eintrag in der Warteschlange.");
}

TEST(FtpQueue, PasswordGoesToCurlsStandardInputNotItsArguments) {
  TVtFtpQueue q;
  // user "an@na", password "Ge:h/ei%m\"x" written percent-encoded in the address
  TVtFtpItem* it = q.Add("ftp://an%40na:Ge%3Ah%2Fei%25m%22x@host:2121/pub/a@b.iso", "/tmp/vt-none", fdDownload);
  std::string config;
  std::vector<std::string> args = Args(*it, &config);
  EXPECT_EQ(args,
            (std::vector<std::string>{"-sS", "--connect-timeout", "15", "--speed-limit", "1", "--speed-time", "60",
                                      "--config", "-", "-o", "/tmp/vt-none", "ftp://host:2121/pub/a@b.iso"}));
  EXPECT_EQ(config, "user = \"an@na:Ge:h/ei%m\\\"x\"\n");
  // Without a place for the config the item cannot run: never on the command line.
  std::string err;
  EXPECT_FALSE(VtFtpBuildArgs(it, &args, err));
  EXPECT_FALSE(err.empty());
}

TEST(FtpQueue, FailureTextsNeverShowThePassword) {
  TVtFtpQueue q;
  TVtFtpItem* it = q.Add("/tmp/f", "ftp://anna:S3cr%21t@host/f", fdUpload);
  q.MarkFailed(it, "curl: (67) Access denied for ftp://anna:S3cr%21t@host/f (S3cr!t)");
  EXPECT_EQ(it->ErrorText, "curl: (67) Access denied for ftp://host/f (***)");
  VtFtpFinish(q, it, 6, "", false);
  EXPECT_EQ(it->ErrorText, "curl meldete Fehler (Code 6)");
  VtFtpFinish(q, it, 9, "\n  curl: (9) Server denied you to change to the given directory\r\nmore\n", false);
  EXPECT_EQ(it->ErrorText, "curl: (9) Server denied you to change to the given directory");
  VtFtpFinish(q, it, 1, "x", true);
  EXPECT_EQ(it->Status, fsAborted);
  VtFtpFinish(q, it, 0, "", false);
  EXPECT_EQ(it->Status, fsDone);
  EXPECT_EQ(VtFtpFirstLine(" \r\n ", "leer"), "leer");
}

TEST(FtpQueue, EncodeWritesPendingItemsWithoutPasswords) {
  TVtFtpQueue q;
  q.Add("ftp://anna:Geheim@host/a.iso", "/tmp/a.iso", fdDownload);
  q.MarkDone(q.Add("ftp://h/done", "/tmp/d", fdDownload));
  q.MarkFailed(q.Add("ftp://h/failed", "/tmp/f", fdDownload), "x");
  std::vector<std::string> lines;
  VtFtpQueueEncode(q, lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"0.src=ftp://anna@host/a.iso", "0.dst=/tmp/a.iso", "0.dir=down"}));

  q.Clear();
  q.Add("/tmp/u", "sftp://bob@host:2222/in/", fdUpload);
  q.Add("ftp://host:2121/pub/a@b.iso", "/tmp/ab", fdDownload);  // "@" in the path, port kept
  q.Add("ftp://u:pa/ss@host/x", "/tmp/x", fdDownload);          // a raw "/" in the password
  q.Add("/tmp/evil\n[Other]\nk=v", "ftp://h/", fdUpload);       // a file name with line breaks
  VtFtpQueueEncode(q, lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"0.src=/tmp/u", "0.dst=sftp://bob@host:2222/in/", "0.dir=up",
                                             "1.src=ftp://host:2121/pub/a@b.iso", "1.dst=/tmp/ab", "1.dir=down",
                                             "2.src=ftp://u@host/x", "2.dst=/tmp/x", "2.dir=down"}));
}

TEST(FtpQueue, DecodeFollowsFirstAppearance) {
  TVtFtpQueue q;
  q.Add("old", "old", fdDownload);
  VtFtpQueueDecode(
      q, {"2.src=ftp://h/two", "junk", "=x", "0.src= ftp://h/zero ", "2.dst=/tmp/two", "2.dir= UP ", "0.dst=/tmp/zero",
          "0.SRC=ignored", "0.size=1", "nodot=1", "5.dst=/tmp/only", "2.src=second value ignored"});
  ASSERT_EQ(q.Count(), 3);
  EXPECT_EQ(q.Item(0)->Source, "ftp://h/two");
  EXPECT_EQ(q.Item(0)->Direction, fdUpload);
  EXPECT_EQ(q.Item(1)->Source, "ftp://h/zero");
  EXPECT_EQ(q.Item(1)->Direction, fdDownload);
  EXPECT_EQ(q.Item(2)->Source, "");
  EXPECT_EQ(q.Item(2)->Target, "/tmp/only");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(q.Item(i)->Status, fsPending);
  std::vector<std::string> args;
  std::string err, cfg;
  EXPECT_FALSE(VtFtpBuildArgs(q.Item(2), &args, err, &cfg));  // no source: refused
}

TEST(FtpQueue, IniRoundTripKeepsAddressesButNoPassword) {
  TVtTestTree t;
  TVtFtpQueue q;
  q.Add("sftp://anna:Geheim@host:2222/home/a@b/f.iso", "/tmp/f.iso", fdDownload);
  q.Add(" /tmp/u ", "ftp://host/in/", fdUpload);
  TVtIniFile ini;
  ini.SetString(VtSecFtpQueue, "9.src", "stale");
  VtFtpQueueSaveToIni(q, ini);
  ASSERT_TRUE(ini.SaveToFile(t.Path("zarodo.ini")));
  std::string text = VtTestReadFile(t.Path("zarodo.ini"));
  EXPECT_EQ(text.find("Geheim"), std::string::npos) << text;
  EXPECT_EQ(text.find("stale"), std::string::npos);

  TVtIniFile back;
  ASSERT_TRUE(back.LoadFromFile(t.Path("zarodo.ini")));
  TVtFtpQueue q2;
  VtFtpQueueLoadFromIni(q2, back);
  ASSERT_EQ(q2.Count(), 2);
  EXPECT_EQ(q2.Item(0)->Source, "sftp://anna@host:2222/home/a@b/f.iso");
  EXPECT_EQ(q2.Item(1)->Source, "/tmp/u");
  EXPECT_EQ(q2.Item(1)->Direction, fdUpload);
}

TEST(FtpQueue, WhatTheWindowsShowAndCheck) {
  TVtFtpQueue q;
  q.Add("ftp://h/a", "/tmp/a", fdDownload);
  q.MarkFailed(q.Add("ftp://h/b", "/tmp/b", fdDownload), "x");
  EXPECT_EQ(VtFtpQueueStatusText(q), "1 wartend, 0 laeuft, 0 fertig, 1 fehlgeschlagen, 0 abgebrochen");

  EXPECT_EQ(VtFtpGuessDirection(" FTP://h/a", "sftp://h/b", fdUpload), fdDownload);
  EXPECT_EQ(VtFtpGuessDirection("/tmp/a", "sftp://h/b", fdDownload), fdUpload);
  EXPECT_EQ(VtFtpGuessDirection("/tmp/a", "/tmp/b", fdUpload), fdUpload);

  struct {
    const char* Source;
    const char* Target;
    TVtFtpDirection Dir;
    const char* Error;
    bool FocusTarget;
  } rows[] = {
      {"/tmp/a", "http://h/a", fdUpload, "Das Ziel muss eine ftp://- oder sftp://-Adresse sein.", true},
      {" ", "ftp://h/", fdUpload, "Bitte die lokale Quelldatei angeben.", false},
      {"/tmp/a", "ftp://h/", fdUpload, "", false},
      {"/tmp/a", "/tmp/b", fdDownload, "Die Quelle muss eine ftp://- oder sftp://-Adresse sein.", false},
      {"sftp://h/a", "", fdDownload, "Bitte die lokale Zieldatei angeben.", true},
      {"sftp://h/a", "/tmp/a", fdDownload, "", false},
  };
  for (const auto& r : rows) {
    std::string err;
    bool focusTarget = !r.FocusTarget;
    EXPECT_EQ(VtFtpCheckEntry(r.Source, r.Target, r.Dir, err, focusTarget), *r.Error == 0) << r.Source;
    EXPECT_EQ(err, r.Error);
    EXPECT_EQ(focusTarget, r.FocusTarget) << r.Source;
  }
  EXPECT_EQ(VtFtpExistingFileQuestion("/tmp/a.iso"),
            "Die Zieldatei existiert schon:\n/tmp/a.iso\n\n\"Ueberschreiben\" holt die Datei neu, "
            "\"Fortsetzen\" setzt den Download an der vorhandenen Datei fort.");
}

// ---- against real servers on 127.0.0.1 ----

namespace {

constexpr const char* kUser = "vtnutzer";
// ":" "/" "%" "@" and a quote: all must reach the server unchanged.
constexpr const char* kPassword = "Pw:7/%@\"qx";

std::string UrlPassword() { return VtUriEncodeUserInfo(kPassword); }

struct TVtRun {
  int ExitCode = -1;
  std::string Output;
  std::string SecretsSeen;  // processes whose command line held the password
};

// Runs curl for the item as the transfer window does, watching every
// process's command line while it runs.
TVtRun RunItem(TVtFtpQueue& q, TVtFtpItem* item, int limitMs = 60000) {
  TVtRun r;
  TVtProcess proc;
  std::string err;
  if (!VtFtpStartCurl(item, proc, err)) {
    q.MarkFailed(item, err);
    r.Output = err;
    return r;
  }
  q.MarkRunning(item);
  auto start = std::chrono::steady_clock::now();
  while (proc.Running()) {
    r.SecretsSeen += VtTestProcessesWith(kPassword) + VtTestProcessesWith(UrlPassword());
    proc.WaitEvent(50);
    proc.ReadAvailable(r.Output);
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limitMs)) proc.Kill(SIGKILL);
  }
  while (proc.ReadAvailable(r.Output)) proc.WaitEvent(20);
  r.ExitCode = proc.ExitCode();
  VtFtpFinish(q, item, r.ExitCode, r.Output, false);
  return r;
}

class FtpQueueServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VtTestHaveProgram("curl")) GTEST_SKIP() << "curl fehlt";
  }
  std::string Url(int port, const std::string& path, const std::string& pw = UrlPassword()) {
    return "ftp://" + std::string(kUser) + ":" + pw + "@127.0.0.1:" + std::to_string(port) + "/" + path;
  }
};

}  // namespace

TEST_F(FtpQueueServer, UploadDownloadAndResume) {
  TVtTestTree t({"srv/", "srv/remote.bin#300000", "local/up.bin#70000"});
  // Throttled, so that the transfer is still running while command lines are read.
  TVtTestFtpServer srv(t.Path("srv"), kUser, kPassword, 200000);
  ASSERT_TRUE(srv.Ok()) << srv.Error();
  TVtFtpQueue q;
  TVtFtpItem* up = q.Add(t.Path("local/up.bin"), Url(srv.Port(), "up.bin"), fdUpload);
  TVtFtpItem* down = q.Add(Url(srv.Port(), "remote.bin"), t.Path("local/down.bin"), fdDownload);
  // A partial earlier download is continued at its end.
  std::string remote = VtTestReadFile(t.Path("srv/remote.bin"));
  VtTestWriteFile(t.Path("local/part.bin"), remote.substr(0, 120000));
  TVtFtpItem* resume = q.Add(Url(srv.Port(), "remote.bin"), t.Path("local/part.bin"), fdDownload);

  for (TVtFtpItem* it : {up, down, resume}) {
    TVtRun r = RunItem(q, it);
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_EQ(it->Status, fsDone) << it->ErrorText;
    EXPECT_EQ(r.SecretsSeen, "");
  }
  EXPECT_EQ(VtTestReadFile(t.Path("srv/up.bin")), VtTestReadFile(t.Path("local/up.bin")));
  EXPECT_EQ(VtTestReadFile(t.Path("local/down.bin")), remote);
  EXPECT_EQ(VtTestReadFile(t.Path("local/part.bin")), remote);
}

TEST_F(FtpQueueServer, WrongPasswordFailsWithCurlsFirstLineAndLeavesNoTrace) {
  TVtTestTree t({"srv/", "srv/f.txt=hallo"});
  TVtTestFtpServer srv(t.Path("srv"), kUser, "richtig", 0);
  ASSERT_TRUE(srv.Ok()) << srv.Error();
  TVtFtpQueue q;
  TVtFtpItem* it = q.Add(Url(srv.Port(), "f.txt"), t.Path("f.txt"), fdDownload);
  q.Add(Url(srv.Port(), "f.txt"), t.Path("g.txt"), fdDownload);  // stays pending, is saved
  TVtRun r = RunItem(q, it);
  EXPECT_NE(r.ExitCode, 0);
  EXPECT_EQ(it->Status, fsFailed);
  EXPECT_TRUE(VtStartsWithText(it->ErrorText, "curl: (67)")) << it->ErrorText;
  EXPECT_EQ(it->ErrorText, VtFtpFirstLine(r.Output, ""));
  EXPECT_EQ(r.SecretsSeen, "");

  TVtIniFile ini;
  VtFtpQueueSaveToIni(q, ini);
  std::string shown = ini.AsString() + it->ErrorText + it->DisplayText() + q.Item(1)->DisplayText();
  for (const std::string& secret : {std::string(kPassword), UrlPassword()})
    EXPECT_EQ(shown.find(secret), std::string::npos) << shown;
}

TEST_F(FtpQueueServer, MissingServerFails) {
  TVtTestTree t;
  TVtFtpQueue q;
  TVtFtpItem* it = q.Add("ftp://127.0.0.1:" + std::to_string(VtTestFreePort()) + "/f", t.Path("f"), fdDownload);
  TVtRun r = RunItem(q, it);
  EXPECT_EQ(r.ExitCode, 7) << r.Output;
  EXPECT_EQ(it->Status, fsFailed);
  EXPECT_TRUE(VtStartsWithText(it->ErrorText, "curl: (7)")) << it->ErrorText;
}

TEST_F(FtpQueueServer, SftpWithPasswordOnStandardInput) {
  TVtTestSshServer ssh(kPassword);
  if (!ssh.Ok()) GTEST_SKIP() << "SFTP-Server nicht startbar: " << ssh.Error();
  TVtTestTree t({"remote.txt=ueber sftp", "up.txt=hoch"});
  std::string base = "sftp://" + std::string(TVtTestSshServer::User) + ":" + UrlPassword() +
                     "@127.0.0.1:" + std::to_string(ssh.Port());
  TVtFtpQueue q;
  TVtFtpItem* down = q.Add(base + t.Path("remote.txt"), t.Path("down.txt"), fdDownload);
  TVtFtpItem* up = q.Add(t.Path("up.txt"), base + t.Path("sent.txt"), fdUpload);
  TVtFtpItem* wrong = q.Add("sftp://" + std::string(TVtTestSshServer::User) +
                                ":falsch@127.0.0.1:" + std::to_string(ssh.Port()) + t.Path("remote.txt"),
                            t.Path("never.txt"), fdDownload);
  for (TVtFtpItem* it : {down, up}) {
    TVtRun r = RunItem(q, it);
    EXPECT_EQ(it->Status, fsDone) << r.Output;
    EXPECT_EQ(r.SecretsSeen, "");
  }
  EXPECT_EQ(VtTestReadFile(t.Path("down.txt")), "ueber sftp");
  EXPECT_EQ(VtTestReadFile(t.Path("sent.txt")), "hoch");
  RunItem(q, wrong);
  EXPECT_EQ(wrong->Status, fsFailed);
  EXPECT_TRUE(VtStartsWithText(wrong->ErrorText, "curl: (67)")) << wrong->ErrorText;
  EXPECT_EQ(wrong->ErrorText.find("falsch"), std::string::npos);
}

// A server that stops answering ends the transfer after the stall time (a
// setting, kept in the INI file), not after an hour; a transfer that keeps
// moving has no time limit at all. The server here sends part of the file
// and then nothing more, as a hung FTP server does.
TEST(FtpQueue, AStalledServerEndsTheTransferAfterTheStallTime) {
  TVtTestTree t;
  TVtFtpQueue q;
  TVtIniFile ini;
  ini.SetInteger("Ftp", "StallSeconds", 2);
  VtFtpQueueLoadFromIni(q, ini);
  EXPECT_EQ(q.StallSeconds(), 2);
  TVtIniFile saved;
  VtFtpQueueSaveToIni(q, saved);
  EXPECT_EQ(saved.GetInteger("Ftp", "StallSeconds", 0), 2);
  const int port = VtTestFreePort();
  TVtProcess server;
  // Logs in, starts sending the file and stops after 1000 bytes.
  static const char* const kStallingServer =
      "import socket,sys,time\n"
      "s=socket.socket();s.setsockopt(socket.SOL_SOCKET,socket.SO_REUSEADDR,1)\n"
      "s.bind(('127.0.0.1',int(sys.argv[1])));s.listen(1)\n"
      "d=socket.socket();d.setsockopt(socket.SOL_SOCKET,socket.SO_REUSEADDR,1);d.bind(('127.0.0.1',0));d.listen(1)\n"
      "while True:\n"
      "  c,_=s.accept();f=c.makefile('rb')\n"
      "  c.sendall(b'220 hello\\r\\n')\n"
      "  for line in f:\n"
      "    cmd=line.decode().strip().split(' ')[0].upper()\n"
      "    if cmd=='USER': c.sendall(b'331 pw\\r\\n')\n"
      "    elif cmd=='PASS': c.sendall(b'230 in\\r\\n')\n"
      "    elif cmd=='PWD': c.sendall(b'257 \"/\"\\r\\n')\n"
      "    elif cmd=='EPSV': c.sendall(('229 (|||%d|)\\r\\n'%d.getsockname()[1]).encode())\n"
      "    elif cmd=='SIZE': c.sendall(b'213 1000000\\r\\n')\n"
      "    elif cmd=='RETR':\n"
      "        c.sendall(b'150 here\\r\\n'); x,_=d.accept(); x.sendall(b'x'*1000); time.sleep(120)\n"
      "    else: c.sendall(b'200 ok\\r\\n')\n";
  ASSERT_TRUE(server.Start({"python3", "-c", kStallingServer, std::to_string(port)}));
  for (int i = 0; i < 100 && !VtTestPortOpen(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  TVtFtpItem* item = q.Add("ftp://127.0.0.1:" + std::to_string(port) + "/f.bin", t.Path("f.bin"), fdDownload);
  TVtProcess curl;
  std::string err;
  ASSERT_TRUE(VtFtpStartCurl(item, curl, err, q.StallSeconds())) << err;
  const auto start = std::chrono::steady_clock::now();
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
    curl.WaitEvent(200);
    std::string out;
    ended = !curl.ReadAvailable(out);
  }
  EXPECT_TRUE(ended) << "curl still waits on the stalled server";
  if (!ended) curl.Kill(SIGKILL);
  EXPECT_EQ(curl.Wait(), 28);  // curl: operation too slow
  EXPECT_EQ(VtTestReadFile(t.Path("f.bin")), std::string(1000, 'x'));
  server.Kill(SIGKILL);
  server.Wait();
}
