#include <gtest/gtest.h>

#include "vtneturl.h"
#include "vtstrings.h"

TEST(NetUrl, ProtocolTableAndNames) {
  EXPECT_EQ(VtNetProtocolList(), "SMB/CIFS|NFS|WebDAV|SFTP|Lokaler Pfad (Bordmittel)|FTP (gio)");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(VtNetProtocolIndex(VtNetProtocolAtIndex(i)), i);
  EXPECT_EQ(VtNetProtocolAtIndex(9), npSmb);
  EXPECT_EQ(VtNetProtocolUriScheme(npWebDav), "dav");
  EXPECT_TRUE(VtNetPortAllowed(npSftp));
  EXPECT_TRUE(VtNetPortAllowed(npFtp));
  EXPECT_FALSE(VtNetPortAllowed(npSmb));
  EXPECT_EQ(VtNetShareLabel(npLocal), "(freiwillig)");
  EXPECT_EQ(VtNetShareLabel(npFtp), "Startverzeichnis (optional):");

  struct {
    const char* Text;
    bool Ok;
    TVtNetProtocol P;
  } rows[] = {{" CIFS ", true, npSmb},       {"SMB/CIFS (Windows)", true, npSmb},
              {"davs", true, npWebDav},      {"WebDAV", true, npWebDav},
              {"Bordmittel", true, npLocal}, {"ftps", true, npFtp},
              {"sftp", true, npSftp},        {"nfs", true, npNfs},
              {"http", false, npSmb},        {"", false, npSmb}};
  for (const auto& r : rows) {
    TVtNetProtocol p = npFtp;
    EXPECT_EQ(VtParseNetProtocol(r.Text, p), r.Ok) << r.Text;
    EXPECT_EQ(p, r.P) << r.Text;
  }
}

TEST(NetUrl, Ports) {
  EXPECT_EQ(VtPortNormalize(" 0021 "), "21");
  EXPECT_EQ(VtPortNormalize("0"), "0");
  EXPECT_EQ(VtPortNormalize("000"), "0");
  EXPECT_EQ(VtPortNormalize("2a"), "");
  struct {
    const char* Port;
    bool Ok;
    int Number;
    const char* Error;
  } rows[] = {{"", true, 0, ""},
              {"  ", true, 0, ""},
              {"2121", true, 2121, ""},
              {"abc", false, 0, "Der Port muss eine Zahl sein (z. B. 21 oder 2121)."},
              {"-1", false, 0, "Der Port muss eine Zahl sein (z. B. 21 oder 2121)."},
              {"0", false, 0, "Der Port muss zwischen 1 und 65535 liegen."},
              {"70000", false, 0, "Der Port muss zwischen 1 und 65535 liegen."},
              {"99999999999999999999999", false, 0, "Der Port muss zwischen 1 und 65535 liegen."}};
  for (const auto& r : rows) {
    int n = -5;
    std::string err;
    EXPECT_EQ(VtNetValidatePort(r.Port, n, err), r.Ok) << r.Port;
    EXPECT_EQ(n, r.Number) << r.Port;
    EXPECT_EQ(err, r.Error) << r.Port;
  }
}

TEST(NetUrl, BuildingStoredAndMountForms) {
  EXPECT_EQ(VtBuildNetUri(npSmb, " nas ", "//Public/", " anna ", "445"), "smb://anna@nas:445/Public/");
  EXPECT_EQ(VtBuildNetUri(npFtp, "host", "", "", "0021"), "ftp://host:21");
  EXPECT_EQ(VtBuildNetUri(npLocal, " /mnt/nas ", "x", "u", "1"), "local:/mnt/nas");
  EXPECT_EQ(VtBuildNetUri(npSmb, "nas", "share", "a@b:c", ""), "smb://a@b:c@nas/share");
  EXPECT_EQ(VtUriEncodeUserInfo("a b/ü~"), "a%20b%2F%C3%BC~");
  EXPECT_EQ(VtPercentDecode("a%20b%2f%C3%BC%zz%4"), "a b/ü%zz%4");
  EXPECT_EQ(VtBuildNetUriWithPassword(npSftp, "h", "/x", "a@b:c", " p/w% ", "22"),
            "sftp://a%40b%3Ac:%20p%2Fw%25%20@h:22/x");
  EXPECT_EQ(VtBuildNetUriWithPassword(npSftp, "h", "", "", "pw", ""), "sftp://:pw@h");
  EXPECT_EQ(VtBuildNetUriWithPassword(npSmb, "h", "s", "", "", ""), "smb://h/s");
}

