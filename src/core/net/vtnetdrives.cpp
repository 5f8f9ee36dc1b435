/*
 * Keeps the list of remembered shares and attaches them to drive letters. VtNetConnectRequest and
 * VtNetReconnectAll both build arguments for VtNetConnect, which takes a known mount point, a
 * local folder or a fresh gio mount and ends each successful way in AssignMount. Connecting,
 * disconnecting and changing a letter update both the drive table and the list, which must agree
 * on the letter. The procedures show and save nothing themselves: they return texts or an error
 * string, and the caller displays them and writes the list.
 */
#include "vtnetdrives.h"

#include "vtdrives.h"
#include "vtfsutil.h"
#include "vtinifile.h"
#include "vtpath.h"
#include "vtstrings.h"

// ---- the list ----

std::string TVtNetDrive::DisplayText() const {
  // Letter N with the label "Musik" gives "N: Musik"; a blank label gives "N: (Netzlaufwerk)".
  std::string label = VtTrim(VolumeLabel);
  return std::string(1, Letter) + ":" + (label.empty() ? std::string(" (Netzlaufwerk)") : " " + label);
}

TVtNetDrive* TVtNetDriveList::Drive(int i) const { return (i >= 0 && i < Count()) ? FItems[size_t(i)].get() : nullptr; }

// Compares without letter case. AddOrReplace and ChangeLetter both ask here first, so neither
// gives one letter to two entries. The list owns the returned object, which is gone after
// RemoveLetter or Clear.
TVtNetDrive* TVtNetDriveList::ByLetter(char c) const {
  for (const auto& d : FItems)
    if (VtUpperChar(d->Letter) == VtUpperChar(c)) return d.get();
  return nullptr;
}

TVtNetDrive& TVtNetDriveList::AddOrReplace(char ALetter, std::string_view AUri, std::string_view AUser,
                                           std::string_view ALabel, bool APersist) {
  // An existing entry is changed in place, so pointers to it stay valid. Its MountPoint is left as
  // it was; callers set it themselves.
  TVtNetDrive* d = ByLetter(ALetter);
  if (!d) {
    FItems.push_back(std::make_unique<TVtNetDrive>());
    d = FItems.back().get();
    d->Letter = VtUpperChar(ALetter);
  }
  d->Uri = VtTrim(AUri);
  d->User = VtTrim(AUser);
  d->VolumeLabel = VtTrim(ALabel);
  d->Persist = APersist;
  // Port and StartPath are derived from the URI. They are emptied first so that nothing of a
  // replaced address remains when the new one does not supply them. The parsed server and user are
  // dropped, because User comes from the argument.
  d->Port.clear();
  d->StartPath.clear();
  TVtNetProtocol proto;
  std::string server, user;
  VtParseNetUri(d->Uri, proto, server, d->StartPath, user, d->Port);
  return *d;
}

void TVtNetDriveList::RemoveLetter(char ALetter) {
  for (auto it = FItems.begin(); it != FItems.end(); ++it)
    if (VtUpperChar((*it)->Letter) == VtUpperChar(ALetter)) {
      // Erasing invalidates the iterator, so the loop must end here.
      FItems.erase(it);
      return;
    }
}

bool TVtNetDriveList::ChangeLetter(char AOld, char ANew) {
  TVtNetDrive* d = ByLetter(AOld);
  if (!d) return false;
  TVtNetDrive* other = ByLetter(ANew);
  // Finding the same drive under the new letter is no conflict: changing N to n succeeds and
  // leaves N.
  if (other && other != d) return false;
  d->Letter = VtUpperChar(ANew);
  return true;
}

void TVtNetDriveList::LoadFromIni(const TVtIniFile& AIni) {
  Clear();
  int n = AIni.KeyCount(VtSecNetDrives);
  for (int i = 0; i < n; ++i) {
    std::string key = AIni.KeyName(VtSecNetDrives, i);
    // The plain key "N" holds the URI, while "N.user", "N.port" and the like belong to it. Dotted
    // keys are skipped here and read together with their letter below.
    if (key.find('.') != std::string::npos) continue;
    char letter = VtNormalizeLetter(key);
    if (!letter) continue;
    std::string value = VtTrim(AIni.GetString(VtSecNetDrives, key, ""));
    if (value.empty()) continue;
    // Port and path are joined back into the URI before AddOrReplace, which takes both from the
    // URI alone.
    std::string uri = VtNetUriWithPortAndPath(value, AIni.GetString(VtSecNetDrives, key + VtNetKeyPort, ""),
                                              AIni.GetString(VtSecNetDrives, key + VtNetKeyPath, ""));
    TVtNetDrive& d = AddOrReplace(letter, uri, AIni.GetString(VtSecNetDrives, key + VtNetKeyUser, ""),
                                  AIni.GetString(VtSecNetDrives, key + VtNetKeyLabel, ""),
                                  AIni.GetBool(VtSecNetDrives, key + VtNetKeyPersist, false));
    d.MountPoint.clear();
  }
}

