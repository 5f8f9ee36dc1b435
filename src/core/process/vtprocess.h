// The one place that starts child processes: argument vectors through
// posix_spawn (no shell), close-on-exec for everything but the three standard
// streams, standard input fed from a string, output captured through pipes that
// are read without blocking, time limits, a cancel check and detached starts.
//
// A failed exec is reported as such (`Started` false, `ExecErrno` set) and is
// never confused with a program that exits with status 127.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vthandles.h"
#include "vtjob.h"

enum TVtStdinMode {
  siNull,     // /dev/null (the default: a child never waits for the terminal)
  siInherit,  // the program's own standard input
  siData,     // the bytes of TVtProcessOptions::StdinData, then end of file
  siPipe,     // a pipe fed by WriteStdin, open until CloseStdin (answers to prompts)
};

enum TVtOutputMode {
  omCapture,  // through a pipe into the result (or TVtProcess::ReadAvailable)
  omInherit,  // the program's own stream
  omNull,     // /dev/null
};

struct TVtProcessOptions {
  std::string WorkDir;  // empty: the program's working directory
  TVtStdinMode Stdin = siNull;
  std::string StdinData;  // with siData
  TVtOutputMode Stdout = omCapture;
  TVtOutputMode Stderr = omCapture;
  bool MergeStderr = true;       // captured stderr goes into Output, interleaved as written
  std::vector<std::string> Env;  // "NAME=VALUE" set, "NAME" removed, on top of the environment
  int64_t TimeLimitMs = 0;       // 0: none; on expiry the child's process group is killed
  TVtJobCancel Cancelled;        // polled while waiting; true kills the child
  size_t MaxOutput = 0;          // 0: unlimited; beyond it output is read and dropped
};

struct TVtProcessResult {
  bool Started = false;  // the program was executed
  int ExecErrno = 0;     // why it was not (ENOENT, EACCES, ...)
  int ExitCode = -1;     // exit status when it exited normally, else -1
  int Signal = 0;        // the signal that ended it, else 0
  bool TimedOut = false;
  bool Cancelled = false;
  bool OutputTruncated = false;  // more than MaxOutput bytes were written
  std::string Output;            // standard output (with standard error when merged)
  std::string ErrorOutput;       // standard error when captured and not merged
  std::string Error;             // German text when not started, timed out or cancelled
  bool Ok() const { return Started && ExitCode == 0; }
};

// A running child. Start it, read its output without blocking, poll or wait
// for its end. Destroying a running TVtProcess kills it and reaps it.
class TVtProcess {
 public:
  TVtProcess() = default;
  ~TVtProcess();
  TVtProcess(const TVtProcess&) = delete;
  TVtProcess& operator=(const TVtProcess&) = delete;

  // argv[0] is a path, or a bare name looked up along PATH. False (with
  // LastError and ExecErrno) when the program could not be executed.
  bool Start(const std::vector<std::string>& argv, const TVtProcessOptions& opt = {});
  // Appends what the pipes hold now (never blocks). False once both captured
  // streams reached their end (or none is captured).
  bool ReadAvailable(std::string& out, std::string* err = nullptr);
  // Waits up to `ms` for output, the child's end, or room for pending input;
  // feeds pending standard input. 0 only polls, -1 waits without limit.
  void WaitEvent(int ms);
  // With siPipe: queues bytes for the child's standard input (fed without
  // blocking, also by WaitEvent), and ends that input once all is fed.
  void WriteStdin(std::string_view data);
  void CloseStdin();
  // True while the child has not ended (reaps it when it has).
  bool Running();
  // Blocks until the child ends; returns the exit code (-1 after a signal).
  int Wait();
  // Sends a signal to the child's process group (or the child alone).
  void Kill(int sig);

  pid_t Pid() const { return FPid; }
  // The captured output pipe (-1 once it reached its end), for an event loop
  // that wants to wake up when the child writes or ends. Only watch it; read
  // through ReadAvailable, which closes it at the end.
  int OutputFd() const { return FOut.Get(); }
  int ExitCode() const { return FExitCode; }
  int TermSignal() const { return FSignal; }
  int ExecErrno() const { return FExecErrno; }
  const std::string& LastError() const { return FLastError; }

 private:
  pid_t FPid = -1;
  TVtFd FPidFd;
  TVtFd FOut, FErr, FIn;
  bool FOwnGroup = false;
  bool FReaped = false;
  int FExitCode = -1;
  int FSignal = 0;
  int FExecErrno = 0;
  std::string FKeptOut, FKeptErr;  // read by Wait, handed out by ReadAvailable
  std::string FStdinData;
  size_t FStdinPos = 0;
  bool FStdinOpen = false;  // siPipe: more input may follow
  std::string FLastError;

  void Reap(int status);
  bool TryReap();
  bool ReadFd(TVtFd& fd, std::string& into);
  void FeedStdin();
  void Cleanup();
};

// Runs a program to its end (or its time limit, or the cancel check) and
// returns what happened and what it wrote.
TVtProcessResult VtRunProcess(const std::vector<std::string>& argv, const TVtProcessOptions& opt = {});

// Starts a program (argv[0] a path, or a name looked up along PATH) and
// does not wait for it, like VtStartProcess: directly, never through a
// shell, so a file the kernel cannot run is reported instead of being read
// as a shell script. False, with the German reason in err, when it could not
// be found or executed.
bool VtRunDetachedArgs(const std::vector<std::string>& argv, const std::string& workDir = "",
                       std::string* err = nullptr);

// Starts the program at the path argv[0] (no PATH search) and does not wait
// for it: own session, standard input from /dev/null, output inherited, no
// zombie left behind. A failed exec (or a working folder that cannot be
// entered) is reported at once: false with execErrno set (ENOENT, EACCES,
// ENOEXEC ...).
bool VtStartProcess(const std::vector<std::string>& argv, int& execErrno, const std::string& workDir = "");

// Runs a launcher (a program that hands a file to an application, such as
// "gio open" or "xdg-open") and waits at most AWaitMs for its exit status and
// what it wrote. A launcher still running then has become the application (or
// waits for it): it is left running, detached, and counts as started with exit
// status 0. Its output goes to an unlinked temporary file, never to a pipe, so
// an application that lives on is not killed by writing to a closed pipe.
TVtProcessResult VtRunLauncher(const std::vector<std::string>& argv, int64_t AWaitMs);

// Runs the program at the path ACommand (no shell, no PATH search) with the
// arguments and waits. True when it ran, whatever its exit status.
bool VtSpawnProcess(const std::string& ACommand, const std::vector<std::string>& AArgs);

// Program lookup along PATH.
bool VtIsExecutableFile(const std::string& APath);
std::string VtFindExecutableIn(const std::string& AName, const std::string& APathList);
std::string VtFindExecutable(const std::string& AName);
