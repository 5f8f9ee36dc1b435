/*
 * Produces what a quick preview shows: the head of a file as text, or a one-line size summary of a
 * folder. File bytes go from VtQuickViewRead to VtPreviewText, and folder totals come from a walk
 * that a cancel or a deadline can cut short. TVtQuickViewCache keeps one file's bytes and one
 * folder's text, each keyed by path. The file bytes stay until another file is stored or
 * Invalidate is called, whereas the folder text also expires by age.
 */
#include "vtquickview.h"

#include <chrono>
#include <string>

#include "vtclock.h"
#include "vtpath.h"
#include "vtprops.h"
#include "vtstrings.h"

std::string VtQuickViewRead(const std::string& path, int64_t maxBytes) {
  if (path.empty()) return {};
  if (maxBytes <= 0) maxBytes = VtQuickViewBytes;
  std::string data, err;
  bool cut = false;
  // A failed read gives the same empty string as an empty file; the error text goes no further.
  if (!VtReadFileHead(path, maxBytes, data, cut, err)) return {};
  return data;
}

std::string VtQuickViewTextOfBuf(std::string_view buffer, TVtPreviewKind& kind) { return VtPreviewText(buffer, kind); }

std::string VtQuickViewPreview(const std::string& path, int64_t maxBytes, TVtPreviewKind& kind) {
  return VtQuickViewTextOfBuf(VtQuickViewRead(path, maxBytes), kind);
}

std::string VtQuickViewDirHeader(const std::string& path, const TVtJobCancel& cancel) {
  bool cut = false;
  TVtJobCancel check;
  if (cancel)
    check = [&] {
      // Once a cancel is seen it sticks and the source is not asked again, so the flag still tells
      // after the walk whether the total is partial.
      if (!cut) cut = cancel();
      return cut;
    };
  int32_t files = 0, dirs = 0;
  const int64_t total = VtDirStats(path, true, files, dirs, {}, check);
  const std::string name = VtLastPathPart(VtTrimTrailing(path));
  std::string text = VtFormat("Ordner: %s — Platzbedarf: %s in %d Dateien, %d Unterordnern", name.c_str(),
                              VtQuickViewFormatSize(total).c_str(), files, dirs);
  if (cut) text += VtQuickViewIncomplete;
  return text;
}

std::string VtQuickViewFormatSize(int64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  const char* suffix = " KB";
  int64_t unit = 1024;
  // The unit is chosen before rounding, so 1048575 bytes come out as "1024.0 KB", not as "1.0 MB".
  if (bytes >= (int64_t(1) << 30)) {
    unit = int64_t(1) << 30;
    suffix = " GB";
  } else if (bytes >= (int64_t(1) << 20)) {
    unit = int64_t(1) << 20;
    suffix = " MB";
  }
  // One decimal in integers, so no locale can turn the point into a comma.
  // The unit is a power of two, so printf's "%.1f" is exact here: ties go to
  // the even digit, as it does.
  const int64_t whole = bytes / unit;
  // Scaled by ten before dividing: 1536 bytes leave 512, giving 5120 / 1024 = 5 tenths and "1.5
  // KB".
  const int64_t rest = (bytes % unit) * 10;
  int64_t tenths = whole * 10 + rest / unit;
  const int64_t rem = rest % unit;
  // On a tie only an odd digit moves up: 1280 bytes (1.25) stay "1.2 KB", while 1792 bytes (1.75)
  // become "1.8 KB".
  if (rem * 2 > unit || (rem * 2 == unit && (tenths & 1) != 0)) ++tenths;
  return std::to_string(tenths / 10) + "." + char('0' + tenths % 10) + suffix;
}

std::string VtQuickViewCaption(const std::string& name, bool /*isDir*/) { return "*" + name; }

// Stops at one character, so the root "/" survives.
std::string VtTrimTrailing(std::string_view path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  return std::string(path);
}

int64_t TVtQuickViewCache::NowMs() const { return FNowOverride != 0 ? FNowOverride : VtTickMs(); }

std::string VtQuickViewDirHeaderWithin(const std::string& path, int64_t deadlineMs, const TVtJobCancel& cancel) {
  // The deadline runs on the real clock: the test override stands still.
  using TClock = std::chrono::steady_clock;
  const TClock::time_point end = TClock::now() + std::chrono::milliseconds(deadlineMs);
  // A deadline of zero or less sets no time limit and leaves only the caller's cancel.
  return VtQuickViewDirHeader(path, [&] { return (deadlineMs > 0 && TClock::now() >= end) || VtJobCancelled(cancel); });
}

// The pointer refers to the cache's own buffer, so its content holds only until the next Store or
// Invalidate. On a miss `kind` is left untouched.
const std::string* TVtQuickViewCache::Cached(const std::string& path, TVtPreviewKind& kind) const {
  if (!FLastValid || path != FLastPath) return nullptr;
  kind = FLastKind;
  return &FLastBuf;
}

const std::string& TVtQuickViewCache::Store(const std::string& path, std::string buf, TVtPreviewKind& kind) {
  FLastBuf = std::move(buf);
  ++FReads;
  // Judged from FLastBuf because `buf` has already been moved from.
  FLastKind = VtPreviewKindOf(FLastBuf);
  FLastPath = path;
  FLastValid = true;
  kind = FLastKind;
  return FLastBuf;
}

// maxBytes matters only on a miss; a hit returns the kept bytes even if they were read with
// another limit.
const std::string& TVtQuickViewCache::PreviewBuf(const std::string& path, int64_t maxBytes, TVtPreviewKind& kind) {
  if (const std::string* buf = Cached(path, kind)) return *buf;
  return Store(path, VtQuickViewRead(path, maxBytes), kind);
}

std::string TVtQuickViewCache::PreviewText(const std::string& path, int64_t maxBytes, TVtPreviewKind& kind) {
  return VtQuickViewTextOfBuf(PreviewBuf(path, maxBytes, kind), kind);
}

bool TVtQuickViewCache::CachedDir(const std::string& path, std::string& text) const {
  if (!FDirValid || path != FDirPath || NowMs() - FDirStamp >= VtQuickViewDirTtlMs) return false;
  text = FDirText;
  return true;
}

void TVtQuickViewCache::StoreDir(const std::string& path, const std::string& text) {
  FDirText = text;
  FDirPath = path;
  // Stamped when the text is stored, after the walk that built it, so a slow walk does not use up
  // the entry's lifetime.
  FDirStamp = NowMs();
  FDirValid = true;
}

std::string TVtQuickViewCache::DirHeaderOf(const std::string& path, int64_t deadlineMs) {
  std::string text;
  if (CachedDir(path, text)) return text;
  StoreDir(path, VtQuickViewDirHeaderWithin(path, deadlineMs));
  return FDirText;
}

void TVtQuickViewCache::Invalidate() {
  FLastValid = false;
  FLastPath.clear();
  FLastBuf.clear();
  FDirValid = false;
  FDirPath.clear();
  FDirText.clear();
  FDirStamp = 0;
}
