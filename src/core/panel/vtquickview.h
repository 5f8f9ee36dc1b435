// What the quick-view pane shows for the entry under the cursor: the head of
// a file (as text or as a hex dump) or a one-line summary of a folder. The
// pane refreshes on every cursor move, so the cache keeps the last file it
// read (same path, same bytes, until another path is read or Invalidate
// runs) and the last folder summary for five seconds. Only regular files are
// ever opened, so a FIFO or a device under the cursor cannot block the window
// or wake a driver, and the summary the pane asks for stops after a deadline
// so a huge or hanging folder never freezes it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "vtjob.h"
#include "vtlister.h"

// Milliseconds a folder summary stays valid.
constexpr int64_t VtQuickViewDirTtlMs = 5000;
// Bytes the pane reads of a file.
constexpr int64_t VtQuickViewBytes = 65536;
// Longest folder walk the pane waits for on a cursor move.
constexpr int64_t VtQuickViewDirDeadlineMs = 500;
// Appended to a summary whose walk was cut short.
inline constexpr const char* VtQuickViewIncomplete = " (unvollstaendig)";

// The first min(size, maxBytes) bytes of a regular file (links followed);
// maxBytes <= 0 means 65536. Empty for an empty path, a missing file, a
// folder, FIFO or device, and any read error.
std::string VtQuickViewRead(const std::string& path, int64_t maxBytes);
// Text buffers unchanged; binary ones as their hex dump, a LF after every line.
std::string VtQuickViewTextOfBuf(std::string_view buffer, TVtPreviewKind& kind);
// VtQuickViewTextOfBuf(VtQuickViewRead(...)), without any cache.
std::string VtQuickViewPreview(const std::string& path, int64_t maxBytes, TVtPreviewKind& kind);
// "Ordner: <name> — Platzbedarf: <size> in <n> Dateien, <m> Unterordnern" for
// the whole tree. When the cancel check stops the walk, the totals so far are
// shown and " (unvollstaendig)" is appended.
std::string VtQuickViewDirHeader(const std::string& path, const TVtJobCancel& cancel = {});
// The summary with its walk cut after deadlineMs (0: no limit) or by `cancel`.
std::string VtQuickViewDirHeaderWithin(const std::string& path, int64_t deadlineMs, const TVtJobCancel& cancel = {});
// "1023 B", "1.0 KB", "1.5 MB", "2.0 GB": always with a point, whatever the locale.
std::string VtQuickViewFormatSize(int64_t bytes);
// The quick-view window's caption: "*" and the name (folders alike).
std::string VtQuickViewCaption(const std::string& name, bool isDir);
// The path without trailing "/" or "\", never shorter than one character.
std::string VtTrimTrailing(std::string_view path);

class TVtQuickViewCache {
 public:
  virtual ~TVtQuickViewCache() = default;

  // The override when set, else the monotonic clock.
  int64_t NowMs() const;
  // The file's first bytes and their kind; from the cache when the path is the
  // one read last (neither the limit nor the file's time is part of the key).
  // The result stays valid until the next call or Invalidate.
  const std::string& PreviewBuf(const std::string& path, int64_t maxBytes, TVtPreviewKind& kind);
  std::string PreviewText(const std::string& path, int64_t maxBytes, TVtPreviewKind& kind);
  // The same in two halves, for a caller that reads on a worker: the cached
  // head of `path` (null when it must be read with VtQuickViewRead), and the
  // head read elsewhere, kept as if PreviewBuf had read it.
  const std::string* Cached(const std::string& path, TVtPreviewKind& kind) const;
  const std::string& Store(const std::string& path, std::string buf, TVtPreviewKind& kind);
  // The folder summary, from the cache when the same folder was summed less
  // than VtQuickViewDirTtlMs ago. The walk stops after deadlineMs on the real
  // clock (0: no limit); a cut summary is cached like a complete one.
  std::string DirHeaderOf(const std::string& path, int64_t deadlineMs = VtQuickViewDirDeadlineMs);
  // The same in two halves: the cached summary (false when it must be made
  // with VtQuickViewDirHeader), and a summary made elsewhere.
  bool CachedDir(const std::string& path, std::string& text) const;
  void StoreDir(const std::string& path, const std::string& text);
  int64_t ReadCount() const { return FReads; }
  // Forgets the file result and the folder summary.
  void Invalidate();
  void SetNowMsForTest(int64_t value) { FNowOverride = value; }

 private:
  std::string FLastPath;
  std::string FLastBuf;
  TVtPreviewKind FLastKind = pkText;
  bool FLastValid = false;
  int64_t FReads = 0;
  std::string FDirPath;
  std::string FDirText;
  int64_t FDirStamp = 0;
  bool FDirValid = false;
  int64_t FNowOverride = 0;
};
