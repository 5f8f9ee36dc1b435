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
#include <vector>

// "<what>: <path> (<system message>)" for the current errno.
std::string VtIoErrorText(const char* what, const std::string& path);
// Everything before the last "/" ("" for a bare name, "/" for "/x").
std::string VtFolderOf(const std::string& path);
// Extension of the last component including the dot, "" when there is none
// (a leading dot alone does not start an extension).
std::string VtFileExtOf(const std::string& path);
// mkdir -p; true when the folder exists afterwards.
bool VtMakeFolders(const std::string& dir);
bool VtIsFolder(const std::string& path);     // follows links
bool VtIsPlainFile(const std::string& path);  // follows links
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
  void Close();
  // Up to n bytes; 0 at the end, -1 on a read error (Error() tells why).
  int64_t Read(void* buf, size_t n);
  // Reads the whole rest of the file into `data`.
  bool ReadAll(std::string& data);
  // One line without its end (LF, CR LF or a lone CR); false at the end or on error.
  bool ReadLine(std::string& line);
  int64_t Size() const { return FSize; }
  const std::string& Error() const { return FError; }
  const std::string& Path() const { return FPath; }
  int Fd() const { return FFd; }

 private:
  int FFd = -1;
  int64_t FSize = 0;
  std::string FPath, FError;
  std::vector<char> FBuf;
  size_t FPos = 0, FEnd = 0;
  bool FEof = false;
  bool Fill();
};

class TVtOutputFile {
 public:
  TVtOutputFile() = default;
  ~TVtOutputFile();  // discards an uncommitted file
  TVtOutputFile(const TVtOutputFile&) = delete;
  TVtOutputFile& operator=(const TVtOutputFile&) = delete;

  // Starts writing `path`. Refuses when `path` is one of `sources` (same inode).
  bool Create(const std::string& path, std::string& err, const std::vector<std::string>& sources = {});
  bool Write(const void* data, size_t n);
  bool Write(const std::string& s) { return Write(s.data(), s.size()); }
  // Flushes, closes and renames the file into place.
  bool Commit(std::string& err);
  void Discard();
  const std::string& Error() const { return FError; }
  int Fd() const { return FFd; }

 private:
  int FFd = -1;
  std::string FPath, FTemp, FError;
};

// One pass from a source file to a new output file: "Quelle nicht gefunden"
// for a missing source, the step's own error otherwise; the output appears
// only when the step succeeds, and never replaces the source itself.
using TVtStreamStep = std::function<bool(TVtFileReader& AIn, TVtOutputFile& AOut, std::string& AErr)>;
bool VtTransformFile(const std::string& ASource, const std::string& ADest, std::string& AErr,
                     const TVtStreamStep& AStep);

// Copies up to n bytes from the current position of inFd to outFd, inside the
// kernel where both file systems allow it, else through buf. Returns the bytes
// copied (0 at the end of the input) or -1 with errno set.
int64_t VtCopyBytes(int inFd, int outFd, size_t n, std::vector<char>& buf);
