#include "vtprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "vtclock.h"
#include "vtstrings.h"
#include "vtfsutil.h"

extern char** environ;

namespace {

// Environment of the child: the program's own with the given changes.
std::vector<std::string> BuildEnv(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  for (const auto& c : changes) {
    size_t eq = c.find('=');
    std::string name = c.substr(0, eq);
    std::erase_if(env, [&](const std::string& v) {
      return v.size() > name.size() && v.compare(0, name.size(), name) == 0 && v[name.size()] == '=';
    });
    if (eq != std::string::npos) env.push_back(c);
  }
  return env;
}

std::vector<char*> CArgs(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (auto& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

std::string StartErrorText(const std::string& prog, int err) {
  if (err == ENOENT) return "Programm nicht gefunden: " + prog;
  if (err == EACCES || err == EPERM) return "Keine Berechtigung zum Ausfuehren: " + prog;
  return "Programm liess sich nicht starten: " + prog + " (" + VtErrnoText(err) + ")";
}

void SetNonBlock(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

TVtProcess::~TVtProcess() {
  if (FPid > 0 && !FReaped) {
    Kill(SIGKILL);
    int st = 0;
    while (waitpid(FPid, &st, 0) < 0 && errno == EINTR) {}
    Reap(st);
  }
  Cleanup();
}

void TVtProcess::Cleanup() {
  FOut.Reset();
  FErr.Reset();
  FIn.Reset();
  FPidFd.Reset();
}

bool TVtProcess::Start(const std::vector<std::string>& argv, const TVtProcessOptions& opt) {
  FLastError.clear();
  FExecErrno = 0;
  if (FPid > 0) {
    FLastError = "Prozess laeuft bereits";
    return false;
  }
  if (argv.empty() || argv[0].empty()) {
    FExecErrno = ENOENT;
    FLastError = "Kein Programm angegeben";
    return false;
  }
  std::string prog = argv[0];
  if (prog.find('/') == std::string::npos) {
    prog = VtFindExecutable(argv[0]);
    if (prog.empty()) {
      FExecErrno = ENOENT;
      FLastError = StartErrorText(argv[0], ENOENT);
      return false;
    }
  }

  // [0] the read end, [1] the write end; each side closes itself.
  TVtFd outP[2], errP[2], inP[2];
  auto makePipe = [](TVtFd(&p)[2]) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    p[0].Reset(fds[0]);
    p[1].Reset(fds[1]);
    return true;
  };
  bool captureOut = opt.Stdout == omCapture;
  bool captureErr = opt.Stderr == omCapture;
  bool errIntoOut = captureErr && captureOut && opt.MergeStderr;
  if ((captureOut && !makePipe(outP)) || (captureErr && !errIntoOut && !makePipe(errP)) ||
      ((opt.Stdin == siData || opt.Stdin == siPipe) && !makePipe(inP))) {
    FExecErrno = errno;
    FLastError = StartErrorText(argv[0], FExecErrno);
    return false;
  }

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  TVtSpawnActionsPtr faOwner(&fa);
  if (opt.Stdin == siNull) posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  if (opt.Stdin == siData || opt.Stdin == siPipe) posix_spawn_file_actions_adddup2(&fa, inP[0].Get(), 0);
  if (captureOut) posix_spawn_file_actions_adddup2(&fa, outP[1].Get(), 1);
  if (opt.Stdout == omNull) posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  if (errIntoOut) posix_spawn_file_actions_adddup2(&fa, outP[1].Get(), 2);
  else if (captureErr) posix_spawn_file_actions_adddup2(&fa, errP[1].Get(), 2);
  if (opt.Stderr == omNull) posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  // Descriptors the program opened without close-on-exec must not leak either.
  posix_spawn_file_actions_addclosefrom_np(&fa, 3);
  if (!opt.WorkDir.empty()) posix_spawn_file_actions_addchdir_np(&fa, opt.WorkDir.c_str());

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  // A child that may have to be stopped gets its own process group, so that
  // whatever it started itself ends with it.
  FOwnGroup = opt.TimeLimitMs > 0 || bool(opt.Cancelled);
  if (FOwnGroup) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attr, 0);
  }
  posix_spawnattr_setflags(&attr, flags);

  std::vector<std::string> args = argv;
  std::vector<char*> cargv = CArgs(args);
  std::vector<std::string> env;
  std::vector<char*> cenv;
  if (!opt.Env.empty()) {
    env = BuildEnv(opt.Env);
    cenv = CArgs(env);
  }
  pid_t pid = -1;
  int rc = posix_spawn(&pid, prog.c_str(), &fa, &attr, cargv.data(), opt.Env.empty() ? environ : cenv.data());
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    FExecErrno = rc;
    FLastError = StartErrorText(argv[0], rc);
    return false;
  }

