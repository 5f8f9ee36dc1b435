// Copy, move and delete of files, links and whole trees on the local file
// system. No user interface: the owner is asked through three callbacks
// (progress, target exists, error) and gets a result record with counters.
//
// Same objects are recognised by device and inode, never by the path text
// alone; copies are never more open than their source; special files are
// never opened; a move that has to copy deletes its source only when every
// part of it arrived.
//
// A copy never shows a half-written file under its real name: a new file
// in an existing folder is written nameless (O_TMPFILE) and linked in when
// complete (where the file system cannot, under a hidden temporary name that
// is renamed), an existing target is replaced in one step, and a new folder
// is built under a hidden temporary name beside its target and renamed into
// place once its copy ends (inside it files are written under their own
// names: nobody else sees them before). The byte total for the progress is
// counted on a thread of its own while the copy already runs.
#pragma once
#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "vtfsutil.h"
#include "vtjob.h"

enum TVtOpKind { okCopy, okMove, okDelete };
enum TVtFsKind { fkMissing, fkFile, fkDir, fkSymlink, fkOther };
enum TVtTopOutcome { toCopied, toSkipped, toFailed };
// oaOverwriteOlder replaces the target only when it is older than the
// source (else skips it); oaOverwriteAllOlder does so for the rest of the run.
enum TVtOverwriteAnswer {
  oaOverwrite,
  oaSkip,
  oaOverwriteAll,
  oaSkipAll,
  oaCancel,
  oaOverwriteOlder,
  oaOverwriteAllOlder
};

// True when the file at ADest was modified before the one at ASource (links
// not followed); false when either is missing. Folders count as older, so
// that the rule carries on to what they hold.
bool VtTargetIsOlder(const std::string& ASource, const std::string& ADest);
enum TVtErrorAnswer { eaRetry, eaSkip, eaCancel };

struct TVtFileOpsResult {
  int32_t Copied = 0;   // entries done (copied, moved or deleted)
  int32_t Skipped = 0;  // entries the user declined to overwrite
  int32_t Failed = 0;
  int64_t Bytes = 0;  // bytes written by content copies
  bool Cancelled = false;
};

using TVtProgressProc = TVtJobProgress;
using TVtOverwriteFunc = std::function<TVtOverwriteAnswer(const std::string& ASource, const std::string& ADest)>;
using TVtErrorFunc = std::function<TVtErrorAnswer(const std::string& AName, const std::string& AMessage)>;

// Kind of a path without following a final symbolic link.
TVtFsKind VtFsKindOf(const std::string& APath);
// Bytes of the regular files at or below a path; links and special files count 0.
int64_t VtBytesTotalOf(const std::string& APath);
// False only for a directory with at least one entry.
bool VtDirIsEmpty(const std::string& APath);
// Removes a path and everything below it, never following links; missing is
// success. Goes on after failures; true only if everything went.
bool VtDeleteTree(const std::string& APath);
// Creates an empty file that must not exist yet. False with a German reason.
bool VtCreateFileExclusive(const std::string& APath, std::string& AErr);
// Copies the user attributes (file comments among them) and the POSIX ACLs
// of one open file or folder to another; silently leaves out what either
// file system does not hold.
void VtCopyXattrs(int AFrom, int ATo);

class TVtFileOps {
 public:
  TVtFileOps() = default;
  ~TVtFileOps();
  TVtFileOps(const TVtFileOps&) = delete;
  TVtFileOps& operator=(const TVtFileOps&) = delete;

  TVtProgressProc OnProgress;
  TVtOverwriteFunc OnOverwrite;
  TVtErrorFunc OnError;
  // CopyItems and MoveItems: each top-level item that arrived whole, with its
  // new place; AReplaced when that place was taken before (an overwrite, or a
  // folder merged into an existing one).
  std::function<void(const std::string& ASource, const std::string& ADest, bool AReplaced)> OnItemDone;
  // Copies: each entry written, once complete and in its final state, with
  // the place of its top-level item, its path relative to that ("" for the
  // item itself, "/a/b" below it) and its status; folders come after what
  // they hold. Lets a caller know the new tree without walking it again.
  std::function<void(const std::string& ATop, const std::string& ARel, const struct stat& ASt)> OnWritten;

