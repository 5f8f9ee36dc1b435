// Checksum files in the line format of md5sum, sha1sum, sha256sum and
// sha512sum: written for a set of files and verified later with a per-file
// report. A checksum file may mix the kinds: each line's kind follows the
// length of its digest.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vtprops.h"

std::string VtDigestFileExt(TVtDigestKind AKind);  // ".md5", ".sha1", ".sha256", ".sha512"
// The kind whose extension the name ends with (any case); false for another name.
bool VtDigestKindOfFile(const std::string& AName, TVtDigestKind& AKind);
// AFile relative to ABaseDir when it lies below it, else AFile unchanged.
std::string VtRel(const std::string& ABaseDir, const std::string& AFile);
// Progress counts the bytes of all files; a cancel (heard inside big files
// too) leaves no checksum file and says "Abgebrochen.".
bool VtWriteDigestFile(const std::vector<std::string>& AFiles, const std::string& ABaseDir,
                       const std::string& ADestFile, TVtDigestKind AKind, std::string& AErr,
                       const TVtJobProgress& AProgress = {}, const TVtJobCancel& ACancel = {});
// Returns the number of checksum lines examined; AReport gets "OK name",
// "FALSCH name" or "FEHLT name" per line. Progress counts the bytes of the
// file being hashed; a cancel ends the check with "Abgebrochen." in AErr,
// the lines examined so far reported and counted.
int32_t VtVerifyDigestFile(const std::string& ADigestFile, std::vector<std::string>* AReport, bool& AOk,
                           std::string& AErr, const TVtJobProgress& AProgress = {}, const TVtJobCancel& ACancel = {});
