/*
 * Runs short-lived FTP, SSH and GVFS services for tests, with helpers that pick a port, probe it
 * and search running command lines. Each constructor starts a process and waits for a sign that it
 * is up: a printed port, an open port or a socket file. Failures do not throw but leave their
 * reason in FError. The SSH and GVFS guards also change variables and mounts of the whole process,
 * which their destructors undo.
 */
#include "vttestnet.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>

#include "vtnetdiag.h"
#include "vtnetdrives.h"
#include "vtprocess.h"
#include "vtstrings.h"

namespace {
void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Servers get their own process group (through a time limit that is never
// waited for), so that stopping them also ends what they started.
TVtProcessOptions ServerOptions() {
  TVtProcessOptions opt;
  opt.TimeLimitMs = 3600 * 1000;
  opt.Stdout = omNull;
  opt.Stderr = omNull;
  return opt;
}

bool WaitFor(const std::function<bool()>& cond, int ms) {
  // Only the sleeps count towards ms: 10000 allows 200 checks 50 ms apart and a last one after the
  // loop, and time spent inside cond comes on top.
  for (int waited = 0; waited < ms; waited += 50) {
    if (cond()) return true;
    SleepMs(50);
  }
  return cond();
}

void RestoreEnv(const char* name, const std::string& old) {
  // EnvOr returns an empty string for an unset variable, so an empty old value means the variable
  // is removed.
  if (old.empty()) unsetenv(name);
  else setenv(name, old.c_str(), 1);
}

std::string EnvOr(const char* name) {
  const char* v = getenv(name);
  return v ? v : "";
}
}  // namespace

int VtTestFreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, which getsockname then reads back. The result stays
  // 0 when either call fails.
  a.sin_port = 0;
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(fd, (sockaddr*)&a, sizeof a) == 0 && getsockname(fd, (sockaddr*)&a, &len) == 0) port = ntohs(a.sin_port);
  close(fd);
  return port;
}

bool VtTestPortOpen(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(uint16_t(port));
  bool ok = connect(fd, (sockaddr*)&a, sizeof a) == 0;
  close(fd);
  return ok;
}

std::string VtTestProcessesWith(const std::string& text) {
  std::string hits;
  DIR* d = opendir("/proc");
  if (!d) return hits;
  while (struct dirent* e = readdir(d)) {
    // Process folders in /proc are named by their number; other entries are skipped.
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::string cmd = VtTestReadFile(std::string("/proc/") + e->d_name + "/cmdline");
    // The arguments in cmdline are separated by NUL bytes. With spaces instead, a search text such
    // as "sshd -D" can match across two arguments.
    for (char& c : cmd)
      if (c == '\0') c = ' ';
    if (cmd.find(text) != std::string::npos) hits += std::string(e->d_name) + ": " + cmd + "\n";
  }
  closedir(d);
  return hits;
}

// ---- FTP ----

namespace {
// The server binds port 0 itself and prints the port it got as its first line, which the
// constructor waits for. A limit of 0 leaves transfers unthrottled.
const char* kFtpScript = R"PY(
import sys, logging
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
logging.basicConfig(level=logging.CRITICAL)
home, user, limit = sys.argv[1], sys.argv[2], int(sys.argv[3])
password = sys.stdin.readline().rstrip("\n")
auth = DummyAuthorizer()
auth.add_user(user, password, home, perm="elradfmwMT")
handler = FTPHandler
handler.authorizer = auth
if limit > 0:
    dtp = ThrottledDTPHandler
    dtp.read_limit = limit
    dtp.write_limit = limit
    handler.dtp_handler = dtp
server = FTPServer(("127.0.0.1", 0), handler)
print(server.address[1], flush=True)
server.serve_forever()
)PY";
}  // namespace

TVtTestFtpServer::TVtTestFtpServer(const std::string& home, const std::string& user, const std::string& password,
                                   int bytesPerSecond)
    : FProc(std::make_unique<TVtProcess>()) {
  TVtProcessOptions opt = ServerOptions();
  opt.Stdout = omCapture;
  opt.Stdin = siData;
  opt.StdinData = password + "\n";  // not on the command line: tests look for it there
  // Debian's interpreter, where python3-pyftpdlib is installed.
  if (!FProc->Start({"/usr/bin/python3", "-c", kFtpScript, home, user, std::to_string(bytesPerSecond)}, opt)) {
    FError = FProc->LastError();
    return;
  }
  std::string out;
  WaitFor(
      [&] {
        FProc->WaitEvent(50);
        FProc->ReadAvailable(out);
        // Waiting for the newline keeps a half-read port number from being parsed; a process that
        // has ended stops the wait early.
        return out.find('\n') != std::string::npos || !FProc->Running();
      },
      10000);
  // atoi stops at the newline, so "40123\n" gives 40123, while empty output gives 0 and sets
  // FError.
  FPort = std::atoi(out.c_str());
  if (FPort <= 0) FError = "FTP-Server startet nicht: " + out;
}

