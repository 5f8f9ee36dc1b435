// The desktop's shared thumbnail cache: a picture's thumbnail is a PNG named
// after the MD5 of the file's URI in "thumbnails/normal" (up to 128 pixels a
// side) or "thumbnails/large" (up to 256) below the user's cache folder,
// carrying the URI and the file's modification time (and size) as text
// chunks. Other file managers and viewers read and write the same files, so
// a folder one of them has shown needs no decoding here, and the other way
// round. A thumbnail whose time or size no longer matches the file is stale
// and is made anew.
#pragma once
#include <sys/stat.h>

#include <string>
#include <string_view>

// "file://" and the absolute path, every byte outside the letters, digits,
// "-._~!$&'()*+,=:@" and "/" written as %XX (upper-case hex); "" for a
// relative path. VtFileUri escapes more, which means the same file, but the
// cache names a thumbnail after the URI's exact spelling: this is the one the
// desktop libraries write.
std::string VtThumbUri(const std::string& AAbsPath);

// "$XDG_CACHE_HOME/thumbnails" when that variable holds an absolute path,
// else "$HOME/.cache/thumbnails"; "" when neither is known.
std::string VtThumbCacheDir();

// Pixels a side of the thumbnails written (the "normal" size).
constexpr int VtThumbCacheSize = 128;

class TVtThumbCache {
 public:
  explicit TVtThumbCache(std::string ADir = VtThumbCacheDir());
  const std::string& Dir() const { return FDir; }

  // Whether the file at APath may have a thumbnail in the cache: an absolute
  // path outside the cache folder itself (its own PNGs get none). Places
  // inside archives are the caller's to leave out.
  bool Covers(const std::string& APath) const;
  // Where the thumbnail of a URI lies in the folder of one size ("normal", "large").
  std::string FileOf(const std::string& AUri, const char* ASize) const;

  // The bytes of a thumbnail that is still valid for the file as ASt
  // describes it: Thumb::URI the file's, Thumb::MTime its modification time
  // in seconds, Thumb::Size (where present) its size. The normal size is
  // looked for first, then the large.
  bool Find(const std::string& APath, const struct stat& ASt, std::string& APng) const;
  // Stores APng (a PNG of at most VtThumbCacheSize pixels a side) as the
  // normal thumbnail of the file with the keys above added: written under a
  // temporary name and renamed into place, so no reader ever sees half a
  // file; mode 0600, missing folders made with 0700.
  bool Store(const std::string& APath, const struct stat& ASt, std::string_view APng) const;

 private:
  std::string FDir;
};
