/*
 * Works on paths purely as text and splits "archive::inner" strings into their two halves. The
 * comparing functions all go through VtNormalizeForCompare, so trailing slashes make no difference
 * there, while "..", "." and doubled slashes in the middle stay as written. ReadAt does the
 * splitting for both Parse and Readings. Join and Up start from Folder, which drops the slashes
 * around the old Inner.
 */
#include "vtpath.h"

std::string VtJoinPath(std::string_view dir, std::string_view name) {
  std::string r(dir);
  if (!r.empty() && r.back() != '/') r += '/';
  r += name;
  return r;
}

std::string VtNormalizePath(std::string_view path) {
  if (path.empty()) return "/";
  while (path.size() >= 2 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

std::string VtNormalizeForCompare(std::string_view path) {
  std::string r = VtNormalizePath(path);
  // The root becomes "" here, which lets VtPathIsInside append one "/" to any parent. An empty
  // path normalizes to "/" first, so it compares equal to the root.
  if (!r.empty() && r.back() == '/') r.pop_back();
  return r;
}

bool VtIsSamePath(std::string_view a, std::string_view b) {
  return VtNormalizeForCompare(a) == VtNormalizeForCompare(b);
}

bool VtPathIsInside(std::string_view parent, std::string_view child) {
  // The added slash stops "/a/b" from holding "/a/bcd": the prefix "/a/b/" differs at "c". It also
  // makes the parent longer than an equal child, so a path is not inside itself.
  std::string p = VtNormalizeForCompare(parent) + "/";
  std::string c = VtNormalizeForCompare(child);
  return p.size() < c.size() && c.compare(0, p.size(), p) == 0;
}

std::string VtLastPathPart(std::string_view path) {
  std::string n = VtNormalizeForCompare(path);
  size_t p = n.rfind('/');
  std::string last = p == std::string::npos ? n : n.substr(p + 1);
  return last.empty() ? "/" : last;
}

namespace {
constexpr std::string_view VtArchiveSeparator = "::";

// The reading at the separator found at or after `from`; npos when none is left.
size_t ReadAt(const std::string& path, size_t from, TVtArchiveLocation& out) {
  const size_t p = path.find(VtArchiveSeparator, from);
  if (p == std::string::npos) {
    out = {};
    return p;
  }
  out = {path.substr(0, p), path.substr(p + VtArchiveSeparator.size())};
  return p;
}
}  // namespace

bool TVtArchiveLocation::Parse(const std::string& path, TVtArchiveLocation& out) {
  return ReadAt(path, 0, out) != std::string::npos;
}

std::string TVtArchiveLocation::Format() const {
  std::string r = Archive;
  r += VtArchiveSeparator;
  return r += Inner;
}

std::vector<TVtArchiveLocation> TVtArchiveLocation::Readings(const std::string& path) {
  std::vector<TVtArchiveLocation> out;
  TVtArchiveLocation loc;
  // Steps by one, not by the separator's length, so overlapping separators each count: "a:::b"
  // gives ("a", ":b") and ("a:", "b").
  for (size_t p = ReadAt(path, 0, loc); p != std::string::npos; p = ReadAt(path, p + 1, loc)) out.push_back(loc);
  return out;
}

std::string TVtArchiveLocation::Folder() const {
  const size_t b = Inner.find_first_not_of('/');
  if (b == std::string::npos) return {};
  return Inner.substr(b, Inner.find_last_not_of('/') - b + 1);
}

TVtArchiveLocation TVtArchiveLocation::Join(std::string_view name) const {
  const std::string folder = Folder();
  return {Archive, folder.empty() ? std::string(name) : folder + "/" + std::string(name)};
}

TVtArchiveLocation TVtArchiveLocation::Up() const {
  const std::string folder = Folder();
  const size_t slash = folder.rfind('/');
  // A folder without a slash is at the top level or is the root itself; both lead to the root.
  return {Archive, slash == std::string::npos ? std::string() : folder.substr(0, slash)};
}

bool VtIsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.size() <= 255 &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}
