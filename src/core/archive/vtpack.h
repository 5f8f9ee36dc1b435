// Packing a selection into a new archive, the choices of the pack dialog
// (formats, the proposed name), and the check of a written archive against
// the files it was made from.
//
// The check is what makes "pack and delete" safe: the originals go only
// once the archive was read back and every file in it agrees with its
// original. ZIP and TAR members are read back and compared byte for byte;
// 7z archives are read in full by 7-Zip's own test (every member against its
// stored CRC-32), and each member's size and CRC-32 must then be the
// original's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vtjob.h"

struct TVtPackFormat {
  const char* Caption;  // "ZIP (.zip)"
  const char* Ext;      // ".zip"
};
// The formats the program writes, ZIP first.
const std::vector<TVtPackFormat>& VtPackFormats();
// The format whose extension ends the name (letter case ignored, ".tgz" is
// TAR.GZ); -1 for none.
int VtPackFormatOfName(const std::string& AName);
// The name with the format's extension: a known archive extension is
// replaced, any other name gets it appended.
std::string VtPackNameWithFormat(const std::string& AName, int AFormat);
// Only 7z archives are encrypted.
bool VtPackFormatEncrypts(int AFormat);
// 7z and ZIP archives can be split into volumes.
bool VtPackFormatSplits(int AFormat);
// The proposed archive: the single item's name (a file's without its
// extension) or, for several, the name of the folder they are in, with the
// format's extension, in ADir; never an existing file (nor, with volumes,
// an existing first volume): "name (2).zip", "name (3).zip", ...
std::string VtDefaultPackName(const std::vector<std::string>& AItems, const std::string& ASourceDir,
                              const std::string& ADir, int AFormat, bool AVolumes = false);

struct TVtPackOptions {
  std::string Archive;   // full path; its extension tells the format
  int Level = -1;        // 0 (stored) to 9 (strongest); -1 the format's default
  std::string Password;  // 7z only; empty: none
  int64_t Volume = 0;    // bytes per volume (7z and ZIP); 0: one file
};

// Writes the archive from AItems (full paths; member names against ABase).
// AParts receives the files written (the archive, or its volumes in order).
// An existing archive of that name is replaced only by a complete new one.
bool VtPackItems(const TVtPackOptions& AOptions, const std::vector<std::string>& AItems, const std::string& ABase,
                 std::vector<std::string>& AParts, std::string& AError);

// Reads the archive AFirst (an archive or the first volume of a set) back
// and compares it with what packing AItems against ABase stores: every
// folder, file and link must be there, as the same kind, with the same data
// (link targets for links). An entry that packing leaves out (a FIFO, a
// device) makes the check fail too, since deleting its folder would lose it.
// False with the first difference in AError; a cancel ends it (false).
bool VtVerifyPacked(const std::string& AFirst, const std::vector<std::string>& AItems, const std::string& ABase,
                    const std::string& APassword, std::string& AError, const TVtJobCancel& ACancel = {});