  FPid = pid;
  FReaped = false;
  FExitCode = -1;
  FSignal = 0;
  // The child's ends go with the arrays; this side keeps its own.
  FOut = std::move(outP[0]);
  FErr = std::move(errP[0]);
  FIn = std::move(inP[1]);
  for (const TVtFd* fd : {&FOut, &FErr, &FIn})
    if (*fd) SetNonBlock(fd->Get());
  FStdinData = opt.Stdin == siData ? opt.StdinData : std::string();
  FStdinPos = 0;
  FStdinOpen = opt.Stdin == siPipe;
  FPidFd.Reset(int(syscall(SYS_pidfd_open, pid, 0)));
  if (FPidFd) fcntl(FPidFd.Get(), F_SETFD, FD_CLOEXEC);
  FeedStdin();
  return true;
}

void TVtProcess::FeedStdin() {
  if (!FIn) return;
  // A reader that went away must not raise SIGPIPE in this program.
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  while (FStdinPos < FStdinData.size()) {
    ssize_t n = write(FIn.Get(), FStdinData.data() + FStdinPos, FStdinData.size() - FStdinPos);
    if (n > 0) {
      FStdinPos += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    if (n < 0 && errno == EPIPE) {
      struct timespec zero = {0, 0};
      sigtimedwait(&pipeSet, nullptr, &zero);
    }
    FStdinPos = FStdinData.size();  // the child does not read any more
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (FStdinPos >= FStdinData.size()) {
    FStdinData.clear();
    FStdinPos = 0;
    if (!FStdinOpen) FIn.Reset();
  }
}

void TVtProcess::WriteStdin(std::string_view data) {
  if (!FIn) return;
  FStdinData.append(data);
  FeedStdin();
}

void TVtProcess::CloseStdin() {
  FStdinOpen = false;
  FeedStdin();
}

bool TVtProcess::ReadFd(TVtFd& fd, std::string& into) {
  if (!fd) return false;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd.Get(), buf, sizeof buf);
    if (n > 0) {
      into.append(buf, size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    fd.Reset();  // end of file or a hard error
    return false;
  }
}

bool TVtProcess::ReadAvailable(std::string& out, std::string* err) {
  out += FKeptOut;
  (err ? *err : out) += FKeptErr;
  FKeptOut.clear();
  FKeptErr.clear();
  bool a = ReadFd(FOut, out);
  bool b = ReadFd(FErr, err ? *err : out);
  return a || b;
}

void TVtProcess::WaitEvent(int ms) {
  FeedStdin();
  struct pollfd fds[4];
  int n = 0;
  for (const TVtFd* fd : {&FOut, &FErr})
    if (*fd) fds[n++] = {fd->Get(), POLLIN, 0};
  // An open pipe with nothing to feed is always writable: not worth a wake-up.
  if (FIn && FStdinPos < FStdinData.size()) fds[n++] = {FIn.Get(), POLLOUT, 0};
  if (FPidFd && !FReaped) fds[n++] = {FPidFd.Get(), POLLIN, 0};
  // Without a pid descriptor the child's end is noticed by polling.
  if ((!FPidFd && !FReaped) && (ms < 0 || ms > 20)) ms = 20;
  if (n == 0 && ms < 0) return;
  poll(fds, nfds_t(n), ms);
  FeedStdin();
}

void TVtProcess::Reap(int status) {
  FReaped = true;
  if (WIFEXITED(status)) FExitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) FSignal = WTERMSIG(status);
  FPidFd.Reset();
}

bool TVtProcess::TryReap() {
  if (FPid <= 0 || FReaped) return FReaped;
  int st = 0;
  pid_t r = waitpid(FPid, &st, WNOHANG);
  if (r == FPid) Reap(st);
  else if (r < 0 && errno == ECHILD) Reap(0);
  return FReaped;
}

bool TVtProcess::Running() { return FPid > 0 && !TryReap(); }

int TVtProcess::Wait() {
  if (FPid <= 0) return -1;
  // Output is kept for ReadAvailable, so a child that writes much cannot
  // block on a full pipe while it is waited for.
  while (Running()) {
    ReadFd(FOut, FKeptOut);
    ReadFd(FErr, FKeptErr);
    WaitEvent(-1);
  }
  return FExitCode;
}

void TVtProcess::Kill(int sig) {
  if (FPid <= 0 || FReaped) return;
  if (FOwnGroup) kill(-FPid, sig);
  else kill(FPid, sig);
}

TVtProcessResult VtRunProcess(const std::vector<std::string>& argv, const TVtProcessOptions& opt) {
  TVtProcessResult res;
  TVtProcess p;
  if (!p.Start(argv, opt)) {
    res.ExecErrno = p.ExecErrno();
    res.Error = p.LastError();
    return res;
  }
  res.Started = true;
  std::string out, err;
  auto collect = [&] {
    out.clear();
    err.clear();
    p.ReadAvailable(out, &err);
    std::string& errTarget = opt.MergeStderr ? res.Output : res.ErrorOutput;
    for (auto [chunk, target] : {std::pair{&out, &res.Output}, std::pair{&err, &errTarget}}) {
      if (chunk->empty()) continue;
      size_t room = chunk->size();
      if (opt.MaxOutput > 0) {
        room = target->size() >= opt.MaxOutput ? 0 : std::min(room, opt.MaxOutput - target->size());
        if (room < chunk->size()) res.OutputTruncated = true;
      }
      target->append(*chunk, 0, room);
    }
  };
  int64_t deadline = opt.TimeLimitMs > 0 ? VtTickMs() + opt.TimeLimitMs : 0;
  for (;;) {
    collect();
    // Once the child has ended, everything it wrote is in the pipes: one more
    // read takes it. Background children that keep the pipe open are not waited for.
    if (!p.Running()) {
      collect();
      break;
    }
    bool stop = false;
    if (deadline && VtTickMs() >= deadline) res.TimedOut = stop = true;
    else if (opt.Cancelled && opt.Cancelled()) res.Cancelled = stop = true;
    if (stop) {
      p.Kill(SIGTERM);
      int64_t grace = VtTickMs() + 1000;
      while (p.Running() && VtTickMs() < grace) {
        collect();
        p.WaitEvent(20);
      }
      p.Kill(SIGKILL);
      p.Wait();
      collect();
      break;
    }
    int wait = -1;
    if (deadline) wait = int(std::max<int64_t>(1, deadline - VtTickMs()));
    if (opt.Cancelled) wait = wait < 0 ? 50 : std::min(wait, 50);
    p.WaitEvent(wait);
  }
  res.ExitCode = p.ExitCode();
  res.Signal = p.TermSignal();
  if (res.TimedOut)
    res.Error = VtFormat("Zeitlimit ueberschritten (%lld s): %s", (long long)(opt.TimeLimitMs / 1000), argv[0].c_str());
  else if (res.Cancelled) res.Error = "Abgebrochen: " + argv[0];
  return res;
}

namespace {
// Runs a program with the program's own output streams and waits; the exit
// code, or -1 when it did not run or was ended by a signal; `started` tells which.
int RunInheriting(const std::vector<std::string>& argv, const std::string& workDir, TVtStdinMode in, bool& started) {
  TVtProcessOptions opt;
  opt.WorkDir = workDir;
  opt.Stdin = in;
  opt.Stdout = omInherit;
  opt.Stderr = omInherit;
  TVtProcess p;
  started = p.Start(argv, opt);
  return started ? p.Wait() : -1;
}
}  // namespace

bool VtRunDetachedArgs(const std::vector<std::string>& argv, const std::string& workDir, std::string* err) {
  if (err) err->clear();
  if (argv.empty()) return false;
  std::vector<std::string> full = argv;
  if (full[0].find('/') == std::string::npos) full[0] = VtFindExecutable(full[0]);
  int e = ENOENT;
  if (!full[0].empty() && VtStartProcess(full, e, workDir)) return true;
  if (err) *err = StartErrorText(argv[0], e);
  return false;
}

bool VtStartProcess(const std::vector<std::string>& argv, int& execErrno, const std::string& workDir) {
  execErrno = 0;
  if (argv.empty() || argv[0].find('/') == std::string::npos) {
    execErrno = ENOENT;
    return false;
  }
  // Everything the children use is prepared here: between fork and exec only
  // async-signal-safe calls are allowed.
  std::vector<std::string> args = argv;
  std::vector<char*> cargv = CArgs(args);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    execErrno = errno;
    return false;
  }
  // Owned by this side only: the children leave through _exit or exec.
  TVtFd reportRead(report[0]), reportWrite(report[1]);
  sigset_t none;
  sigemptyset(&none);
  // The intermediate child starts the program and ends at once, so the
  // program is adopted by init and never becomes our zombie. The program
  // writes its exec errno into the pipe; a successful exec just closes it.
  pid_t mid = fork();
  if (mid == 0) {
    setsid();
    pid_t pid = fork();
    if (pid == 0) {
      if (!workDir.empty() && chdir(workDir.c_str()) != 0) {
        int e = errno;
        if (write(report[1], &e, sizeof e) < 0) _exit(126);
        _exit(127);
      }
      int null = open("/dev/null", O_RDONLY);
      if (null > 0) {
        dup2(null, 0);
        close(null);
      }
      for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */);
      execv(cargv[0], cargv.data());
      int e = errno;
      if (write(report[1], &e, sizeof e) < 0) _exit(126);
      _exit(127);
    }
    _exit(pid < 0 ? 1 : 0);
  }
  const int forkErr = errno;
  reportWrite.Reset();  // so the read below ends when the program's copy closes
  if (mid < 0) {
    execErrno = forkErr;
    return false;
  }
  int status = 0;
  while (waitpid(mid, &status, 0) < 0 && errno == EINTR) {}
  int e = 0;
  ssize_t n;
  while ((n = read(reportRead.Get(), &e, sizeof e)) < 0 && errno == EINTR) {}
  if (n == ssize_t(sizeof e)) execErrno = e;
  else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) execErrno = EAGAIN;
  return execErrno == 0;
}

