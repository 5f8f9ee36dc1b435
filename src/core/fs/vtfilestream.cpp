/*
 * Reads regular files through a buffer that chunk and line reads share, and writes output to a
 * temporary file that gets its real name only on commit. In the reader, FPos to FEnd marks bytes
 * already taken from the descriptor but not yet handed out, so Read empties that stretch before it
 * asks the system for more. VtTransformFile joins both halves: it opens the source, creates the
 * output, runs the caller's step and commits only if the step returned true. An output that is not
 * committed loses its temporary file in Discard. VtCopyBytes works on bare descriptors and knows
 * nothing of these buffers.
 */
#include "vtfilestream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "vtmask.h"
#include "vtpath.h"

namespace {
// Upper bound for the first size of the line buffer; smaller files get less, see Fill.
constexpr size_t kReadChunk = 1 << 20;
}

std::string VtFileExtOf(const std::string& path) {
  std::string name = VtLastPathPart(path);
  return name.substr(VtBaseOf(name).size());
}

// The output is taken with lstat because the final rename replaces a link itself: a symbolic link
// pointing at the source is therefore not the same file, while a hard link to it is. A missing
// output gives false.
bool VtIsSameFile(const std::string& out, const std::string& source) {
  struct stat a, b;
  return lstat(out.c_str(), &a) == 0 && stat(source.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// ---- reader ----

TVtFileReader::~TVtFileReader() { Close(); }

// Only the descriptor goes; size, path and error text stay readable.
void TVtFileReader::Close() { FFd.Reset(); }

bool TVtFileReader::Open(const std::string& path, std::string& err) { return OpenAt(AT_FDCWD, path, path, err); }

bool TVtFileReader::OpenAt(int dirFd, const std::string& name, const std::string& path, std::string& err) {
  Close();
  FPath = path;
  FPos = FEnd = 0;
  FEof = false;
  FError.clear();
  // Only regular files are read. A device is never opened at all (opening a
  // tape or a watchdog has effects of its own); the open is non-blocking so
  // that a FIFO put in place after the check cannot hang the caller either.
  struct stat st;
  const bool found = fstatat(dirFd, name.c_str(), &st, 0) == 0;
  if (!found || !S_ISREG(st.st_mode)) {
    // The stat itself succeeded here, so errno holds nothing useful and is set for the message;
    // after a failed stat its own errno is kept.
    if (found) errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    err = FError = VtIoErrorText("Datei nicht lesbar", path);
    return false;
  }
  FFd.Reset(openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!FFd) {
    err = FError = VtIoErrorText("Datei nicht lesbar", path);
    return false;
  }
  // The name may have been given to something else between the check and the open, so the opened
  // descriptor is checked again.
  if (fstat(FFd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) errno = EISDIR;
    else if (!S_ISREG(st.st_mode)) errno = EINVAL;
    err = FError = VtIoErrorText("Datei nicht lesbar", path);
    Close();
    return false;
  }
  // Non-blocking mode was wanted for the open alone.
  fcntl(FFd.Get(), F_SETFL, fcntl(FFd.Get(), F_GETFL) & ~O_NONBLOCK);
  FSize = st.st_size;
  posix_fadvise(FFd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  return true;
}

// Keeps reading until n bytes are there or the file ends, so a short count means the end. With 10
// bytes left from ReadLine and n = 100, those 10 are copied first and the system is asked for 90.
// After an error the result is -1, even if some bytes already reached buf.
int64_t TVtFileReader::Read(void* buf, size_t n) {
  char* out = static_cast<char*>(buf);
  size_t got = 0;
  if (FPos < FEnd) {  // hand out what ReadLine buffered first
    got = std::min(n, FEnd - FPos);
    std::memcpy(out, FBuf.data() + FPos, got);
    FPos += got;
    if (got == n) return int64_t(got);
  }
  while (got < n) {
    ssize_t r = read(FFd.Get(), out + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      FError = VtIoErrorText("Lesefehler", FPath);
      return -1;
    }
    if (r == 0) break;
    got += size_t(r);
  }
  return int64_t(got);
}

bool TVtFileReader::ReadAll(std::string& data) {
  data.clear();
  // The size only saves reallocations; the loop runs to the real end, so a file that grew or
  // reports size 0 is still read whole.
  if (FSize > 0) data.reserve(size_t(FSize));
  char buf[65536];
  for (;;) {
    int64_t r = Read(buf, sizeof buf);
    if (r < 0) return false;
    if (r == 0) return true;
    data.append(buf, size_t(r));
  }
}

// Moves the unread bytes to the front and appends the result of one read, so pointers into FBuf
// are void afterwards. False means end or error, told apart by FError. The first size is the file
// size plus one within its bounds: 10000 bytes get a buffer of 10001, which leaves room for the
// read that finds the end.
bool TVtFileReader::Fill() {
  if (FEof) return false;
  // Sized to the file where it is small: desktop files, INI files and lists
  // are read by the thousand, and a fresh 1 MiB buffer each is costly.
  if (FBuf.empty()) FBuf.resize(std::clamp<size_t>(size_t(std::max<int64_t>(FSize, 0)) + 1, 4096, kReadChunk));
  if (FPos > 0) {
    std::memmove(FBuf.data(), FBuf.data() + FPos, FEnd - FPos);
    FEnd -= FPos;
    FPos = 0;
  }
  // Without free room the read would ask for 0 bytes, return 0 and look like the end of the file.
  if (FEnd == FBuf.size()) FBuf.resize(FBuf.size() * 2);
  for (;;) {
    ssize_t r = read(FFd.Get(), FBuf.data() + FEnd, FBuf.size() - FEnd);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      FError = VtIoErrorText("Lesefehler", FPath);
      FEof = true;
      return false;
    }
    if (r == 0) {
      FEof = true;
      return false;
    }
    FEnd += size_t(r);
    return true;
  }
}

// Looks for a line end in the buffered bytes and calls Fill when there is none. After a read error
// the buffered rest still comes out as a line before false follows, so callers check Error() after
// their loop.
bool TVtFileReader::ReadLine(std::string& line) {
  size_t scan = FPos;
  for (;;) {
    const char* base = FBuf.data();
    for (size_t i = scan; i < FEnd; ++i) {
      char c = base[i];
      if (c != '\n' && c != '\r') continue;
      if (c == '\r' && i + 1 == FEnd && !FEof) break;  // need to see whether LF follows
      line.assign(base + FPos, i - FPos);
      FPos = i + 1;
      if (c == '\r' && FPos < FEnd && base[FPos] == '\n') ++FPos;
      return true;
    }
    size_t seen = FEnd - FPos;
    if (seen > kMaxLine) {
      FError = "Zeile zu lang (mehr als " + std::to_string(kMaxLine) + " Bytes): " + FPath;
      // With the buffer emptied and FEof set, later calls return false until the reader is opened
      // again.
      FEof = true;
      FPos = FEnd = 0;
      return false;
    }
    if (!Fill()) {
      // A last line without a line end still counts; a file ending in LF gives no extra empty
      // line.
      if (FPos < FEnd) {
        line.assign(FBuf.data() + FPos, FEnd - FPos);
        FPos = FEnd;
        return true;
      }
      return false;
    }
    // Bytes already searched are skipped except the last, which may be a CR waiting for its LF:
    // with "ab\r" buffered, seen is 3 and the search resumes at the CR.
    scan = FPos + (seen > 0 ? seen - 1 : 0);
  }
}

// ---- output ----

TVtOutputFile::~TVtOutputFile() { Discard(); }

void TVtOutputFile::KeepExisting(TVtReplaceFunc AAsk) {
  FKeep = true;
  FAsk = std::move(AAsk);
}

// The source check comes before the question, so nobody is asked about a target that would be
// refused anyway. The temporary file is made last, so a refusal leaves nothing on disk.
bool TVtOutputFile::Create(const std::string& path, std::string& err, const std::vector<std::string>& sources,
                           mode_t mode) {
  Discard();
  FPath = path;
  FError.clear();
  for (const auto& s : sources)
    if (VtIsSameFile(path, s)) {
      err = FError = "Ausgabedatei ist zugleich Quelldatei: " + path;
      return false;
    }
  struct stat st;
  FConsent = false;
  // lstat makes a dangling link count as an existing target too.
  if (FKeep && lstat(path.c_str(), &st) == 0) {
    if (!FAsk || !FAsk(path)) {
      err = FError = "Ziel existiert bereits: " + path;
      return false;
    }
    FConsent = true;
  }
  FFd = VtCreateTempBeside(path, mode, FTemp);
  if (FFd) return true;
  err = FError = VtIoErrorText("Datei nicht anlegbar", path);
  FTemp.clear();
  return false;
}

// The system may take fewer bytes than offered, hence the loop. After false the caller must not
// commit: Commit goes by the open descriptor, not by earlier write errors.
bool TVtOutputFile::Write(const void* data, size_t n) {
  if (!FFd) return false;
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = write(FFd.Get(), p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // A write of 0 bytes sets no errno, so one is supplied for the message.
      if (w == 0) errno = ENOSPC;
      FError = VtIoErrorText("Schreibfehler", FPath);
      return false;
    }
    p += w;
    n -= size_t(w);
  }
  return true;
}

// Closes before renaming, because some write errors are reported only by close and must still stop
// the file from appearing.
bool TVtOutputFile::Commit(std::string& err) {
  if (!FFd) {
    err = FError.empty() ? "Datei nicht anlegbar: " + FPath : FError;
    return false;
  }
  if (int e = FFd.Close()) {
    err = FError = VtIoErrorText("Schreibfehler", FPath, e);
    unlink(FTemp.c_str());
    FTemp.clear();
    return false;
  }
  std::string why;
  // Without consent the target was absent at Create, so a file found there now is new and must
  // stay.
  bool keep = FKeep && !FConsent;
  if (keep ? !VtRenameNoReplace(FTemp, FPath, why) : rename(FTemp.c_str(), FPath.c_str()) != 0) {
    struct stat st;
    err = FError = keep && lstat(FPath.c_str(), &st) == 0 ? "Ziel existiert bereits: " + FPath
                                                          : VtIoErrorText("Datei nicht anlegbar", FPath);
    unlink(FTemp.c_str());
    FTemp.clear();
    return false;
  }
  // The file now bears its real name; forgetting the temporary one keeps Discard from unlinking
  // it.
  FTemp.clear();
  return true;
}

void TVtOutputFile::Discard() {
  FFd.Reset();
  if (!FTemp.empty()) unlink(FTemp.c_str());
  FTemp.clear();
}

bool VtTransformFile(const std::string& ASource, const std::string& ADest, std::string& AErr,
                     const TVtStreamStep& AStep) {
  TVtOutputFile out;
  return VtTransformFile(ASource, ADest, AErr, AStep, out, 0666);
}

// The source is checked before the folder is made, so a missing source leaves no new folder
// behind. AOut belongs to the caller: after a failed step its temporary file stays until Discard,
// the next Create or its destructor.
bool VtTransformFile(const std::string& ASource, const std::string& ADest, std::string& AErr,
                     const TVtStreamStep& AStep, TVtOutputFile& AOut, mode_t AMode) {
  AErr.clear();
  if (!VtIsFile(ASource)) {
    AErr = "Quelle nicht gefunden";
    return false;
  }
  // A missing target folder is made, as for every encoder and decoder.
  std::string folder = VtParentDir(ADest);
  if (!VtMakeDirs(folder)) {
    AErr = "Zielverzeichnis nicht anlegbar: " + folder;
    return false;
  }
  TVtFileReader in;
  if (!in.Open(ASource, AErr) || !AOut.Create(ADest, AErr, {ASource}, AMode)) return false;
  return AStep(in, AOut, AErr) && AOut.Commit(AErr);
}

// One call may copy less than n, so callers repeat it until 0. The null offsets make the kernel
// use and advance both file positions, so the fallback goes on from the same place.
int64_t VtCopyBytes(int inFd, int outFd, size_t n, std::vector<char>& buf) {
  for (;;) {
    ssize_t r = copy_file_range(inFd, nullptr, outFd, nullptr, n, 0);
    if (r >= 0) return r;
    if (errno == EINTR) continue;
    // These codes mean that the kernel cannot copy between this pair of descriptors; others are
    // real failures.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF) return -1;
    break;
  }
  // Allocated only when first needed, then reused through the caller's vector.
  if (buf.empty()) buf.resize(1 << 20);
  ssize_t r;
  do r = read(inFd, buf.data(), std::min(n, buf.size()));
  while (r < 0 && errno == EINTR);
  if (r <= 0) return r;
  for (ssize_t done = 0; done < r;) {
    ssize_t w = write(outFd, buf.data() + done, size_t(r - done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = ENOSPC;
      return -1;
    }
    done += w;
  }
  return r;
}

// The size is checked up front and the lines are counted as well, since the reported size need not
// match what is read. The one added per line stands for its end, so even a file of empty lines
// reaches the limit.
bool VtReadSmallTextFile(const std::string& path, int64_t maxBytes, std::vector<std::string>& lines) {
  lines.clear();
  TVtFileReader in;
  std::string err, line;
  if (!in.Open(path, err) || in.Size() > maxBytes) return false;
  int64_t total = 0;
  while (in.ReadLine(line)) {
    total += int64_t(line.size()) + 1;
    if (total > maxBytes) break;  // grew since it was opened
    lines.push_back(std::move(line));
  }
  if (total > maxBytes || !in.Error().empty()) {
    lines.clear();
    return false;
  }
  return true;
}