void TVtNetDriveList::SaveToIni(TVtIniFile& AIni) const {
  // Clearing the section first drops removed drives, and also optional keys such as "N.label"
  // whose value has since become empty and is not written below.
  AIni.DeleteSection(VtSecNetDrives);
  for (const auto& d : FItems) {
    std::string l(1, d->Letter);
    AIni.SetString(VtSecNetDrives, l, VtScrubNetSecrets(d->Uri));
    if (!VtTrim(d->User).empty()) AIni.SetString(VtSecNetDrives, l + VtNetKeyUser, d->User);
    if (!VtTrim(d->VolumeLabel).empty()) AIni.SetString(VtSecNetDrives, l + VtNetKeyLabel, d->VolumeLabel);
    // Written only when true; LoadFromIni reads a missing key as false.
    if (d->Persist) AIni.SetBool(VtSecNetDrives, l + VtNetKeyPersist, true);
    if (!VtTrim(d->Port).empty()) AIni.SetString(VtSecNetDrives, l + VtNetKeyPort, d->Port);
    if (!VtTrim(d->StartPath).empty()) AIni.SetString(VtSecNetDrives, l + VtNetKeyPath, d->StartPath);
  }
}

// ---- procedures ----

namespace {
// Changes the drive table first and the list only after that succeeded, so a refused letter leaves
// the remembered entry untouched. The caller must have checked env.List. The pattern needs two %s,
// for the letter and then the mount point.
bool AssignMount(TVtNetEnv& env, const TVtNetConnectArgs& a, char letter, const std::string& mountPoint,
                 const char* pattern, TVtNetOutcome& out) {
  std::string err;
  if (!env.Drives || !env.Drives->AssignLetter(letter, mountPoint, a.Label, dkNetwork, err)) {
    if (!env.Drives) err = "Keine Laufwerkstabelle.";
    out.Hint = err;
    if (!a.Quiet) out.Status = "Netzlaufwerk: " + err;
    return false;
  }
  TVtNetDrive& d = env.List->AddOrReplace(letter, a.Uri, a.User, a.Label, a.Persist);
  d.MountPoint = mountPoint;
  out.Ok = true;
  if (!a.Quiet) out.Status = VtFormat(pattern, std::string(1, letter).c_str(), mountPoint.c_str());
  return true;
}
}  // namespace

