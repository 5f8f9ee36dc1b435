// Making links: a symbolic link (with the target written absolute or
// relative to the link's folder) and a hard link. An existing name is never
// replaced. Failures come back as false with a German reason.
#pragma once
#include <string>

// The path that leads from the folder AFromDir to ATo, both absolute:
// "/a/b" to "/a/c/d" gives "../c/d"; the same folder gives ".".
std::string VtRelativePath(const std::string& AFromDir, const std::string& ATo);
// ALink becomes a symbolic link to ATarget (an absolute path); with
// ARelative the link holds the way from its own folder instead.
bool VtMakeSymLink(const std::string& ATarget, const std::string& ALink, bool ARelative, std::string& AErr);
// ALink becomes a second name of the file ATarget (no folders; both on one file system).
bool VtMakeHardLink(const std::string& ATarget, const std::string& ALink, std::string& AErr);
