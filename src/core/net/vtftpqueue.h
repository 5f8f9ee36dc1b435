// The queue of large FTP/SFTP transfers that `curl` works off one item at a
// time: items and their status, the exact curl call for an item, hiding of
// credentials in what is shown, and the line format of the pending items in
// the INI section "FtpQueue".
//
// A password typed into an address lives in memory only: it is never
// written to the INI file, never shown, and never put on curl's command line
// (where every local user could read it); curl reads it from its standard
// input as a config line.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vtdatetime.h"

class TVtIniFile;
class TVtProcess;

enum TVtFtpDirection { fdDownload = 0, fdUpload = 1 };
enum TVtFtpStatus { fsPending = 0, fsRunning = 1, fsDone = 2, fsFailed = 3, fsAborted = 4 };

std::string VtFtpDirectionText(int ADirection);  // "herunterladen", "hochladen", else "unbekannt"
std::string VtFtpStatusText(int AStatus);        // "wartend" ... "abgebrochen", else "unbekannt"

inline constexpr const char* VtSecFtpQueue = "FtpQueue";
inline constexpr const char* VtFtpConnectTimeout = "15";
// A transfer that moves less than one byte a second for this long is
// stalled and ended; a long transfer that keeps moving is never cut off.
// The user's value lives in "[Ftp] StallSeconds".
inline constexpr int32_t VtFtpStallSecondsDefault = 60;
inline constexpr const char* VtSecFtp = "Ftp";
inline constexpr const char* VtFtpDirDown = "down";
inline constexpr const char* VtFtpDirUp = "up";

class TVtFtpItem {
 public:
  std::string Source;  // download: the remote address; upload: the local file
  std::string Target;  // download: the local file; upload: the remote address
  TVtFtpDirection Direction = fdDownload;
  TVtFtpStatus Status = fsPending;
  std::string ErrorText;  // last error, credentials removed
  TVtDateTime Added = 0;
  TVtDateTime Started = 0;
  TVtDateTime Finished = 0;

  std::string RemoteUrl() const;
  std::string LocalPath() const;
  // Direction, scrubbed address, " -> ", local path.
  std::string DisplayText() const;
  const std::string& Message() const { return ErrorText; }
};

class TVtFtpQueue {
 public:
  TVtFtpQueue() = default;
  TVtFtpQueue(const TVtFtpQueue&) = delete;
  TVtFtpQueue& operator=(const TVtFtpQueue&) = delete;

  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  TVtFtpItem* Item(int i) const;
  int IndexOf(const TVtFtpItem* AItem) const;
  TVtFtpItem* Add(std::string_view ASource, std::string_view ATarget, TVtFtpDirection ADirection);
  TVtFtpItem* NextPending() const;
  void MarkRunning(TVtFtpItem* AItem);
  void MarkDone(TVtFtpItem* AItem);
  void MarkFailed(TVtFtpItem* AItem, std::string_view AError);
  void MarkAborted(TVtFtpItem* AItem);
  void Remove(TVtFtpItem* AItem);
  void ClearDone();
  int CountByStatus(TVtFtpStatus AStatus) const;
  int CountPending() const { return CountByStatus(fsPending); }
  int CountRunning() const { return CountByStatus(fsRunning); }
  int CountDone() const { return CountByStatus(fsDone); }
  int CountFailed() const { return CountByStatus(fsFailed); }
  int CountAborted() const { return CountByStatus(fsAborted); }
  // Seconds below one byte a second after which a transfer counts as stalled.
  int32_t StallSeconds() const { return FStallSeconds; }
  void SetStallSeconds(int32_t v) { FStallSeconds = v > 0 ? v : VtFtpStallSecondsDefault; }

 private:
  int32_t FStallSeconds = VtFtpStallSecondsDefault;
  std::vector<std::unique_ptr<TVtFtpItem>> FItems;
};

// The trimmed, lower-cased value starts with "ftp://" or "sftp://".
bool VtFtpIsRemoteUrl(std::string_view AValue);
// For display: everything from after "://" up to and including the first
// later "@" is removed (user name and password alike).
std::string VtFtpScrubUrl(std::string_view AValue);
// The address with the password of its user-info left out (the user name
// stays); the form in which an address is stored.
std::string VtFtpStripPassword(std::string_view AUrl);

// The arguments for curl (without the program name). When the address holds
// a password, user and password are taken out of it: the arguments get
// "--config" "-" and AStdin the config line curl then reads from its
// standard input; without a password AStdin is empty. False with AErr (a
// German text) when the item cannot be run.
bool VtFtpBuildArgs(const TVtFtpItem* AItem, std::vector<std::string>* AArgs, std::string& AErr,
                    std::string* AStdin = nullptr, int32_t AStallSeconds = VtFtpStallSecondsDefault);
// Starts curl for an item: output and errors merged into one pipe read
// without blocking, the config (if any) written to its standard input, which
// is then closed. False with a German AErr when it could not be started.
bool VtFtpStartCurl(const TVtFtpItem* AItem, TVtProcess& AProcess, std::string& AErr,
                    int32_t AStallSeconds = VtFtpStallSecondsDefault);
// Marks an item after its curl ended: aborted when the user stopped it,
// failed with curl's first output line (or the exit code) when curl failed,
// else done.
void VtFtpFinish(TVtFtpQueue& AQueue, TVtFtpItem* AItem, int AExitCode, std::string_view AOutput, bool AAborted);
// The first line of a text, trimmed; AFallback when it is empty.
std::string VtFtpFirstLine(std::string_view AText, std::string_view AFallback);

// What the transfer windows show and check, so that they only collect input:
// the status line ("%d wartend, %d laeuft, ..."), the direction an entry
// takes from its fields (a remote source downloads, a remote target
// uploads, else it stays), the check of a new entry (false with the message
// and whether the target field is the one to correct), and the question
// before a download overwrites or continues an existing file.
std::string VtFtpQueueStatusText(const TVtFtpQueue& AQueue);
TVtFtpDirection VtFtpGuessDirection(std::string_view ASource, std::string_view ATarget, TVtFtpDirection ACurrent);
bool VtFtpCheckEntry(std::string_view ASource, std::string_view ATarget, TVtFtpDirection ADirection,
                     std::string& AError, bool& AFocusTarget);
std::string VtFtpExistingFileQuestion(const std::string& ALocalPath);

// Pending items as lines "N.src=...", "N.dst=...", "N.dir=up|down".
void VtFtpQueueEncode(const TVtFtpQueue& AQueue, std::vector<std::string>& AOut);
void VtFtpQueueDecode(TVtFtpQueue& AQueue, const std::vector<std::string>& ALines);
// The section "FtpQueue" of the INI store: rewritten from the pending items,
// and read back.
void VtFtpQueueSaveToIni(const TVtFtpQueue& AQueue, TVtIniFile& AIni);
void VtFtpQueueLoadFromIni(TVtFtpQueue& AQueue, const TVtIniFile& AIni);
// The user's "[Ftp] StallSeconds", at most VtFtpStallSecondsMax; 0 when unset.
inline constexpr int32_t VtFtpStallSecondsMax = 86400;
int32_t VtFtpStallSecondsOf(const TVtIniFile& AIni);
