/*
 * Keeps a list of FTP and SFTP transfers, turns one item at a time into a curl call and records
 * how it ended. A caller takes an item from NextPending, starts it with VtFtpStartCurl, marks it
 * running and hands curl's exit code and output to VtFtpFinish. The address fields keep their
 * password in memory, and each way out treats it separately: display and error texts are scrubbed,
 * stored lines are stripped, and curl gets it through standard input. Pending items pass through
 * the INI store as numbered lines. The queue takes no lock, so use from several threads needs one
 * outside.
 */
#include "vtftpqueue.h"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_map>

#include "vtinifile.h"
#include "vtneturl.h"
#include "vtprocess.h"
#include "vtstrings.h"

std::string VtFtpDirectionText(int ADirection) {
  switch (ADirection) {
    case fdDownload: return "herunterladen";
    case fdUpload: return "hochladen";
  }
  return "unbekannt";
}

std::string VtFtpStatusText(int AStatus) {
  // The table is indexed by the value of TVtFtpStatus, so its order and the bound 4 must change
  // together with that enum.
  static const char* texts[] = {"wartend", "laeuft", "fertig", "fehlgeschlagen", "abgebrochen"};
  return (AStatus >= 0 && AStatus <= 4) ? texts[AStatus] : "unbekannt";
}

// ---- addresses ----

bool VtFtpIsRemoteUrl(std::string_view AValue) {
  std::string v = VtLowerCase(VtTrim(AValue));
  return v.rfind("ftp://", 0) == 0 || v.rfind("sftp://", 0) == 0;
}

std::string VtFtpScrubUrl(std::string_view AValue) {
  std::string v = VtTrim(AValue);
  size_t sep = v.find("://");
  if (sep == std::string::npos) return v;
  size_t at = v.find('@', sep + 3);
  if (at == std::string::npos) return v;
  // A user name may hold an "@" itself (an e-mail address as FTP login): the
  // user-info then ends at a later "@", and its password must go as well.
  size_t begin, end;
  if (VtUrlUserInfoRange(v, begin, end) && end > at) at = end;
  return v.substr(0, sep + 3) + v.substr(at + 1);
}

namespace {
// User name and password of an address; false without a password.
bool SplitCredentials(std::string_view url, std::string& user, std::string& password, std::string& bare) {
  size_t begin, at;
  if (!VtUrlUserInfoRange(url, begin, at)) return false;
  std::string_view info = url.substr(begin, at - begin);
  size_t colon = info.find(':');
  if (colon == std::string_view::npos) return false;
  user = std::string(info.substr(0, colon));
  password = std::string(info.substr(colon + 1));
  bare = std::string(url.substr(0, begin)) + std::string(url.substr(at + 1));
  return true;
}

// A value in curl's config syntax: double quotes, with backslash escapes.
std::string CurlConfigQuote(std::string_view s) {
  // The value has to stay inside its quotes and on one line. A decoded password can hold a quote
  // or a line break, which unescaped would end the value and let the rest be read as another curl
  // option.
  std::string r = "\"";
  for (char c : s) {
    switch (c) {
      case '\\': r += "\\\\"; break;
      case '"': r += "\\\""; break;
      case '\n': r += "\\n"; break;
      case '\r': r += "\\r"; break;
      case '\t': r += "\\t"; break;
      default: r += c;
    }
  }
  return r + "\"";
}

bool PathExists(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0;
}
}  // namespace

std::string VtFtpStripPassword(std::string_view AUrl) {
  std::string u(AUrl);
  // Taking one password out can leave a user-info that holds another (a raw
  // "/" in the first hid a later "@"): the stored form must hold none.
  for (;;) {
    size_t begin, at;
    if (!VtUrlUserInfoRange(u, begin, at)) return u;
    size_t colon = u.find(':', begin);
    if (colon == std::string::npos || colon > at) return u;
    u.erase(colon, at - colon);
  }
}

// ---- items and queue ----