TVtTestFtpServer::~TVtTestFtpServer() = default;

// ---- SSH ----

TVtTestSshServer::TVtTestSshServer(const std::string& password)
    : FDir({"roothome/.ssh/", "uhome/", "sshd/"}), FProc(std::make_unique<TVtProcess>()) {
  // A refusal must end the setup here, because the bind mounts below would otherwise cover the
  // machine's own /etc/passwd and /etc/shadow.
  if (!VtTestPrivateMounts()) {
    FError = "kein eigener Mount-Namensraum moeglich";
    return;
  }
  std::string d = FDir.Root();
  if (VtRunProcess({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", d + "/sshd/hostkey"}).ExitCode != 0) {
    FError = "ssh-keygen fehlgeschlagen";
    return;
  }
  // The test user's password hash, made from standard input.
  TVtProcessOptions hashOpt;
  hashOpt.Stdin = siData;
  hashOpt.StdinData = password + "\n";
  TVtProcessResult hash = VtRunProcess(
      {"/usr/bin/python3", "-W", "ignore", "-c",
       "import crypt,sys\nprint(crypt.crypt(sys.stdin.readline().rstrip('\\n'), crypt.mksalt(crypt.METHOD_SHA512)))"},
      hashOpt);
  std::string h = hash.Output.substr(0, hash.Output.find('\n'));
  // SHA-512 crypt hashes start with "$6$", so this also catches a Python run that failed and
  // printed nothing.
  if (h.rfind("$6$", 0) != 0) {
    FError = "Passwort-Hash fehlgeschlagen";
    return;
  }
  // passwd: root's home moved to the temporary one, plus the test user.
  std::string passwd;
  for (const std::string& line : VtSplit(VtTestReadFile("/etc/passwd"), '\n')) {
    if (line.empty()) continue;
    // The ssh client takes the home folder from the password database and not from HOME, so root's
    // entry has to change as well as the variable.
    if (line.rfind("root:", 0) == 0) {
      // name:password:uid:gid:gecos:home:shell
      size_t home = 0;
      // Each round moves past one colon. For "root:x:0:0:root:/root:/bin/bash" home goes 5, 7, 9,
      // 11, 16, the start of "/root"; the next colon, at 21, starts the part that is kept.
      for (int i = 0; i < 5; ++i) home = line.find(':', home) + 1;
      passwd += line.substr(0, home) + RootHome() + line.substr(line.find(':', home)) + "\n";
    } else {
      passwd += line + "\n";
    }
  }
  // The test user shares uid 0 with root, which is why the configuration needs PermitRootLogin.
  // Its line comes last, so a lookup by uid still finds root first.
  passwd += std::string(User) + ":x:0:0:Veltrane-Test:" + FDir.Path("uhome") + ":/bin/sh\n";
  VtTestWriteFile(d + "/sshd/passwd", passwd);
  VtTestWriteFile(d + "/sshd/shadow", std::string(User) + ":" + h + ":19000:0:99999:7:::\n");
  chmod((d + "/sshd/shadow").c_str(), 0600);
  // sshd is started later from this process and inherits its mount namespace, so it reads these
  // two files.
  if (mount((d + "/sshd/passwd").c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0 ||
      mount((d + "/sshd/shadow").c_str(), "/etc/shadow", nullptr, MS_BIND, nullptr) != 0) {
    FError = "passwd/shadow lassen sich nicht einblenden";
    return;
  }
  mkdir("/run/sshd", 0755);  // sshd's privilege-separation folder, as its package makes it
  // The port is chosen beforehand because both the configuration and known_hosts must name it.
  int port = VtTestFreePort();
  VtTestWriteFile(d + "/sshd/config",
                  "Port " + std::to_string(port) + "\nListenAddress 127.0.0.1\nHostKey " + d +
                      "/sshd/hostkey\nPidFile none\nStrictModes no\nPermitRootLogin yes\n"
                      "PasswordAuthentication yes\nKbdInteractiveAuthentication no\nPubkeyAuthentication no\n"
                      "UsePAM no\nSubsystem sftp internal-sftp\nLogLevel ERROR\n");
  std::string pub = VtTestReadFile(d + "/sshd/hostkey.pub");
  // Keeps the key type and the key but drops the comment: "ssh-ed25519 AAAA root@host" is cut at
  // the second space, index 16.
  pub = pub.substr(0, pub.find(' ', pub.find(' ') + 1));
  // A known_hosts entry for a port other than 22 needs the "[host]:port" form; with it the client
  // accepts the host key without asking.
  VtTestWriteFile(RootHome() + "/.ssh/known_hosts", "[127.0.0.1]:" + std::to_string(port) + " " + pub + "\n");
  FOldHome = EnvOr("HOME");
  setenv("HOME", RootHome().c_str(), 1);
  if (!FProc->Start({"/usr/sbin/sshd", "-D", "-f", d + "/sshd/config", "-E", d + "/sshd/log"}, ServerOptions())) {
    FError = FProc->LastError();
    return;
  }
  if (!WaitFor([&] { return VtTestPortOpen(port); }, 10000)) {
    FError = "sshd startet nicht: " + VtTestReadFile(d + "/sshd/log");
    return;
  }
  // Set last, once the server accepts connections; the earlier returns set FError instead.
  FPort = port;
}

TVtTestSshServer::~TVtTestSshServer() {
  FProc.reset();
  umount2("/etc/shadow", MNT_DETACH);
  umount2("/etc/passwd", MNT_DETACH);
  // FOldHome is still empty when the constructor gave up before changing HOME, and then there is
  // nothing to put back.
  if (!FOldHome.empty()) setenv("HOME", FOldHome.c_str(), 1);
}

// ---- GVFS ----

std::string TVtTestGvfsSession::Missing(const char* backend) {
  if (!VtTestHaveProgram("gio")) return "gio fehlt (libglib2.0-bin)";
  if (!VtGvfsFileExists(backend) || !VtGvfsFileExists("gvfsd-fuse"))
    return std::string(backend) + " oder gvfsd-fuse fehlt (gvfs-backends, gvfs-fuse)";
  if (!VtTestExists("/dev/fuse")) return "kein /dev/fuse auf diesem Rechner";
  return std::string();
}

bool TVtTestGvfsSession::Emptied() const {
  const std::string root = GvfsRoot();
  // Waits at most 50 times 100 ms, about 5 seconds, for the mounts to go; the listing after the
  // loop decides the result.
  for (int i = 0; i < 50 && !VtGvfsListDirs(root).empty(); ++i) SleepMs(100);
  return VtGvfsListDirs(root).empty();
}

TVtTestGvfsSession::TVtTestGvfsSession() : FDir({"run/"}), FBus(std::make_unique<TVtProcess>()) {
  VtTestPrivateMounts();  // the FUSE folder then never outlives the test
  // A runtime folder must be accessible to its owner only.
  chmod(FDir.Path("run").c_str(), 0700);
  FOldRuntime = EnvOr("XDG_RUNTIME_DIR");
  FOldBus = EnvOr("DBUS_SESSION_BUS_ADDRESS");
  // The bus hands its environment to the GVFS daemons it starts.
  setenv("XDG_RUNTIME_DIR", FDir.Path("run").c_str(), 1);
  std::string socket = FDir.Path("run/bus");
  if (!FBus->Start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + socket},
                   ServerOptions())) {
    FError = FBus->LastError();
    return;
  }
  if (!WaitFor([&] { return VtTestExists(socket); }, 10000)) {
    FError = "dbus-daemon startet nicht";
    return;
  }
  // Set only once the socket exists, so after a failed start the old bus address is still in
  // place.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
}

TVtTestGvfsSession::~TVtTestGvfsSession() {
  FBus->Kill(SIGTERM);
  // Gives the bus up to 3 seconds to end after SIGTERM before its process object is dropped.
  WaitFor([&] { return !FBus->Running(); }, 3000);
  FBus.reset();
  // The FUSE bridge may be gone before it could unmount its folder.
  umount2(GvfsRoot().c_str(), MNT_DETACH);
  RestoreEnv("XDG_RUNTIME_DIR", FOldRuntime);
  RestoreEnv("DBUS_SESSION_BUS_ADDRESS", FOldBus);
}