TVtProcessResult VtRunLauncher(const std::vector<std::string>& argv, int64_t AWaitMs) {
  TVtProcessResult r;
  if (argv.empty()) return r;
  std::vector<std::string> args = argv;
  args[0] = VtFindExecutable(argv[0]);
  if (args[0].empty()) {
    r.ExecErrno = ENOENT;
    r.Error = StartErrorText(argv[0], ENOENT);
    return r;
  }
  std::vector<char*> cargs = CArgs(args);
  const TVtFd outFd(open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  const int out = outFd.Get();
  int status[2];
  if (!outFd || pipe2(status, O_CLOEXEC) != 0) {
    r.Error = StartErrorText(argv[0], errno);
    return r;
  }
  TVtFd statusRead(status[0]), statusWrite(status[1]);
  // Two forks: the middle process exits at once and is reaped here, so the
  // worker below belongs to init and never becomes our zombie. The worker runs
  // the launcher, waits for it and reports its exit status through the pipe.
  // Only async-signal-safe calls happen after fork.
  const pid_t middle = fork();
  if (middle == 0) {
    if (fork() != 0) _exit(0);
    setsid();
    const pid_t launcher = fork();
    if (launcher == 0) {
      const int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
      dup2(out, 1);
      dup2(out, 2);
      for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */);
      execve(cargs[0], cargs.data(), environ);
      _exit(127);
    }
    int st = 0, code = -1;
    while (launcher > 0 && waitpid(launcher, &st, 0) < 0 && errno == EINTR) {}
    if (launcher > 0 && WIFEXITED(st)) code = WEXITSTATUS(st);
    (void)!write(status[1], &code, sizeof code);
    _exit(0);
  }
  statusWrite.Reset();
  if (middle > 0) {
    int st = 0;
    while (waitpid(middle, &st, 0) < 0 && errno == EINTR) {}
  }
  r.Started = middle > 0;
  if (!r.Started) r.Error = StartErrorText(argv[0], errno);
  int code = 0;
  bool ended = false;
  for (const int64_t deadline = VtTickMs() + AWaitMs; r.Started;) {
    pollfd p{status[0], POLLIN, 0};
    const int64_t left = deadline - VtTickMs();
    if (left <= 0) break;
    if (poll(&p, 1, int(left)) < 0 && errno != EINTR) break;
    if (p.revents) {  // a worker that ends without a report counts as a failed start
      ended = true;
      if (read(status[0], &code, sizeof code) != ssize_t(sizeof code)) code = -1;
      break;
    }
  }
  statusRead.Reset();
  if (ended) {
    r.ExitCode = code;
    char buf[4096];
    for (off_t at = 0; r.Output.size() < 65536;) {
      const ssize_t n = pread(out, buf, sizeof buf, at);
      if (n <= 0) break;
      r.Output.append(buf, size_t(n));
      at += n;
    }
  } else if (r.Started) {
    r.ExitCode = 0;  // still running: the application runs in its place
  }
  return r;
}