std::string TVtFtpItem::RemoteUrl() const { return VtTrim(Direction == fdUpload ? Target : Source); }
// The mirror image of RemoteUrl: the direction decides which field is the local one. Source and
// Target are public, so trimming here also covers values assigned without Add.
std::string TVtFtpItem::LocalPath() const { return VtTrim(Direction == fdUpload ? Source : Target); }

std::string TVtFtpItem::DisplayText() const {
  return VtFtpDirectionText(Direction) + ": " + VtFtpScrubUrl(RemoteUrl()) + " -> " + LocalPath();
}

TVtFtpItem* TVtFtpQueue::Item(int i) const { return (i >= 0 && i < Count()) ? FItems[size_t(i)].get() : nullptr; }

// Compares addresses only and never looks into AItem, so a null or foreign pointer simply gives
// -1.
int TVtFtpQueue::IndexOf(const TVtFtpItem* AItem) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == AItem) return int(i);
  return -1;
}

// The queue owns the item. The returned pointer survives later additions, because the vector moves
// only the owning pointers, but it dangles once Remove, ClearDone or Clear drops the item. Nothing
// is validated here; VtFtpBuildArgs rejects an unusable item later.
TVtFtpItem* TVtFtpQueue::Add(std::string_view ASource, std::string_view ATarget, TVtFtpDirection ADirection) {
  auto item = std::make_unique<TVtFtpItem>();
  item->Source = VtTrim(ASource);
  item->Target = VtTrim(ATarget);
  item->Direction = ADirection;
  item->Added = VtNow();
  FItems.push_back(std::move(item));
  return FItems.back().get();
}

// The earliest added pending item comes first. Its status is not changed, so the same item is
// returned again until the caller marks it.
TVtFtpItem* TVtFtpQueue::NextPending() const {
  for (const auto& i : FItems)
    if (i->Status == fsPending) return i.get();
  return nullptr;
}

void TVtFtpQueue::MarkRunning(TVtFtpItem* AItem) {
  if (!AItem) return;
  AItem->Status = fsRunning;
  AItem->Started = VtNow();
  AItem->ErrorText.clear();
}

void TVtFtpQueue::MarkDone(TVtFtpItem* AItem) {
  if (!AItem) return;
  AItem->Status = fsDone;
  AItem->Finished = VtNow();
  AItem->ErrorText.clear();
}

void TVtFtpQueue::MarkFailed(TVtFtpItem* AItem, std::string_view AError) {
  if (!AItem) return;
  AItem->Status = fsFailed;
  AItem->Finished = VtNow();
  // The item's own password is hidden wherever it shows up, as written in
  // the address and decoded.
  std::string text(AError), user, password, bare;
  // A password written as "p%40ss" may turn up in curl's message in that form or as "p@ss", hence
  // the two passes.
  if (SplitCredentials(AItem->RemoteUrl(), user, password, bare)) {
    text = VtScrubNetSecrets(text, password);
    text = VtScrubNetSecrets(text, VtPercentDecode(password));
  }
  AItem->ErrorText = VtTrim(VtFtpScrubUrl(VtScrubNetSecrets(text)));
}

void TVtFtpQueue::MarkAborted(TVtFtpItem* AItem) {
  if (!AItem) return;
  AItem->Status = fsAborted;
  AItem->Finished = VtNow();
}

void TVtFtpQueue::Remove(TVtFtpItem* AItem) {
  int i = IndexOf(AItem);
  if (i >= 0) FItems.erase(FItems.begin() + i);
}

void TVtFtpQueue::ClearDone() {
  // Failed and aborted items stay listed; pointers to the removed ones become invalid.
  std::erase_if(FItems, [](const auto& i) { return i->Status == fsDone; });
}

int TVtFtpQueue::CountByStatus(TVtFtpStatus AStatus) const {
  return int(std::count_if(FItems.begin(), FItems.end(), [&](const auto& i) { return i->Status == AStatus; }));
}

// ---- curl ----

