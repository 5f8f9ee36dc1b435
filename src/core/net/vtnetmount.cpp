#include "vtnetmount.h"

#include <dirent.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "vtclock.h"
#include "vtfsutil.h"
#include "vtgio.h"
#include "vthandles.h"
#include "vtneturl.h"
#include "vtprocess.h"
#include "vtstrings.h"

// ---- gio and GVFS ----

std::vector<std::string> VtGioMountArgs(const std::string& uri) { return {"mount", uri}; }
std::vector<std::string> VtGioUnmountArgs(const std::string& uri) { return {"mount", "-u", uri}; }

std::string VtGvfsRootDir() {
  const char* x = getenv("XDG_RUNTIME_DIR");
  if (x && *x) {
    std::string r = x;
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    if (r == "/") r.clear();
    return r + "/gvfs";
  }
  return VtFormat("/run/user/%d/gvfs", int(getuid()));
}

std::vector<std::string> VtGvfsListDirs(const std::string& root) {
  std::vector<std::string> out;
  TVtDirPtr d(opendir(root.c_str()));
  if (!d) return out;
  while (struct dirent* e = readdir(d.get())) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    // The listing's own type spares a call into a share whose server may hang.
    if (e->d_type == DT_DIR || (e->d_type == DT_UNKNOWN && VtIsDir(root + "/" + name))) out.push_back(name);
  }
  return out;
}

std::string VtGvfsNewEntry(const std::vector<std::string>* before, const std::vector<std::string>& after) {
  for (const auto& a : after) {
    bool known = false;
    if (before)
      for (const auto& b : *before)
        if (a == b) {
          known = true;
          break;
        }
    if (!known) return a;
  }
  return std::string();
}

std::string VtGvfsEntryValue(std::string_view entry, std::string_view key) {
  std::string needle = std::string(key) + "=";
  size_t from = 0;
  for (;;) {
    size_t p = entry.find(needle, from);
    if (p == std::string_view::npos) return std::string();
    if (p == 0 || entry[p - 1] == ',' || entry[p - 1] == ':') {
      size_t v = p + needle.size();
      size_t e = entry.find(',', v);
      return std::string(entry.substr(v, e == std::string_view::npos ? std::string_view::npos : e - v));
    }
    from = p + 1;
  }
}

namespace {
// Host names and share names are compared whole (a mount of 192.168.1.10 is
// not one of 192.168.1.1), without letter case and percent-escapes.
bool SameValue(std::string_view entryValue, std::string_view wanted) {
  return VtLowerCase(VtPercentDecode(VtTrim(entryValue))) == VtLowerCase(VtPercentDecode(wanted));
}

bool PortMatches(std::string_view entry, const std::string& uriPort, const char* defaultPort) {
  std::string ep = VtTrim(VtGvfsEntryValue(entry, "port"));
  std::string up = VtPortNormalize(uriPort);
  if (up.empty()) up = defaultPort;
  if (ep.empty()) ep = defaultPort;
  return VtPortNormalize(ep) == up;
}
}  // namespace

std::string VtGvfsEntryForUri(const std::string& root, std::string_view uri) {
  TVtNetProtocol proto;
  std::string server, share, user, port;
  if (!VtParseNetUri(uri, proto, server, share, user, port) || server.empty()) return std::string();
  std::string scheme = VtNetUriScheme(uri);
  for (const auto& name : VtGvfsListDirs(root)) {
    std::string low = VtLowerCase(name);
    bool match = false;
    switch (proto) {
      case npSmb:
        match = VtStartsWithText(low, "smb-share:") && SameValue(VtGvfsEntryValue(name, "server"), server) &&
                (share.empty() || SameValue(VtGvfsEntryValue(name, "share"), share.substr(0, share.find('/'))));
        break;
      case npWebDav:
        match = (VtStartsWithText(low, "dav:") || VtStartsWithText(low, "davs:")) &&
                SameValue(VtGvfsEntryValue(name, "host"), server);
        break;
      case npSftp:
        match = VtStartsWithText(low, "sftp:") && SameValue(VtGvfsEntryValue(name, "host"), server) &&
                PortMatches(name, port, "22");
        break;
      case npFtp:
        match = (VtStartsWithText(low, scheme == "ftps" ? "ftps:" : "ftp:")) &&
                SameValue(VtGvfsEntryValue(name, "host"), server) && PortMatches(name, port, VtNetDefaultFtpPort);
        break;
      case npNfs: match = VtStartsWithText(low, "nfs:") && SameValue(VtGvfsEntryValue(name, "host"), server); break;
      case npLocal: match = low.find(VtLowerCase(server)) != std::string::npos; break;
    }
    if (match) return name;
  }
  return std::string();
}

std::string VtNetDriveExistingMount(std::string_view AUri, const std::string& AGvfsRoot) {
  std::string local = VtNetUriLocalPath(AUri);
  if (!local.empty()) return VtIsDir(local) ? local : std::string();
  std::string name = VtGvfsEntryForUri(AGvfsRoot, AUri);
  return name.empty() ? std::string() : AGvfsRoot + "/" + name;
}

