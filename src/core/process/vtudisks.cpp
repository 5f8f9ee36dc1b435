/*
 * Builds the lsblk and udisksctl argument vectors and turns their output into devices and German
 * messages. VtParseLsblkPairs reads the listing that VtLsblkArgs asks for, VtRemovableVolumes
 * filters the result, and the Path of a chosen device goes into VtUdisksArgs. VtUdisksOutcome then
 * words the exit code and output of that run.
 */
#include "vtudisks.h"

#include <cstdio>

#include "vtstrings.h"

namespace {

// The -1 for anything but a hex digit is what lets Pairs tell an escape from a plain backslash.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One line: KEY="value" KEY="value" ...
std::vector<std::pair<std::string, std::string>> Pairs(std::string_view ALine) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t i = 0;
  while (i < ALine.size()) {
    while (i < ALine.size() && ALine[i] == ' ') ++i;
    const size_t eq = ALine.find("=\"", i);
    // Text without a further =" ends the line; the pairs read so far are kept.
    if (eq == std::string_view::npos) break;
    std::string key(ALine.substr(i, eq - i)), value;
    for (i = eq + 2; i < ALine.size() && ALine[i] != '"'; ++i) {
      // The bound keeps the look-ahead inside the line. MY\x20STICK gives "MY STICK", since 2 * 16
      // + 0 = 32 is a blank; a backslash that starts no such escape is copied as it is.
      if (ALine[i] == '\\' && i + 3 < ALine.size() && ALine[i + 1] == 'x' && HexValue(ALine[i + 2]) >= 0 &&
          HexValue(ALine[i + 3]) >= 0) {
        value += char(HexValue(ALine[i + 2]) * 16 + HexValue(ALine[i + 3]));
        i += 3;
      } else {
        value += ALine[i];
      }
    }
    // Steps over the closing quote.
    ++i;
    out.emplace_back(std::move(key), std::move(value));
  }
  return out;
}

std::string SizeText(int64_t ABytes) {
  const char* units[] = {"B", "KB", "MB", "GB", "TB"};
  double v = double(ABytes);
  int u = 0;
  // Stops at TB, so larger sizes just get a larger number: 1536 gives "1,5 KB", 1023 stays "1023
  // B".
  while (v >= 1024 && u < 4) {
    v /= 1024;
    ++u;
  }
  std::string s = VtFormat(u == 0 ? "%.0f %s" : "%.1f %s", v, units[u]);
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

}  // namespace

std::vector<std::string> VtLsblkArgs() {
  // -P gives the KEY="value" form and -b plain byte counts, which the integer parse of SIZE relies
  // on. A column added here also needs a branch in VtParseLsblkPairs.
  return {"lsblk", "-P", "-b", "-o", "NAME,PATH,PKNAME,RM,HOTPLUG,TYPE,FSTYPE,LABEL,SIZE,MOUNTPOINT"};
}

std::vector<TVtBlockDevice> VtParseLsblkPairs(std::string_view AText) {
  std::vector<TVtBlockDevice> out;
  for (const std::string& line : VtSplit(AText, '\n')) {
    TVtBlockDevice d;
    bool rm = false, hotplug = false;
    for (const auto& [key, value] : Pairs(line)) {
      // PKNAME is a bare kernel name, so it gets "/dev/" in front to be comparable with Path.
      if (key == "NAME") d.Name = value;
      else if (key == "PATH") d.Path = value;
      else if (key == "PKNAME") d.Parent = value.empty() ? "" : "/dev/" + value;
      else if (key == "RM") rm = value == "1";
      else if (key == "HOTPLUG") hotplug = value == "1";
      else if (key == "TYPE") d.Type = value;
      else if (key == "FSTYPE") d.FsType = value;
      else if (key == "LABEL") d.Label = value;
      else if (key == "SIZE") VtTryStrToInt64(value, d.Size);
      else if (key == "MOUNTPOINT") d.MountPoint = value;
    }
    d.Removable = rm || hotplug;
    if (!d.Path.empty()) out.push_back(std::move(d));
  }
  return out;
}

std::vector<TVtBlockDevice> VtRemovableVolumes(const std::vector<TVtBlockDevice>& ADevices) {
  std::vector<TVtBlockDevice> out;
  // The disk row of a partitioned stick usually has no file system and drops out while its
  // partition stays; a stick formatted without partitions passes as "disk".
  for (const TVtBlockDevice& d : ADevices)
    if (d.Removable && !d.FsType.empty() && d.FsType != "swap" && (d.Type == "part" || d.Type == "disk"))
      out.push_back(d);
  return out;
}

std::vector<std::string> VtUdisksArgs(TVtUdisksAction AAction, const std::string& ADevice) {
  const char* verb = AAction == uaMount ? "mount" : AAction == uaUnmount ? "unmount" : "power-off";
  return {"udisksctl", verb, "--no-user-interaction", "-b", ADevice};
}

std::string VtUdisksOutcome(TVtUdisksAction AAction, const TVtBlockDevice& ADevice, int AExitCode,
                            const std::string& AOutput) {
  const std::string name = VtBlockDeviceCaption(ADevice);
  if (AExitCode == 0) {
    if (AAction == uaMount) {
      // "Mounted /dev/sdb1 at /media/user/STICK"
      const size_t at = AOutput.find(" at ");
      // The 4 skips " at " itself. Without that text the message simply leaves out the mount
      // point.
      std::string where = at == std::string::npos ? std::string() : VtTrim(AOutput.substr(at + 4));
      if (!where.empty() && where.back() == '.') where.pop_back();
      return "Eingehaengt: " + name + (where.empty() ? "" : " unter " + where);
    }
    return AAction == uaUnmount ? "Ausgehaengt: " + name : "Ausgeworfen, kann entfernt werden: " + name;
  }
  if (AExitCode == 127) return "udisksctl fehlt (Paket udisks2); Wechseldatentraeger lassen sich nicht einhaengen.";
  const char* what = AAction == uaMount ? "Einhaengen" : AAction == uaUnmount ? "Aushaengen" : "Auswerfen";
  std::string why = VtTrim(AOutput);
  if (why.size() > 200) why = why.substr(0, 200) + "...";
  return std::string(what) + " fehlgeschlagen: " + name + (why.empty() ? "" : " (" + why + ")");
}

std::string VtBlockDeviceCaption(const TVtBlockDevice& ADevice) {
  const std::string label = ADevice.Label.empty() ? ADevice.Name : ADevice.Label;
  return label + " (" + SizeText(ADevice.Size) + ", " + ADevice.Path + ")";
}