bool VtFtpBuildArgs(const TVtFtpItem* AItem, std::vector<std::string>* AArgs, std::string& AErr, std::string* AStdin,
                    int32_t AStallSeconds) {
  // The outputs are reset before the checks, so after a false return a given argument list and
  // AStdin are empty and nothing from an earlier call can be run by mistake.
  AErr.clear();
  if (AStdin) AStdin->clear();
  if (!AArgs) {
    AErr = "Keine Argumentliste.";
    return false;
  }
  AArgs->clear();
  if (!AItem) {
    AErr = "Kein Eintrag in der Warteschlange.";
    return false;
  }
  std::string remote = AItem->RemoteUrl(), local = AItem->LocalPath();
  if (!VtFtpIsRemoteUrl(remote)) {
    AErr = "Die Adresse muss mit ftp:// oder sftp:// beginnen.";
    return false;
  }
  if (local.empty()) {
    AErr = "Kein lokaler Pfad angegeben.";
    return false;
  }
  std::string user, password, bare;
  bool credentials = SplitCredentials(remote, user, password, bare);
  // Without a place for the config line the call is refused, since the only other way would put
  // the password into the arguments.
  if (credentials && !AStdin) {
    AErr = "Die Anmeldedaten lassen sich curl nicht uebergeben.";
    return false;
  }
  // A stalled server ends the transfer after a while; one that keeps
  // sending, however slowly, is never cut off by a total time limit.
  *AArgs = {"-sS",
            "--connect-timeout",
            VtFtpConnectTimeout,
            "--speed-limit",
            "1",
            "--speed-time",
            std::to_string(AStallSeconds > 0 ? AStallSeconds : VtFtpStallSecondsDefault)};
  if (credentials) {
    // The parts are decoded only after the split, so an encoded colon or "@" cannot shift the
    // boundary: "joe:p%40ss" becomes the config line user = "joe:p@ss". The address is then
    // replaced by its bare form, which keeps the credentials out of the argument list.
    AArgs->insert(AArgs->end(), {"--config", "-"});
    *AStdin = "user = " + CurlConfigQuote(VtPercentDecode(user) + ":" + VtPercentDecode(password)) + "\n";
    remote = bare;
  }
  if (AItem->Direction == fdUpload) {
    AArgs->insert(AArgs->end(), {"-T", local});
  } else {
    // "-C -" lets curl work out the offset from the file on disk: with 1000 bytes present it asks
    // for the rest from byte 1000. To fetch a file anew, the caller must remove the old one before
    // this call. Uploads get no such option and send the file from its start.
    if (PathExists(local)) AArgs->insert(AArgs->end(), {"-C", "-"});
    AArgs->insert(AArgs->end(), {"-o", local});
  }
  AArgs->push_back(remote);
  return true;
}

bool VtFtpStartCurl(const TVtFtpItem* AItem, TVtProcess& AProcess, std::string& AErr, int32_t AStallSeconds) {
  // The item is const here, so its status does not change; marking it running is left to the
  // caller.
  std::vector<std::string> args;
  std::string config;
  if (!VtFtpBuildArgs(AItem, &args, AErr, &config, AStallSeconds)) return false;
  args.insert(args.begin(), "curl");
  TVtProcessOptions opt;
  // An empty config means that the arguments hold no "--config -", so curl needs nothing on its
  // standard input.
  opt.Stdin = config.empty() ? siNull : siData;
  opt.StdinData = config;
  // curl reports errors on stderr; merged, they are in the output from which VtFtpFinish takes the
  // failure text.
  opt.MergeStderr = true;
  if (!AProcess.Start(args, opt)) {
    AErr = "curl liess sich nicht starten: " + AProcess.LastError();
    return false;
  }
  return true;
}

std::string VtFtpFirstLine(std::string_view AText, std::string_view AFallback) {
  // Trimming first skips leading blank lines, and the second cut handles a bare carriage return:
  // "\n\nfirst\rsecond\nthird" gives "first".
  std::string t = VtTrim(AText);
  t = VtTrim(t.substr(0, t.find('\n')));
  t = VtTrim(t.substr(0, t.find('\r')));
  return t.empty() ? std::string(AFallback) : t;
}