namespace {
// The prompt gio is waiting at, judged by the last, unfinished output line:
// "User: ", "User [default]: ", "Domain [...]: ", "Password: " or "Choice: ".
std::string PendingPrompt(const std::string& out, size_t from) {
  if (out.size() < 2 || out.size() <= from || out.compare(out.size() - 2, 2, ": ") != 0) return std::string();
  size_t nl = out.rfind('\n');
  size_t start = (nl == std::string::npos) ? 0 : nl + 1;
  if (start < from) start = from;
  std::string line = out.substr(start, out.size() - 2 - start);
  size_t bracket = line.find(" [");
  std::string word = bracket == std::string::npos ? line : line.substr(0, bracket);
  for (const char* p : {"User", "Domain", "Password", "Choice"})
    if (word == p) return word;
  return std::string();
}
}  // namespace

TVtRunnerResult TVtGioRunner::RunGio(const std::vector<std::string>& AArgs, const std::string& APassword) {
  TVtRunnerResult res;
  std::string prog = VtGioProgram();
  if (prog.empty()) {
    res.Output = "gio: command not found";  // what the shell would say; the hints know it
    return res;
  }
  std::vector<std::string> argv{prog};
  argv.insert(argv.end(), AArgs.begin(), AArgs.end());
  TVtProcessOptions opt;
  opt.Stdin = siPipe;
  opt.MergeStderr = true;
  // Own process group, so that the time limit also ends what gio started.
  opt.TimeLimitMs = FTimeLimitMs;
  TVtProcess proc;
  if (!proc.Start(argv, opt)) return res;
  int64_t deadline = FTimeLimitMs > 0 ? VtTickMs() + FTimeLimitMs : 0;
  size_t answered = 0;  // output up to here has been answered
  int prompts = 0;
  bool passwordGiven = false, declined = false, timedOut = false;
  while (proc.Running()) {
    proc.WaitEvent(100);
    proc.ReadAvailable(res.Output);
    std::string prompt = PendingPrompt(res.Output, answered);
    if (!prompt.empty()) {
      answered = res.Output.size();
      if ((prompt == "User" || prompt == "Domain") && ++prompts <= 4) {
        proc.WriteStdin("\n");  // the default gio offers: the user of the URI
      } else if (prompt == "Password" && !passwordGiven && !APassword.empty()) {
        passwordGiven = true;
        proc.WriteStdin(APassword + "\n");
      } else {
        // A second password prompt means a wrong password, and asking for
        // the user over and over a refused login; questions (such as
        // accepting an unknown host key) are left to the desktop's tools.
        declined = declined || prompt == "Choice";
        proc.CloseStdin();
      }
    }
    if (deadline && VtTickMs() > deadline) {
      timedOut = true;
      proc.Kill(SIGKILL);
      proc.Wait();
      break;
    }
  }
  // Something gio started (a bus it launched itself) may keep the pipe open:
  // what it wrote by then is enough.
  int64_t drainEnd = VtTickMs() + 2000;
  while (proc.ReadAvailable(res.Output) && VtTickMs() < drainEnd) proc.WaitEvent(50);
  if (declined) res.Output += std::string("\n") + VtGioQuestionDeclined + "\n";
  if (timedOut) {
    res.Output += "\ngio: Zeitueberschreitung (timeout)\n";
    return res;
  }
  res.ExitCode = proc.ExitCode();
  return res;
}

bool VtNetMountViaGio(TVtGioRunner* ARunner, const std::string& AUri, const std::string& AGvfsRoot,
                      std::string& AMountPoint, std::string& AOutput, const std::string& APassword) {
  AMountPoint.clear();
  AOutput.clear();
  if (!ARunner) return false;
  std::vector<std::string> before = VtGvfsListDirs(AGvfsRoot);
  TVtRunnerResult r = ARunner->RunGio(VtGioMountArgs(AUri), APassword);
  AOutput = r.Output;
  if (r.ExitCode != 0) return false;
  // The FUSE bridge learns of the new mount a moment after gio returns.
  std::string name;
  for (int64_t until = VtTickMs() + 3000;;) {
    name = VtGvfsNewEntry(&before, VtGvfsListDirs(AGvfsRoot));
    if (name.empty()) name = VtGvfsEntryForUri(AGvfsRoot, AUri);
    if (!name.empty() || VtTickMs() >= until) break;
    usleep(100 * 1000);
  }
  if (name.empty()) return false;
  AMountPoint = AGvfsRoot + "/" + name;
  return true;
}

bool VtNetUnmountViaGio(TVtGioRunner* ARunner, const std::string& AUri, std::string& AOutput) {
  AOutput.clear();
  if (!ARunner) return false;
  TVtRunnerResult r = ARunner->RunGio(VtGioUnmountArgs(AUri));
  AOutput = r.Output;
  return r.ExitCode == 0;
}
