// Why a network mount failed: which piece of the desktop's GVFS service the
// protocol needs and is missing on this machine, and the German notes that
// name the package to install. VtNetConnectViaGio is the mount call that
// combines the mount with the error hint and this diagnosis.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vtnetmount.h"
#include "vtneturl.h"

// Returns the missing GVFS piece for a protocol ("gvfs", "gvfs-backends",
// "gvfs-fuse") or empty.
using TVtNetDiagnoseFunc = std::function<std::string(TVtNetProtocol)>;

// The backend program of a protocol ("gvfsd-smb", ...; empty for npLocal)
// and the package that supplies it.
std::string VtNetBackendFile(TVtNetProtocol p);
std::string VtNetBackendPackage(TVtNetProtocol p);
// "gvfs", "gvfs-backends" and "gvfs-fuse" map to themselves, anything else to "".
std::string VtNetMissingPackage(std::string_view piece);

// The folders searched for GVFS programs, in order.
const std::vector<std::string>& VtGvfsSearchDirs();
bool VtGvfsFileExists(const std::string& name);
bool VtGioAvailable();
std::string VtNetMissingPieces(TVtNetProtocol AProtocol, bool AGioOk, bool ABackendsOk, bool AFuseOk);
std::string VtNetSystemMissing(TVtNetProtocol AProtocol);
std::string VtNetDependencyNote(TVtNetProtocol AProtocol, std::string_view AMissing);

// Mounts AMountUri below AGvfsRoot. On failure AMeldung is the hint for gio's
// output and, only then and only with a diagnosis routine, AHinweis the note
// on a missing piece. The password, when given, is typed into gio's prompt.
bool VtNetConnectViaGio(TVtGioRunner* ARunner, const std::string& AMountUri, const std::string& AGvfsRoot,
                        TVtNetProtocol AProtocol, const TVtNetDiagnoseFunc& ADiagnose, std::string& AMountPoint,
                        std::string& AMeldung, std::string& AHinweis, const std::string& APassword = {});
// The hint, and the note after an empty line when there is one.
std::string VtNetFailureDialogText(const std::string& AMeldung, const std::string& AHinweis);
