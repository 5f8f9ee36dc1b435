// Checksum files in the line format of md5sum/sha1sum: written for a set of
// files and verified later with a per-file report.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vtprops.h"

std::string VtDigestFileExt(TVtDigestKind AKind);  // ".md5" / ".sha1"
// AFile relative to ABaseDir when it lies below it, else AFile unchanged.
std::string VtRel(const std::string& ABaseDir, const std::string& AFile);
bool VtWriteDigestFile(const std::vector<std::string>& AFiles, const std::string& ABaseDir,
                       const std::string& ADestFile, TVtDigestKind AKind, std::string& AErr);
// Returns the number of checksum lines examined; AReport gets "OK name",
// "FALSCH name" or "FEHLT name" per line.
int32_t VtVerifyDigestFile(const std::string& ADigestFile, std::vector<std::string>* AReport, bool& AOk,
                           std::string& AErr);