TVtNetOutcome VtNetConnect(TVtNetEnv& AEnv, const TVtNetConnectArgs& AArgs) {
  TVtNetOutcome out;
  char letter = VtUpperChar(AArgs.Letter);
  std::string L(1, letter);
  if (!AEnv.List) return out;
  if (!VtIsDriveLetter(letter)) {
    out.Hint = "Kein gueltiger Laufwerksbuchstabe: " + L;
    if (!AArgs.Quiet) out.Status = "Netzlaufwerk: " + out.Hint;
    return out;
  }
  if (!AArgs.MountPoint.empty()) {
    // A known mount point skips gio and the check for a letter held by another drive; AssignLetter
    // alone decides.
    AssignMount(AEnv, AArgs, letter, AArgs.MountPoint, "Netzlaufwerk %s: verbunden (%s)", out);
    return out;
  }
  std::string local = VtNetUriLocalPath(AArgs.Uri);
  if (!local.empty()) {
    if (VtIsDir(local)) {
      AssignMount(AEnv, AArgs, letter, local, "Netzlaufwerk %s: %s (Bordmittel)", out);
      return out;
    }
    out.Hint = local + " existiert nicht \u2014 zuerst mounten.";
    if (!AArgs.Quiet) {
      out.Status = "Netzlaufwerk " + L + ": " + out.Hint;
      out.BoxTitle = "Netzlaufwerk " + L + ": Pfad nicht gefunden";
      out.BoxText = "Der Ordner " + local +
                    " existiert nicht.\n\nBitte das Share zuerst mit den Mitteln des Systems einhaengen, "
                    "zum Beispiel im Terminal:\n\n  sudo mkdir -p " +
                    local + "\n  sudo mount -t cifs //SERVER/FREIGABE " + local +
                    " -o username=BENUTZER\n\nDanach hier erneut \"Verbinden\" druecken.";
    }
    return out;
  }
  // A letter held by a local drive would leave the share mounted without
  // one: refused before anything is mounted.
  const TVtDriveInfo* holder = AEnv.Drives ? AEnv.Drives->ByLetter(letter) : nullptr;
  // A holder below the GVFS folder is let through whatever its kind. One at /mnt/data that is not
  // dkNetwork is refused, while one under /run/user/1000/gvfs may be replaced.
  if (holder && holder->Kind != dkNetwork && !VtPathIsInside(AEnv.Root(), holder->MountPoint)) {
    out.Hint = VtFormat("Laufwerksbuchstabe %c: ist bereits belegt (%s).", letter, holder->MountPoint.c_str());
    if (!AArgs.Quiet) out.Status = "Netzlaufwerk: " + out.Hint;
    return out;
  }
  TVtNetProtocol proto;
  std::string server, share, user, port;
  // The protocol serves only the diagnosis after a failure, so an address that does not parse is
  // still tried and then diagnosed as SMB.
  if (!VtParseNetUri(AArgs.Uri, proto, server, share, user, port)) proto = npSmb;
  // MountUri goes to gio only; AssignMount stores AArgs.Uri in the list.
  std::string mountUri = AArgs.MountUri.empty() ? VtNetMountUri(AArgs.Uri) : AArgs.MountUri;
  std::string mountPoint, hint, note;
  if (VtNetConnectViaGio(AEnv.Runner, mountUri, AEnv.Root(), proto, AEnv.Diagnose, mountPoint, hint, note,
                         AArgs.Password)) {
    AssignMount(AEnv, AArgs, letter, mountPoint, "Netzlaufwerk %s: verbunden (%s)", out);
    return out;
  }
  // Set in quiet mode too, because VtNetReconnectAll builds its status line from it.
  out.Hint = hint;
  if (!AArgs.Quiet) {
    out.Status = "Netzlaufwerk " + L + ": " + hint;
    out.BoxTitle = "Netzlaufwerk " + L + ": verbinden fehlgeschlagen";
    out.BoxText = VtNetFailureDialogText(hint, note);
  }
  return out;
}

TVtNetOutcome VtNetConnectRequest(TVtNetEnv& AEnv, const TVtNetConnectRequest& ARequest) {
  std::string uri, mountUri, err;
  if (!VtNetConnectUris(ARequest, uri, mountUri, err)) {
    TVtNetOutcome out;
    out.Hint = err;
    out.BoxTitle = "Netzlaufwerk: Angaben passen nicht";
    out.BoxText = err;
    return out;
  }
  TVtNetConnectArgs a;
  a.Letter = ARequest.Letter;
  a.Uri = uri;
  a.User = VtTrim(ARequest.User);
  a.Persist = ARequest.Persist;
  a.MountUri = mountUri;
  a.Password = ARequest.Password;
  return VtNetConnect(AEnv, a);
}

