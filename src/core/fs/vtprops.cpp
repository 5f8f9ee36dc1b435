/*
 * Answers questions about one path: its properties and read-only state, the byte total below a
 * folder, and digests of files or of bytes in memory. VtDirStats opens the top folder and hands
 * its descriptor to WalkDir, which opens each subfolder relative to its parent's descriptor and
 * adds up bytes, while the counters are shared by reference through the whole recursion.
 * VtFileHash and VtBytesHash both feed a TVtDigest and then take its hex text. The kDigests table
 * ties a digest kind to its name, hex length and OpenSSL function.
 */
#include "vtprops.h"

#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "vtfilestream.h"
#include "vthandles.h"
#include "vtpath.h"

namespace {

// Large reads keep the digest loop bound by the hash, not by system calls.
constexpr size_t kHashChunk = 256 * 1024;

// Takes ownership of the folder's descriptor.
int64_t WalkDir(TVtFd fd, const std::string& path, bool recurse, int32_t& files, int32_t& dirs,
                const TVtPropsProgress& progress, const TVtPropsCancel& cancel) {
  // A subfolder that cannot be opened arrives here as an empty descriptor and adds 0 bytes, though
  // the caller has already counted it in dirs.
  if (!fd || VtJobCancelled(cancel)) return 0;
  TVtDirPtr d(fdopendir(fd.Get()));
  if (!d) return 0;
  // closedir will close the descriptor, so fd must let go of it or it would be closed twice. The
  // number stays usable for the *at calls as long as d lives.
  const int dirfd = fd.Release();  // the stream owns it now
  int64_t total = 0;
  while (dirent* e = readdir(d.get())) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    if (VtJobCancelled(cancel)) break;
    bool isDir = e->d_type == DT_DIR;
    // Some file systems do not report a type in readdir, so the entry itself has to be asked,
    // without following a link.
    if (e->d_type == DT_UNKNOWN) {
      struct stat ls;
      isDir = fstatat(dirfd, n, &ls, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(ls.st_mode);
    }
    if (!isDir) {
      ++files;
      struct stat st;
      // Flag 0 follows links: a link counts as one file with its target's size, and a dangling one
      // is counted but adds no bytes.
      if (fstatat(dirfd, n, &st, 0) == 0) total += st.st_size;
      if (progress) progress(path + "/" + n, total, 0);
    } else {
      ++dirs;
      // Without recurse a subfolder is only counted. O_NOFOLLOW makes the open fail if the entry
      // has become a link since it was read, so the walk stays inside the tree.
      if (recurse)
        total += WalkDir(TVtFd(openat(dirfd, n, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)), path + "/" + n, true,
                         files, dirs, progress, cancel);
    }
  }
  return total;
}

}  // namespace

namespace {

struct TVtDigestRow {
  const char* Name;
  size_t HexChars;
  const EVP_MD* (*Md)();
};

// Indexed by TVtDigestKind, so the rows must keep the order of the enum. HexChars is twice the
// digest's bytes, e.g. 16 bytes of MD5 give 32.
const TVtDigestRow kDigests[VtDigestKindCount] = {
    {"MD5", 32, EVP_md5}, {"SHA1", 40, EVP_sha1}, {"SHA256", 64, EVP_sha256}, {"SHA512", 128, EVP_sha512}};

}  // namespace

std::string VtDigestName(TVtDigestKind AKind) { return kDigests[AKind].Name; }

// AKind is left untouched when no row matches.
bool VtDigestKindOfLength(size_t AHexChars, TVtDigestKind& AKind) {
  for (int k = 0; k < VtDigestKindCount; ++k)
    if (kDigests[k].HexChars == AHexChars) {
      AKind = TVtDigestKind(k);
      return true;
    }
  return false;
}

TVtPropsInfo VtPropsOf(const std::string& APath) {
  TVtPropsInfo r;
  r.Name = APath.empty() ? "" : VtLastPathPart(APath);
  // A leading dot hides a name, but "." and ".." are folder references and stay visible.
  if (!r.Name.empty() && r.Name[0] == '.' && r.Name != "." && r.Name != "..") r.Attrs |= VtAttrHidden;
  struct stat st;
  bool link = false;
  // stat describes the target of a link; only when that fails does lstat look at the entry itself.
  // If both fail, the result holds just the name and perhaps the hidden bit.
  if (stat(APath.c_str(), &st) != 0) {
    if (lstat(APath.c_str(), &st) != 0) return r;
    link = S_ISLNK(st.st_mode);
  }
  // Only the owner's write bit decides, not whether this process could write: 0464 counts as
  // read-only, 0644 does not.
  if (!(st.st_mode & S_IWUSR)) r.Attrs |= VtAttrReadOnly;
  r.IsDir = S_ISDIR(st.st_mode);
  r.IsSymlink = link;
  if (r.IsDir) r.Attrs |= VtAttrDirectory;
  if (link) r.Attrs |= VtAttrSymLink;
  if (!r.IsDir) r.Size = st.st_size;
  r.Modified = VtUnixToDateTime(st.st_mtime);
  r.Accessed = VtUnixToDateTime(st.st_atime);
  r.Changed = VtUnixToDateTime(st.st_ctime);
  return r;
}

