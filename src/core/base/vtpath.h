// Plain path arithmetic on byte strings with "/" as the only separator, and
// the syntax of places inside archives ("archive::inner/path"). Nothing here
// touches the file system.
#pragma once
#include <string>
#include <string_view>

std::string VtJoinPath(std::string_view dir, std::string_view name);
std::string VtNormalizePath(std::string_view path);
std::string VtNormalizeForCompare(std::string_view path);
bool VtIsSamePath(std::string_view a, std::string_view b);
bool VtPathIsInside(std::string_view parent, std::string_view child);
std::string VtLastPathPart(std::string_view path);
// One entry of one folder: not empty, not "." or "..", no "/" or NUL, at most
// 255 bytes (NAME_MAX).
bool VtIsPlainName(std::string_view name);

inline constexpr const char* VtArchiveSeparator = "::";
std::string VtArchivePseudoPath(const std::string& archive, const std::string& inner);
bool VtSplitPseudoPath(const std::string& path, std::string& archive, std::string& inner);