TVtNetOutcome VtNetReconnectAll(TVtNetEnv& AEnv, bool AAtStartup) {
  TVtNetOutcome out;
  out.Ok = true;
  if (!AEnv.List) return out;
  std::string root = AEnv.Root();
  std::vector<std::string> failed;
  std::string firstHint;
  int64_t oldLimit = AEnv.Runner ? AEnv.Runner->TimeLimitMs() : 0;
  // The limit is only ever lowered: none at all or 30000 becomes 10000, while 3000 stays.
  if (AAtStartup && AEnv.Runner && (oldLimit <= 0 || oldLimit > VtNetStartupTimeLimitMs))
    AEnv.Runner->SetTimeLimitMs(VtNetStartupTimeLimitMs);
  // Copies: connecting rewrites the drive entries.
  std::vector<TVtNetDrive> drives;
  for (int i = 0; i < AEnv.List->Count(); ++i) drives.push_back(*AEnv.List->Drive(i));
  for (const auto& d : drives) {
    TVtNetConnectArgs a;
    a.Letter = d.Letter;
    a.Uri = d.Uri;
    a.User = d.User;
    a.Label = d.VolumeLabel;
    a.Persist = d.Persist;
    a.Quiet = true;
    a.MountPoint = VtNetDriveExistingMount(d.Uri, root);
    // A share that is already mounted is adopted at start-up even without Persist. Skipped drives
    // do not count as failures.
    if (a.MountPoint.empty() && AAtStartup && !d.Persist) continue;
    TVtNetOutcome one = VtNetConnect(AEnv, a);
    if (!one.Ok) {
      failed.push_back(std::string(1, d.Letter) + ":");
      if (firstHint.empty()) firstHint = one.Hint;
    }
  }
  // Puts the earlier limit back for later mounts. A return added between the lowering above and
  // this line would leave the start-up limit in force.
  if (AEnv.Runner) AEnv.Runner->SetTimeLimitMs(oldLimit);
  if (!failed.empty()) {
    out.Ok = false;
    out.Hint = firstHint;
    // One failure reads "Netzlaufwerk N: nicht verbunden", two read "Netzlaufwerke nicht
    // verbunden: N:, P:".
    std::string what = failed.size() == 1 ? "Netzlaufwerk " + failed[0] + " nicht verbunden"
                                          : "Netzlaufwerke nicht verbunden: " + VtJoin(failed, ", ");
    out.Status =
        AAtStartup ? what + " \u2014 " + firstHint : "Netzlaufwerke neu verbunden; " + what + " \u2014 " + firstHint;
  } else if (!AAtStartup) {
    out.Status = "Netzlaufwerke neu verbunden";
  }
  return out;
}

TVtNetOutcome VtNetDisconnect(TVtNetEnv& AEnv, const std::string& APath) {
  TVtNetOutcome out;
  const TVtDriveInfo* drive = AEnv.Drives ? AEnv.Drives->BestDriveForPath(APath) : nullptr;
  // A missing drive table also ends here, since drive is then null; the code below relies on that
  // when it uses AEnv.Drives.
  if (!drive || drive->Kind != dkNetwork || !AEnv.List) {
    out.Status = "Im aktiven Fenster ist kein Netzlaufwerk";
    return out;
  }
  // Letter and mount point are copied so that nothing below reads the table entry once
  // RemoveLetter has run.
  char letter = drive->Letter;
  std::string mountPoint = drive->MountPoint;
  const TVtNetDrive* nd = AEnv.List->ByLetter(letter);
  std::string uri = nd ? nd->Uri : std::string();
  // Only gio shares are unmounted. A local folder, or a network drive without a list entry, just
  // loses its letter.
  if (!uri.empty() && VtNetUriLocalPath(uri).empty()) {
    std::string output;
    // A share that is still mounted after a failed unmount stays a drive;
    // one that is gone already (unmounted elsewhere) is simply removed.
    if (!VtNetUnmountViaGio(AEnv.Runner, VtNetMountUri(uri), output) && VtIsDir(mountPoint)) {
      out.Hint = VtNetErrorHint(output);
      out.Status = VtFormat("Netzlaufwerk %c: trennen fehlgeschlagen \u2014 ", letter) + out.Hint;
      return out;
    }
  }
  AEnv.List->RemoveLetter(letter);
  AEnv.Drives->RemoveLetter(letter);
  out.Ok = true;
  out.Status = VtFormat("Netzlaufwerk %c: getrennt", letter);
  return out;
}

bool VtNetChangeDriveLetter(TVtNetEnv& AEnv, char AOld, char ANew, std::string& AErr) {
  AErr.clear();
  // Without a drive table the call fails with AErr empty.
  if (!AEnv.Drives) return false;
  char oldL = VtUpperChar(AOld), newL = VtUpperChar(ANew);
  bool isNet = AEnv.List && AEnv.List->ByLetter(oldL);
  // Checked before the table is touched: a remembered drive that is not connected may hold the
  // letter in the list only. It also ensures that the list change after the table's cannot be
  // refused.
  if (isNet && oldL != newL && AEnv.List->ByLetter(newL)) {
    AErr = VtFormat("Laufwerksbuchstabe %c: ist bereits belegt.", newL);
    return false;
  }
  if (!AEnv.Drives->ChangeLetter(oldL, newL, AErr)) return false;
  if (isNet) AEnv.List->ChangeLetter(oldL, newL);
  return true;
}
