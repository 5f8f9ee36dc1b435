// Cutting a file into numbered parts (name.001, name.002, ...) and joining
// such parts again; parsing the human size texts ("700M", "4G") of the split
// and volume-size questions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vtjob.h"

// Progress names the part being written (split) or read (join); done and
// total are bytes of the whole run.
using TVtSplitProgress = TVtJobProgress;
using TVtSplitCancel = TVtJobCancel;

bool VtParseChunkSize(const std::string& AText, int64_t& ABytes);
std::string VtSplitPartName(const std::string& ABase, int32_t AIndex);
// Cancel is heard between blocks of a part. A split that does not finish
// (cancel, read or write error) removes the parts it wrote; a join that does
// not finish leaves no output.
bool VtSplitFile(const std::string& ASource, const std::string& ADestDir, int64_t AChunkBytes,
                 std::vector<std::string>* AOutParts, std::string& AErr, const TVtSplitProgress& AProgress = {},
                 const TVtSplitCancel& ACancel = {});
// Collects base.001, base.002, ... up to the first missing number (at most
// 999). False, with the reason in AErr when given, when the set is not whole:
// a higher-numbered part exists behind the gap or beyond .999.
bool VtCollectSplitParts(const std::string& AFirstPart, std::vector<std::string>& AOutParts,
                         std::string* AErr = nullptr);
bool VtJoinFiles(const std::vector<std::string>& AParts, const std::string& ADest, std::string& AErr,
                 const TVtSplitProgress& AProgress = {}, const TVtSplitCancel& ACancel = {});