bool VtIsReadOnly(const std::string& APath) {
  struct stat st;
  return stat(APath.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR);
}

bool VtSetReadOnly(const std::string& APath, bool AReadOnly) {
  struct stat st;
  if (stat(APath.c_str(), &st) != 0) return false;
  mode_t m = st.st_mode & 07777;
  // Setting clears all three write bits, clearing the state gives back only the owner's: 0664
  // becomes 0444 and then 0644, so the group's bit is not restored.
  if (AReadOnly) m &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
  else m |= S_IWUSR;
  return chmod(APath.c_str(), m) == 0;
}

int64_t VtDirStats(const std::string& APath, bool ARecurse, int32_t& AFileCount, int32_t& ADirCount,
                   const TVtPropsProgress& AProgress, const TVtPropsCancel& ACancel) {
  AFileCount = 0;
  ADirCount = 0;
  struct stat st;
  if (stat(APath.c_str(), &st) != 0) return 0;
  if (S_ISDIR(st.st_mode)) {
    // Unlike the folders below it, the starting path may itself be a link to a folder.
    TVtFd fd(open(APath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return 0;
    // WalkDir joins with "/" + name, so trailing slashes go first: "/tmp//" becomes "/tmp", and
    // "/" becomes empty so that its entries read "/etc" and not "//etc".
    std::string base = APath;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base == "/") base.clear();
    return WalkDir(std::move(fd), base, ARecurse, AFileCount, ADirCount, AProgress, ACancel);
  }
  if (S_ISREG(st.st_mode)) {
    AFileCount = 1;
    return VtPropsOf(APath).Size;
  }
  return 0;
}

namespace {

// One digest under way; empty when the library could not start it.
class TVtDigest {
 public:
  explicit TVtDigest(TVtDigestKind AKind) : FCtx(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    // Dropping the context after a failed start makes the object test false; callers must check
    // that before Update or Hex, which use the context unchecked.
    if (FCtx && !EVP_DigestInit_ex(FCtx.get(), kDigests[AKind].Md(), nullptr)) FCtx.reset();
  }
  explicit operator bool() const { return bool(FCtx); }
  void Update(const void* AData, size_t ALen) { EVP_DigestUpdate(FCtx.get(), AData, ALen); }
  // Finishes the digest, so it is called once, after the last Update. Each byte gives its high
  // half first: 0x3f becomes "3f".
  std::string Hex() {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_DigestFinal_ex(FCtx.get(), md, &len);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < len; ++i) {
      hex += kHex[md[i] >> 4];
      hex += kHex[md[i] & 15];
    }
    return hex;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> FCtx;
};

}  // namespace

std::string VtFileHash(const std::string& APath, TVtDigestKind AKind, const TVtPropsProgress& AProgress,
                       const TVtPropsCancel& ACancel, std::string* AErr) {
  if (AErr) AErr->clear();
  // A path that is not a file and a cancel both return "" with AErr left empty; failures to open,
  // start or read fill it.
  if (!VtIsFile(APath)) return "";
  TVtFileReader in;
  std::string err;
  if (!in.Open(APath, err)) {
    if (AErr) *AErr = err;
    return "";
  }
  TVtDigest digest(AKind);
  if (!digest) {
    if (AErr) *AErr = "Pruefsumme nicht berechenbar: " + APath;
    return "";
  }
  std::vector<unsigned char> buf(kHashChunk);
  int64_t size = in.Size(), done = 0;
  // Read to the end of the data rather than to the size seen at the start:
  // a file that shrinks or grows meanwhile still ends the loop.
  for (;;) {
    if (ACancel && ACancel()) return "";
    int64_t n = in.Read(buf.data(), buf.size());
    if (n < 0) {
      if (AErr) *AErr = in.Error();
      return "";
    }
    // An empty file ends here on the first read and still gets a digest, the one of zero bytes.
    if (n == 0) break;
    digest.Update(buf.data(), size_t(n));
    done += n;
    if (AProgress) AProgress(APath, done, size);
  }
  return digest.Hex();
}

std::string VtBytesHash(std::string_view AData, TVtDigestKind AKind) {
  TVtDigest digest(AKind);
  if (!digest) return "";
  digest.Update(AData.data(), AData.size());
  return digest.Hex();
}
