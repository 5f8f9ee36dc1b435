// Streaming file access shared by the checksum, split/join and encoder units:
// a buffered reader (chunks and lines) and an output file that is written
// beside its target under a temporary name and renamed into place only when
// complete, so a failed run never leaves a half-written result behind and a
// symbolic link at the target name is replaced, never followed.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vtfsutil.h"
#include "vthandles.h"

// Extension of the last component including the dot, "" when there is none
// (a leading dot alone does not start an extension).
std::string VtFileExtOf(const std::string& path);
// True when `out` (not followed) and `source` (followed) are the same inode.
bool VtIsSameFile(const std::string& out, const std::string& source);

class TVtFileReader {
 public:
  TVtFileReader() = default;
  ~TVtFileReader();
  TVtFileReader(const TVtFileReader&) = delete;
  TVtFileReader& operator=(const TVtFileReader&) = delete;

  // Opens a regular file (links followed) for reading; anything else (folder,
  // FIFO, device) is refused. err gets the German text.
  bool Open(const std::string& path, std::string& err);
  // The same for the entry `name` of an open folder (paths of any length);
  // `path` is the name shown in messages.
  bool OpenAt(int dirFd, const std::string& name, const std::string& path, std::string& err);
  void Close();
  // Up to n bytes; 0 at the end, -1 on a read error (Error() tells why).
  int64_t Read(void* buf, size_t n);
  // Reads the whole rest of the file into `data`.
  bool ReadAll(std::string& data);
  // One line without its end (LF, CR LF or a lone CR); false at the end or on
  // error. A line longer than the limit is an error ("Zeile zu lang"), so
  // text without line breaks never fills the memory.
  bool ReadLine(std::string& line);
  static constexpr size_t kMaxLine = 64 * 1024;
  int64_t Size() const { return FSize; }
  const std::string& Error() const { return FError; }
  const std::string& Path() const { return FPath; }
  int Fd() const { return FFd.Get(); }

 private:
  TVtFd FFd;
  int64_t FSize = 0;
  std::string FPath, FError;
  std::vector<char> FBuf;
  size_t FPos = 0, FEnd = 0;
  bool FEof = false;
  bool Fill();
};

// Asked before an existing file is replaced; true gives consent.
using TVtReplaceFunc = std::function<bool(const std::string& APath)>;

class TVtOutputFile {
 public:
  TVtOutputFile() = default;
  ~TVtOutputFile();  // discards an uncommitted file
  TVtOutputFile(const TVtOutputFile&) = delete;
  TVtOutputFile& operator=(const TVtOutputFile&) = delete;

  // Starts writing `path`; a new file gets `mode` less the umask. Refuses when
  // `path` is one of `sources` (same inode).
  bool Create(const std::string& path, std::string& err, const std::vector<std::string>& sources = {},
              mode_t mode = 0666);
  // Called before Create: an existing file at the target stays unless AAsk
  // (when set) agrees to replace it; Create then fails with "Ziel existiert
  // bereits: " and the path, and Commit never replaces a file that appeared
  // meanwhile.
  void KeepExisting(TVtReplaceFunc AAsk = {});
  bool Write(const void* data, size_t n);
  bool Write(const std::string& s) { return Write(s.data(), s.size()); }
  // Flushes, closes and renames the file into place.
  bool Commit(std::string& err);
  void Discard();
  const std::string& Error() const { return FError; }
  int Fd() const { return FFd.Get(); }

 private:
  TVtFd FFd;
  std::string FPath, FTemp, FError;
  bool FKeep = false;     // replace only with consent
  bool FConsent = false;  // given for the current file
  TVtReplaceFunc FAsk;
};

// One pass from a source file to a new output file: "Quelle nicht gefunden"
// for a missing source, the step's own error otherwise; the output appears
// only when the step succeeds, and never replaces the source itself.
using TVtStreamStep = std::function<bool(TVtFileReader& AIn, TVtOutputFile& AOut, std::string& AErr)>;
bool VtTransformFile(const std::string& ASource, const std::string& ADest, std::string& AErr,
                     const TVtStreamStep& AStep);
// The same into a prepared output (KeepExisting) with the new file's mode.
bool VtTransformFile(const std::string& ASource, const std::string& ADest, std::string& AErr,
                     const TVtStreamStep& AStep, TVtOutputFile& AOut, mode_t AMode);

// Copies up to n bytes from the current position of inFd to outFd, inside the
// kernel where both file systems allow it, else through buf. Returns the bytes
// copied (0 at the end of the input) or -1 with errno set.
int64_t VtCopyBytes(int inFd, int outFd, size_t n, std::vector<char>& buf);

// Reads the lines of a small text file (a configuration file of the user's)
// into `lines`: regular files only, and false with no lines when the file
// holds more than `maxBytes` or cannot be read, so a FIFO or /dev/zero under
// that name can neither block nor fill the memory.
bool VtReadSmallTextFile(const std::string& path, int64_t maxBytes, std::vector<std::string>& lines);
