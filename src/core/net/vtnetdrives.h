// Network drives: SMB, NFS, WebDAV, SFTP and FTP shares mounted through the
// desktop's GIO/GVFS service (the `gio` tool), or an already mounted local
// folder, shown as drive letters of kind dkNetwork: the remembered drives in
// "NetDrives", and the connect, disconnect and reconnect procedures the main
// window calls. Addresses and the hiding of secrets are in vtneturl, the
// `gio` runner and the GVFS folder in vtnetmount.
//
// A password lives in memory for one connect only: it never enters a URI
// that is stored, shown or put on a command line; `gio` gets it on its
// standard input when it asks.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vtnetdiag.h"
#include "vtnetmount.h"
#include "vtneturl.h"

class TVtIniFile;
class TVtDriveTable;

inline constexpr const char* VtNetKeyUser = ".user";
inline constexpr const char* VtNetKeyLabel = ".label";
inline constexpr const char* VtNetKeyPersist = ".persist";
inline constexpr const char* VtNetKeyPort = ".port";
inline constexpr const char* VtNetKeyPath = ".path";

// ---- the remembered network drives ----
class TVtNetDrive {
 public:
  char Letter = 0;
  std::string Uri;
  std::string User;
  std::string VolumeLabel;
  bool Persist = false;
  std::string MountPoint;  // empty while not connected
  std::string Port;
  std::string StartPath;

  std::string DisplayText() const;
};

class TVtNetDriveList {
 public:
  TVtNetDriveList() = default;
  TVtNetDriveList(const TVtNetDriveList&) = delete;
  TVtNetDriveList& operator=(const TVtNetDriveList&) = delete;

  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  TVtNetDrive* Drive(int i) const;
  TVtNetDrive* ByLetter(char c) const;
  TVtNetDrive& AddOrReplace(char ALetter, std::string_view AUri, std::string_view AUser, std::string_view ALabel,
                            bool APersist);
  void RemoveLetter(char ALetter);
  // Moves a drive to another letter; false when the old one is unknown or
  // the new one belongs to another drive of the list.
  bool ChangeLetter(char AOld, char ANew);
  void LoadFromIni(const TVtIniFile& AIni);
  void SaveToIni(TVtIniFile& AIni) const;

 private:
  std::vector<std::unique_ptr<TVtNetDrive>> FItems;
};

// ---- procedures of the main window ----

// What the window shows after a procedure: the status-line text and, when
// BoxTitle is not empty, a message box.
struct TVtNetOutcome {
  bool Ok = false;
  std::string Hint;  // why it failed, also in quiet mode
  std::string Status;
  std::string BoxTitle;
  std::string BoxText;
};

// The objects a procedure works on; all owned by the main window.
struct TVtNetEnv {
  TVtNetDriveList* List = nullptr;
  TVtDriveTable* Drives = nullptr;
  TVtGioRunner* Runner = nullptr;
  std::string GvfsRoot;         // empty: VtGvfsRootDir()
  TVtNetDiagnoseFunc Diagnose;  // empty: no dependency note
  // The GVFS folder the procedures use: GvfsRoot, or the user's own.
  std::string Root() const { return GvfsRoot.empty() ? VtGvfsRootDir() : GvfsRoot; }
};

struct TVtNetConnectArgs {
  char Letter = 0;
  std::string Uri;  // stored URI
  std::string User;
  std::string Label;
  bool Persist = false;
  bool Quiet = false;
  std::string MountUri;    // empty: the stored URI is mounted
  std::string Password;    // typed into gio's prompt, never stored
  std::string MountPoint;  // already known mount point: only assigned
};

TVtNetOutcome VtNetConnect(TVtNetEnv& AEnv, const TVtNetConnectArgs& AArgs);
// A request from the network-drive dialog: checked, then connected loudly.
// The caller saves the list (SaveToIni) and the configuration afterwards.
TVtNetOutcome VtNetConnectRequest(TVtNetEnv& AEnv, const TVtNetConnectRequest& ARequest);
// At start-up each mount may take at most this long: a server that does not
// answer must not hold the freshly shown window for long.
inline constexpr int64_t VtNetStartupTimeLimitMs = 10000;
// Reconnects the remembered drives: adopts existing mounts, mounts the rest
// quietly (at start-up only those with Persist, within the time limit above). The status names the drives
// that could not be connected, with the reason of the first one; at start-up
// without failures it is empty.
TVtNetOutcome VtNetReconnectAll(TVtNetEnv& AEnv, bool AAtStartup);
// Disconnects the network drive that holds APath (the active panel's path).
// A failed unmount of a share that is still there keeps the drive; the
// caller then moves panels whose folder vanished to "/" and saves.
TVtNetOutcome VtNetDisconnect(TVtNetEnv& AEnv, const std::string& APath);
// Gives a drive another letter in the drive table and, for a network drive,
// in the list as well, so both stay on the same letter.
bool VtNetChangeDriveLetter(TVtNetEnv& AEnv, char AOld, char ANew, std::string& AErr);