TEST(NetUrl, ConnectRequestsAreCheckedAndNeverCarryThePassword) {
  TVtNetConnectRequest r;
  r.Protocol = npSftp;
  r.Server = " host ";
  r.Path = "/home/anna/";
  r.User = "an@na";
  r.Password = " Ge:h/ei%m ";
  r.Port = "0022";
  std::string uri, mount, err;
  ASSERT_TRUE(VtNetConnectUris(r, uri, mount, err)) << err;
  EXPECT_EQ(uri, "sftp://an@na@host:22/home/anna/");
  EXPECT_EQ(mount, "sftp://an%40na@host:22/home/anna/");  // user encoded, password on gio's input
  EXPECT_EQ((uri + mount).find("Ge:h"), std::string::npos);
  r.Password = "";
  ASSERT_TRUE(VtNetConnectUris(r, uri, mount, err));
  EXPECT_EQ(mount, "");

  struct {
    TVtNetProtocol P;
    const char* Server;
    const char* Port;
    bool Ok;
    const char* Error;
    const char* Uri;
  } rows[] = {
      {npSmb, " ", "", false, "Bitte den Server angeben.", ""},
      {npLocal, "", "", false, "Bitte den Mountpfad angeben (z. B. /mnt/nas).", ""},
      {npLocal, "mnt/nas", "", false, "Der Mountpfad muss mit / beginnen (z. B. /mnt/nas).", ""},
      {npLocal, "/mnt/nas", "", true, "", "local:/mnt/nas"},
      {npFtp, "h", "abc", false, "Der Port muss eine Zahl sein (z. B. 21 oder 2121).", ""},
      {npSftp, "h", "70000", false, "Der Port muss zwischen 1 und 65535 liegen.", ""},
      {npSmb, "h", "abc", true, "", "smb://h/s"},  // no port field for SMB: ignored
      {npSmb, "h\n[Drives]\nC=/x", "", false, "Die Angaben duerfen keine Steuerzeichen wie Zeilenumbrueche enthalten.",
       ""},
  };
  for (const auto& row : rows) {
    TVtNetConnectRequest q;
    q.Protocol = row.P;
    q.Server = row.Server;
    q.Path = "s";
    q.Port = row.Port;
    EXPECT_EQ(VtNetConnectUris(q, uri, mount, err), row.Ok) << row.Server;
    EXPECT_EQ(err, row.Error);
    EXPECT_EQ(uri, row.Uri);
  }
}

TEST(NetUrl, Parsing) {
  struct {
    const char* Uri;
    bool Ok;
    TVtNetProtocol P;
    const char* Server;
    const char* Share;
    const char* User;
    const char* Port;
  } rows[] = {
      {" smb://anna@NAS/Public/Docs/ ", true, npSmb, "NAS", "Public/Docs", "anna", ""},
      {"davs://u:secret@cloud.example:8443/remote.php", true, npWebDav, "cloud.example", "remote.php", "u", "8443"},
      {"FTPS://host", true, npFtp, "host", "", "", ""},
      {"sftp://a@b@host:22/x", true, npSftp, "host", "x", "a@b", "22"},
      {"LOCAL:/mnt/nas", true, npLocal, "/mnt/nas", "", "", ""},
      {"local:", false, npLocal, "", "", "", ""},
      {"sftp://[::1]:22/x", false, npSftp, "", "x", "", ""},
      {"ftp://host:abc/x", false, npFtp, "", "x", "", ""},
      {"http://host/x", false, npSmb, "", "", "", ""},
      {"host/share", false, npSmb, "", "", "", ""},
  };
  for (const auto& r : rows) {
    TVtNetProtocol p;
    std::string server, share, user, port;
    EXPECT_EQ(VtParseNetUri(r.Uri, p, server, share, user, port), r.Ok) << r.Uri;
    EXPECT_EQ(p, r.P) << r.Uri;
    EXPECT_EQ(server, r.Server) << r.Uri;
    EXPECT_EQ(share, r.Share) << r.Uri;
    EXPECT_EQ(user, r.User) << r.Uri;
    EXPECT_EQ(port, r.Port) << r.Uri;
  }
  EXPECT_EQ(VtNetUriLocalPath("local:/mnt/x"), "/mnt/x");
  EXPECT_EQ(VtNetUriLocalPath("smb://h/s"), "");
}

