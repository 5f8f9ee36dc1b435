/*
 * Runs real programs such as sh, cat, ls and head through the process layer and checks what comes
 * back: start errors, exit status or signal, captured streams, limits and detached starts. Scripts
 * go through Sh, which wraps them in /bin/sh -c and passes the options on to VtRunProcess. What
 * must not block is timed with VtTickMs against bounds well apart from the child's own sleeps.
 * What a child does after the call has returned is read from files it leaves in a TVtTestTree, so
 * those tests poll or sleep before they look.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "vtclock.h"
#include "vtprocess.h"
#include "vttesttree.h"

namespace {

TVtProcessResult Sh(const std::string& script, TVtProcessOptions opt = {}) {
  return VtRunProcess({"/bin/sh", "-c", script}, opt);
}

// A detached program leaves nothing to wait on, so its file is polled every 20 ms. True only means
// the file exists: a shell redirection creates it before the command writes, so callers that read
// the content sleep a little longer first.
bool WaitForFile(const std::string& path, int ms) {
  for (int64_t end = VtTickMs() + ms; VtTickMs() < end;) {
    if (VtTestExists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace

TEST(Process, ExecFailureIsNotExitStatus127) {
  TVtProcessResult missing = VtRunProcess({"/nonexistent/prog"});
  EXPECT_FALSE(missing.Started);
  EXPECT_EQ(missing.ExecErrno, ENOENT);
  EXPECT_EQ(missing.Error, "Programm nicht gefunden: /nonexistent/prog");

  TVtProcessResult bare = VtRunProcess({"vt-no-such-program-here"});
  EXPECT_FALSE(bare.Started);
  EXPECT_EQ(bare.ExecErrno, ENOENT);

  // The file exists but lacks the execute bit, so the kernel refuses it with EACCES rather than
  // ENOENT.
  TVtTestTree t({"script.sh=#!/bin/sh\necho hi\n@0644"});
  TVtProcessResult noexec = VtRunProcess({t.Path("script.sh")});
  EXPECT_FALSE(noexec.Started);
  EXPECT_EQ(noexec.ExecErrno, EACCES);

  // Shells use 127 for "command not found", so the number alone proves nothing; Started and
  // ExecErrno tell a real exit 127 from a failed exec.
  TVtProcessResult r127 = Sh("exit 127");
  EXPECT_TRUE(r127.Started);
  EXPECT_EQ(r127.ExitCode, 127);
  EXPECT_EQ(r127.ExecErrno, 0);
}

TEST(Process, CapturesMergedOrSeparateStreamsAndExitStatus) {
  // Merged streams keep the order of writing, which is why "err" stands between the two output
  // lines.
  TVtProcessResult merged = Sh("echo out; echo err >&2; echo out2; exit 3");
  EXPECT_TRUE(merged.Started);
  EXPECT_EQ(merged.ExitCode, 3);
  EXPECT_FALSE(merged.Ok());
  EXPECT_EQ(merged.Output, "out\nerr\nout2\n");

  TVtProcessOptions sep;
  sep.MergeStderr = false;
  TVtProcessResult split = Sh("echo out; echo err >&2", sep);
  EXPECT_TRUE(split.Ok());
  EXPECT_EQ(split.Output, "out\n");
  EXPECT_EQ(split.ErrorOutput, "err\n");

  // $$ is the shell's own process id, so the shell itself dies of the signal; a death by signal
  // shows as ExitCode -1 with the number in Signal.
  TVtProcessResult sig = Sh("kill -TERM $$");
  EXPECT_EQ(sig.ExitCode, -1);
  EXPECT_EQ(sig.Signal, SIGTERM);
}

TEST(Process, FeedsLargeStandardInputWithoutDeadlock) {
  // 3 MiB is far more than a pipe holds, and cat writes while it still reads: a parent that sent
  // all input before reading any output would hang here.
  std::string data(3 * 1024 * 1024, 'x');
  // Every 977th byte takes the low byte of its index (0 gives NUL, 977 gives 0xd1), so the data is
  // binary and a lost or shifted block shows up.
  for (size_t i = 0; i < data.size(); i += 977) data[i] = char(i & 0xff);
  TVtProcessOptions opt;
  opt.Stdin = siData;
  opt.StdinData = data;
  TVtProcessResult r = VtRunProcess({"cat"}, opt);
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.Output, data);

  // A child that does not read its input must not block or kill us (SIGPIPE).
  TVtProcessResult ignoring = Sh("exit 0", opt);
  EXPECT_TRUE(ignoring.Ok());

  // Default standard input is /dev/null: a reader sees end of file at once.
  EXPECT_EQ(VtRunProcess({"cat"}).Output, "");
}

TEST(Process, TimeLimitAndCancelEndTheWholeProcessGroup) {
  TVtTestTree t;
  std::string mark = t.Path("late");
  TVtProcessOptions opt;
  opt.TimeLimitMs = 300;
  int64_t t0 = VtTickMs();
  // The shell would run for 20 s and its background child would create the mark after 2 s; the
  // limit of 300 ms has to end both.
  TVtProcessResult r = Sh("(sleep 2; touch " + VtTestQuote(mark) + ") & sleep 20", opt);
  EXPECT_LT(VtTickMs() - t0, 3000);
  EXPECT_TRUE(r.Started);
  EXPECT_TRUE(r.TimedOut);
  EXPECT_FALSE(r.Ok());
  EXPECT_NE(r.Error.find("Zeitlimit"), std::string::npos);

  int polls = 0;
  TVtProcessOptions c;
  // Answers false three times and true from the fourth poll on, so the run is cancelled while the
  // child is still asleep.
  c.Cancelled = [&] { return ++polls > 3; };
  TVtProcessResult rc = Sh("sleep 20", c);
  EXPECT_TRUE(rc.Cancelled);
  EXPECT_FALSE(rc.Ok());

  // Sleeps past the 2 s at which the background child of the first run would have created the
  // mark; looking earlier would prove nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_FALSE(VtTestExists(mark)) << "background child of a timed-out run survived";
}

TEST(Process, DoesNotWaitForBackgroundChildrenHoldingThePipe) {
  int64_t t0 = VtTickMs();
  // The background sleep inherits the output pipe, so end of file comes only after 5 s; the run
  // has to end with the shell instead.
  TVtProcessResult r = Sh("sleep 5 & echo started");
  EXPECT_LT(VtTickMs() - t0, 2000);
  EXPECT_EQ(r.Output, "started\n");
}

TEST(Process, DescriptorsDoNotLeakIntoChildren) {
  int fd = open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
  ASSERT_GE(fd, 3);
  // If the open descriptor were inherited as 3, ls would get 4 for its listing and print one line
  // more.
  TVtProcessResult r = VtRunProcess({"ls", "/proc/self/fd"});
  close(fd);
  // ls itself opens one descriptor for the listing.
  EXPECT_EQ(r.Output, "0\n1\n2\n3\n");
}

TEST(Process, WorkDirEnvironmentAndOutputLimit) {
  TVtTestTree t({"sub/"});
  TVtProcessOptions opt;
  opt.WorkDir = t.Path("sub");
  // NAME=value sets a variable, a bare NAME removes it: ${HOME-unset} prints "unset" only when
  // HOME is missing, not when it is empty.
  opt.Env = {"VT_X=a b", "HOME"};
  TVtProcessResult r = Sh("pwd; echo \"$VT_X\"; echo \"${HOME-unset}\"", opt);
  EXPECT_EQ(r.Output, t.Path("sub") + "\na b\nunset\n");

  TVtProcessOptions bad;
  bad.WorkDir = t.Path("missing");
  EXPECT_FALSE(Sh("true", bad).Started);

  TVtProcessOptions lim;
  // Output beyond the limit is dropped, yet the child still ends normally: head writes all 500000
  // bytes without a SIGPIPE, and 1000 of them are kept.
  lim.MaxOutput = 1000;
  TVtProcessResult big = Sh("head -c 500000 /dev/zero", lim);
  EXPECT_TRUE(big.Ok());
  EXPECT_EQ(big.Output.size(), 1000u);
  EXPECT_TRUE(big.OutputTruncated);
}

TEST(Process, AsynchronousReadingNeverBlocks) {
  TVtProcess p;
  ASSERT_TRUE(p.Start({"/bin/sh", "-c", "echo one; sleep 0.3; echo two"}));
  std::string out;
  int64_t t0 = VtTickMs();
  // The child may exit with data still in the pipe, so the loop goes on until it has ended and a
  // read brings nothing more. ReadAvailable appends, which lets out collect both lines.
  while (p.Running() || p.ReadAvailable(out)) {
    p.ReadAvailable(out);
    p.WaitEvent(50);
  }
  p.ReadAvailable(out);
  EXPECT_GE(VtTickMs() - t0, 250);
  EXPECT_EQ(out, "one\ntwo\n");
  EXPECT_EQ(p.ExitCode(), 0);

  // Wait keeps output that does not fit into a pipe.
  TVtProcess big;
  ASSERT_TRUE(big.Start({"head", "-c", "300000", "/dev/zero"}));
  // Nothing has been read so far, so Wait has to empty the pipe itself; otherwise head would block
  // on its write and never exit.
  EXPECT_EQ(big.Wait(), 0);
  std::string all;
  big.ReadAvailable(all);
  EXPECT_EQ(all.size(), 300000u);

  TVtProcess killed;
  ASSERT_TRUE(killed.Start({"sleep", "30"}));
  killed.Kill(SIGKILL);
  EXPECT_EQ(killed.Wait(), -1);
  EXPECT_EQ(killed.TermSignal(), SIGKILL);
}

TEST(Process, DetachedStartReturnsAtOnce) {
  TVtTestTree t({"wd/"});
  int64_t t0 = VtTickMs();
  // The script needs at least 500 ms and the call must be back within 400. The relative done.txt
  // lands in wd only if the folder was set for the child.
  ASSERT_TRUE(VtRunDetachedArgs({"/bin/sh", "-c", "sleep 0.5; pwd > done.txt"}, t.Path("wd")));
  EXPECT_LT(VtTickMs() - t0, 400);
  ASSERT_TRUE(WaitForFile(t.Path("wd/done.txt"), 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(VtTestReadFile(t.Path("wd/done.txt")), t.Path("wd") + "\n");
  EXPECT_FALSE(VtRunDetachedArgs({"/nonexistent/prog"}));
}

TEST(Process, DetachedStartNeverFallsBackToTheShell) {
  // An executable data file holding one shell line: a shell fallback would run it.
  TVtTestTree t({"wd/"});
  // Without a "#!" line execve fails with ENOEXEC, the case in which execvp hands the file to
  // /bin/sh.
  VtTestWriteFile(t.Path("photo.jpg"), "touch " + t.Path("ran") + "\n");
  chmod(t.Path("photo.jpg").c_str(), 0755);
  std::string err;
  EXPECT_FALSE(VtRunDetachedArgs({t.Path("photo.jpg")}, "", &err));
  EXPECT_NE(err.find("photo.jpg"), std::string::npos) << err;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(VtTestExists(t.Path("ran")));
  EXPECT_FALSE(VtRunDetachedArgs({"/bin/true"}, t.Path("missing"), &err));
  EXPECT_FALSE(err.empty());
  // A bare name is looked up along PATH; the arguments arrive untouched.
  ASSERT_TRUE(VtRunDetachedArgs({"sh", "-c", "printf %s \"$1\" > out", "sh", "a $(b) 'c'"}, t.Path("wd"), &err));
  ASSERT_TRUE(WaitForFile(t.Path("wd/out"), 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(VtTestReadFile(t.Path("wd/out")), "a $(b) 'c'");
}

// A launcher such as gio open reports a failure by its exit status and first
// error line; one that stays (the application in its place) is left running.
TEST(Process, LauncherReportsItsStatusOrIsLeftRunning) {
  TVtProcessResult r = VtRunLauncher({"sh", "-c", "echo 'gio: Keine Anwendung registriert' >&2; exit 2"}, 5000);
  EXPECT_TRUE(r.Started);
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_EQ(r.Output, "gio: Keine Anwendung registriert\n");
  EXPECT_TRUE(VtRunLauncher({"true"}, 5000).Ok());

  TVtTestTree t;
  const std::string marker = t.Path("lived-on");
  // The marker arrives as $0. The write to stderr comes after the 100 ms wait is over, so a pipe
  // closed by then would kill the shell with SIGPIPE before it reaches touch.
  r = VtRunLauncher({"sh", "-c", "echo starting; sleep 1; echo on >&2; touch \"$0\"", marker}, 100);
  EXPECT_TRUE(r.Ok()) << "still running after the wait: handed over";
  EXPECT_TRUE(WaitForFile(marker, 5000)) << "the application must not be killed when the wait ends";

  r = VtRunLauncher({"vt-no-such-launcher"}, 1000);
  EXPECT_FALSE(r.Started);
  EXPECT_EQ(r.Error, "Programm nicht gefunden: vt-no-such-launcher");
}

TEST(Process, SpawnProcessNeedsAPathAndIgnoresExitStatus) {
  EXPECT_FALSE(VtSpawnProcess("  ", {}));
  EXPECT_FALSE(VtSpawnProcess("/nonexistent/editor", {"x"}));
  EXPECT_FALSE(VtSpawnProcess("true", {}));  // no PATH search
  EXPECT_TRUE(VtSpawnProcess("/bin/sh", {"-c", "exit 127"}));
  TVtTestTree t;
  // The file is read right after the call with no polling, so VtSpawnProcess has to return only
  // when the program has ended. The word "sh" fills $0, so the real arguments start at $1.
  ASSERT_TRUE(VtSpawnProcess("/bin/sh", {"-c", "printf %s \"$1\" > \"$2\"", "sh", "a 'b' $c", t.Path("o")}));
  EXPECT_EQ(VtTestReadFile(t.Path("o")), "a 'b' $c");
}

TEST(Process, FindExecutableAlongAPathList) {
  TVtTestTree t({"a/tool=x@0755", "b/tool=x@0755", "b/plain=x@0644", "c/dir/"});
  // Holds a blank entry, one with a leading blank and one with a trailing slash. Both a and b have
  // the tool: the earlier folder wins, and the slash is not doubled.
  std::string list = " : " + t.Path("c") + ":" + t.Path("a") + "/:" + t.Path("b");
  EXPECT_EQ(VtFindExecutableIn("tool", list), t.Path("a") + "/tool");
  EXPECT_EQ(VtFindExecutableIn("plain", list), "");
  EXPECT_EQ(VtFindExecutableIn("dir", list), "");
  EXPECT_EQ(VtFindExecutableIn("  ", list), "");
  // A name with a slash is taken as a path and the list is not searched, but the file must still
  // be executable.
  EXPECT_EQ(VtFindExecutableIn(t.Path("b/tool"), ""), t.Path("b/tool"));
  EXPECT_EQ(VtFindExecutableIn(t.Path("b/plain"), list), "");
  EXPECT_EQ(VtFindExecutable("sh"), VtFindExecutableIn("sh", getenv("PATH")));
  EXPECT_FALSE(VtFindExecutable("sh").empty());
}