void VtFtpFinish(TVtFtpQueue& AQueue, TVtFtpItem* AItem, int AExitCode, std::string_view AOutput, bool AAborted) {
  // The abort is tested first because a curl that was stopped usually ends with a non-zero code
  // too and would otherwise be listed as failed.
  if (AAborted) AQueue.MarkAborted(AItem);
  else if (AExitCode != 0)
    AQueue.MarkFailed(AItem, VtFtpFirstLine(AOutput, VtFormat("curl meldete Fehler (Code %d)", AExitCode)));
  else AQueue.MarkDone(AItem);
}

// ---- what the windows show ----

std::string VtFtpQueueStatusText(const TVtFtpQueue& AQueue) {
  return VtFormat("%d wartend, %d laeuft, %d fertig, %d fehlgeschlagen, %d abgebrochen", AQueue.CountPending(),
                  AQueue.CountRunning(), AQueue.CountDone(), AQueue.CountFailed(), AQueue.CountAborted());
}

TVtFtpDirection VtFtpGuessDirection(std::string_view ASource, std::string_view ATarget, TVtFtpDirection ACurrent) {
  // The source is tested first, so two remote addresses count as a download.
  if (VtFtpIsRemoteUrl(ASource)) return fdDownload;
  if (VtFtpIsRemoteUrl(ATarget)) return fdUpload;
  return ACurrent;
}

bool VtFtpCheckEntry(std::string_view ASource, std::string_view ATarget, TVtFtpDirection ADirection,
                     std::string& AError, bool& AFocusTarget) {
  std::string src = VtTrim(ASource), dst = VtTrim(ATarget);
  AError.clear();
  AFocusTarget = false;
  // The remote field is checked before the local one, so with both wrong only the address is
  // reported. AFocusTarget becomes true just when the faulty field is the target. Whether the
  // local file exists is not tested.
  if (ADirection == fdUpload) {
    if (!VtFtpIsRemoteUrl(dst)) {
      AError = "Das Ziel muss eine ftp://- oder sftp://-Adresse sein.";
      AFocusTarget = true;
    } else if (src.empty()) {
      AError = "Bitte die lokale Quelldatei angeben.";
    }
  } else {
    if (!VtFtpIsRemoteUrl(src)) {
      AError = "Die Quelle muss eine ftp://- oder sftp://-Adresse sein.";
    } else if (dst.empty()) {
      AError = "Bitte die lokale Zieldatei angeben.";
      AFocusTarget = true;
    }
  }
  return AError.empty();
}

std::string VtFtpExistingFileQuestion(const std::string& ALocalPath) {
  return "Die Zieldatei existiert schon:\n" + ALocalPath +
         "\n\n\"Ueberschreiben\" holt die Datei neu, \"Fortsetzen\" setzt den Download an der vorhandenen "
         "Datei fort.";
}

// ---- persistence ----

void VtFtpQueueEncode(const TVtFtpQueue& AQueue, std::vector<std::string>& AOut) {
  AOut.clear();
  int n = 0;
  for (int i = 0; i < AQueue.Count(); ++i) {
    const TVtFtpItem* it = AQueue.Item(i);
    if (it->Status != fsPending) continue;
    // A line break (a file name may hold one) would start a new line of the
    // INI file and could forge entries; such an item stays for this session.
    if ((it->Source + it->Target).find_first_of("\r\n") != std::string::npos) continue;
    // The number counts stored items, not queue positions: with pending, done, pending the lines
    // are numbered 0 and 1.
    std::string num = std::to_string(n++);
    AOut.push_back(num + ".src=" + VtFtpStripPassword(it->Source));
    AOut.push_back(num + ".dst=" + VtFtpStripPassword(it->Target));
    AOut.push_back(num + ".dir=" + (it->Direction == fdUpload ? VtFtpDirUp : VtFtpDirDown));
  }
}