TEST(NetUrl, PortAndPathReplacementKeepsSecureSchemes) {
  EXPECT_EQ(VtNetUriWithPortAndPath("ftp://u@h/pub", "2121", "/in"), "ftp://u@h:2121/in");
  EXPECT_EQ(VtNetUriWithPortAndPath("ftp://u@h:2121/in", "2121", ""), "ftp://u@h:2121/in");
  EXPECT_EQ(VtNetUriWithPortAndPath("not a uri", "1", "x"), "not a uri");
  // Rebuilding must not turn an encrypted address into a plain one.
  EXPECT_EQ(VtNetUriWithPortAndPath("davs://u@cloud/dav", "", "files"), "davs://u@cloud/files");
  EXPECT_EQ(VtNetUriWithPortAndPath("FTPS://h/a", "990", ""), "ftps://h:990/a");
  EXPECT_EQ(VtNetUriWithPortAndPath("webdav://h/a", "", "b"), "dav://h/b");
}

TEST(NetUrl, ScrubbingHidesPasswords) {
  struct {
    const char* In;
    const char* Out;
  } rows[] = {
      {"Fehler bei smb://anna:Geheim@nas/x und ftp://b:c@h", "Fehler bei smb://anna:***@nas/x und ftp://b:***@h"},
      {"smb://anna@nas/x", "smb://anna@nas/x"},
      {"sftp://host:22/a@b.txt", "sftp://host:22/a@b.txt"},  // a port, not a password
      {"ftp://u:pa/ss@host/x", "ftp://u:***@host/x"},        // raw "/" in a password
      {"smb://u:p@ss@host/x", "smb://u:***@host/x"},         // raw "@" in a password
      {"x://a b:c@d", "x://a b:c@d"},
      {"kein Link", "kein Link"},
  };
  for (const auto& r : rows) EXPECT_EQ(VtScrubNetSecrets(r.In), r.Out) << r.In;
  std::string longPw(300, 'x');
  EXPECT_EQ(VtScrubNetSecrets("smb://u:" + longPw + "@h/"), "smb://u:***@h/");
  // The known password itself, as typed and percent-encoded.
  EXPECT_EQ(VtScrubNetSecrets("Passwort 'p w/1' bzw. p%20w%2F1 falsch", "p w/1"), "Passwort '***' bzw. *** falsch");
}

TEST(NetUrl, ErrorHints) {
  struct {
    const char* Output;
    const char* Begins;
  } rows[] = {
      {"sh: 1: gio: command not found", "gio (GVFS) fehlt"},
      {"Failed to mount: SMB1 is insecure", "Die NAS spricht nur das uralte SMB1"},
      {"gio: smb://nas/x: Permission denied", "Zugriff verweigert"},
      {"Password dialog cancelled", "Anmeldung fehlgeschlagen"},
      {"Connection refused", "Server oder Freigabe nicht erreichbar"},
      {"Zeit\xC3\xBC"
       "berschreitung beim Verbinden",
       "Server oder Freigabe nicht erreichbar"},
      {"The specified location does not exist", "Die Freigabe existiert auf dem Server nicht"},
      {"Cannot autolaunch D-Bus without X11 $DISPLAY (dbus)", "Der GVFS-Hilfsdienst"},
      {"Unexpected network error", "Ueberraschender Netzwerkfehler \u2014 pruefe, ob die NAS laeuft und die IP stimmt"},
      {"Location is not supported", "Diese Adresse kann GVFS so nicht einhaengen \u2014"},
      {"Vorgang nicht unterst\xC3\xBCtzt", "Diese Adresse kann GVFS so nicht einhaengen"},
      {"", "gio meldete keinen Grund \u2014 haeufig fehlen"},
  };
  for (const auto& r : rows) EXPECT_TRUE(VtStartsWithText(VtNetErrorHint(r.Output), r.Begins)) << r.Output;
  EXPECT_NE(VtNetErrorHint("Location is not supported").find("Public"), std::string::npos);
  // Without a known phrase the output itself is shown, with every secret hidden.
  EXPECT_EQ(VtNetErrorHint("  smb://u:pw@h: Seltsam (Fehler 42, pw1) \n", "pw1"),
            "smb://u:***@h: Seltsam (Fehler 42, ***)");
  // An address password never triggers or hides a phrase.
  EXPECT_TRUE(VtStartsWithText(VtNetErrorHint("smb://u:timeout@h: Login failed"), "Zugriff verweigert"));
}
