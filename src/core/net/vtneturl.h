// Addresses of network shares: the protocols with their names, ports and
// URIs (stored form, mount form, parsing), the check of a connect request,
// and the hiding of passwords in any text that is shown, stored or compared,
// with the German explanations of mount failures.
#pragma once
#include <string>
#include <string_view>

enum TVtNetProtocol { npSmb = 0, npNfs = 1, npWebDav = 2, npSftp = 3, npLocal = 4, npFtp = 5 };

std::string VtNetProtocolUriScheme(TVtNetProtocol p);
std::string VtNetProtocolDisplay(TVtNetProtocol p);
bool VtNetPortAllowed(TVtNetProtocol p);
std::string VtNetShareLabel(TVtNetProtocol p);
// The six display names joined with "|" (the dialog's choice list).
std::string VtNetProtocolList();
int VtNetProtocolIndex(TVtNetProtocol p);
TVtNetProtocol VtNetProtocolAtIndex(int index);  // out of range: npSmb
bool VtParseNetProtocol(std::string_view text, TVtNetProtocol& protocol);

struct TVtNetConnectRequest {
  TVtNetProtocol Protocol = npSmb;
  std::string Server;  // for npLocal the local directory
  std::string Path;    // share, export path or start directory
  std::string User;
  std::string Password;  // never stored
  std::string Port;
  char Letter = 0;
  bool Persist = false;
};

inline constexpr const char* VtNetDefaultFtpPort = "21";

// ---- ports and URIs ----
bool VtPortIsDigits(std::string_view s);
std::string VtPortNormalize(std::string_view port);
bool VtNetValidatePort(std::string_view APort, int& APortNumber, std::string& AError);
// Stored form: scheme://[user@]server[:port][/share]; never a password.
std::string VtBuildNetUri(TVtNetProtocol AProtocol, std::string_view AServer, std::string_view AShare,
                          std::string_view AUser, std::string_view APort);
std::string VtUriEncodeUserInfo(std::string_view s);
std::string VtPercentDecode(std::string_view s);
// Like VtBuildNetUri with percent-encoded user-info (and password when given).
// Only for tests and tools that need the classic form: the program itself
// never hands a URI with a password to another program.
std::string VtBuildNetUriWithPassword(TVtNetProtocol AProtocol, std::string_view AServer, std::string_view AShare,
                                      std::string_view AUser, std::string_view APassword, std::string_view APort);
bool VtParseNetUri(std::string_view AUri, TVtNetProtocol& AProtocol, std::string& AServer, std::string& AShare,
                   std::string& AUser, std::string& APort);
std::string VtNetUriWithPortAndPath(const std::string& AUri, std::string_view APort, std::string_view APath);
// Checks a request and builds the stored URI and the URI handed to `gio
// mount`: the latter has the user name percent-encoded and no password (the
// password goes to gio's standard input); it is empty when no password was
// entered, so the stored URI is mounted.
bool VtNetConnectUris(const TVtNetConnectRequest& ARequest, std::string& AUri, std::string& AMountUri,
                      std::string& AError);
// The URI handed to `gio mount` for a stored one: the user name
// percent-encoded (it may hold "@" or ":"), a secure scheme kept.
std::string VtNetMountUri(const std::string& AUri);
std::string VtNetUriLocalPath(std::string_view AUri);
// The lower-cased scheme of "scheme://...", or empty.
std::string VtNetUriScheme(std::string_view uri);
// A stored "davs" or "ftps" address keeps its scheme when it is rebuilt from
// its parts (which name only the plain scheme): falling back to "dav"/"ftp"
// would send the password unencrypted on the next connect.
std::string VtNetKeepSecureScheme(std::string_view original, TVtNetProtocol protocol, std::string rebuilt);

// The user-info of "scheme://user[:password]@host...": true with url[begin,
// at) the user-info and url[at] == '@'. The user-info ends at the last "@"
// of the authority (up to the first "/", "?", "#" or blank), so an "@" in
// the path is not taken for one; only when the authority is not host[:port]
// (a ":" not followed by digits) does the first later "@" end it, so that a
// password typed with a raw "/" is still found.
bool VtUrlUserInfoRange(std::string_view url, size_t& begin, size_t& at);

// Hides passwords in any text before it is shown, stored or compared: every
// "scheme://user:password@" shows ":***" for the password (of any length),
// and every occurrence of the known secret, as typed or percent-encoded,
// becomes "***".
std::string VtScrubNetSecrets(std::string_view text, std::string_view knownSecret = {});
// Added to gio's output by the runner when gio asked a question (such as
// whether to trust an unknown host key) that the program does not answer.
inline constexpr const char* VtGioQuestionDeclined = "gio: Rueckfrage nicht beantwortet (question declined)";
// A German explanation for the output of a failed `gio mount`.
std::string VtNetErrorHint(std::string_view AOutput, std::string_view knownSecret = {});