bool VtSpawnProcess(const std::string& ACommand, const std::vector<std::string>& AArgs) {
  std::string cmd = VtTrim(ACommand);
  if (cmd.empty()) return false;
  // A path is required; a bare name means the file in the working directory.
  if (cmd.find('/') == std::string::npos) cmd = "./" + cmd;
  std::vector<std::string> argv = {cmd};
  argv.insert(argv.end(), AArgs.begin(), AArgs.end());
  bool started = false;
  RunInheriting(argv, "", siInherit, started);
  return started;
}

bool VtIsExecutableFile(const std::string& APath) { return VtIsFile(APath) && access(APath.c_str(), X_OK) == 0; }

std::string VtFindExecutableIn(const std::string& AName, const std::string& APathList) {
  std::string name = VtTrim(AName);
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return VtIsExecutableFile(name) ? name : "";
  for (const std::string& piece : VtSplit(APathList, ':')) {
    std::string dir = VtTrim(piece);
    if (dir.empty()) continue;
    if (dir.back() != '/') dir += '/';
    if (VtIsExecutableFile(dir + name)) return dir + name;
  }
  return "";
}

std::string VtFindExecutable(const std::string& AName) {
  const char* path = getenv("PATH");
  return VtFindExecutableIn(AName, path ? path : "");
}
