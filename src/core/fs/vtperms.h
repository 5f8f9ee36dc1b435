// Permissions and owners of files: the nine permission bits with set-UID,
// set-GID and sticky, owner and group, applied to a set of entries and, when
// asked, to everything below folders among them. Symbolic links are never
// followed: their targets keep their modes, and a link's own owner changes.
// Each entry that cannot be changed (not permitted, read-only file system)
// gets one line in the report; the others are changed all the same.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vtjob.h"

struct TVtPermChange {
  bool SetMode = false;
  mode_t Mode = 0;  // the lower twelve bits
  bool SetOwner = false;
  uid_t Uid = 0;
  bool SetGroup = false;
  gid_t Gid = 0;
  bool Recurse = false;
};

// "0755": four octal digits of the lower twelve bits.
std::string VtModeOctal(mode_t AMode);
// One to four octal digits; false for anything else.
bool VtParseOctalMode(const std::string& AText, mode_t& AMode);
// A user or group by name or number; false when the system knows neither.
bool VtLookupUser(const std::string& AText, uid_t& AUid);
bool VtLookupGroup(const std::string& AText, gid_t& AGid);
// The name, or the number when the system has no name for it.
std::string VtUserName(uid_t AUid);
std::string VtGroupName(gid_t AGid);
// Applies the change; returns the number of entries changed. AErrors gets
// "path: reason" lines. A cancel stops before the next entry.
int32_t VtApplyPermissions(const std::vector<std::string>& APaths, const TVtPermChange& AChange,
                           std::vector<std::string>& AErrors, const TVtJobProgress& AProgress = {},
                           const TVtJobCancel& ACancel = {});
