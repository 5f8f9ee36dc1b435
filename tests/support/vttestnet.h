// Local network servers for tests, on 127.0.0.1 only, each started by the
// test on a free port and stopped by its destructor:
//  - TVtTestFtpServer: python3-pyftpdlib with one user, optionally throttled
//    so that a transfer runs long enough to be watched;
//  - TVtTestSshServer: OpenSSH's sshd with a throw-away host key and a test
//    user with a password (SFTP through its internal server);
//  - TVtTestGvfsSession: a private D-Bus session bus with the GVFS daemons
//    and their FUSE folder below a temporary XDG_RUNTIME_DIR (in the private
//    mount namespace, where the machine allows one).
// The SSH user exists only in a private mount namespace of the test process
// (copies of /etc/passwd and /etc/shadow bound over the real ones), in which
// root's home is a temporary folder too: nothing on the machine changes.
#pragma once
#include <memory>
#include <string>

#include "vttestmount.h"
#include "vttesttree.h"

class TVtProcess;

// A free TCP port on 127.0.0.1.
int VtTestFreePort();
// True when something accepts connections on 127.0.0.1:port.
bool VtTestPortOpen(int port);
// Every process whose command line contains the text (for secret checks),
// as "pid: cmdline" lines.
std::string VtTestProcessesWith(const std::string& text);

class TVtTestFtpServer {
 public:
  // Serves `home` to `user` with `password`; bytesPerSecond > 0 throttles.
  TVtTestFtpServer(const std::string& home, const std::string& user, const std::string& password,
                   int bytesPerSecond = 0);
  ~TVtTestFtpServer();
  bool Ok() const { return FPort > 0; }
  int Port() const { return FPort; }
  const std::string& Error() const { return FError; }

 private:
  std::unique_ptr<TVtProcess> FProc;
  int FPort = 0;
  std::string FError;
};

class TVtTestSshServer {
 public:
  static constexpr const char* User = "vttest";
  // Needs VtTestPrivateMounts; the password may hold any printable bytes.
  explicit TVtTestSshServer(const std::string& password);
  ~TVtTestSshServer();
  bool Ok() const { return FPort > 0; }
  int Port() const { return FPort; }
  const std::string& Error() const { return FError; }
  // The temporary home of root: ~/.ssh/known_hosts there knows the server,
  // and HOME points to it while the server lives.
  std::string RootHome() const { return FDir.Path("roothome"); }

 private:
  TVtTestTree FDir;
  std::unique_ptr<TVtProcess> FProc;
  int FPort = 0;
  std::string FError;
  std::string FOldHome;
};

class TVtTestGvfsSession {
 public:
  // Why GVFS cannot mount through the backend here (a reason to skip), or empty.
  static std::string Missing(const char* backend);
  TVtTestGvfsSession();
  ~TVtTestGvfsSession();
  bool Ok() const { return FError.empty(); }
  const std::string& Error() const { return FError; }
  std::string GvfsRoot() const { return FDir.Path("run/gvfs"); }
  // Waits until the FUSE bridge has dropped the folders of unmounted shares
  // (it does so a moment after the unmount); false when some stay.
  bool Emptied() const;

 private:
  TVtTestTree FDir;
  std::unique_ptr<TVtProcess> FBus;
  std::string FError;
  std::string FOldRuntime, FOldBus;
};
