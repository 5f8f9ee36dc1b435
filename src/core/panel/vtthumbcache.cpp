/*
 * Finds and stores thumbnails in a cache folder shared with other programs. Both directions turn
 * the path into a URI, whose hash names the file. Find trusts no file by its name alone: it
 * compares the text chunks inside with the URI and the caller's stat data. Store writes those same
 * chunks, so a later Find can match them.
 */
#include "vtthumbcache.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "vtarchivefs.h"
#include "vtfsutil.h"
#include "vtlister.h"
#include "vtpngtext.h"
#include "vtprops.h"

namespace {

// A cached thumbnail larger than this is not one.
constexpr int64_t kMaxThumbBytes = int64_t(4) << 20;

bool KeptInUri(unsigned char c) {
  // Plain ASCII ranges, so the result does not depend on the locale.
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  for (const char* k = "-._~!$&'()*+,=:@/"; *k; ++k)
    if (c == static_cast<unsigned char>(*k)) return true;
  return false;
}

std::string Decimal(int64_t AValue) { return std::to_string(AValue); }

// The whole seconds of a Thumb::MTime value (some writers add a fraction); false for no number.
bool Seconds(const std::string& AText, int64_t& ASeconds) {
  if (AText.empty()) return false;
  char* end = nullptr;
  const long long v = std::strtoll(AText.c_str(), &end, 10);
  // The number must end the text or be followed by a point: "1700000000.25" gives 1700000000,
  // "12x" is refused.
  if (end == AText.c_str() || (*end != '\0' && *end != '.')) return false;
  ASeconds = v;
  return true;
}

}  // namespace

std::string VtThumbUri(const std::string& AAbsPath) {
  if (AAbsPath.empty() || AAbsPath[0] != '/') return "";
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  uri.reserve(uri.size() + AAbsPath.size());
  for (const char ch : AAbsPath) {
    const auto c = static_cast<unsigned char>(ch);
    if (KeptInUri(c)) {
      uri += ch;
    } else {
      uri += '%';
      // High half first, then low: a blank (0x20) becomes "%20", and each byte of a UTF-8 letter
      // is escaped separately.
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

std::string VtThumbCacheDir() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return std::string(cache) + "/thumbnails";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/thumbnails";
  return "";
}

// Trailing slashes go because Covers expects the separator right after the prefix; a lone "/"
// stays.
TVtThumbCache::TVtThumbCache(std::string ADir) : FDir(std::move(ADir)) {
  while (FDir.size() > 1 && FDir.back() == '/') FDir.pop_back();
}

bool TVtThumbCache::Covers(const std::string& APath) const {
  if (FDir.empty() || APath.empty() || APath[0] != '/') return false;
  // The character after the prefix decides: with "/c/thumbnails" as the folder,
  // "/c/thumbnails/a.png" is refused but "/c/thumbnails2/a.png" is covered.
  return !(APath.compare(0, FDir.size(), FDir) == 0 && (APath.size() == FDir.size() || APath[FDir.size()] == '/'));
}

std::string TVtThumbCache::FileOf(const std::string& AUri, const char* ASize) const {
  return FDir + "/" + ASize + "/" + VtBytesHash(AUri, dgMd5) + ".png";
}

bool TVtThumbCache::Find(const std::string& APath, const struct stat& ASt, std::string& APng) const {
  if (!Covers(APath)) return false;
  const std::string uri = VtThumbUri(APath);
  for (const char* size : {"normal", "large"}) {
    std::string err;
    bool tooLarge = false;
    // A missing, unreadable or oversized file only ends this round, so the large size still gets
    // its turn.
    if (!VtReadFileHead(FileOf(uri, size), kMaxThumbBytes, APng, tooLarge, err) || tooLarge) continue;
    const TVtPngText text = VtPngTextOf(APng);
    std::string value;
    int64_t mtime = 0;
    if (!VtPngTextValue(text, "Thumb::URI", value) || value != uri) continue;
    if (!VtPngTextValue(text, "Thumb::MTime", value) || !Seconds(value, mtime) || mtime != int64_t(ASt.st_mtime))
      continue;
    // Compared as text and only when present, whereas a missing time chunk already rejects the
    // thumbnail.
    if (VtPngTextValue(text, "Thumb::Size", value) && value != Decimal(int64_t(ASt.st_size))) continue;
    return true;
  }
  // A rejected candidate may have left its bytes here.
  APng.clear();
  return false;
}

bool TVtThumbCache::Store(const std::string& APath, const struct stat& ASt, std::string_view APng) const {
  if (!Covers(APath)) return false;
  const std::string uri = VtThumbUri(APath);
  const std::string png = VtPngWithText(APng, {{"Thumb::URI", uri},
                                               {"Thumb::MTime", Decimal(int64_t(ASt.st_mtime))},
                                               {"Thumb::Size", Decimal(int64_t(ASt.st_size))},
                                               {"Software", "Veltrane"}});
  const std::string target = FileOf(uri, "normal");
  // The empty test comes first, so a failed PNG creates no folders.
  if (png.empty() || !VtMakeDirs(VtParentDir(target), 0700)) return false;
  std::string temp;
  // A temporary file in the target's own folder shares its file system, which rename needs.
  TVtFd fd = VtCreateTempBeside(target, 0600, temp);
  if (!fd) return false;
  const bool written = VtArchWriteAll(fd.Get(), png.data(), png.size());
  // Closed even after a failed write, and checked because close can still report a write error.
  const bool closed = close(fd.Release()) == 0;
  if (written && closed && std::rename(temp.c_str(), target.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}
