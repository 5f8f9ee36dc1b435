/*
 * Maps each protocol to the GVFS daemon it needs, looks on disk for gio, that daemon and the FUSE
 * helper, and words the first gap found as an install hint. VtNetConnectViaGio does the mount and
 * runs the diagnosis passed to it only after a failure. That diagnosis yields a package name,
 * which VtNetDependencyNote turns into the German text. VtNetMissingPieces takes the probe results
 * as plain flags, so the choice itself does not depend on the machine.
 */
#include "vtnetdiag.h"

#include <sys/stat.h>

#include <cstdlib>

#include "vtstrings.h"
#include "vtfsutil.h"

std::string VtNetBackendFile(TVtNetProtocol p) {
  switch (p) {
    case npSmb: return "gvfsd-smb";
    case npNfs: return "gvfsd-nfs";
    case npWebDav: return "gvfsd-dav";
    case npSftp: return "gvfsd-sftp";
    case npFtp: return "gvfsd-ftp";
    case npLocal: break;
  }
  return std::string();
}

std::string VtNetBackendPackage(TVtNetProtocol p) {
  // Derived from VtNetBackendFile so that a single switch decides which protocols need a daemon;
  // npLocal therefore has no package either.
  return VtNetBackendFile(p).empty() ? std::string() : "gvfs-backends";
}

std::string VtNetMissingPackage(std::string_view piece) {
  for (const char* p : {"gvfs", "gvfs-backends", "gvfs-fuse"})
    if (piece == p) return p;
  return std::string();
}

const std::vector<std::string>& VtGvfsSearchDirs() {
  static const std::vector<std::string> dirs = {
      "/usr/libexec",
      "/usr/lib",
      "/usr/local/libexec",
      "/usr/local/lib",
      "/usr/lib/x86_64-linux-gnu",
      "/usr/lib/aarch64-linux-gnu",
      "/usr/lib/x86_64-linux-gnu/gvfs",
      "/usr/lib/aarch64-linux-gnu/gvfs",
      "/usr/lib/gvfs",
      "/usr/local/lib/gvfs",
  };
  return dirs;
}

bool VtGvfsFileExists(const std::string& name) {
  for (const auto& d : VtGvfsSearchDirs())
    if (VtIsFile(d + "/" + name)) return true;
  return false;
}

// gio is looked up along PATH, whereas the daemons are looked up in the fixed folders above. With
// PATH unset it counts as missing, and the diagnosis then names gvfs.
bool VtGioAvailable() {
  const char* path = getenv("PATH");
  if (!path) return false;
  for (const auto& d : VtSplit(path, ':'))
    if (VtIsFile(d + "/gio")) return true;
  return false;
}

// Reports one piece per call, in the order in which a mount needs them. With both gio and the FUSE
// helper absent the answer is "gvfs"; "gvfs-fuse" appears only once the earlier pieces are there.
std::string VtNetMissingPieces(TVtNetProtocol AProtocol, bool AGioOk, bool ABackendsOk, bool AFuseOk) {
  if (AProtocol == npLocal) return std::string();
  if (!AGioOk) return "gvfs";
  if (!ABackendsOk && !VtNetBackendFile(AProtocol).empty()) return "gvfs-backends";
  if (!AFuseOk) return "gvfs-fuse";
  return std::string();
}

std::string VtNetSystemMissing(TVtNetProtocol AProtocol) {
  std::string backend = VtNetBackendFile(AProtocol);
  // An empty backend name counts as present, since there is no file to look for. The probes run
  // even for npLocal, although VtNetMissingPieces then ignores their results.
  return VtNetMissingPieces(AProtocol, VtGioAvailable(), backend.empty() || VtGvfsFileExists(backend),
                            VtGvfsFileExists("gvfsd-fuse"));
}

std::string VtNetDependencyNote(TVtNetProtocol AProtocol, std::string_view AMissing) {
  std::string p = VtNetMissingPackage(AMissing);
  if (p.empty()) return std::string();
  if (p == "gvfs")
    return "Zusatz: gio (GVFS) fehlt auf diesem Rechner \u2014 ohne gio kann kein Netzlaufwerk verbunden "
           "werden. sudo apt install " +
           p + " (Debian/Mint), dann erneut versuchen.";
  if (p == "gvfs-backends")
    return "Zusatz: der Baustein " + VtNetBackendFile(AProtocol) + " fehlt (das Paket " +
           VtNetBackendPackage(AProtocol) +
           " liefert die Backends fuer SMB, FTP, SFTP, WebDAV und NFS) \u2014 ohne ihn kann dieses Protokoll "
           "nicht verbunden werden. sudo apt install " +
           p +
           " (Debian/Mint), danach ab-/anmelden und erneut "
           "versuchen.";
  // Only "gvfs-fuse" can arrive here: VtNetMissingPackage lets three names through and the other
  // two have returned above.
  return "Zusatz: der FUSE-Einbinder von GVFS fehlt (Datei: gvfsd-fuse, Paket: " + p +
         ") \u2014 ohne ihn erscheint das Netzlaufwerk nicht im Dateisystem. sudo apt install " + p +
         " (Debian/Mint), danach ab-/anmelden.";
}

bool VtNetConnectViaGio(TVtGioRunner* ARunner, const std::string& AMountUri, const std::string& AGvfsRoot,
                        TVtNetProtocol AProtocol, const TVtNetDiagnoseFunc& ADiagnose, std::string& AMountPoint,
                        std::string& AMeldung, std::string& AHinweis, const std::string& APassword) {
  AMountPoint.clear();
  AMeldung.clear();
  AHinweis.clear();
  std::string output;
  if (VtNetMountViaGio(ARunner, AMountUri, AGvfsRoot, AMountPoint, output, APassword)) return true;
  AMeldung = VtNetErrorHint(output, APassword);
  // An empty std::function would throw when called, hence the test. An empty diagnosis leads to an
  // empty note, so AHinweis stays empty when no piece is missing.
  if (ADiagnose) AHinweis = VtNetDependencyNote(AProtocol, ADiagnose(AProtocol));
  return false;
}

std::string VtNetFailureDialogText(const std::string& AMeldung, const std::string& AHinweis) {
  return AHinweis.empty() ? AMeldung : AMeldung + "\n\n" + AHinweis;
}
