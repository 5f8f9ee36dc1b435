// File comments kept with the file itself in a user extended attribute.
#pragma once
#include <string>

inline constexpr const char* VtCommentXattr = "user.veltrane.comment";
inline constexpr const char* VtCommentProbeXattr = "user.veltrane.probe";

// The comment, or "" when there is none or it cannot be read.
std::string VtGetFileComment(const std::string& APath);
// Writes a non-empty text; an empty one removes the comment.
bool VtSetFileComment(const std::string& APath, const std::string& AText);
// Whether the directory's file system accepts user attributes (probe written and removed).
bool VtCommentsSupported(const std::string& ADir);
