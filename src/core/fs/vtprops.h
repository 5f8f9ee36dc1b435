// What the properties window, the space calculation and the checksum files
// ask about a path: kind, size, time stamps and read-only state, the byte
// total of a tree, and MD5, SHA-1, SHA-256 and SHA-512 digests of a file.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "vtdatetime.h"
#include "vtjob.h"

enum TVtDigestKind { dgMd5, dgSha1, dgSha256, dgSha512 };
constexpr int VtDigestKindCount = 4;

struct TVtPropsInfo {
  std::string Name;
  bool IsDir = false;
  bool IsSymlink = false;  // only for a dangling link: the link itself is described
  int64_t Size = 0;        // 0 for directories
  // Local date-time values like the panel's, so both show the same time; 0 when unknown.
  TVtDateTime Modified = 0;
  TVtDateTime Accessed = 0;
  TVtDateTime Changed = 0;
  int32_t Attrs = 0;  // bit 0 read-only, bit 1 hidden, bit 4 directory, bit 10 link
};

// (name, done, total); total 0 when unknown.
using TVtPropsProgress = TVtJobProgress;
// Answers true to stop.
using TVtPropsCancel = TVtJobCancel;

constexpr int32_t VtAttrReadOnly = 0x01;
constexpr int32_t VtAttrHidden = 0x02;
constexpr int32_t VtAttrDirectory = 0x10;
constexpr int32_t VtAttrSymLink = 0x400;

TVtPropsInfo VtPropsOf(const std::string& APath);
bool VtIsReadOnly(const std::string& APath);
bool VtSetReadOnly(const std::string& APath, bool AReadOnly);
// Byte total of a tree; files (anything not a directory) and directories are counted.
int64_t VtDirStats(const std::string& APath, bool ARecurse, int32_t& AFileCount, int32_t& ADirCount,
                   const TVtPropsProgress& AProgress = {}, const TVtPropsCancel& ACancel = {});
// Lower-case hex digest, or "" for a missing file, a cancel or a read error
// (then AErr, when given, tells which).
std::string VtFileHash(const std::string& APath, TVtDigestKind AKind, const TVtPropsProgress& AProgress = {},
                       const TVtPropsCancel& ACancel = {}, std::string* AErr = nullptr);
// The lower-case hex digest of bytes in memory; "" when the library cannot make one.
std::string VtBytesHash(std::string_view AData, TVtDigestKind AKind);
// "MD5", "SHA1", "SHA256", "SHA512".
std::string VtDigestName(TVtDigestKind AKind);
// The kind whose hex digest has this many characters (32, 40, 64, 128); false for any other.
bool VtDigestKindOfLength(size_t AHexChars, TVtDigestKind& AKind);
