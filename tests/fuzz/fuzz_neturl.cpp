// Network addresses: the scrubbed form of any text never holds a password
// of an address in it, nor the known secret; a stored address parses into
// parts that build the same address again.
#include <string>
#include <vector>

#include "vtfuzz.h"
#include "vtneturl.h"

namespace {

bool Rebuilt(const std::string& uri, std::string& built) {
  TVtNetProtocol protocol;
  std::string server, share, user, port;
  if (!VtParseNetUri(uri, protocol, server, share, user, port)) return false;
  built = VtBuildNetUri(protocol, server, share, user, port);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> fields = VtFuzzFields(VtFuzzBytes(data, size), 2);
  const std::string& text = fields[0];
  const std::string& secret = fields[1];

  const std::string scrubbed = VtScrubNetSecrets(text);
  // One address per text: where several run into each other, which bytes
  // are a password is a matter of opinion.
  size_t begin, at;
  const size_t sep = text.find("://");
  if (sep != std::string::npos && text.find("://", sep + 1) == std::string::npos &&
      VtUrlUserInfoRange(text, begin, at)) {
    const std::string info = text.substr(begin, at - begin);
    const size_t colon = info.find(':');
    const std::string password = colon == std::string::npos ? "" : info.substr(colon + 1);
    // What the scrubbed form may show: the address with "***" for the password.
    const std::string shown =
        text.substr(0, begin) + info.substr(0, colon == std::string::npos ? 0 : colon) + ":***" + text.substr(at);
    if (password.size() >= 4 && shown.find(password) == std::string::npos)
      VtFuzzCheck(scrubbed.find(password) == std::string::npos, "a scrubbed text holds an address's password", text,
                  scrubbed);
  }
  if (!secret.empty() && secret.find_first_of("*:") == std::string::npos) {
    const std::string hidden = VtScrubNetSecrets(text, secret);
    VtFuzzCheck(hidden.find(secret) == std::string::npos, "a scrubbed text holds the known secret", text, hidden);
    VtNetErrorHint(text, secret);
  }

  // Parsing is lenient; once built from its parts, an address is stable.
  // Blanks and control characters make no address.
  for (unsigned char c : text)
    if (c <= 32 || c == 127) return 0;
  std::string built;
  if (!Rebuilt(text, built)) return 0;
  std::string again;
  VtFuzzCheck(Rebuilt(built, again), "a built address does not parse", text, built);
  VtFuzzCheck(again == built, "a built address parses into other parts", built, again);
  return 0;
}