  int32_t BufferSize() const { return FBufferSize; }
  void SetBufferSize(int32_t v) { FBufferSize = v > 0 ? v : 65536; }
  bool PreserveTimes_() const { return FPreserveTimes; }
  void SetPreserveTimes_(bool v) { FPreserveTimes = v; }
  bool Recurse() const { return FRecurse; }
  // Copies get the source's permission bits exactly (for moving out and back,
  // as the trash does) instead of the rule for copies the user makes.
  bool KeepModes() const { return FKeepModes; }
  void SetKeepModes(bool v) { FKeepModes = v; }
  void SetRecurse(bool v) { FRecurse = v; }
  bool Cancelled() const { return FCancelled; }
  // The run's byte total; while a copy runs it may still be growing (0:
  // not counted yet). Complete once the run returned.
  int64_t TotalBytes() const { return FTotal.load(std::memory_order_relaxed); }
  const TVtFileOpsResult& Result() const { return FResult; }
  // The last failure with its system reason, for display beside the reason
  // text handed to OnError (for example "Kein Speicherplatz mehr: /x/y").
  const std::string& LastError() const { return FLastError; }

  // The last move copied everything but could not remove all of its source.
  bool PartlyMoved() const { return FPartlyMoved; }

  void Cancel() { FCancelled = true; }

  TVtFileOpsResult CopyItems(const std::vector<std::string>& ASources, const std::string& ADestDir);
  TVtFileOpsResult MoveItems(const std::vector<std::string>& ASources, const std::string& ADestDir);
  TVtFileOpsResult DeleteItems(const std::vector<std::string>& ASources);
  bool CopyOne(const std::string& ASource, const std::string& ADest);
  bool MoveOne(const std::string& ASource, const std::string& ADest);
  bool DeleteOne(const std::string& APath);

 private:
  int32_t FBufferSize = 65536;
  bool FPreserveTimes = true;
  bool FRecurse = true;
  bool FKeepModes = false;
  bool FAllOverwrite = false;
  bool FAllSkip = false;
  bool FAllOlder = false;
  bool FCancelled = false;
  std::atomic<int64_t> FTotal{0};
  int64_t FDone = 0;
  // Counts the byte total beside the copy; stopped early when the run ends first.
  std::thread FCounter;
  std::atomic<bool> FStopCount{false};
  std::atomic<bool> FCounted{true};  // the total is complete
  // The folder being written is new and still under its hidden name: its
  // entries can be created under their own names at once.
  bool FInFresh = false;
  // Where the current top-level item is written (its hidden name while a new
  // folder is built); OnWritten's paths are relative to it.
  std::string FTopBase;
  std::string FTopDest;  // the real place of the current top-level item
  TVtFileOpsResult FResult;
  // Set when something inside the current top-level item was skipped or
  // failed, so that a move never deletes a source that did not fully arrive.
  bool FIncomplete = false;
  bool FPartlyMoved = false;
  std::string FReason;  // reason of the last failed entry when more specific than the default
  std::string FLastError;

  void BeginRun(const std::vector<std::string>& ASources, bool ACountBytes);
  void EndCount();
  void Written(const std::string& APath, const struct stat* ASt = nullptr);
  void DoProgress(const std::string& AName);
  bool AskOverwrite(const std::string& ASource, const std::string& ADest);
  TVtErrorAnswer ReportError(const std::string& AName, const std::string& AMessage);
  bool ContinueAfterError(const std::string& AName, const std::string& AMessage);
  bool AskRetry(const std::string& AName, const std::string& AMessage);
  TVtTopOutcome EarlyFail(const std::string& AName, const std::string& AMessage);
  bool SourceDest(const std::string& ASource, const std::string& ADestDir, bool AMove, std::string& ADest,
                  std::string& AReason);
  TVtTopOutcome CheckTop(const std::string& ASource, const std::string& ADest, bool AMove);
  TVtTopOutcome CopyTop(const std::string& ASource, const std::string& ADest);
  TVtTopOutcome MoveTop(const std::string& ASource, const std::string& ADest);
  TVtTopOutcome MoveOver(const std::string& ASource, const std::string& ADest);
  std::string RenameAside(const std::string& APath);
  bool CopyEntry(const std::string& ASource, const std::string& ADest, unsigned char AType = 0);
  bool CopyDir(const std::string& ASource, const std::string& ADest, const struct stat& ASt);
  bool CopyChildren(const std::string& ASource, const std::string& ADest, bool AFresh);
  bool CopyFileEx(const std::string& ASource, const std::string& ADest);
  int CopyData(int in, int out, const struct stat& ASt, const std::string& AName, int64_t& ACopied);
  int CopyRange(int in, int out, off_t AFrom, off_t ATo, off_t& AEnd, const std::string& AName, int64_t& ACopied);
  bool CopySymlinkEx(const std::string& ASource, const std::string& ADest);
  bool DeleteEntry(const std::string& APath);
  void ApplyTimes(const struct stat& ASt, const std::string& ADest);
  void PreserveTimes(const std::string& ASource, const std::string& ADest);
  bool Fail(const std::string& APath, int AErrno);
  TVtFileOpsResult Finish();
  TVtFileOpsResult TransferItems(const std::vector<std::string>& ASources, const std::string& ADestDir, bool AMove);
};