void VtFtpQueueDecode(TVtFtpQueue& AQueue, const std::vector<std::string>& ALines) {
  // The old items are destroyed, so pointers taken from the queue before this call are no longer
  // valid.
  AQueue.Clear();
  // Items in the order their number first appears; the first value of a
  // repeated key counts.
  struct TParts {
    std::string Value[3];  // src, dst, dir
    bool Seen[3] = {false, false, false};
  };
  // The map has no order of its own, so this list remembers it. The lines "7.src=a", "2.src=b",
  // "7.src=c" give item 7 with "a", then item 2. The number is used as plain text and never
  // parsed.
  std::vector<std::string> numbers;
  std::unordered_map<std::string, TParts> items;
  for (const auto& line : ALines) {
    // Only the first "=" separates key and value, so an address or a path may contain more of
    // them.
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = VtTrim(std::string_view(line).substr(0, eq));
    size_t dot = key.find('.');
    if (dot == std::string::npos) continue;
    std::string attr = key.substr(dot + 1);
    if (attr != "src" && attr != "dst" && attr != "dir") continue;
    auto [it, fresh] = items.try_emplace(key.substr(0, dot));
    if (fresh) numbers.push_back(it->first);
    int k = attr == "src" ? 0 : attr == "dst" ? 1 : 2;
    if (!it->second.Seen[k]) {
      it->second.Seen[k] = true;
      it->second.Value[k] = line.substr(eq + 1);
    }
  }
  for (const auto& num : numbers) {
    const TParts& p = items[num];
    // Missing lines leave empty strings: an item without "dst" is still added, and any direction
    // other than "up" becomes a download.
    AQueue.Add(p.Value[0], p.Value[1], VtLowerCase(VtTrim(p.Value[2])) == VtFtpDirUp ? fdUpload : fdDownload);
  }
}

void VtFtpQueueSaveToIni(const TVtFtpQueue& AQueue, TVtIniFile& AIni) {
  std::vector<std::string> lines;
  VtFtpQueueEncode(AQueue, lines);
  // Without this, a queue that has become shorter would leave its old higher numbers behind, and
  // they would return as items on the next load.
  AIni.DeleteSection(VtSecFtpQueue);
  for (const auto& l : lines) {
    size_t eq = l.find('=');
    if (eq != std::string::npos) AIni.SetString(VtSecFtpQueue, l.substr(0, eq), l.substr(eq + 1));
  }
  // SetStallSeconds never stores zero or less, so the value written is positive, and the default
  // is written out as 60 when the user chose nothing.
  AIni.SetInteger(VtSecFtp, "StallSeconds", AQueue.StallSeconds());
}

void VtFtpQueueLoadFromIni(TVtFtpQueue& AQueue, const TVtIniFile& AIni) {
  std::vector<std::string> lines;
  int n = AIni.KeyCount(VtSecFtpQueue);
  for (int i = 0; i < n; ++i) {
    std::string key = AIni.KeyName(VtSecFtpQueue, i);
    // Key and value are joined again into the line form that VtFtpQueueDecode takes, in the order
    // of the section's keys, which therefore decides the order of the queue.
    lines.push_back(key + "=" + AIni.GetString(VtSecFtpQueue, key, ""));
  }
  VtFtpQueueDecode(AQueue, lines);
  AQueue.SetStallSeconds(VtFtpStallSecondsOf(AIni));
}

int32_t VtFtpStallSecondsOf(const TVtIniFile& AIni) {
  const int64_t v = AIni.GetInteger(VtSecFtp, "StallSeconds", 0);
  // Clamping happens in 64 bits before the narrowing, so 5000000000 becomes 86400 instead of
  // wrapping. A negative value becomes 0, which SetStallSeconds and VtFtpBuildArgs both replace by
  // the default.
  return int32_t(std::clamp<int64_t>(v, 0, VtFtpStallSecondsMax));
}
