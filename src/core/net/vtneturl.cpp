#include "vtneturl.h"

#include "vtstrings.h"

namespace {

struct TVtProtocolRow {
  const char* Scheme;
  const char* Display;
  bool Port;
  const char* ShareLabel;
};

constexpr TVtProtocolRow kProtocols[] = {
    {"smb", "SMB/CIFS", false, "Freigabe/Pfad:"},
    {"nfs", "NFS", false, "Freigabe/Pfad:"},
    {"dav", "WebDAV", false, "Freigabe/Pfad:"},
    {"sftp", "SFTP", true, "Freigabe/Pfad:"},
    {"local", "Lokaler Pfad (Bordmittel)", false, "(freiwillig)"},
    {"ftp", "FTP (gio)", true, "Startverzeichnis (optional):"},
};

const TVtProtocolRow& Row(TVtNetProtocol p) {
  int i = int(p);
  return kProtocols[(i >= 0 && i < 6) ? i : 0];
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string VtNetUriScheme(std::string_view uri) {
  size_t p = uri.find("://");
  return p == std::string_view::npos ? std::string() : VtLowerCase(VtTrim(uri.substr(0, p)));
}

std::string VtNetKeepSecureScheme(std::string_view original, TVtNetProtocol protocol, std::string rebuilt) {
  std::string scheme = VtNetUriScheme(original);
  if (scheme != "davs" && scheme != "ftps") return rebuilt;
  std::string plain = VtNetProtocolUriScheme(protocol) + "://";
  if (rebuilt.compare(0, plain.size(), plain) == 0) rebuilt = scheme + "://" + rebuilt.substr(plain.size());
  return rebuilt;
}

// ---- protocols ----

std::string VtNetProtocolUriScheme(TVtNetProtocol p) { return Row(p).Scheme; }
std::string VtNetProtocolDisplay(TVtNetProtocol p) { return Row(p).Display; }
bool VtNetPortAllowed(TVtNetProtocol p) { return Row(p).Port; }
std::string VtNetShareLabel(TVtNetProtocol p) { return Row(p).ShareLabel; }

std::string VtNetProtocolList() {
  std::vector<std::string> names;
  for (const auto& r : kProtocols) names.emplace_back(r.Display);
  return VtJoin(names, "|");
}

int VtNetProtocolIndex(TVtNetProtocol p) { return int(p); }

TVtNetProtocol VtNetProtocolAtIndex(int index) { return (index >= 0 && index < 6) ? TVtNetProtocol(index) : npSmb; }

bool VtParseNetProtocol(std::string_view text, TVtNetProtocol& protocol) {
  static const std::pair<const char*, TVtNetProtocol> names[] = {
      {"smb", npSmb},   {"cifs", npSmb},    {"smb/cifs", npSmb},     {"smb/cifs (windows)", npSmb},
      {"nfs", npNfs},   {"dav", npWebDav},  {"davs", npWebDav},      {"webdav", npWebDav},
      {"sftp", npSftp}, {"local", npLocal}, {"bordmittel", npLocal}, {"ftp", npFtp},
      {"ftps", npFtp},
  };
  std::string t = VtLowerCase(VtTrim(text));
  for (const auto& [name, p] : names)
    if (t == name) {
      protocol = p;
      return true;
    }
  protocol = npSmb;
  return false;
}

// ---- ports and URIs ----

bool VtPortIsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string VtPortNormalize(std::string_view port) {
  std::string p = VtTrim(port);
  if (!VtPortIsDigits(p)) return std::string();
  size_t z = 0;
  while (z + 1 < p.size() && p[z] == '0') ++z;
  return p.substr(z);
}

bool VtNetValidatePort(std::string_view APort, int& APortNumber, std::string& AError) {
  APortNumber = 0;
  AError.clear();
  std::string p = VtTrim(APort);
  if (p.empty()) return true;
  if (!VtPortIsDigits(p)) {
    AError = "Der Port muss eine Zahl sein (z. B. 21 oder 2121).";
    return false;
  }
  int64_t v = 0;
  if (!VtTryStrToInt64(p, v) || v > 65535) v = 0;  // absurdly long numbers count as 0
  if (v < 1) {
    AError = "Der Port muss zwischen 1 und 65535 liegen.";
    return false;
  }
  APortNumber = int(v);
  return true;
}

namespace {
std::string AssembleUri(TVtNetProtocol protocol, std::string_view server, std::string_view share,
                        const std::string& userInfo, std::string_view port) {
  std::string s = VtTrim(share);
  size_t lead = s.find_first_not_of('/');
  s = lead == std::string::npos ? std::string() : s.substr(lead);
  std::string p = VtPortNormalize(port);
  std::string r = VtNetProtocolUriScheme(protocol) + "://" + userInfo + VtTrim(server);
  if (!p.empty()) r += ":" + p;
  if (!s.empty()) r += "/" + s;
  return r;
}
}  // namespace

std::string VtBuildNetUri(TVtNetProtocol AProtocol, std::string_view AServer, std::string_view AShare,
                          std::string_view AUser, std::string_view APort) {
  if (AProtocol == npLocal) return "local:" + VtTrim(AServer);
  std::string user = VtTrim(AUser);
  return AssembleUri(AProtocol, AServer, AShare, user.empty() ? user : user + "@", APort);
}

std::string VtUriEncodeUserInfo(std::string_view s) {
  static const char hex[] = "0123456789ABCDEF";
  std::string r;
  for (unsigned char c : s) {
    if (IsUnreserved(c)) {
      r += char(c);
    } else {
      r += '%';
      r += hex[c >> 4];
      r += hex[c & 15];
    }
  }
  return r;
}

std::string VtPercentDecode(std::string_view s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    int h, l;
    if (s[i] == '%' && i + 2 < s.size() && (h = HexValue(s[i + 1])) >= 0 && (l = HexValue(s[i + 2])) >= 0) {
      r += char(h * 16 + l);
      i += 2;
    } else {
      r += s[i];
    }
  }
  return r;
}

std::string VtBuildNetUriWithPassword(TVtNetProtocol AProtocol, std::string_view AServer, std::string_view AShare,
                                      std::string_view AUser, std::string_view APassword, std::string_view APort) {
  if (AProtocol == npLocal) return VtBuildNetUri(AProtocol, AServer, AShare, AUser, APort);
  std::string user = VtTrim(AUser);
  std::string info;
  if (!user.empty() || !APassword.empty()) {
    info = VtUriEncodeUserInfo(user);
    if (!APassword.empty()) info += ":" + VtUriEncodeUserInfo(APassword);
    info += "@";
  }
  return AssembleUri(AProtocol, AServer, AShare, info, APort);
}

bool VtParseNetUri(std::string_view AUri, TVtNetProtocol& AProtocol, std::string& AServer, std::string& AShare,
                   std::string& AUser, std::string& APort) {
  AProtocol = npSmb;
  AServer.clear();
  AShare.clear();
  AUser.clear();
  APort.clear();
  std::string u = VtTrim(AUri);
  if (u.size() >= 6 && VtStartsWithText(u, "local:")) {
    AProtocol = npLocal;
    AServer = u.substr(6);
    return !AServer.empty();
  }
  size_t sep = u.find("://");
  if (sep == std::string::npos) return false;
  if (!VtParseNetProtocol(VtLowerCase(u.substr(0, sep)), AProtocol)) return false;
  std::string rest = u.substr(sep + 3);
  std::string host = rest;
  if (size_t slash = rest.find('/'); slash != std::string::npos) {
    host = rest.substr(0, slash);
    AShare = rest.substr(slash + 1);
    while (!AShare.empty() && AShare.back() == '/') AShare.pop_back();
  }
  if (size_t at = host.rfind('@'); at != std::string::npos) {
    std::string info = host.substr(0, at);
    AUser = info.substr(0, info.find(':'));
    host = host.substr(at + 1);
  }
  if (!host.empty() && host[0] == '[') return false;  // IPv6 literals are not supported
  size_t colon = host.find(':');
  if (colon == std::string::npos) {
    AServer = host;
  } else if (VtPortIsDigits(host.substr(colon + 1))) {
    APort = host.substr(colon + 1);
    AServer = host.substr(0, colon);
  }
  return !AServer.empty();
}

std::string VtNetUriWithPortAndPath(const std::string& AUri, std::string_view APort, std::string_view APath) {
  TVtNetProtocol proto;
  std::string server, share, user, port;
  if (!VtParseNetUri(AUri, proto, server, share, user, port)) return AUri;
  std::string newPort = VtTrim(APort), newPath = VtTrim(APath);
  bool change = false;
  if (!newPort.empty() && newPort != port) {
    port = newPort;
    change = true;
  }
  if (!newPath.empty() && newPath != share) {
    share = newPath;
    change = true;
  }
  if (!change) return AUri;
  return VtNetKeepSecureScheme(AUri, proto, VtBuildNetUri(proto, server, share, user, port));
}

bool VtNetConnectUris(const TVtNetConnectRequest& ARequest, std::string& AUri, std::string& AMountUri,
                      std::string& AError) {
  AUri.clear();
  AMountUri.clear();
  AError.clear();
  std::string server = VtTrim(ARequest.Server), path = VtTrim(ARequest.Path);
  std::string user = VtTrim(ARequest.User), port = VtTrim(ARequest.Port);
  if (server.empty()) {
    AError =
        ARequest.Protocol == npLocal ? "Bitte den Mountpfad angeben (z. B. /mnt/nas)." : "Bitte den Server angeben.";
    return false;
  }
  // A line break would split the INI entry the address is stored in, and
  // gio reads the password line by line.
  const std::string* fields[] = {&server, &path, &user, &port, &ARequest.Password};
  for (const std::string* f : fields)
    for (unsigned char c : *f)
      if (c < 0x20 || c == 0x7F) {
        AError = "Die Angaben duerfen keine Steuerzeichen wie Zeilenumbrueche enthalten.";
        return false;
      }
  if (ARequest.Protocol == npLocal && server[0] != '/') {
    AError = "Der Mountpfad muss mit / beginnen (z. B. /mnt/nas).";
    return false;
  }
  if (ARequest.Protocol == npSftp || ARequest.Protocol == npFtp) {
    int n;
    if (!VtNetValidatePort(port, n, AError)) return false;
  } else {
    port.clear();
  }
  AUri = VtBuildNetUri(ARequest.Protocol, server, path, user, port);
  if (!ARequest.Password.empty() && ARequest.Protocol != npLocal)
    AMountUri = VtBuildNetUriWithPassword(ARequest.Protocol, server, path, user, "", port);
  return true;
}

std::string VtNetMountUri(const std::string& AUri) {
  TVtNetProtocol proto;
  std::string server, share, user, port;
  if (!VtParseNetUri(AUri, proto, server, share, user, port) || proto == npLocal) return AUri;
  return VtNetKeepSecureScheme(AUri, proto, VtBuildNetUriWithPassword(proto, server, share, user, "", port));
}

std::string VtNetUriLocalPath(std::string_view AUri) {
  std::string u = VtTrim(AUri);
  return (u.size() >= 6 && VtStartsWithText(u, "local:")) ? u.substr(6) : std::string();
}

bool VtUrlUserInfoRange(std::string_view url, size_t& begin, size_t& at) {
  size_t sep = url.find("://");
  if (sep == std::string_view::npos) return false;
  begin = sep + 3;
  size_t end = begin;
  while (end < url.size() && url[end] != '/' && url[end] != '?' && url[end] != '#' && !IsBlank(url[end])) ++end;
  size_t last = url.substr(begin, end - begin).rfind('@');
  if (last != std::string_view::npos) {
    at = begin + last;
    return true;
  }
  // No "@" in the authority. A host[:port] authority has none; anything else
  // is a user-info cut short by a raw "/" (or "?", "#") in a password.
  std::string_view auth = url.substr(begin, end - begin);
  size_t colon = auth.find(':');
  if (colon == std::string_view::npos || VtPortIsDigits(auth.substr(colon + 1))) return false;
  for (size_t i = end; i < url.size() && !IsBlank(url[i]); ++i)
    if (url[i] == '@') {
      at = i;
      return true;
    }
  return false;
}

std::string VtScrubNetSecrets(std::string_view text, std::string_view knownSecret) {
  std::string r(text);
  size_t from = 0;
  for (;;) {
    size_t sep = r.find("://", from);
    if (sep == std::string::npos) break;
    size_t begin, at;
    if (VtUrlUserInfoRange(std::string_view(r).substr(sep), begin, at) && at > begin) {
      begin += sep;
      at += sep;
      size_t colon = r.find(':', begin);
      if (colon != std::string::npos && colon < at) r.replace(colon, at - colon, ":***");
    }
    from = sep + 3;
  }
  if (!knownSecret.empty()) {
    r = VtReplaceAll(std::move(r), knownSecret, "***");
    std::string enc = VtUriEncodeUserInfo(knownSecret);
    if (enc != knownSecret) r = VtReplaceAll(std::move(r), enc, "***");
  }
  return r;
}

std::string VtNetErrorHint(std::string_view AOutput, std::string_view knownSecret) {
  struct THint {
    std::vector<const char*> Phrases;
    const char* Text;
  };
  static const THint hints[] = {
      {{"question declined"},
       "Der Server verlangt eine Bestaetigung, etwa fuer einen noch unbekannten Schluessel des Rechners \u2014 "
       "die wird hier nicht ungeprueft gegeben. Einmal im Terminal verbinden (z. B. ssh BENUTZER@SERVER), den "
       "angezeigten Schluessel pruefen und bestaetigen, dann erneut versuchen."},
      {{"command not found"},
       "gio (GVFS) fehlt auf diesem Rechner \u2014 sudo apt install gvfs gvfs-backends, dann erneut versuchen."},
      {{"outdated", "insecure", "smb1", "veraltet"},
       "Die NAS spricht nur das uralte SMB1-Protokoll \u2014 das kann GVFS nicht mehr. In den NAS-Einstellungen "
       "SMB2/SMB3 als Minimum eintragen (z. B. Synology: Dateidienste > SMB > Mindestprotokoll SMB2)."},
      {{"access denied", "access_denied", "login failed", "invalid username", "permission denied", "logon failure",
        "verweigert"},
       "Zugriff verweigert \u2014 Benutzername oder Passwort stimmt nicht, oder die Freigabe erlaubt Dein Konto "
       "nicht."},
      {{"password", "authoriz", "credential", "passwort", "anmeldung fehlgeschlagen"},
       "Anmeldung fehlgeschlagen \u2014 Passwort pruefen (es wird nicht gespeichert, bei jedem Verbinden neu "
       "eingeben)."},
      {{"could not connect", "connection refused", "connection reset", "network is unreachable", "timed out",
        "no route to host", "unable to find", "could not resolve", "server not found", "unable to connect",
        "verbindungsaufbau", "verbindung fehlgeschlagen", "verbindung zum server", "keine verbindung", "berschreitung",
        "timeout"},
       "Server oder Freigabe nicht erreichbar \u2014 IP/Name und Freigabenamen pruefen (die NAS muss im selben "
       "Netzwerk sein)."},
      {{"bad_network_name", "does not exist", "not exist", "unknown share"},
       "Die Freigabe existiert auf dem Server nicht \u2014 Namen exakt wie an der NAS schreiben (gross/klein kann "
       "zahlen), ohne Schraegstriche."},
      {{"session bus", "dbus", "service files"},
       "Der GVFS-Hilfsdienst liess sich nicht starten \u2014 meist fehlen die SMB-Hilfsprogramme: sudo apt install "
       "gvfs-backends, danach ab-/anmelden und erneut versuchen."},
      {{"unexpected network error", "netzwerkfehler"},
       "Ueberraschender Netzwerkfehler \u2014 pruefe, ob die NAS laeuft und die IP stimmt: im Terminal "
       "\"ping 192.168.1.20\" (mit der Adresse Deiner NAS) eingeben; kommt keine Antwort, ist die NAS aus oder "
       "in einem anderen Netz."},
      {{"unsupported", "cannot handle", "not supported", "nicht unterstuetzt", "nicht unterst\u00fctzt"},
       "Diese Adresse kann GVFS so nicht einhaengen \u2014 das fehlt fast immer an den SMB-Hilfsprogrammen: sudo "
       "apt install gvfs-backends, dann ab-/anmelden. Fuer SMB immer Server UND Freigabe angeben (z. B. Server "
       "192.168.1.20, Freigabe Public)."},
  };
  // The phrases are looked for in the text with URI passwords hidden; the
  // known password itself is hidden only in what is shown, so that a short
  // password cannot break the phrases apart.
  std::string scrubbed = VtScrubNetSecrets(AOutput);
  std::string low = VtLowerCase(scrubbed);
  for (const auto& h : hints)
    for (const char* p : h.Phrases)
      if (low.find(p) != std::string::npos) return h.Text;
  std::string shown = VtTrim(VtScrubNetSecrets(AOutput, knownSecret));
  if (!shown.empty()) return shown;
  return "gio meldete keinen Grund \u2014 haeufig fehlen die SMB-Hilfsprogramme (sudo apt install "
         "gvfs-backends) oder gio ist nicht bereit (sudo apt install gvfs). Danach ab-/anmelden und neu "
         "versuchen.";
}
