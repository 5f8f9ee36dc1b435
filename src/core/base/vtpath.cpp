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
  if (!r.empty() && r.back() == '/') r.pop_back();
  return r;
}

bool VtIsSamePath(std::string_view a, std::string_view b) {
  return VtNormalizeForCompare(a) == VtNormalizeForCompare(b);
}

bool VtPathIsInside(std::string_view parent, std::string_view child) {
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

std::string VtArchivePseudoPath(const std::string& archive, const std::string& inner) {
  return archive + VtArchiveSeparator + inner;
}

bool VtSplitPseudoPath(const std::string& path, std::string& archive, std::string& inner) {
  size_t p = path.find(VtArchiveSeparator);
  if (p == std::string::npos) {
    archive.clear();
    inner.clear();
    return false;
  }
  archive = path.substr(0, p);
  inner = path.substr(p + 2);
  return true;
}

bool VtIsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.size() <= 255 &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}
