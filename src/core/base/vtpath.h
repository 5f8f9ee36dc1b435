// Plain path arithmetic on byte strings with "/" as the only separator, and
// the syntax of places inside archives ("archive::inner/path"). Nothing here
// touches the file system.
#pragma once
#include <string>
#include <string_view>
#include <vector>

std::string VtJoinPath(std::string_view dir, std::string_view name);
std::string VtNormalizePath(std::string_view path);
std::string VtNormalizeForCompare(std::string_view path);
bool VtIsSamePath(std::string_view a, std::string_view b);
bool VtPathIsInside(std::string_view parent, std::string_view child);
std::string VtLastPathPart(std::string_view path);
// One entry of one folder: not empty, not "." or "..", no "/" or NUL, at most
// 255 bytes (NAME_MAX).
bool VtIsPlainName(std::string_view name);

// ---- places inside archives: "archive::inner/path" ----

// A place inside an archive file: the archive's path on disk and the folder
// or member inside it. Which reading of a text is a real archive location is
// the archive layer's question (VtArchiveLocationOf): a real folder may hold
// "::" in its name. The separator "::" is written and looked for only here.
struct TVtArchiveLocation {
  std::string Archive;  // the archive file on disk
  std::string Inner;    // "/"-separated inside the archive, as written; "" for its root

  // The reading at the first separator, by the text alone (Inner may be
  // empty, and holds any later "::"); false, both parts empty, without one.
  static bool Parse(const std::string& path, TVtArchiveLocation& out);
  // Every reading of path, one per separator, the first separator first:
  // "/x/a::b/c.zip::d" reads as ("/x/a", "b/c.zip::d") and ("/x/a::b/c.zip", "d").
  static std::vector<TVtArchiveLocation> Readings(const std::string& path);

  // Archive + "::" + Inner, no normalisation.
  std::string Format() const;
  // Inner without leading and trailing "/"; "" for the root.
  std::string Folder() const;
  bool IsRoot() const { return Folder().empty(); }
  // The member or folder `name` of this folder.
  TVtArchiveLocation Join(std::string_view name) const;
  // The folder above (the root stays the root).
  TVtArchiveLocation Up() const;
  bool operator==(const TVtArchiveLocation&) const = default;
};
