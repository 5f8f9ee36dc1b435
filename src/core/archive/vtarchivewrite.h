// Creating ZIP and TAR archives from disk files and editing them. Nothing is
// written in place: the new archive is built beside the target under the name
// "<archive>.vtnew", checked, and only then renamed over it, so a failure
// leaves an existing archive exactly as it was. (7z archives are created and
// edited by the routines of vt7zip.h.)
#pragma once
#include <string>
#include <vector>

#include "vt7zip.h"
#include "vtstreamcodec.h"

// What packing the listed paths stores, in walk order: each folder (as the
// member "name/") followed by what lies below it, links and other entries
// as they are. The archive `dest` being written is left out. False with the
// name when a listed path does not exist.
struct TVtPackSource {
  std::string Path, Member;
  bool IsDir = false;
};
bool VtPackSources(const std::vector<std::string>& files, const std::string& baseDir, const std::string& dest,
                   std::vector<TVtPackSource>& out, std::string* error = nullptr);

// files: absolute disk paths (files or folders); member names are formed
// against baseDir. Folders contribute their files; symbolic links are stored
// as links, other special files are left out. error receives the reason.
// level: 0 (stored; the fastest for compressed TAR) to 9 (strongest), -1 the
// format's default.
bool VtCreateZip(const std::string& destZip, const std::vector<std::string>& files, const std::string& baseDir,
                 std::string* error = nullptr, int level = -1);
bool VtCreateTar(const std::string& destTar, const std::vector<std::string>& files, const std::string& baseDir,
                 TVtCompression compression, std::string* error = nullptr, int level = -1);

// Puts replaceFile under name (replacing a member or a whole folder of
// exactly that name: members whose names differ only in case stay), or with
// deleteOnly only removes it. Every other member is carried over unchanged;
// if one cannot be, the edit fails and the archive stays. In an archive with
// encrypted members the new one is encrypted the same way with `password`,
// which must open an existing member: without it the edit is refused
// (VtArchivePasswordNeededText), a wrong one gives Vt7zWrongPasswordText.
bool VtZipReplaceEntry(const std::string& archive, const std::string& name, const std::string& replaceFile,
                       bool deleteOnly, std::string* error = nullptr, const std::string& password = "");
bool VtZipDeleteEntry(const std::string& archive, const std::string& name, std::string* error = nullptr);
bool VtTarReplaceEntry(const std::string& archive, const std::string& name, const std::string& replaceFile,
                       bool deleteOnly, std::string* error = nullptr);
bool VtTarDeleteEntry(const std::string& archive, const std::string& name, std::string* error = nullptr);
// Puts one disk file into an archive the program edits (ZIP, TAR, tar.gz,
// 7z, told by the archive's name) under the member name; false for any other
// kind or when the edit fails (the archive then stays as it was). An
// encrypted ZIP or 7z takes the password the way VtZipReplaceEntry does.
bool VtArchivePutFile(const std::string& archive, const std::string& file, const std::string& member,
                      std::string* error = nullptr, const std::string& password = "");
// A ZIP with an encrypted member, or an encrypted 7z archive.
bool VtArchiveIsEncrypted(const std::string& archive);
