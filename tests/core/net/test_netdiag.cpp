#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "vtnetdiag.h"
#include "vtstrings.h"
#include "vttestenv.h"
#include "vttesttree.h"

namespace {

// One recorded `gio mount` answer; a success makes the share's folder appear.
class TVtOneGio : public TVtGioRunner {
 public:
  TVtOneGio(int exitCode, std::string output, std::string dir = "")
      : FExit(exitCode), FOutput(std::move(output)), FDir(std::move(dir)) {}
  TVtRunnerResult RunGio(const std::vector<std::string>&, const std::string&) override {
    if (!FDir.empty()) mkdir(FDir.c_str(), 0755);
    return {FExit, FOutput};
  }

 private:
  int FExit;
  std::string FOutput, FDir;
};

}  // namespace

TEST(NetDiag, BackendsAndPackages) {
  EXPECT_EQ(VtNetBackendFile(npSmb), "gvfsd-smb");
  EXPECT_EQ(VtNetBackendFile(npWebDav), "gvfsd-dav");
  EXPECT_EQ(VtNetBackendFile(npLocal), "");
  EXPECT_EQ(VtNetBackendPackage(npFtp), "gvfs-backends");
  EXPECT_EQ(VtNetBackendPackage(npLocal), "");
  EXPECT_EQ(VtNetMissingPackage("gvfs-fuse"), "gvfs-fuse");
  EXPECT_EQ(VtNetMissingPackage("samba"), "");
  const auto& dirs = VtGvfsSearchDirs();
  ASSERT_EQ(dirs.size(), 10u);
  EXPECT_EQ(dirs.front(), "/usr/libexec");
  // Both processor families' multi-arch folders are searched, whatever this machine is.
  EXPECT_NE(std::find(dirs.begin(), dirs.end(), "/usr/lib/aarch64-linux-gnu/gvfs"), dirs.end());
  EXPECT_NE(std::find(dirs.begin(), dirs.end(), "/usr/lib/x86_64-linux-gnu/gvfs"), dirs.end());
  EXPECT_FALSE(VtGvfsFileExists("vt-kein-solches-programm"));
}

TEST(NetDiag, MissingPieces) {
  struct {
    TVtNetProtocol P;
    bool Gio, Backends, Fuse;
    const char* Missing;
  } rows[] = {
      {npLocal, false, false, false, ""},
      {npSmb, false, false, false, "gvfs"},
      {npSmb, true, false, true, "gvfs-backends"},
      {npSftp, true, true, false, "gvfs-fuse"},
      {npFtp, true, true, true, ""},
  };
  for (const auto& r : rows) EXPECT_EQ(VtNetMissingPieces(r.P, r.Gio, r.Backends, r.Fuse), r.Missing) << int(r.P);
  EXPECT_EQ(VtNetSystemMissing(npLocal), "");
}

TEST(NetDiag, GioIsLookedUpAlongPath) {
  TVtTestTree t({"bin/gio=#!/bin/sh", "empty/"});
  {
    TVtTestEnv path("PATH", t.Path("empty") + ":" + t.Path("bin"));
    EXPECT_TRUE(VtGioAvailable());
    EXPECT_EQ(VtNetMissingPieces(npSmb, VtGioAvailable(), true, true), "");
  }
  {
    TVtTestEnv path("PATH", t.Path("empty"));
    EXPECT_FALSE(VtGioAvailable());
    EXPECT_EQ(VtNetSystemMissing(npSmb), "gvfs");
  }
  TVtTestEnv path("PATH", std::nullopt);
  EXPECT_FALSE(VtGioAvailable());
}

TEST(NetDiag, Notes) {
  EXPECT_EQ(VtNetDependencyNote(npSmb, "gvfs"),
            "Zusatz: gio (GVFS) fehlt auf diesem Rechner \u2014 ohne gio kann kein Netzlaufwerk verbunden werden. "
            "sudo apt install gvfs (Debian/Mint), dann erneut versuchen.");
  EXPECT_EQ(VtNetDependencyNote(npNfs, "gvfs-backends"),
            "Zusatz: der Baustein gvfsd-nfs fehlt (das Paket gvfs-backends liefert die Backends fuer SMB, FTP, "
            "SFTP, WebDAV und NFS) \u2014 ohne ihn kann dieses Protokoll nicht verbunden werden. sudo apt install "
            "gvfs-backends (Debian/Mint), danach ab-/anmelden und erneut versuchen.");
  EXPECT_EQ(VtNetDependencyNote(npFtp, "gvfs-fuse"),
            "Zusatz: der FUSE-Einbinder von GVFS fehlt (Datei: gvfsd-fuse, Paket: gvfs-fuse) \u2014 ohne ihn "
            "erscheint das Netzlaufwerk nicht im Dateisystem. sudo apt install gvfs-fuse (Debian/Mint), danach "
            "ab-/anmelden.");
  EXPECT_EQ(VtNetDependencyNote(npSmb, ""), "");
  EXPECT_EQ(VtNetFailureDialogText("Hinweis", ""), "Hinweis");
  EXPECT_EQ(VtNetFailureDialogText("Hinweis", "Zusatz"), "Hinweis\n\nZusatz");
}

TEST(NetDiag, ConnectDiagnosesOnlyAfterAFailure) {
  TVtTestTree t({"gvfs/"});
  int asked = 0;
  TVtNetDiagnoseFunc diag = [&](TVtNetProtocol p) {
    ++asked;
    return p == npSmb ? std::string("gvfs-backends") : std::string();
  };
  std::string mp, hint, note;
  TVtOneGio ok(0, "", t.Path("gvfs/smb-share:server=nas,share=x"));
  EXPECT_TRUE(VtNetConnectViaGio(&ok, "smb://nas/x", t.Path("gvfs"), npSmb, diag, mp, hint, note));
  EXPECT_EQ(mp, t.Path("gvfs/smb-share:server=nas,share=x"));
  EXPECT_EQ(hint + note, "");
  EXPECT_EQ(asked, 0);

  TVtOneGio refused(2, "Connection refused");
  EXPECT_FALSE(VtNetConnectViaGio(&refused, "sftp://h", t.Path("gvfs"), npSftp, diag, mp, hint, note));
  EXPECT_TRUE(VtStartsWithText(hint, "Server oder Freigabe nicht erreichbar"));
  EXPECT_EQ(note, "");
  EXPECT_EQ(VtNetFailureDialogText(hint, note), hint);
  EXPECT_EQ(asked, 1);

  EXPECT_FALSE(VtNetConnectViaGio(&refused, "smb://h/s", t.Path("gvfs"), npSmb, diag, mp, hint, note));
  EXPECT_EQ(note, VtNetDependencyNote(npSmb, "gvfs-backends"));
  EXPECT_FALSE(VtNetConnectViaGio(&refused, "smb://h/s", t.Path("gvfs"), npSmb, nullptr, mp, hint, note));
  EXPECT_EQ(note, "");
  EXPECT_EQ(mp, "");
}
